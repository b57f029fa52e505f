"""The program's start and end, and the headless runner's own contract."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.environ["STEINKETTE_HEADLESS"]
DATA = os.environ["STEINKETTE_DATA_DIR"]


def run(cwd, script="", args=(), timeout=120):
    return subprocess.run([RUNNER, *args, "-"], input=script.encode(), cwd=cwd,
                          capture_output=True, timeout=timeout)


class Workdir:
    def __init__(self, data=True):
        self.path = tempfile.mkdtemp(prefix="steinkette-e2e-")
        if data:
            for name in os.listdir(DATA):
                src = os.path.join(DATA, name)
                if os.path.isfile(src) and not name.startswith("."):
                    shutil.copy(src, self.path)

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path)


def load(path):
    with open(path) as f:
        return json.load(f)


class StartAndEnd(unittest.TestCase):
    def test_non_vga_adapter_prints_only_its_line(self):
        with Workdir(data=False) as d:
            r = run(d, "", ["--adapter", "ega"])
            self.assertEqual(r.returncode, 0)
            self.assertEqual(r.stdout.decode("utf-8"),
                             "Ne bessere Grafikkarte würde dir auch gut stehn !!!\n")
            self.assertEqual(os.listdir(d), [])

    def test_start_line_text_mode_wait_then_graphics(self):
        with Workdir() as d:
            script = "2499 dump early.json\n2600 dump late.json\n3000 key 27\n"
            r = run(d, script, ["--final-dump", "final.json"])
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertTrue(r.stdout.decode().startswith(" " * 25 + "\n"))
            self.assertEqual(load(os.path.join(d, "early.json"))["VideoMode"], "text")
            self.assertEqual(load(os.path.join(d, "late.json"))["VideoMode"], "graphics")
            final = load(os.path.join(d, "final.json"))
            self.assertEqual(final["VideoMode"], "text")
            self.assertEqual(final["ProgramState"], 2)

    def test_keys_typed_during_the_start_wait_reach_the_title(self):
        with Workdir() as d:
            r = run(d, "100 key 27\n", ["--max-ms", "60000"])
            self.assertEqual(r.returncode, 0, r.stderr)

    def test_stop_and_max_ms_end_with_124(self):
        with Workdir() as d:
            self.assertEqual(run(d, "5000 stop\n").returncode, 124)
            r = run(d, "", ["--max-ms", "4000", "--final-dump", "f.json"])
            self.assertEqual(r.returncode, 124)
            self.assertGreaterEqual(load(os.path.join(d, "f.json"))["time_ms"], 4000)


class Scripts(unittest.TestCase):
    def test_malformed_line_is_named_and_ends_with_2(self):
        with Workdir() as d:
            r = run(d, "10 mouse 1 2\n20 wiggle\n")
            self.assertEqual(r.returncode, 2)
            self.assertIn("line 2", r.stderr.decode())

    def test_same_seed_and_script_give_identical_dumps_and_screenshots(self):
        script = ("3000 mouse 200 150\n9000 screenshot a.png\n9000 dump a.json\n"
                  "12000 mouse 300 190 2\n12100 mouse 300 190 0\n14000 dump b.json\n"
                  "14000 screenshot b.png\n15000 key 27\n")
        digests = []
        for _ in range(2):
            with Workdir() as d:
                r = run(d, script, ["--seed", "4711"])
                self.assertEqual(r.returncode, 0, r.stderr)
                h = hashlib.sha256()
                for name in ("a.json", "a.png", "b.json", "b.png", "score.dat"):
                    with open(os.path.join(d, name), "rb") as f:
                        h.update(f.read())
                digests.append(h.hexdigest())
        self.assertEqual(digests[0], digests[1])

    def test_standard_input_is_read_lazily(self):
        # A controller can read a dump before it sends the next line.
        with Workdir() as d:
            p = subprocess.Popen([RUNNER, "-"], cwd=d, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            p.stdin.write(b"3000 dump one.json\n")
            p.stdin.flush()
            path = os.path.join(d, "one.json")
            for _ in range(200):
                if os.path.exists(path):
                    break
                subprocess.run(["sleep", "0.05"])
            self.assertTrue(os.path.exists(path))
            self.assertGreaterEqual(load(path)["time_ms"], 3000)
            self.assertIsNone(p.poll())  # still waiting for the next line
            p.stdin.write(b"3500 key 27\n")
            p.stdin.close()
            self.assertEqual(p.wait(timeout=60), 0)


class RefusedOptions(unittest.TestCase):
    def test_what_the_runner_cannot_read_or_write_ends_with_2_and_is_named(self):
        with Workdir() as d:
            os.mkdir(os.path.join(d, "a-directory"))
            cases = [
                ("a directory as the script", ["a-directory"], "a-directory"),
                ("--max-ms -1", ["--max-ms", "-1", "-"], "--max-ms"),
                ("--max-ms beyond the clock", ["--max-ms", "18446744073709552", "-"], "--max-ms"),
                ("--max-ms far beyond", ["--max-ms", "99999999999999999999999", "-"], "--max-ms"),
                ("--tone-log into a missing directory", ["--tone-log", "no/such/t.log", "-"],
                 "--tone-log"),
                ("--tone-log on a directory", ["--tone-log", "a-directory", "-"], "--tone-log"),
                ("--final-dump into a missing directory", ["--final-dump", "no/such/f.json", "-"],
                 "--final-dump"),
                ("--final-dump on a directory", ["--final-dump", "a-directory", "-"],
                 "--final-dump"),
            ]
            for why, args, named in cases:
                with self.subTest(why):
                    r = subprocess.run([RUNNER, *args], input=b"3000 key 27\n", cwd=d,
                                       capture_output=True, timeout=60)
                    self.assertEqual(r.returncode, 2, (r.stdout, r.stderr))
                    self.assertIn(named, r.stderr.decode())

    def test_the_largest_max_ms_is_taken(self):
        with Workdir() as d:
            r = run(d, "3000 key 27\n", ["--max-ms", "18446744073709551"])
            self.assertEqual(r.returncode, 0, r.stderr)
            r = run(d, "", ["--max-ms", "0"])
            self.assertEqual(r.returncode, 124, r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
