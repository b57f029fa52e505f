#!/usr/bin/env python3
"""Figures of the Windows build under wine on a private Xvfb:

    python3 bench/windows_figures.py BUILD_DIR

  - 1000 x Delay(1), and 7001 x Delay(1) (the title's hold), with steinkette-probe.exe,
    from the run's start on the machine clock to its end, and how far before its
    deadline any Delay returned;
  - PlayTone(200, 6) captured with SDL's disk audio driver: length and pitch;
  - CPU of one core used by the game process (the wine process of steinkette.exe) in
    the title and in a game's turn loop, each over 10 s, and the same for the probe's
    hold and poll loops.
Each row says whether it is within its target. Exits 0 whatever the figures are: it
measures, the tests judge.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sdl"))
sys.path.insert(0, HERE)
from xsession import XSession, cpu_seconds, have  # noqa: E402
from measure_sdl import click  # noqa: E402

MEASURE_SECONDS = 10.0


def player_env(x, **extra):
    """The X session's environment without its Linux SDL choices: the Windows SDL picks
    its own video driver and renderer, as on a player's machine."""
    env = x.env(**extra)
    for name in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
        env.pop(name, None)
    env.update({k: v for k, v in extra.items()})
    return env


def within(value, low, high):
    return "yes" if low <= value <= high else "NO"


def run(build, program, *args, env):
    """The program's run; a run that hangs in wine's start-up is tried once more."""
    wine = os.path.join(build, "wine", "wine-run")
    for attempt in range(2):
        try:
            return subprocess.run([wine, os.path.join(build, program), *args], env=env,
                                  capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            print(f"({program} {' '.join(args)}: no result within 60 s, attempt {attempt + 1})")
    return subprocess.CompletedProcess([program], 1, "", "")


def delay_row(x, build, count, low, high):
    r = run(build, "steinkette-probe.exe", "delay", str(count), "1", env=player_env(x))
    out = r.stdout.strip()
    # "delays N x 1 ms: last L s from their start on the machine clock (...), each
    # returned at most E ms before its deadline (one frame: F ms), ..." The run is timed
    # from where the machine clock begins it, not from the first call's real time: the
    # wait before it ends a little late, and the clock makes that up within the run.
    try:
        total = float(out.split("last ")[1].split(" s")[0])
    except (IndexError, ValueError):
        return f"| {count} × Delay(1) | no result: {out!r} | {low:.2f}–{high:.2f} s | NO |"
    # The probe's exit code: 0 when no Delay returned more than a frame before its deadline.
    within_rule = "yes" if r.returncode == 0 and within(total, low, high) == "yes" else "NO"
    return (f"| {count} × Delay(1) | {out} | {low:.2f}–{high:.2f} s from the run's start on the machine clock, "
            f"none more than a frame early | {within_rule} |")


def tone_rows(x, build):
    raw = os.path.join(tempfile.mkdtemp(prefix="steinkette-tone-"), "tone.raw")
    env = player_env(x, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    out = run(build, "steinkette-probe.exe", "tones", env=env).stdout
    try:
        rate = int(out.split()[1])
        with open(raw, "rb") as f:
            data = f.read()
    except (IndexError, ValueError, OSError):
        return [f"| PlayTone(200, 6) | not captured: {out!r} | | NO |"]
    finally:
        shutil.rmtree(os.path.dirname(raw), ignore_errors=True)
    import struct
    samples = struct.unpack(f"<{len(data) // 2}h", data[:len(data) // 2 * 2])
    # The first burst of non-zero samples is the 200 Hz tone.
    i = 0
    while i < len(samples) and samples[i] == 0:
        i += 1
    start, halves, run_length, sign = i, [], 0, samples[i] > 0 if i < len(samples) else True
    while i < len(samples) and samples[i] != 0:
        if (samples[i] > 0) != sign:
            halves.append(run_length)
            run_length, sign = 0, samples[i] > 0
        run_length += 1
        i += 1
    halves.append(run_length)
    if len(halves) < 2:
        return ["| PlayTone(200, 6) | no tone in the capture | | NO |"]
    ms = (i - start) * 1000.0 / rate
    full = halves[:-1] if len(halves) > 2 else halves
    hz = rate / (2 * statistics.median(full))
    return [f"| PlayTone(200, 6), length ({rate} Hz capture) | {ms:.2f} ms | 5.5–6.5 ms | {within(ms, 5.5, 6.5)} |",
            f"| PlayTone(200, 6), pitch | {hz:.1f} Hz | 198–202 Hz | {within(hz, 198, 202)} |"]


class Program:
    def __init__(self, x, build, exe, *args, cwd=None):
        wine = os.path.join(build, "wine", "wine-run")
        self.proc = subprocess.Popen([wine, os.path.join(build, exe), *args], cwd=cwd, env=player_env(x),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def cpu_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(self.proc.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def cpu_rows(x, build):
    rows = []
    for scenario, name in [("hold", "probe: hold loop (PollEscape, MouseButtons, Delay(1))"),
                           ("poll", "probe: poll loop (PaceStep(250), four queries)")]:
        p = Program(x, build, "steinkette-probe.exe", scenario)
        try:
            x.find_window("Steinkette", timeout=30)
            time.sleep(1.0)
            cpu = p.cpu_over(MEASURE_SECONDS)
            rows.append(f"| CPU, {name} | {cpu:.1f} % over {MEASURE_SECONDS:.0f} s | ≤ 5 % | {within(cpu, 0, 5)} |")
        finally:
            p.stop()
    states = [("steinkette.exe: title, its holds", [], 4.0),
              ("steinkette.exe: a game's turn loop", [("click", 140, 172), ("wait", 0.5), ("click", 96, 188)], 4.0)]
    for name, actions, settle in states:
        work = tempfile.mkdtemp(prefix="steinkette-figures-")
        data = os.path.join(build, "data")
        for f in os.listdir(data):
            if not f.startswith("."):
                shutil.copy(os.path.join(data, f), work)
        p = Program(x, build, "steinkette.exe", cwd=work)
        try:
            window = x.find_window("Steinkette", timeout=30)
            time.sleep(settle)
            for action in actions:
                if action[0] == "click":
                    click(x, window, action[1], action[2])
                else:
                    time.sleep(action[1])
            time.sleep(1.0 if actions else 0)
            per_second = [p.cpu_over(1.0) for _ in range(int(MEASURE_SECONDS))] if p.alive() else []
            if not per_second or not p.alive():
                rows.append(f"| CPU, {name} | not reached (the program ended) | ≤ 5 % | NO |")
                continue
            # The title alternates holds with transitions: the median second is a hold's.
            median = statistics.median(per_second)
            rows.append(f"| CPU, {name} | median second {median:.1f} %, mean {statistics.mean(per_second):.1f} %, "
                        f"busiest {max(per_second):.0f} % over {len(per_second)} s | ≤ 5 % | {within(median, 0, 5)} |")
        finally:
            p.stop()
            shutil.rmtree(work, ignore_errors=True)
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: windows_figures.py BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    if not have("Xvfb", "xdotool", "wine"):
        print("windows figures: needs Xvfb, xdotool and wine; not measured")
        return
    wine_version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"Windows build under {wine_version} on Xvfb, {os.cpu_count()} CPUs, "
          f"measured {time.strftime('%Y-%m-%d %H:%M')}.\n")
    print("| What | Measured | Target | Within |")
    print("|---|---|---|---|")
    with XSession() as x:
        print(delay_row(x, build, 1000, 1.00, 1.05))
        print(delay_row(x, build, 7001, 7.0, 7.3))
        for row in tone_rows(x, build):
            print(row)
        for row in cpu_rows(x, build):
            print(row)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
