"""Ending the program at any moment never costs the high-score table.

Headless runs play one game (every round ended by Escape, so player 1's 0 enters the
table above its -10) and quit with Escape; the score file is written after the game and
again at the quit. SIGKILL and SIGTERM land at random real-time moments, most of them
around those two writes. Where the window program and Xvfb exist, it is ended during the
title by SIGTERM, SIGKILL, a closed window (WM_DELETE_WINDOW, as a window manager sends
it) and a destroyed window. After every end the score file must hold the old or the new
table byte for byte, under one name, and a new run must read it back.

STEINKETTE_KILLS sets the number of headless kills per signal (default: as many as fit
in about ten seconds, at least 20).
"""
import ctypes
import ctypes.util
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from steinkette_driver import on_wine

RUNNER = os.environ["STEINKETTE_HEADLESS"]
DATA = os.environ["STEINKETTE_DATA_DIR"]
WINDOW_PROGRAM = os.path.join(os.path.dirname(RUNNER), "steinkette")

OLD = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nDIETER\r\n-10\r\n"
NEW = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nSPIELER1\r\n0\r\n"

# No slideshow, start; five Escapes wait in the buffer and end the five rounds at their
# first poll; the left button stays down on a spot that is no hot spot anywhere, so the
# commentary's wait ends at once. The last Escape quits from the title.
GAME_SCRIPT = """\
3000 mouse 280 172 1
3020 mouse 280 172 0
3100 mouse 192 188 1
3120 mouse 192 188 0
3150 key 27 27 27 27 27
3170 mouse 500 190 1
400000 key 27
"""
READ_BACK_SCRIPT = "3000 key 27\n"


def make_workdir():
    d = tempfile.mkdtemp(prefix="steinkette-kill-")
    for name in os.listdir(DATA):
        src = os.path.join(DATA, name)
        if os.path.isfile(src) and not name.startswith(".") and name.lower() != "score.dat":
            shutil.copy(src, d)
    with open(os.path.join(d, "score.dat"), "wb") as f:
        f.write(OLD)
    with open(os.path.join(d, "game.txt"), "w") as f:
        f.write(GAME_SCRIPT)
    return d


def score_file(d):
    """The bytes of the one score file, or None when there is not exactly one."""
    names = [n for n in os.listdir(d) if n.lower() == "score.dat"]
    if len(names) != 1:
        return None
    with open(os.path.join(d, names[0]), "rb") as f:
        return f.read()


def leftovers(d):
    """Files a write interrupted before its rename may leave beside the score file."""
    return [n for n in os.listdir(d) if "score" in n.lower() and n.lower() != "score.dat"]


def start_headless(d, script="game.txt"):
    return subprocess.Popen([RUNNER, "--seed", "5", script], cwd=d,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Tally:
    def __init__(self):
        self.kills = 0
        self.old = 0
        self.new = 0
        self.mid_write = 0
        self.damaged = []

    def judge(self, test, d, what, allowed=(OLD, NEW)):
        content = score_file(d)
        if content not in allowed:
            self.damaged.append(f"{what}: {content!r} {sorted(os.listdir(d))}")
            return
        self.old += content == OLD
        self.new += content == NEW
        if leftovers(d):
            self.mid_write += 1
        # The next run reads the table whole and writes it back unchanged.
        r = subprocess.run([RUNNER, "-"], input=READ_BACK_SCRIPT.encode(), cwd=d,
                           capture_output=True, timeout=120)
        if r.returncode != 0 or score_file(d) != content:
            self.damaged.append(f"{what}: not read back ({r.returncode}, {r.stdout!r})")


class HeadlessKills(unittest.TestCase):
    def calibrate(self):
        """Real time from the start to the first write of the new table and to the end."""
        writes, ends = [], []
        for _ in range(3):
            d = make_workdir()
            try:
                t0 = time.monotonic()
                p = start_headless(d)
                seen = None
                while p.poll() is None:
                    if seen is None and score_file(d) == NEW:
                        seen = time.monotonic() - t0
                ends.append(time.monotonic() - t0)
                self.assertEqual(p.returncode, 0)
                self.assertEqual(score_file(d), NEW)
                writes.append(seen if seen is not None else ends[-1])
            finally:
                shutil.rmtree(d)
        return sorted(writes)[1], sorted(ends)[1]

    def test_sigkill_and_sigterm_at_any_moment_leave_the_old_or_the_new_table(self):
        write_s, end_s = self.calibrate()
        per_run = end_s + 0.05
        kills = int(os.environ.get("STEINKETTE_KILLS", "0")) or max(20, min(200, int(8 / per_run)))
        rng = random.Random(20240917)
        tally = Tally()
        finished = 0
        for sig in (signal.SIGKILL, signal.SIGTERM):
            # A run that ends before its signal says the machine got faster than when it
            # was timed (load comes and goes): aim earlier and try again, until this
            # signal has hit as many runs as asked.
            scale, got, i = 1.0, 0, 0
            while got < kills and i < 5 * kills:
                kind = i % 5
                i += 1
                if kind < 2:    # around the write after the game
                    offset = rng.uniform(0.3 * write_s, 2.0 * write_s)
                elif kind < 4:  # around the write at the quit, just before the end
                    offset = rng.uniform(0.5 * end_s, 0.97 * end_s)
                else:           # anywhere
                    offset = rng.uniform(0, end_s)
                offset *= scale
                d = make_workdir()
                try:
                    p = start_headless(d)
                    time.sleep(offset)
                    if p.poll() is None:
                        p.send_signal(sig)
                    p.wait(timeout=120)
                    if p.returncode == -sig:
                        tally.kills += 1
                        got += 1
                    else:
                        finished += 1
                        scale *= 0.85
                        self.assertEqual(p.returncode, 0)
                    tally.judge(self, d, f"{sig.name} at {offset * 1000:.1f} ms")
                finally:
                    shutil.rmtree(d)
        print(f"headless: {tally.kills} kills ({kills} per signal, write at ~{write_s * 1000:.0f} ms, "
              f"end at ~{end_s * 1000:.0f} ms), {finished} runs ended first; old table "
              f"{tally.old}, new table {tally.new}, interrupted writes {tally.mid_write}, "
              f"damaged {len(tally.damaged)}", file=sys.stderr)
        self.assertEqual(tally.damaged, [])
        self.assertEqual(tally.kills, 2 * kills)  # every signal really hit its runs
        self.assertGreater(tally.old, 0)
        self.assertGreater(tally.new, 0)

    def test_two_copies_killed_at_random_while_both_write_leave_a_whole_table(self):
        # Both copies play the same game in one directory and write about together;
        # SIGKILL takes one of them or both at a random moment.
        write_s, end_s = self.calibrate()
        rng = random.Random(20261223)
        tally = Tally()
        runs = int(os.environ.get("STEINKETTE_KILLS", "0")) or max(20, min(100, int(6 / (end_s + 0.05))))
        for i in range(runs):
            d = make_workdir()
            try:
                copies = [start_headless(d), start_headless(d)]
                victims = copies if i % 3 == 0 else [copies[i % 2]]
                time.sleep(rng.uniform(0.3 * write_s, 1.1 * end_s))
                for p in victims:
                    if p.poll() is None:
                        p.send_signal(signal.SIGKILL)
                for p in copies:
                    p.wait(timeout=120)
                    if p.returncode == -signal.SIGKILL:
                        tally.kills += 1
                    else:
                        self.assertEqual(p.returncode, 0)
                tally.judge(self, d, f"pair {i}")
                # The read-back's write took away whatever a killed write left.
                self.assertEqual(leftovers(d), [], f"pair {i}")
            finally:
                shutil.rmtree(d)
        print(f"headless, two copies: {runs} pairs, {tally.kills} kills; old table {tally.old}, "
              f"new table {tally.new}, interrupted writes {tally.mid_write}, damaged "
              f"{len(tally.damaged)}", file=sys.stderr)
        self.assertEqual(tally.damaged, [])
        self.assertGreater(tally.kills, 0)

    def test_killed_at_every_byte_of_the_write_the_old_table_stays(self):
        # A file size limit of k bytes ends the program with SIGXFSZ as its write of the
        # score file passes byte k: a kill at exactly that point of the write.
        def limit(k):
            def apply():
                resource.setrlimit(resource.RLIMIT_FSIZE, (k, k))
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            return apply

        tally = Tally()
        for k in range(len(NEW)):
            d = make_workdir()
            try:
                p = subprocess.run([RUNNER, "--seed", "5", "game.txt"], cwd=d,
                                   capture_output=True, timeout=120, preexec_fn=limit(k),
                                   restore_signals=True)
                self.assertEqual(p.returncode, -signal.SIGXFSZ, f"limit {k}")
                tally.kills += 1
                tally.judge(self, d, f"stopped at byte {k}", allowed=(OLD,))
            finally:
                shutil.rmtree(d)
        print(f"headless: {tally.kills} kills inside the write, one per byte; old table "
              f"{tally.old}, damaged {len(tally.damaged)}", file=sys.stderr)
        self.assertEqual(tally.damaged, [])


# Xlib's default error handler exits the process: a window that is gone by the time
# the close request reaches the server must only fail that request.
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IGNORE_X_ERRORS = X_ERROR_HANDLER(lambda display, event: 0)


def die_with_parent():
    """Run in the child: SIGKILL when the test process goes, so nothing outlives it."""
    ctypes.CDLL(None).prctl(1, 9)  # PR_SET_PDEATHSIG


def x11():
    lib = ctypes.util.find_library("X11")
    if lib is None:
        return None
    x = ctypes.cdll.LoadLibrary(lib)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetErrorHandler(IGNORE_X_ERRORS)
    return x


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close_window(display, window):
    """What a window manager's close button does: WM_DELETE_WINDOW to the client."""
    x = x11()
    dpy = x.XOpenDisplay(display.encode())
    ev = XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = window
    ev.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)


@unittest.skipUnless(os.path.exists(WINDOW_PROGRAM) and shutil.which("Xvfb")
                     and shutil.which("xdotool") and x11() is not None,
                     "needs the window program, Xvfb, xdotool and libX11")
class WindowProgramEnds(unittest.TestCase):
    def setUp(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"],
                                     pass_fds=(write,), preexec_fn=die_with_parent,
                                     stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        # System libraries behind SDL (D-Bus) leave allocations at exit that a sanitizer
        # build would report; what is checked here is the score file and the exit code.
        asan = os.environ.get("ASAN_OPTIONS", "")
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0")

    def tearDown(self):
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()

    def window_of(self, pid, limit_s=20):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            # Only the mapped one: under wine the process also owns a hidden IME window.
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                               capture_output=True, text=True)
            if r.stdout.split():
                return int(r.stdout.split()[0])
            time.sleep(0.05)
        return None

    def test_sigterm_sigkill_and_closing_the_window_keep_the_table(self):
        rng = random.Random(4711)
        tally = Tally()
        # (how it ends, the earliest and latest moment in seconds): the file is read at
        # about 2.5 s, after the start line's wait.
        plan = [("SIGTERM", 0.3, 6.0)] * 4 + [("SIGKILL", 0.3, 6.0)] * 3 + \
               [("close", 1.0, 6.0)] * 4 + [("destroy", 1.0, 6.0)] * 2
        if on_wine(WINDOW_PROGRAM):
            for how, why in (("SIGTERM", "a Windows program gets no SIGTERM: wine ends the process at once"),
                             ("destroy", "an X11 case: wine loses only its X window, the Windows one lives on")):
                with self.subTest(how):
                    self.skipTest(why)
            plan = [p for p in plan if p[0] not in ("SIGTERM", "destroy")]
        batch = 4  # the program sleeps while it waits; a few at once cost little
        for start in range(0, len(plan), batch):
            runs = []
            for how, lo, hi in plan[start:start + batch]:
                d = make_workdir()
                p = subprocess.Popen([WINDOW_PROGRAM], cwd=d, env=self.env,
                                     preexec_fn=die_with_parent,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                runs.append((how, rng.uniform(lo, hi), d, p, time.monotonic()))
            try:
                for how, offset, d, p, t0 in runs:
                    time.sleep(max(0.0, t0 + offset - time.monotonic()))
                    window = self.window_of(p.pid) if how in ("close", "destroy") else None
                    if how == "SIGTERM":
                        p.send_signal(signal.SIGTERM)
                    elif how == "SIGKILL":
                        p.send_signal(signal.SIGKILL)
                    elif how == "close":
                        self.assertIsNotNone(window, "no window")
                        close_window(self.display, window)
                    else:
                        subprocess.run(["xdotool", "windowclose", str(window)], env=self.env,
                                       capture_output=True)
                    code = p.wait(timeout=60)
                    tally.kills += 1
                    # The program ends by itself, with 0, on SIGTERM and on a closed window.
                    if how in ("SIGTERM", "close"):
                        self.assertEqual(code, 0, f"{how} at {offset:.2f} s")
                    tally.judge(self, d, f"{how} at {offset:.2f} s", allowed=(OLD,))
            finally:
                for how, offset, d, p, t0 in runs:
                    if p.poll() is None:
                        p.kill()
                        p.wait()
                    shutil.rmtree(d, ignore_errors=True)
        print(f"window program: {tally.kills} ends (SIGTERM, SIGKILL, closed and destroyed "
              f"window during the title), damaged {len(tally.damaged)}", file=sys.stderr)
        self.assertEqual(tally.damaged, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
