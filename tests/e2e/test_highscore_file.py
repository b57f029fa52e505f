"""The high-score file end to end: read on the first title pass, rewritten after it."""
import json
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

RUNNER = os.environ["STEINKETTE_HEADLESS"]
DATA = os.environ["STEINKETTE_DATA_DIR"]

EXAMPLE = b"ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n"
ESCAPE = "3000 key 27\n"


def run(cwd, script, args=(), preexec=None):
    return subprocess.run([RUNNER, *args, "-"], input=script.encode(), cwd=cwd,
                          capture_output=True, timeout=120, preexec_fn=preexec)


class Workdir:
    """The data files without any score file."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="steinkette-scores-")
        for name in os.listdir(DATA):
            src = os.path.join(DATA, name)
            if os.path.isfile(src) and not name.startswith(".") and name.lower() != "score.dat":
                shutil.copy(src, self.path)
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path)


def write(d, name, data):
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def read(d, name):
    with open(os.path.join(d, name), "rb") as f:
        return f.read()


def score_files(d):
    return sorted(n for n in os.listdir(d) if "score" in n.lower())


class EscapeOnTheFirstPass(unittest.TestCase):
    def test_rewrites_a_file_in_the_written_format_byte_for_byte(self):
        with Workdir() as d:
            write(d, "score.dat", EXAMPLE)
            r = run(d, ESCAPE, ["--final-dump", "f.json"])
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(read(d, "score.dat"), EXAMPLE)
            self.assertEqual(score_files(d), ["score.dat"])
            with open(os.path.join(d, "f.json")) as f:
                table = json.load(f)["HighScoreTable"]
            self.assertEqual(table[0], {"name": "ANNA", "value": 120})
            self.assertEqual(table[3], {"name": "COMPUTER", "value": -10})

    def test_other_layouts_are_rewritten_in_the_written_format_under_their_name(self):
        with Workdir() as d:
            write(d, "SCORE.DAT", b"ANNA\r\n\r\n  120 Punkte\r\nBERNDxxxxxxx\r\n$50\r\n"
                                  b"SPIELER1\r\n+0\r\nCOMPUTER\r\n65526\r\n\x1a")
            r = run(d, ESCAPE)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(score_files(d), ["SCORE.DAT"])
            self.assertEqual(read(d, "SCORE.DAT"),
                             b"ANNA\r\n120\r\nBERNDxxx\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n")

    def test_a_missing_file_is_an_empty_table_and_is_created(self):
        with Workdir() as d:
            r = run(d, ESCAPE)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(read(d, "score.dat"), b"\r\n0\r\n" * 4)

    def test_a_score_that_is_no_number_stops_with_106(self):
        with Workdir() as d:
            bad = b"ANNA\r\nhundert\r\n"
            write(d, "score.dat", bad)
            r = run(d, ESCAPE, ["--final-dump", "f.json"])
            self.assertEqual(r.returncode, 106)
            self.assertTrue(r.stdout.decode().endswith(
                "Runtime error 106 at ReadScoreFile score.dat.\n"), r.stdout)
            self.assertEqual(read(d, "score.dat"), bad)
            with open(os.path.join(d, "f.json")) as f:
                self.assertEqual(json.load(f)["VideoMode"], "graphics")  # nothing restored

    def test_a_failed_write_keeps_the_old_file(self):
        def limit_file_size():
            # The write of the new table fails with "file too large" after 20 bytes.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (20, resource.RLIM_INFINITY))

        with Workdir() as d:
            write(d, "score.dat", EXAMPLE)
            r = run(d, ESCAPE, preexec=limit_file_size)
            self.assertEqual(r.returncode, 101)
            self.assertTrue(r.stdout.decode().endswith(
                "Runtime error 101 at WriteScoreFile score.dat.\n"), r.stdout)
            self.assertEqual(read(d, "score.dat"), EXAMPLE)
            self.assertEqual(score_files(d), ["score.dat"])


# "N" for no slideshow, then the start field, and the left button stays down: it ends
# every round comment at once, and where the turns put the pointer it touches nothing.
# Each Escape ends a round without a tile laid, the sixth ends the program in the next
# title pass.
QUICK_GAME = ("4000 mouse 280 172 1\n4500 buttons 0\n"
              "5000 mouse 192 188 1\n"
              "9000 key 27 27 27 27 27 27\n")


def sprite_names(d):
    return [n for n in os.listdir(d) if n[:2] in ("g.", "f.", "r.")]


class AfterAGame(unittest.TestCase):
    def test_the_merge_is_in_the_file(self):
        script = QUICK_GAME
        with Workdir() as d:
            write(d, "score.dat", b"A\r\n-1\r\nB\r\n-2\r\nC\r\n-3\r\nD\r\n-4\r\n")
            r = run(d, script, ["--seed", "7", "--final-dump", "f.json"])
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "f.json")) as f:
                final = json.load(f)
            self.assertEqual(final["RoundNumber"], 5)
            self.assertEqual(final["PlayerScore"], [0, 0])
            self.assertEqual(read(d, "score.dat"),
                             b"SPIELER1\r\n0\r\nSPIELER2\r\n0\r\nA\r\n-1\r\nB\r\n-2\r\n")

    def test_sprites_too_large_for_their_area_are_cut_to_it(self):
        big = "30\r\n30\r\n" + "".join(f"{1 + i % 200}\r\n" for i in range(900))
        with Workdir() as d:
            for name in sprite_names(d):
                write(d, name, big.encode())
            r = run(d, QUICK_GAME, ["--final-dump", "f.json"])
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "f.json")) as f:
                self.assertEqual(json.load(f)["RoundNumber"], 5)

    def test_a_bad_number_in_a_sprite_ends_with_106(self):
        with Workdir() as d:
            write(d, "score.dat", EXAMPLE)
            for name in sprite_names(d):
                write(d, name, b"20\r\n20\r\n12a\r\n")
            r = run(d, QUICK_GAME)
            self.assertEqual(r.returncode, 106)
            self.assertRegex(r.stdout.decode(),
                             r"Runtime error 106 at LoadSprite [gfr]\.[1-8]\.\n$")
            self.assertEqual(read(d, "score.dat"), EXAMPLE)


class FirstPassLoaders(unittest.TestCase):
    def test_missing_or_bad_palette_and_font_end_with_their_error(self):
        cases = [
            ("daten2.pal", None, 2, "Runtime error 002 at LoadPalette daten2.pal."),
            ("daten2.pal", b"1\r\n2\r\n3x\r\n", 106, "Runtime error 106 at LoadPalette daten2.pal."),
            ("daten2.zsz", None, 2, "Runtime error 002 at LoadFont daten2.zsz."),
        ]
        for name, contents, code, line in cases:
            with self.subTest(name=name, code=code), Workdir() as d:
                write(d, "score.dat", EXAMPLE)
                os.remove(os.path.join(d, name))
                if contents is not None:
                    write(d, name.upper(), contents)
                r = run(d, ESCAPE)
                self.assertEqual(r.returncode, code)
                self.assertTrue(r.stdout.decode().endswith(line + "\n"), r.stdout)
                self.assertEqual(read(d, "score.dat"), EXAMPLE)  # never written

    def test_missing_or_short_pictures_end_with_their_error(self):
        cases = [
            ("felda.pic", 63999, 100, "Runtime error 100 at LoadPicture felda.pic."),
            ("felda.pic", None, 2, "Runtime error 002 at LoadPicture felda.pic."),
            ("brett.tsk", 44799, 100, "Runtime error 100 at LoadBoardPicture brett.tsk."),
            ("name1.tsk", None, 2, "Runtime error 002 at LoadBoardPicture name1.tsk."),
            ("felda.pic", "directory", 5, "Runtime error 005 at LoadPicture felda.pic."),
        ]
        for name, size, code, line in cases:
            with self.subTest(name=name, code=code), Workdir() as d:
                write(d, "score.dat", EXAMPLE)
                path = os.path.join(d, name)
                if size is None:
                    os.remove(path)
                elif size == "directory":
                    os.remove(path)
                    os.mkdir(path)
                else:
                    os.truncate(path, size)
                r = run(d, ESCAPE)
                self.assertEqual(r.returncode, code)
                self.assertTrue(r.stdout.decode().endswith(line + "\n"), r.stdout)
                self.assertEqual(read(d, "score.dat"), EXAMPLE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
