#!/usr/bin/env python3
"""Measures the real machine's pace on a private Xvfb with SDL's software renderer.

    python3 bench/measure_sdl.py [--build BUILD_DIR] [--quick]

Reports, as Markdown for the README's Performance section:
  - the present path (palette conversion and pre-scale of one frame), bench-present's median;
  - Delay accuracy: 1000 x Delay(1) and 7001 x Delay(1), total and the extremes;
  - the audio timing of PlayTone(200, 6) and PlayTone(1000, 100) captured with SDL's
    disk audio driver;
  - CPU use of one core over 10 s in each waiting state: the platform's own loops
    (steinkette-probe) and steinkette in whatever states it can be brought to by clicks.
Needs Xvfb and xdotool; the build directory must hold steinkette, steinkette-probe,
bench-present and data/.
"""
import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sdl"))
from xsession import XSession, cpu_seconds, have  # noqa: E402

MEASURE_SECONDS = 10.0


def present_benchmark(build):
    out = subprocess.run([os.path.join(build, "bench-present"), "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    rows = []
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows.append((b["run_name"], b["real_time"], b.get("label", "")))
    return rows


def delays(x, build, count):
    out = subprocess.run([os.path.join(build, "steinkette-probe"), "delay", str(count), "1"],
                         env=x.env(), capture_output=True, text=True, timeout=60).stdout
    return out.strip()


def tones(x, build):
    raw = tempfile.mktemp(suffix=".raw")
    # The disk driver waits one buffer's length (whole milliseconds) between writes.
    env = x.env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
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
    return rate, bursts


class Program:
    def __init__(self, x, command, cwd=None):
        self.proc = subprocess.Popen(command, cwd=cwd, env=x.env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def cpu_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(self.proc.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def cpu_per_second(self, seconds):
        return [self.cpu_over(1.0) for _ in range(int(seconds))]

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


def click(x, window, px, py):
    """Clicks the middle of Screen pixel (px, py) in the default 1280x960 window."""
    wx, wy, w, h = x.geometry(window)
    x.xdotool("mousemove", wx + (2 * px + 1) * w // 640, wy + (2 * py + 1) * h // 400)
    time.sleep(0.1)
    x.xdotool("click", "1")


def program_states(x, build):
    """steinkette in each state it can be brought to; each run in a fresh directory."""
    states = [
        ("start-up wait (text mode, Delay(2500))", [], 0.3, 2.0),
        ("title (holds and transitions, as far as built)", [], 3.5, 2 * MEASURE_SECONDS),
        ("name entry (click on player 1's field; waits for a key)", [("click", 48, 156)], 3.5, MEASURE_SECONDS),
        ("game turn loop (N, then start)", [("click", 140, 172), ("wait", 0.5), ("click", 96, 188)], 3.5,
         MEASURE_SECONDS),
    ]
    results = []
    for name, actions, settle, seconds in states:
        work = tempfile.mkdtemp(prefix="steinkette-measure-")
        data = os.path.join(build, "data")
        for f in os.listdir(data):
            if not f.startswith("."):
                shutil.copy(os.path.join(data, f), work)
        p = Program(x, [os.path.join(build, "steinkette")], cwd=work)
        try:
            window = x.find_window("Steinkette")
            time.sleep(settle)
            for action in actions:
                if action[0] == "click":
                    click(x, window, action[1], action[2])
                else:
                    time.sleep(action[1])
            time.sleep(1.0 if actions else 0)
            per_second = p.cpu_per_second(seconds) if p.alive() and seconds >= 2 else []
            results.append((name, per_second, p.alive()))
        finally:
            p.stop()
            shutil.rmtree(work, ignore_errors=True)
    return results


def probe_states(x, build):
    results = []
    for scenario, name in [("hold", "hold loop: PollEscape, MouseButtons, Delay(1)"),
                           ("poll", "poll loop: PaceStep(250) and four queries"),
                           ("waitkey", "ReadKeyCode with an empty buffer")]:
        p = Program(x, [os.path.join(build, "steinkette-probe"), scenario])
        try:
            x.find_window("Steinkette")
            time.sleep(1.0)
            results.append((name, p.cpu_over(MEASURE_SECONDS)))
        finally:
            p.stop()
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if not have("Xvfb", "xdotool"):
        sys.exit("needs Xvfb and xdotool")
    print(f"Measured {time.strftime('%Y-%m-%d')} on {os.cpu_count()} CPUs "
          f"({open('/proc/cpuinfo').read().split('model name')[1].split(':')[1].splitlines()[0].strip()}), "
          "Xvfb 1920x1080x24, SDL_RENDER_DRIVER=software.\n")

    print("| Present path (bench-present, median) | Time |")
    print("|---|---|")
    for name, t, label in present_benchmark(build):
        print(f"| {name.replace('PresentFrame/', 'window ').replace('/', 'x')} ({label}) | {t:.0f} µs |")
    print()

    with XSession() as x:
        print("| Delay | Result |")
        print("|---|---|")
        for count in (1000, 7001):
            print(f"| {count} × Delay(1) | {delays(x, build, count)} |")
        print()

        rate, bursts = tones(x, build)
        print(f"| Tone (disk audio driver, {rate} Hz) | Captured length | Pitch |")
        print("|---|---|---|")
        for (asked, (start, ms, hz)) in zip(["PlayTone(200, 6)", "PlayTone(1000, 100)"], bursts):
            print(f"| {asked} | {ms:.2f} ms | {hz:.1f} Hz |")
        if len(bursts) != 2:
            print(f"| (expected 2 tones, found {len(bursts)}) | | |")
        print()

        print(f"| Waiting state | CPU of one core over the time |")
        print("|---|---|")
        for name, cpu in probe_states(x, build):
            print(f"| probe, {name} | {cpu:.1f} % over {MEASURE_SECONDS:.0f} s |")
        for name, per_second, alive in program_states(x, build):
            if not per_second or not alive:
                print(f"| steinkette, {name} | not reached (the program ended) |")
                continue
            overall = statistics.mean(per_second)
            shown = f"{overall:.1f} % over {len(per_second)} s"
            if len(per_second) > MEASURE_SECONDS:
                # Holds and transitions alternate: the median second is a hold's.
                shown += f"; median second {statistics.median(per_second):.1f} %, busiest {max(per_second):.0f} %"
            print(f"| steinkette, {name} | {shown} |")


if __name__ == "__main__":
    main()
