"""steinkette as a desktop program: its command line, the remembered settings, the game
directory, the window's icon and class, the text screen at start, run-time errors.

The window runs on a private Xvfb; each session has its own XDG_CONFIG_HOME and
XDG_DATA_HOME.
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, XSessionTest, exit_if_shared_profile, have  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
DATA = os.environ.get("STEINKETTE_DATA_DIR")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
START_DELAY = 2.5  # the blank line's wait in text mode before the title


def game_dir_with_data(skip=()):
    d = tempfile.mkdtemp(prefix="steinkette-desktop-")
    for name in os.listdir(DATA):
        if not name.startswith(".") and name not in skip:
            shutil.copy(os.path.join(DATA, name), d)
    return d


class DesktopTest(XSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.settings = os.path.join(cls.x.home, "config", "steinkette", "settings.ini")

    def setUp(self):
        if os.path.exists(self.settings):
            os.remove(self.settings)

    def start(self, *args, cwd=None, env=None, **popen):
        cwd = cwd or game_dir_with_data()
        self.addCleanup(shutil.rmtree, cwd, True)
        proc = subprocess.Popen([PROGRAM, *args], cwd=cwd, env=env or self.x.env(), **popen)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        return proc

    def window(self, name="Steinkette"):
        w = self.x.find_window(name)
        self.assertIsNotNone(w, "no window titled " + name)
        time.sleep(0.4)  # placed and shown
        return w

    def top_windows(self):
        """(id, name) of the root's children, also those xdotool's search passes over."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.x.env(), capture_output=True,
                              text=True, timeout=10).stdout
        return [(int(m.group(1), 16), m.group(2)) for m in re.finditer(r'^\s+(0x[0-9a-f]+) "([^"]*)"', tree, re.M)]

    def end(self, proc, window, timeout=15):
        self.x.close_window(window)
        out, err = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(), err.decode(errors="replace")

    # -- the command line ------------------------------------------------------------

    def test_command_line_answers_and_mistakes_end_without_a_window(self):
        cases = [
            (["--help"], 0, r"Vollbild / full screen.*--record FILE", ""),
            (["--version"], 0, r"^steinkette \d+\.\d+\.\d+\n$", ""),
            (["--bogus"], 2, "", r"unbekannte Option / unknown option: --bogus\n"),
            (["stray"], 2, "", r"unerwartetes Argument / unexpected argument: stray\n"),
            (["--", "--mute"], 2, "", r"unerwartetes Argument / unexpected argument: --mute\n"),
            (["--mute=maybe"], 2, "", r"--mute: ohne Wert / takes no value: --mute=maybe\n"),
            (["--scale", "0"], 2, "", r"--scale: 1 bis 64, nicht '0' / 1 to 64, not '0'"),
            (["--scale", "2", "--smooth"], 2, "", r"--scale, --smooth: eins von beiden / one or the other"),
            (["--fullscreen", "--window"], 2, "", r"--fullscreen, --window: eins von beiden / one or the other"),
            (["--volume", "101"], 2, "", r"--volume: 0 bis 100, nicht '101' / 0 to 100, not '101'"),
            (["--volume", "x"], 2, "", r"--volume: 0 bis 100, nicht 'x'"),
            (["--size", "640"], 2, "", r"--size: WxH wie 1280x960, nicht '640' / WxH like 1280x960"),
            (["--size"], 2, "", r"--size: Wert fehlt / needs a value"),
            (["--size", "640x480", "--size", "800x600"], 2, "", r"--size: nur einmal / only once"),
            (["--data-dir", "/nonexistent/dir"], 2, "", r"--data-dir: kein Verzeichnis / not a directory"),
            (["--record", "/nonexistent/dir/session.run"], 2, "",
             r"kann /nonexistent/dir/session.run nicht schreiben / cannot write /nonexistent/dir/session.run"),
        ]
        env = dict(self.x.env(), DISPLAY=":9999")  # a window would fail: none is opened
        for args, code, out_re, err_re in cases:
            with self.subTest(args=args):
                run = subprocess.run([PROGRAM, *args], env=env, capture_output=True, text=True, timeout=10)
                self.assertEqual(run.returncode, code, run.stderr)
                if out_re:
                    self.assertRegex(run.stdout, re.compile(out_re, re.S))
                if err_re:
                    self.assertRegex(run.stderr, err_re)
                self.assertNotIn("Grafikkarte", run.stdout, "the program itself did not start")

    def test_help_names_what_the_man_page_names_without_the_parsers_notation(self):
        # Every option of the man page's synopsis, with its argument as written there,
        # and the files where this host keeps them; none of the parser's own notation.
        with open(os.path.join(SOURCE, "dist", "steinkette.6"), encoding="utf-8") as f:
            page = f.read()
        synopsis = page.split(".SH SYNOPSIS")[1].split(".SH")[0].replace("\\-", "-")
        options = re.findall(r"--[a-z-]+", synopsis)
        self.assertGreaterEqual(len(options), 10, synopsis)
        run = subprocess.run([PROGRAM, "--help"], capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 0)
        self.assertNotIn(b"\r", run.stdout)
        text = run.stdout.decode("utf-8")
        for option in options + ["--help", "--version", "WxH", "0..100", "DIR", "FILE"]:
            self.assertIn(option, text)
        for clutter in ("Excludes", "INT", "TEXT", ":DIR", "DIR:", "[0 - ", "Usage:", "Options:"):
            self.assertNotIn(clutter, text)
        self.assertIn("COMPUTER", text)
        self.assertRegex(text, r"settings\.ini\n")

    def test_window_size_and_full_screen(self):
        cases = [
            ([], (1280, 960)),
            (["--size", "640x480"], (640, 480)),
            (["--size", "1000x500"], (664, 498)),  # the largest 4:3 inside
            (["--size", "100x100"], (320, 240)),
        ]
        for args, size in cases:
            with self.subTest(args=args):
                proc = self.start(*args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                w = self.window()
                self.assertEqual(self.x.geometry(w)[2:], size)
                code, out, err = self.end(proc, w)
                self.assertEqual(code, 0, err)

    @unittest.skipUnless(have("openbox"), "openbox missing")
    def test_full_screen_is_remembered_and_left_by_an_option(self):
        # Full screen is the window manager's to grant: a display of its own, with one.
        with XSession() as x:
            wm = subprocess.Popen(["openbox"], env=x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(lambda: (wm.kill(), wm.wait()))
            time.sleep(0.5)
            settings = os.path.join(x.home, "config", "steinkette", "settings.ini")
            for args, full in ((["--fullscreen"], True), ([], True), (["--window"], False), ([], False)):
                with self.subTest(args=args):
                    proc = self.start(*args, env=x.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    w = x.find_window("Steinkette")
                    time.sleep(0.8)
                    size = x.geometry(w)[2:]
                    if full:
                        self.assertEqual(size, (1920, 1080))
                    else:
                        self.assertLess(size[0], 1920)
                    x.close_window(w)
                    proc.communicate(timeout=15)
                    self.assertEqual(proc.returncode, 0)
                    with open(settings) as f:
                        self.assertIn("fullscreen=yes\n" if full else "fullscreen=no\n", f.read())

    def test_settings_are_remembered_and_options_win_for_their_run(self):
        proc = self.start("--size", "800x600", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        self.end(proc, w)
        with open(self.settings) as f:
            text = f.read()
        self.assertIn("size=800x600\n", text)
        self.assertIn("fullscreen=no\n", text)
        # Remembered: the next plain start has that size; resized there, the new size is kept.
        proc = self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        self.assertEqual(self.x.geometry(w)[2:], (800, 600))
        self.x.xdotool("windowsize", w, 960, 720)
        time.sleep(0.3)
        self.end(proc, w)
        proc = self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        self.assertEqual(self.x.geometry(w)[2:], (960, 720))
        self.end(proc, w)
        # An option beats the setting.
        proc = self.start("--size", "640x480", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        self.assertEqual(self.x.geometry(w)[2:], (640, 480))
        self.end(proc, w)
        # No temporary file is left beside it.
        self.assertEqual(os.listdir(os.path.dirname(self.settings)), ["settings.ini"])

    def test_a_damaged_settings_file_is_passed_over_with_one_warning(self):
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "wb") as f:
            f.write(b"# mine\nsize=640x480\ngarbage\nvolume=999\nscaling=\xff\xfe\x00\ncolour=blue\n"
                    b"fullscreen=no\n")
        proc = self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        self.assertEqual(self.x.geometry(w)[2:], (640, 480), "the good lines hold")
        code, out, err = self.end(proc, w)
        self.assertEqual(code, 0, err)
        warnings = [line for line in err.splitlines() if "settings.ini" in line]
        self.assertEqual(len(warnings), 1, err)
        self.assertIn("lines 3, 4, 5, 6", warnings[0])
        with open(self.settings) as f:
            self.assertNotIn("garbage", f.read(), "rewritten whole at exit")

    # -- the game directory ----------------------------------------------------------

    def test_started_elsewhere_it_plays_in_the_game_directory_and_keeps_the_table(self):
        game = os.path.join(self.x.home, "data", "steinkette")
        shutil.rmtree(game, ignore_errors=True)
        elsewhere = tempfile.mkdtemp(prefix="steinkette-elsewhere-")
        # A build keeps its data beside the program: the game directory is filled from there.
        proc = self.start(cwd=elsewhere, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        time.sleep(START_DELAY + 1)
        code, out, err = self.end(proc, w)
        self.assertEqual(code, 0, err)
        self.assertEqual(os.listdir(elsewhere), [], "nothing is written where it was started")
        with open(os.path.join(DATA, "daten2.pal"), "rb") as a, open(os.path.join(game, "daten2.pal"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        # A player's table among 3,000 other files, and one stale data file.
        with open(os.path.join(game, "score.dat"), "wb") as f:
            f.write(b"mine")
        for i in range(3000):
            open(os.path.join(game, f"other{i:04}.txt"), "w").close()
        with open(os.path.join(game, "g.1"), "wb") as f:
            f.write(b"stale")
        pal = os.stat(os.path.join(game, "daten2.pal"))
        proc = self.start(cwd=elsewhere, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        with open(os.path.join(game, "g.1"), "rb") as a, open(os.path.join(DATA, "g.1"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "a changed data file is brought up to date")
        self.assertEqual(os.stat(os.path.join(game, "daten2.pal")).st_ino, pal.st_ino,
                         "an unchanged data file is left alone")
        proc.send_signal(15)  # in the start-up wait: the table is not read yet
        proc.communicate(timeout=10)
        with open(os.path.join(game, "score.dat"), "rb") as f:
            self.assertEqual(f.read(), b"mine")
        self.assertFalse([n for n in os.listdir(game) if n.startswith(".")], "no temporary file left")
        # A read-only game directory that holds the current files still starts.
        os.chmod(game, 0o555)
        self.addCleanup(os.chmod, game, 0o755)
        proc = self.start(cwd=elsewhere, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        code, out, err = self.end(proc, w)
        self.assertEqual(code, 0, err)
        self.assertNotIn("steinkette:", err, "nothing to complain about")

    def test_data_dir_plays_in_that_directory_as_it_is(self):
        mine = game_dir_with_data()
        self.addCleanup(shutil.rmtree, mine, True)
        old = time.time() - 3600
        os.utime(os.path.join(mine, "score.dat"), (old, old))
        elsewhere = tempfile.mkdtemp(prefix="steinkette-elsewhere-")
        game = os.path.join(self.x.home, "data", "steinkette")
        shutil.rmtree(game, ignore_errors=True)
        proc = self.start("--data-dir", mine, cwd=elsewhere, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        time.sleep(START_DELAY + 1.5)  # the title: the table has been read
        code, out, err = self.end(proc, w)
        self.assertEqual(code, 0, err)
        self.assertGreater(os.path.getmtime(os.path.join(mine, "score.dat")), old + 60, "its table is stored there")
        self.assertFalse(os.path.exists(game), "the game directory is not touched")
        self.assertEqual(os.listdir(elsewhere), [])

    # -- the window ------------------------------------------------------------------

    @unittest.skipUnless(have("xprop"), "xprop missing")
    def test_the_window_has_the_program_s_icon_and_class(self):
        proc = self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        props = subprocess.run(["xprop", "-id", str(w), "WM_CLASS", "_NET_WM_ICON"], env=self.x.env(),
                               capture_output=True, text=True, timeout=10).stdout
        self.assertIn('"steinkette"', props.splitlines()[0])
        icon = props.split("_NET_WM_ICON", 1)[1]
        # xprop draws the icon in shades of block characters, a blank where it is clear.
        self.assertIn("Icon (64 x 64)", icon)
        rows = [r.strip("\n")[1:] for r in icon.split("\n")[1:65]]
        self.assertEqual(rows[0].strip(), "", "clear outside the board")
        self.assertGreaterEqual(len(set("".join(rows)) - {" "}), 3, "shaded, not a flat square")
        self.end(proc, w)

    @unittest.skipUnless(have("import"), "ImageMagick missing")
    def test_the_text_screen_at_start_shows_a_blinking_cursor(self):
        proc = self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        w = self.window()
        x, y, ww, wh = self.x.geometry(w)
        # 1280x960: the 80x25 screen fills the 4:3 window.
        cell_w, cell_h = ww // 80, wh / 25
        cursor_lit, others = [], []
        for _ in range(6):
            sw, sh, rgb = self.x.screenshot()

            def lit(px, py):
                i = ((y + py) * sw + x + px) * 3
                return rgb[i] > 100 and rgb[i + 1] > 100 and rgb[i + 2] > 100

            # The cursor sits in the first column of the second row (the blank line moved
            # it there), on the cell's 14th and 15th scan lines of 16.
            row_top = cell_h
            cursor_lit.append(lit(cell_w // 2, int(row_top + cell_h * 14 / 16)))
            others.append(any(lit(px, py) for px in range(cell_w + 2, ww, 37) for py in range(0, wh, 23)))
            time.sleep(0.13)
        self.assertIn(True, cursor_lit, "the cursor is shown")
        self.assertIn(False, cursor_lit, "the cursor blinks")
        self.assertNotIn(True, others, "the rest of the text screen is black")
        self.end(proc, w)

    def test_a_run_time_error_prints_its_line_and_code_and_shows_a_box_from_a_desktop(self):
        for from_terminal in (True, False):
            with self.subTest(from_terminal=from_terminal):
                cwd = game_dir_with_data(skip=("name1.tsk",))
                if from_terminal:
                    master, slave = pty.openpty()
                    self.addCleanup(os.close, master)
                    proc = self.start(cwd=cwd, stdin=slave, stdout=subprocess.PIPE, stderr=slave)
                    os.close(slave)
                else:
                    proc = self.start(cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE)
                main = self.window()
                if not from_terminal:
                    deadline = time.monotonic() + START_DELAY + 10
                    box = None
                    while box is None and time.monotonic() < deadline:
                        box = next((w for w, name in self.top_windows() if name == "Steinkette" and w != main), None)
                        time.sleep(0.1)
                    self.assertIsNotNone(box, "a message box")
                    self.assertIsNone(proc.poll(), "the program waits for the box")
                    time.sleep(0.3)
                    self.x.xdotool("windowfocus", box)
                    self.x.xdotool("key", "Return")
                out, _ = proc.communicate(timeout=START_DELAY + 15)
                self.assertEqual(proc.returncode, 2)
                self.assertEqual(out.decode().splitlines()[-1], "Runtime error 002 at LoadBoardPicture name1.tsk.")


if __name__ == "__main__":
    if not PROGRAM or not DATA:
        print("STEINKETTE_SDL and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool"):
        print("skipped: Xvfb or xdotool missing")
        sys.exit(77)
    exit_if_shared_profile(PROGRAM)
    unittest.main()
