"""The Windows build against the Linux one: the data files its builder made, and the
headless session of tools/screenshots.run (every screenshot, the final dump and the
score file it wrote), byte for byte.

Needs STEINKETTE_HEADLESS and STEINKETTE_DATA_DIR of the Windows build and
STEINKETTE_NATIVE_HEADLESS and STEINKETTE_NATIVE_DATA_DIR of a Linux build.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["STEINKETTE_SOURCE_DIR"]
SCRIPT = os.path.join(SOURCE, "tools", "screenshots.run")
BUILDS = {
    "windows": (os.environ["STEINKETTE_HEADLESS"], os.environ["STEINKETTE_DATA_DIR"]),
    "linux": (os.environ["STEINKETTE_NATIVE_HEADLESS"], os.environ["STEINKETTE_NATIVE_DATA_DIR"]),
}


def files_of(directory):
    return sorted(n for n in os.listdir(directory) if not n.startswith("."))


class SameSession(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="steinkette-same-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_data_files_are_identical(self):
        windows, linux = BUILDS["windows"][1], BUILDS["linux"][1]
        self.assertEqual(files_of(windows), files_of(linux))
        for name in files_of(linux):
            if name.lower() == "score.dat":
                continue  # a player may have played in a build's own directory
            self.assertTrue(filecmp.cmp(os.path.join(windows, name), os.path.join(linux, name),
                                        shallow=False), name)

    def test_screenshot_session_is_identical(self):
        results = {}
        for build, (runner, data) in BUILDS.items():
            d = os.path.join(self.root, build)
            os.mkdir(d)
            # The starting table from the Linux build in both: only the session differs.
            for name in files_of(BUILDS["linux"][1]):
                shutil.copy(os.path.join(BUILDS["linux"][1], name), d)
            r = subprocess.run([runner, "--seed", "7", "--final-dump", "final.json", SCRIPT],
                               cwd=d, capture_output=True, timeout=300)
            self.assertEqual(r.returncode, 0, (build, r.stderr))
            results[build] = (d, r.stdout)
        (wd, wout), (ld, lout) = results["windows"], results["linux"]
        self.assertEqual(wout, lout, "console output")
        self.assertEqual(files_of(wd), files_of(ld))
        made = [n for n in files_of(ld) if n.endswith(".png")]
        self.assertGreater(len(made), 10, "the session made its screenshots")
        for name in files_of(ld):
            self.assertTrue(filecmp.cmp(os.path.join(wd, name), os.path.join(ld, name), shallow=False),
                            name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
