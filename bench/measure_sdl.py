#!/usr/bin/env python3
"""Measures the real machine on a private Xvfb, on the path a player gets.

    python3 bench/measure_sdl.py [--build BUILD_DIR] [--runs N] [--paths default,opengl]

Every program runs as a first-time player: the caller's environment stripped of SDL_*,
LIBGL_*, MESA_* and XDG_* variables (but XDG_RUNTIME_DIR), HOME a fresh directory of its
own, and DISPLAY pointing at the private Xvfb: nothing a player would not set, and no
settings stored by an earlier run. The "default" path is exactly that; any other path named in --paths (an SDL render
driver such as opengl, the path SDL took by itself on this kind of machine before the
program chose its own) adds SDL_RENDER_DRIVER and is shown beside it.

Reports, as Markdown for bench/README.md, min / median / max over
--runs runs (at least 5 for its tables) of:
  - CPU of one core, of the game process (all its threads) and of the X server, in
    each state: the start-up wait, a title hold, the title cycle's mean, a hold while
    the pointer moves, name entry, the turn loop, the commentary's click wait, and each
    kind of transition (whole, and its busiest 0.5 s);
  - the peak RSS of the window's process;
  - one present, a whole new frame and a typical one (two changed rows), in the
    process's CPU and the X server's;
  - the DOSBox peer: Debian's dosbox at cycles=auto running a tiny busy-polling
    mode-13h program, assembled here with nasm, in the same X session; the ratio;
  - Delay accuracy and tone lengths (the tones with SDL's disk audio driver).
Needs Xvfb, xdotool, dosbox and nasm (Debian: xvfb xdotool dosbox nasm; tools/
ensure-packages.sh lists them among the measuring packages). The build directory must
hold steinkette, steinkette-probe and data/.
"""
import argparse
import atexit
import ctypes
import ctypes.util
import glob
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sdl"))
from xsession import XSession, have  # noqa: E402

START_WAIT = 2.5  # the blank line's wait in text mode
# The title's timeline from the start of the process (it is the machine clock's): the
# frame sweep and the dissolve, whose length is the random generator's, so that the
# first hold begins between 5.4 and 7.4 s and ends between 12.5 and 14.5 s (30 seeds of
# the headless runner); then the cycle of three pictures for ever, each a centre wipe
# (70 x 8.01 ms), a hold (7001 x 1.01 ms), an edge wipe (71 x 8.01 ms) and 1 s: 27.6 s.
# The cycle's mean is taken over one cycle's length from a time when every cycle has
# begun.
FIRST_HOLD = (8.0, 12.0)
CYCLE_START, CYCLE_LENGTH = 16.0, 27.6


HOMES = []  # the first-time players' homes, removed at exit
atexit.register(lambda: [shutil.rmtree(h, ignore_errors=True) for h in HOMES])


def player_env(x, **extra):
    """A first-time player's environment: a fresh home of its own (no settings.ini, no game
    directory from an earlier run or from the caller), the XDG defaults under it."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("SDL_", "LIBGL_", "MESA_", "XDG_")) or k == "XDG_RUNTIME_DIR"}
    home = tempfile.mkdtemp(prefix="steinkette-home-")
    HOMES.append(home)
    env["HOME"] = home
    env["DISPLAY"] = x.display
    env.update(extra)
    return env


def cpu_ns(pid):
    """CPU time of a process and all its threads so far, in nanoseconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


class Sampler:
    """CPU of the game process and of the X server every 50 ms, on a thread."""

    def __init__(self, pid, xpid, step=0.05):
        self.pid, self.xpid, self.step = pid, xpid, step
        self.samples = []  # (monotonic s, process ns, X server ns)
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            self.samples.append((time.monotonic(), cpu_ns(self.pid), cpu_ns(self.xpid)))
            time.sleep(self.step)

    def stop(self):
        self.running = False
        self.thread.join()

    def share(self, t0, t1):
        """Percent of a core for the process and the X server between t0 and t1."""
        inside = [s for s in self.samples if t0 <= s[0] <= t1]
        if len(inside) < 2:
            return float("nan"), float("nan")
        (a, p0, x0), (b, p1, x1) = inside[0], inside[-1]
        return 100.0 * (p1 - p0) / 1e9 / (b - a), 100.0 * (x1 - x0) / 1e9 / (b - a)

    def busiest(self, t0, t1, window=0.5):
        """The busiest `window` seconds of the process between t0 and t1."""
        inside = [s for s in self.samples if t0 <= s[0] <= t1]
        best = float("nan")
        for i, (a, p0, _) in enumerate(inside):
            for b, p1, _ in inside[i + 1:]:
                if b - a >= window - 0.01:
                    share = 100.0 * (p1 - p0) / 1e9 / (b - a)
                    best = share if best != best or share > best else best
                    break
        return best


class Run:
    """One program in a fresh directory with the data files, sampled from its start."""

    def __init__(self, x, build, command, env):
        self.dir = tempfile.mkdtemp(prefix="steinkette-measure-")
        data = os.path.join(build, "data")
        for name in os.listdir(data):
            if not name.startswith("."):
                shutil.copy(os.path.join(data, name), self.dir)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(command, cwd=self.dir, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.sampler = Sampler(self.proc.pid, x.proc.pid)

    def at(self, seconds):
        """Sleeps until `seconds` after the start."""
        time.sleep(max(0.0, self.started + seconds - time.monotonic()))
        return self.started + seconds

    def share(self, a, b):
        return self.sampler.share(self.started + a, self.started + b)

    def stop(self):
        rss = peak_rss_mb(self.proc.pid) if self.proc.poll() is None else float("nan")
        self.sampler.stop()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
        return rss


class Pointer:
    """Moves the X pointer the way a hand does, through libX11 (no process per move)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        self.root = self.x11.XDefaultRootWindow(self.display)

    def sweep(self, x0, y0, width, height, seconds, rate=100):
        """Circles inside the rectangle at `rate` moves a second."""
        import math
        end = time.monotonic() + seconds
        i = 0
        while time.monotonic() < end:
            a = i * 2 * math.pi / 120
            self.x11.XWarpPointer(self.display, 0, self.root, 0, 0, 0, 0, int(x0 + width * (0.5 + 0.45 * math.cos(a))),
                                  int(y0 + height * (0.5 + 0.45 * math.sin(a))))
            self.x11.XFlush(self.display)
            i += 1
            time.sleep(1.0 / rate)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def click(x, window, px, py):
    """Clicks the middle of Screen pixel (px, py)."""
    wx, wy, w, h = x.geometry(window)
    x.xdotool("mousemove", wx + (2 * px + 1) * w // 640, wy + (2 * py + 1) * h // 400)
    time.sleep(0.1)
    x.xdotool("click", "1")


def title_run(x, build, env, results):
    r = Run(x, build, [os.path.join(build, "steinkette")], env)
    try:
        x.find_window("Steinkette")
        r.at(CYCLE_START + CYCLE_LENGTH + 0.2)
        results.setdefault("start-up wait (text mode, Delay(2500))", []).append(r.share(0.5, START_WAIT - 0.2))
        results.setdefault("title hold", []).append(r.share(*FIRST_HOLD))
        results.setdefault("title cycle, mean over one cycle", []).append(
            r.share(CYCLE_START, CYCLE_START + CYCLE_LENGTH))
    finally:
        results.setdefault("peak RSS", []).append((r.stop(), float("nan")))


def pointer_run(x, build, env, results):
    r = Run(x, build, [os.path.join(build, "steinkette")], env)
    try:
        window = x.find_window("Steinkette", timeout=20)
        r.at(FIRST_HOLD[0])
        wx, wy, w, h = x.geometry(window)
        pointer = Pointer(x.display)
        a = time.monotonic()
        # Over the menu strip, where the title lets the arrow go.
        pointer.sweep(wx + w // 20, wy + h * 72 // 100, w * 6 // 10, h * 25 // 100, 3.0)
        b = time.monotonic()
        pointer.close()
        results.setdefault("title hold while the pointer moves (100 moves/s)", []).append(
            r.sampler.share(a + 0.2, b))
    finally:
        r.stop()


def game_run(x, build, env, results):
    r = Run(x, build, [os.path.join(build, "steinkette")], env)
    try:
        window = x.find_window("Steinkette", timeout=20)
        r.at(FIRST_HOLD[0])
        click(x, window, 48, 156)  # player 1's name field
        t = time.monotonic()
        time.sleep(3.0)
        results.setdefault("name entry (waits for a key)", []).append(r.sampler.share(t + 0.5, t + 3.0))
        x.xdotool("windowfocus", window)
        x.xdotool("key", "Return")
        time.sleep(0.5)
        click(x, window, 140, 172)  # N: no instructions
        time.sleep(0.5)
        click(x, window, 96, 188)  # start
        t = time.monotonic()
        time.sleep(6.0)
        results.setdefault("game: turn loop (selected tile blinking)", []).append(r.sampler.share(t + 3.0, t + 6.0))
        x.xdotool("windowfocus", window)
        x.xdotool("key", "Escape")  # ends the round: the commentary
        t = time.monotonic()
        time.sleep(11.0)
        results.setdefault("game: commentary's click wait", []).append(r.sampler.share(t + 8.0, t + 11.0))
    finally:
        rss = r.stop()
        results.setdefault("peak RSS", []).append((rss, float("nan")))


def transition_run(x, build, env, results):
    r = Run(x, build, [os.path.join(build, "steinkette-probe"), "transitions", "1"], env)
    try:
        for line in r.proc.stdout:
            parts = line.split()
            if len(parts) >= 4 and parts[0] == "transition":
                name, a, b = parts[1], int(parts[2]) / 1e9, int(parts[3]) / 1e9
                time.sleep(0.1)
                results.setdefault(f"transition {name}, whole", []).append(r.sampler.share(a, b))
                results.setdefault(f"transition {name}, busiest 0.5 s", []).append(
                    (r.sampler.busiest(a, b), float("nan")))
                results.setdefault(f"transition {name}, length", []).append((b - a, float("nan")))
        r.proc.wait(timeout=30)
    finally:
        r.stop()


def present_run(x, build, env, results, count=200):
    r = Run(x, build, [os.path.join(build, "steinkette-probe"), "presents", str(count)], env)
    try:
        begun = {}
        xpid = x.proc.pid
        for line in r.proc.stdout:
            parts = line.split()
            if parts[:1] == ["phase"]:
                if parts[2] == "begin":
                    begun[parts[1]] = cpu_ns(xpid)
                else:
                    results.setdefault(f"one present, {parts[1]}: X server", []).append(
                        ((cpu_ns(xpid) - begun[parts[1]]) / count / 1000.0, float("nan")))
            elif parts[:1] == ["present"]:
                name = parts[1].rstrip(":")
                results.setdefault(f"one present, {name}: process", []).append((float(parts[3]), float("nan")))
        r.proc.wait(timeout=60)
    finally:
        r.stop()


POLL_ASM = """\
; A busy-polling mode-13h program: the shape of the game's waiting loops.
org 100h
    mov ax, 13h
    int 10h
    xor ax, ax
    int 33h
    mov ax, 1
    int 33h
poll:
    mov ax, 3
    int 33h
    mov ah, 1
    int 16h
    jz poll
    xor ah, ah
    int 16h
    cmp al, 27
    jne poll
    mov ax, 3
    int 10h
    ret
"""


def dosbox_runs(x, runs):
    if not have("dosbox", "nasm"):
        return None
    work = tempfile.mkdtemp(prefix="steinkette-peer-")
    with open(os.path.join(work, "poll.asm"), "w") as f:
        f.write(POLL_ASM)
    subprocess.run(["nasm", "-f", "bin", "-o", os.path.join(work, "POLL.COM"), os.path.join(work, "poll.asm")],
                   check=True)
    conf = os.path.join(work, "peer.conf")
    with open(conf, "w") as f:
        f.write(f"[cpu]\ncycles=auto\n[autoexec]\nmount c {work}\nc:\nPOLL.COM\n")
    shares = []
    for _ in range(runs):
        env = player_env(x, HOME=work)  # its own settings file stays in the scratch folder
        proc = subprocess.Popen(["dosbox", "-conf", conf], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        sampler = Sampler(proc.pid, x.proc.pid)
        start = time.monotonic()
        time.sleep(9.0)
        shares.append(sampler.share(start + 3.0, start + 9.0))
        sampler.stop()
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    shutil.rmtree(work, ignore_errors=True)
    return shares


def delays(x, build, count):
    out = subprocess.run([os.path.join(build, "steinkette-probe"), "delay", str(count), "1"],
                         env=player_env(x), capture_output=True, text=True, timeout=60).stdout
    return out.strip()


def tones(x, build):
    raw = tempfile.mktemp(suffix=".raw")
    # The disk driver writes what the device would play; it waits one buffer between writes.
    env = player_env(x, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    out = subprocess.run([os.path.join(build, "steinkette-probe"), "tones"], env=env,
                         capture_output=True, text=True, timeout=60).stdout
    rate = int(out.split()[1])
    with open(raw, "rb") as f:
        data = f.read()
    os.remove(raw)
    samples = struct.unpack(f"<{len(data) // 2}h", data[:len(data) // 2 * 2])
    bursts = []
    i = 0
    while i < len(samples):
        if samples[i] == 0:
            i += 1
            continue
        start = i
        halves, run, sign = [], 0, samples[i] > 0
        while i < len(samples) and samples[i] != 0:
            if (samples[i] > 0) != sign:
                halves.append(run)
                run, sign = 0, samples[i] > 0
            run += 1
            i += 1
        halves.append(run)
        full = halves[:-1] if len(halves) > 2 else halves  # the last half may be cut short
        bursts.append((start, (i - start) * 1000.0 / rate, rate / (2 * statistics.median(full))))
    return rate, out.split()[3], bursts


def spread(values, unit="%", digits=1):
    values = [v for v in values if v == v]
    if not values:
        return "–"
    lo, mid, hi = min(values), statistics.median(values), max(values)
    return f"{lo:.{digits}f} / {mid:.{digits}f} / {hi:.{digits}f}{unit}"


def attempt(what, *args):
    """One run; a run that fails (a window that never showed, a tool that failed) is
    reported and left out of the figures, and the others go on."""
    try:
        what(*args)
    except Exception as e:  # noqa: BLE001
        print(f"  {what.__name__} failed: {e!r}", file=sys.stderr)


def measure_path(x, build, env, runs, raw):
    results = {}
    for i in range(runs):
        print(f"  run {i + 1} of {runs}", file=sys.stderr)
        for what in (title_run, pointer_run, game_run, transition_run, present_run):
            attempt(what, x, build, env, results)
        if raw:
            with open(raw, "w") as f:
                json.dump(results, f)
    return results


ORDER = [
    "start-up wait (text mode, Delay(2500))",
    "title hold",
    "title hold while the pointer moves (100 moves/s)",
    "name entry (waits for a key)",
    "game: turn loop (selected tile blinking)",
    "game: commentary's click wait",
    "title cycle, mean over one cycle",
]
TRANSITIONS = ["wipe-edges", "wipe-centre", "slide-in", "slide-out", "frame-sweep", "dissolve"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--paths", default="default,opengl")
    parser.add_argument("--raw", help="also keep each path's samples in this JSON file as they come")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if not have("Xvfb", "xdotool"):
        sys.exit("needs Xvfb and xdotool (Debian: xvfb xdotool)")
    paths = args.paths.split(",")
    cpu = open("/proc/cpuinfo").read().split("model name")[1].split(":")[1].splitlines()[0].strip()
    with XSession() as x:
        measured = {}
        for path in paths:
            print(f"path {path}", file=sys.stderr)
            env = player_env(x) if path == "default" else player_env(x, SDL_RENDER_DRIVER=path)
            raw = f"{args.raw}.{path}.json" if args.raw else None
            measured[path] = measure_path(x, build, env, args.runs, raw)
        print("peer", file=sys.stderr)
        peer = dosbox_runs(x, args.runs)

        print(f"Measured {time.strftime('%Y-%m-%d')} on {os.cpu_count()} CPUs ({cpu}), Xvfb 1920×1080×24 "
              f"without a GPU, the window 1280×960, no audio device; min / median / max over {args.runs} runs; "
              "CPU in % of one core, as process / X server.\n")
        heads = [("default path" if p == "default" else f"SDL_RENDER_DRIVER={p}") for p in paths]
        print("| State | " + " | ".join(heads) + " |")
        print("|---" * (len(paths) + 1) + "|")

        def row(name, key, unit="%", digits=1, server=True):
            cells = []
            for p in paths:
                values = measured[p].get(key, [])
                cell = spread([v[0] for v in values], unit, digits)
                if server and values:
                    cell += " / X " + spread([v[1] for v in values], unit, digits)
                cells.append(cell)
            print(f"| {name} | " + " | ".join(cells) + " |")

        for key in ORDER:
            row(key, key)
        for t in TRANSITIONS:
            row(f"{t}: whole", f"transition {t}, whole")
            row(f"{t}: busiest 0.5 s", f"transition {t}, busiest 0.5 s", server=False)
            row(f"{t}: length", f"transition {t}, length", unit=" s", digits=2, server=False)
        row("one present, whole new frame: process CPU", "one present, full: process", " µs", 0, False)
        row("one present, whole new frame: X server CPU", "one present, full: X server", " µs", 0, False)
        row("one present, two changed rows: process CPU", "one present, typical: process", " µs", 0, False)
        row("one present, two changed rows: X server CPU", "one present, typical: X server", " µs", 0, False)
        row("peak RSS of the window's process", "peak RSS", " MB", 1, False)
        if peer is not None:
            print(f"| DOSBox 0.74 at cycles=auto, a busy-polling mode-13h program | "
                  f"{spread([v[0] for v in peer])} / X {spread([v[1] for v in peer])} |" + " |" * (len(paths) - 1))
            for p, head in zip(paths, heads):
                cycle = [v[0] for v in measured[p].get("title cycle, mean over one cycle", [])]
                if cycle and statistics.median(cycle) > 0:
                    ratio = statistics.median([v[0] for v in peer]) / statistics.median(cycle)
                    print(f"\nDOSBox's median over the title cycle's median, {head}: {ratio:.1f} ×")
        else:
            print("\n(DOSBox peer not measured: install dosbox and nasm)")
        print()

        print("| Delay (default path) | Result |")
        print("|---|---|")
        for count in (1000, 7001):
            print(f"| {count} × Delay(1) | {delays(x, build, count)} |")
        print()
        rate, frames, bursts = tones(x, build)
        print(f"| Tone (disk audio driver, {rate} Hz, {frames} frames a buffer) | Captured length | Pitch |")
        print("|---|---|---|")
        for (asked, (start, ms, hz)) in zip(["PlayTone(200, 6)", "PlayTone(1000, 100)"], bursts):
            print(f"| {asked} | {ms:.2f} ms | {hz:.1f} Hz |")
        if len(bursts) != 2:
            print(f"| (expected 2 tones, found {len(bursts)}) | | |")


if __name__ == "__main__":
    main()
