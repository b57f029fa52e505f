"""steinkette.exe under wine where it cannot have its game directory: started alone
with no data folder beside it and none in %APPDATA%\\Steinkette, or with that name
taken by a file. It ends with exit code 1 and one message naming the directory and the
cause, shown in a box when no console started it.

Needs STEINKETTE_EXE, STEINKETTE_DATA_DIR, STEINKETTE_WINE_RUN and WINEPREFIX; the box
case also DISPLAY, xwininfo and xdotool.
"""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

EXE = os.environ["STEINKETTE_EXE"]
DATA = os.environ["STEINKETTE_DATA_DIR"]
WINE_RUN = os.environ["STEINKETTE_WINE_RUN"]
PREFIX = os.environ["WINEPREFIX"]


def roaming_dirs():
    return glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Roaming"))


def have(*programs):
    return all(shutil.which(p) for p in programs)


class UnusableGameDir(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="steinkette-alone-")
        shutil.copy(EXE, os.path.join(self.root, "steinkette.exe"))
        self.clear_game_dirs()
        self.addCleanup(self.clear_game_dirs)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def clear_game_dirs(self):
        for d in roaming_dirs():
            game = os.path.join(d, "Steinkette")
            if os.path.isdir(game):
                shutil.rmtree(game)
            elif os.path.lexists(game):
                os.remove(game)

    def run_exe(self, **popen):
        return subprocess.Popen([WINE_RUN, os.path.join(self.root, "steinkette.exe")], cwd=self.root,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, **popen)

    def without_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        proc = self.run_exe(env=env, stdin=subprocess.DEVNULL)
        out, err = proc.communicate(timeout=120)
        return proc.returncode, out.decode("utf-8"), err.decode("utf-8", "replace").splitlines()

    def test_alone_without_data_it_says_where_it_looked(self):
        code, out, err = self.without_display()
        self.assertEqual(code, 1, err)
        self.assertEqual(out, "", "the program itself did not start")
        self.assertEqual(len(err), 1, err)
        self.assertIn("no data files", err[0])
        self.assertRegex(err[0], r"\\data\b")
        self.assertRegex(err[0], r"game directory [A-Z]:\\.*\\AppData\\Roaming\\Steinkette")

    def test_a_file_where_the_game_directory_belongs_is_named(self):
        os.mkdir(os.path.join(self.root, "data"))
        for name in os.listdir(DATA):
            if not name.startswith("."):
                shutil.copy(os.path.join(DATA, name), os.path.join(self.root, "data"))
        for d in roaming_dirs():
            open(os.path.join(d, "Steinkette"), "w").close()
        code, out, err = self.without_display()
        self.assertEqual(code, 1, err)
        self.assertEqual(len(err), 1, err)
        self.assertRegex(err[0], r"Roaming\\Steinkette is not a directory")

    @unittest.skipUnless(os.environ.get("DISPLAY") and have("xwininfo", "xdotool"), "no display")
    def test_started_from_the_desktop_it_says_so_in_a_box(self):
        proc = self.run_exe(stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        box, deadline = None, time.monotonic() + 60
        while box is None and time.monotonic() < deadline:
            tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                                  timeout=10).stdout
            box = next((int(w, 16) for w, name in re.findall(r'(0x[0-9a-f]+) "([^"]*)"', tree)
                        if name == "Steinkette"), None)
            self.assertIsNone(proc.poll(), "ended without a box")
            time.sleep(0.2)
        self.assertIsNotNone(box, "a message box")
        time.sleep(0.5)
        self.assertIsNone(proc.poll(), "the program waits for the box")
        subprocess.run(["xdotool", "windowfocus", str(box)], timeout=10)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "Return"], timeout=10)
        out, err = proc.communicate(timeout=30)
        self.assertEqual(proc.returncode, 1)
        self.assertIn("no data files", err.decode("utf-8", "replace"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
