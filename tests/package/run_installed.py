"""The installed program, started under Xvfb from elsewhere: title shown, Escape, exit 0,
the score file made in a temporary XDG_DATA_HOME.

    run_installed.py --deb FILE        extracts the package with dpkg-deb -x first
    run_installed.py --root DIR        a tree made by cmake --install --prefix DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sdl"))
from xsession import XSession, have  # noqa: E402

START_DELAY = 2.5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb")
    parser.add_argument("--root")
    parser.add_argument("--bindir", default="games")
    args = parser.parse_args()
    if not have("Xvfb", "xdotool", "import"):
        print("skipped: Xvfb, xdotool or ImageMagick missing")
        return 77
    work = tempfile.mkdtemp(prefix="steinkette-installed-")
    try:
        if args.deb:
            root = os.path.join(work, "root")
            subprocess.run(["dpkg-deb", "-x", args.deb, root], check=True)
            prefix = os.path.join(root, "usr")
        else:
            prefix = args.root
        program = os.path.join(prefix, args.bindir, "steinkette")
        elsewhere = os.path.join(work, "elsewhere")
        os.mkdir(elsewhere)
        with XSession() as x:
            env = x.env()
            proc = subprocess.Popen([program], cwd=elsewhere, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            window = x.find_window("Steinkette")
            if window is None:
                print("no window", proc.communicate(timeout=10))
                return 1
            time.sleep(START_DELAY + 2.0)
            wx, wy, ww, wh = x.geometry(window)
            sw, sh, rgb = x.screenshot()
            lit = sum(1 for py in range(wy, wy + wh, 7) for px in range(wx, wx + ww, 7)
                      if any(rgb[(py * sw + px) * 3:(py * sw + px) * 3 + 3]))
            x.xdotool("windowfocus", window)
            time.sleep(0.2)
            x.xdotool("key", "Escape")
            out, err = proc.communicate(timeout=20)
            score = os.path.join(env["XDG_DATA_HOME"], "steinkette", "score.dat")
            problems = []
            if lit < 1000:
                problems.append(f"the title is not shown ({lit} lit samples)")
            if proc.returncode != 0:
                problems.append(f"exit code {proc.returncode}: {err.decode(errors='replace')}")
            if not os.path.isfile(score) or os.path.getsize(score) == 0:
                problems.append("no score file in the game directory")
            if os.listdir(elsewhere):
                problems.append("files written where it was started")
            for p in problems:
                print(p)
            return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
