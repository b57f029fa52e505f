"""The player's zip under wine: unpacked anywhere, steinkette.exe brings its data files
into %APPDATA%\\Steinkette, copies the starting score.dat there on the first start and
never replaces it after that.

The program runs without a display: it has then copied the files and ends at once as
on a machine without a VGA adapter, with exit code 0. Needs STEINKETTE_ZIP,
STEINKETTE_WINE_RUN and WINEPREFIX.
"""
import filecmp
import glob
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

ZIP = os.environ["STEINKETTE_ZIP"]
WINE_RUN = os.environ["STEINKETTE_WINE_RUN"]
PREFIX = os.environ["WINEPREFIX"]


def roaming_dirs():
    return glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Roaming"))


class PlayersZip(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="steinkette-zip-")
        with zipfile.ZipFile(ZIP) as z:
            self.names = sorted(z.namelist())
            z.extractall(self.root)
        self.game = os.path.join(self.root, "Steinkette")
        for d in roaming_dirs():
            shutil.rmtree(os.path.join(d, "Steinkette"), ignore_errors=True)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        r = subprocess.run([WINE_RUN, os.path.join(self.game, "steinkette.exe")], cwd=self.game,
                           env=env, capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        self.assertEqual(r.stdout.decode("utf-8"), "Ne bessere Grafikkarte würde dir auch gut stehn !!!\n")
        found = [os.path.join(d, "Steinkette") for d in roaming_dirs()
                 if os.path.isdir(os.path.join(d, "Steinkette"))]
        self.assertEqual(len(found), 1, "one game directory in the roaming application data")
        return found[0]

    def test_the_zip_holds_the_exe_its_data_and_the_read_me(self):
        self.assertIn("Steinkette/steinkette.exe", self.names)
        self.assertIn("Steinkette/LIESMICH.txt", self.names)
        self.assertIn("Steinkette/data/score.dat", self.names)
        self.assertIn("Steinkette/data/daten2.pal", self.names)
        with open(os.path.join(self.game, "steinkette.exe"), "rb") as f:
            self.assertEqual(f.read(2), b"MZ")

    def test_scores_live_in_appdata_and_are_never_replaced(self):
        data = os.path.join(self.game, "data")
        game_dir = self.start()
        for name in os.listdir(data):
            self.assertTrue(filecmp.cmp(os.path.join(data, name), os.path.join(game_dir, name),
                                        shallow=False), name)
        # A player's table, and a newer zip with another starting table.
        played = b"ANNA\r\n990\r\nBERND\r\n80\r\n\r\n0\r\n\r\n0\r\n"
        with open(os.path.join(game_dir, "score.dat"), "wb") as f:
            f.write(played)
        with open(os.path.join(data, "score.dat"), "wb") as f:
            f.write(b"NEU\r\n1\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n")
        self.assertEqual(self.start(), game_dir)
        with open(os.path.join(game_dir, "score.dat"), "rb") as f:
            self.assertEqual(f.read(), played)


    def test_help_version_and_mistakes_are_utf8_lines_ending_in_lf(self):
        # The text the program prints before it runs: LF line ends as on every console
        # line, umlauts in UTF-8, and the player's files where Windows keeps them.
        cases = [(["--help"], 0, "stdout", ["Fenstergröße", "Vorführpartie", "%APPDATA%\\Steinkette\\settings.ini"]),
                 (["--version"], 0, "stdout", ["steinkette "]),
                 (["--volume", "101"], 2, "stderr", ["0 bis 100", "steinkette --help: Optionen / options\n"]),
                 (["--bogus"], 2, "stderr", ["unbekannte Option / unknown option: --bogus"])]
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        for args, code, stream, wanted in cases:
            with self.subTest(args=args):
                r = subprocess.run([WINE_RUN, os.path.join(self.game, "steinkette.exe"), *args], cwd=self.root,
                                   env=env, capture_output=True, timeout=120)
                self.assertEqual(r.returncode, code, r.stderr[-2000:])
                out = getattr(r, stream)
                self.assertNotIn(b"\r", out)
                self.assertTrue(out.endswith(b"\n"), out)
                text = out.decode("utf-8")
                for w in wanted:
                    self.assertIn(w, text)
                self.assertNotIn("XDG", text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
