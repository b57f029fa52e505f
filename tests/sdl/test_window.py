"""steinkette itself in a window on a private Xvfb: start-up, the picture at 4:3, and
every way the program ends (window closed, SIGTERM, SIGINT, no display at all).

Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSessionTest, exit_if_shared_profile, have, on_wine  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
DATA = os.environ.get("STEINKETTE_DATA_DIR")
START_DELAY = 2.5  # the blank line's wait in text mode before the title


class Game:
    """steinkette in a fresh directory with the data files."""

    def __init__(self, session, env=None):
        self.dir = tempfile.mkdtemp(prefix="steinkette-window-")
        for name in os.listdir(DATA):
            if not name.startswith("."):
                shutil.copy(os.path.join(DATA, name), self.dir)
        old = time.time() - 3600
        os.utime(self.score_path(), (old, old))
        self.started = time.monotonic()
        self.proc = subprocess.Popen([PROGRAM], cwd=self.dir, env=env or session.env(),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def score_path(self):
        names = [n for n in os.listdir(self.dir) if n.lower() == "score.dat"]
        assert len(names) == 1, names
        return os.path.join(self.dir, names[0])

    def score_written(self):
        return os.path.getmtime(self.score_path()) > time.time() - 600

    def wait_until(self, seconds_after_start):
        time.sleep(max(0.0, self.started + seconds_after_start - time.monotonic()))

    def finish(self, timeout=10):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, out.decode("utf-8"), err.decode("utf-8", "replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class WindowTest(XSessionTest):
    def game(self, **kw):
        g = Game(self.x, **kw)
        self.addCleanup(g.close)
        return g

    def test_opens_black_in_text_mode_and_shows_the_picture_at_four_to_three(self):
        g = self.game()
        window = self.x.find_window("Steinkette")
        self.assertIsNotNone(window, "no window titled Steinkette")
        x, y, w, h = self.x.geometry(window)
        self.assertEqual((w, h), (1280, 960))  # the largest default that fits 1920x1080
        if have("import"):
            time.sleep(0.5)
            sw, sh, rgb = self.x.screenshot()
            # Black, but for the blinking cursor in the first column of the second row.
            cell_w, cell_h = w // 80, h // 25
            lit = [(i // 3 % sw - x, i // 3 // sw - y) for i in range(0, len(rgb), 3 * 97)
                   if rgb[i] or rgb[i + 1] or rgb[i + 2]]
            elsewhere = [p for p in lit if not (0 <= p[0] < cell_w and cell_h <= p[1] < 2 * cell_h)]
            self.assertEqual(elsewhere, [], "text mode shows a black window")
        # In the title, widen the window: the picture stays 4:3, centred, black bars.
        g.wait_until(START_DELAY + 1.5)
        self.x.xdotool("windowsize", window, 1600, 900)
        time.sleep(0.5)
        self.assertEqual(self.x.geometry(window)[2:], (1600, 900))
        if have("import"):
            sw, sh, rgb = self.x.screenshot()

            def lit(px, py):
                i = ((y + py) * sw + x + px) * 3
                return rgb[i] or rgb[i + 1] or rgb[i + 2]

            bars = [lit(px, py) for py in range(0, 900, 9) for px in list(range(0, 200, 7)) + list(range(1400, 1600, 7))]
            self.assertFalse(any(bars), "the bars beside a 4:3 picture are black")
            picture = [lit(px, py) for py in range(0, 900, 3) for px in range(200, 1400, 3)]
            self.assertTrue(any(picture), "the title shows something (at least the arrow)")
        self.x.close_window(window)
        code, out, err = g.finish()
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines()[0], " " * 25)

    def test_escape_in_the_title_stores_the_table_and_ends_with_0(self):
        g = self.game()
        window = self.x.find_window("Steinkette")
        g.wait_until(START_DELAY + 1.0)
        self.x.xdotool("windowfocus", window)
        time.sleep(0.2)
        self.x.xdotool("key", "Escape")
        code, out, err = g.finish()
        self.assertEqual(code, 0, err)
        self.assertTrue(g.score_written())

    def test_closing_the_window_in_the_title_stores_the_table_and_ends_with_0(self):
        g = self.game()
        window = self.x.find_window("Steinkette")
        g.wait_until(START_DELAY + 1.0)
        self.x.close_window(window)
        code, out, err = g.finish()
        self.assertEqual(code, 0, err)
        self.assertTrue(g.score_written(), "the table read in this run is written back")

    def test_signals_end_the_program_with_0_and_store_the_table_only_once_it_was_read(self):
        if on_wine(PROGRAM):
            self.skipTest("a Windows program gets no POSIX signals: SIGTERM ends wine at once, SIGINT never arrives")
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name, when="start-up wait"):
                g = self.game()
                self.x.find_window("Steinkette")
                time.sleep(0.5)  # in the start-up wait: the table is not read yet
                g.proc.send_signal(sig)
                code, out, err = g.finish()
                self.assertEqual(code, 0, err)
                self.assertFalse(g.score_written(), "an unread table must never be written")
                self.assertLess(time.monotonic() - g.started, START_DELAY + 0.5, "ends at the next platform call")
            with self.subTest(signal=sig.name, when="title"):
                g = self.game()
                g.wait_until(START_DELAY + 1.0)
                g.proc.send_signal(sig)
                code, out, err = g.finish()
                self.assertEqual(code, 0, err)
                self.assertTrue(g.score_written())

    def test_without_a_display_it_is_no_vga_adapter(self):
        env = self.x.env(DISPLAY=":9999")
        g = self.game(env=env)
        code, out, err = g.finish()
        self.assertEqual(code, 0)
        self.assertEqual(out, "Ne bessere Grafikkarte w\u00fcrde dir auch gut stehn !!!\n")
        self.assertIn("steinkette: ", err)
        self.assertGreater(len(err.strip()), len("steinkette:"), "SDL's reason follows")
        self.assertFalse(g.score_written())


if __name__ == "__main__":
    if not PROGRAM or not DATA:
        print("STEINKETTE_SDL and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool"):
        print("skipped: Xvfb or xdotool missing")
        sys.exit(77)
    exit_if_shared_profile(PROGRAM)
    result = unittest.main(exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
