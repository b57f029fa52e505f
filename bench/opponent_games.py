#!/usr/bin/env python3
"""Win rates of the computer over many games, with their 95 % intervals.

Runs the games test of the unit-test binary in shards side by side (each shard its own
fixed seeds), then adds the shards up: COMPUTER against COMPUTER, against the random and
against the greedy player, on the headless machine at the virtual clock's speed.

    bench/opponent_games.py BUILD_DIR [--games 1000] [--shards 5] [--jobs 6]
"""
import argparse
import math
import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

PAIRINGS = [("ComputerAgainstComputerPlaysEveryGameToTheMergedTable", "against COMPUTER"),
            ("ComputerBeatsTheRandomPlayer", "against random"),
            ("ComputerBeatsTheGreedyPlayer", "against greedy")]
LINE = re.compile(r"opponent (against \w+): (\d+) games, (\d+) won, (\d+) tied, (\d+) lost.*?"
                  r"(\d+) violations, ([\d.]+) s; as the first player (\d+) of (\d+) won; "
                  r"mean score (\d+) to (\d+)")


def wilson(wins, n, z=1.96):
    p = wins / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return centre - half, centre + half


def run(binary, test, first, games):
    env = dict(os.environ, STEINKETTE_OPPONENT_GAMES=str(games),
               STEINKETTE_OPPONENT_FIRST_GAME=str(first))
    out = subprocess.run([binary, f"--gtest_filter=OpponentGames.{test}"], env=env,
                         capture_output=True, text=True)
    return out.returncode, out.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--games", type=int, default=1000)
    parser.add_argument("--shards", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    binary = os.path.join(args.build, "steinkette-tests")
    per = args.games // args.shards
    jobs = [(test, label, s * per) for test, label in PAIRINGS for s in range(args.shards)]
    started = time.monotonic()
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda j: (j, run(binary, j[0], j[2], per)), jobs))
    wall = time.monotonic() - started
    totals = {}
    failed = False
    for (test, label, _), (code, stdout) in results:
        failed |= code != 0 and label == "against COMPUTER"
        m = LINE.search(stdout)
        if not m:
            print(stdout, file=sys.stderr)
            failed = True
            continue
        t = totals.setdefault(label, [0] * 10)
        values = [float(v) for v in m.groups()[1:]]
        values[8] *= values[0]  # the mean scores, weighted by the shard's games
        values[9] *= values[0]
        for i, v in enumerate(values):
            t[i] += v
    for _, label in PAIRINGS:
        if label not in totals:
            continue
        g, w, ti, lo, vi, sec, fw, fg, pf, pa = totals[label]
        lo95, hi95 = wilson(w, g)
        line = f"{label}: {int(g)} games, {int(vi)} violations, {sec / g:.2f} s of one core a game"
        if label != "against COMPUTER":
            line += (f"; won {int(w)}, tied {int(ti)}, lost {int(lo)}: {100 * w / g:.1f} % "
                     f"(95 % interval {100 * lo95:.1f}-{100 * hi95:.1f} %); as the first player "
                     f"{int(fw)} of {int(fg)}; mean score {pf / g:.0f} to {pa / g:.0f}")
        print(line)
    print(f"{args.shards} shards per pairing, {args.jobs} at a time: {wall:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
