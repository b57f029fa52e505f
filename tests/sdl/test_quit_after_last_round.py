"""steinkette in a window: a game played to its final commentary and then ended by the
host (the window closed, SIGTERM) keeps its places; and without any display the program
says there is no adapter instead of playing on unseen.

Each window scenario runs on its own private Xvfb, side by side. Exits 77 (skipped) when
Xvfb or xdotool is missing and nothing else could run.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, have  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
DATA = os.environ.get("STEINKETTE_DATA_DIR")
ADAPTER_LINE = "Ne bessere Grafikkarte w\u00fcrde dir auch gut stehn !!!\n"

OLD = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nDIETER\r\n-10\r\n"
# Every round ended by Escape: both players end with 0, and player 1's enters at place 4.
NEW = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nSPIELER1\r\n0\r\n"

# Seconds after the start, on the machine clock, which the window keeps in step with real
# time (found with the headless machine on the same inputs): round 5 starts at about 43 s,
# its commentary waits from about 53 s on.
NO_SLIDESHOW_S, START_S, ESCAPES_S, HOLD_S = 3.5, 3.8, 4.3, 4.4
RELEASE_S = 47.0  # between the end of round 4's commentary and the start of round 5's
QUIT_S = 57.0     # the final commentary waits for its click


def window_point(mouse_x, mouse_y):
    """The window pixel (1280 x 960: four per picture column, 4.8 per row) over a point
    in mouse units (two per column)."""
    return int(mouse_x * 2 + 1), int(mouse_y * 4.8 + 2)


class Game:
    def __init__(self, env):
        self.dir = tempfile.mkdtemp(prefix="steinkette-lastround-")
        for name in os.listdir(DATA):
            if not name.startswith(".") and name.lower() != "score.dat":
                shutil.copy(os.path.join(DATA, name), self.dir)
        with open(os.path.join(self.dir, "score.dat"), "wb") as f:
            f.write(OLD)
        self.started = time.monotonic()
        self.proc = subprocess.Popen([PROGRAM], cwd=self.dir, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def at(self, seconds):
        time.sleep(max(0.0, self.started + seconds - time.monotonic()))

    def scores(self):
        with open(os.path.join(self.dir, "score.dat"), "rb") as f:
            return f.read()

    def finish(self, timeout=20):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, out.decode("utf-8"), err.decode("utf-8", "replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def play_to_the_final_commentary(x, g):
    window = x.find_window("Steinkette")
    if window is None:
        return "no window"

    def click(mouse_x, mouse_y):
        x.xdotool("mousemove", "--window", window, *window_point(mouse_x, mouse_y))
        x.xdotool("click", 1)

    g.at(NO_SLIDESHOW_S)
    click(280, 172)
    g.at(START_S)
    click(192, 188)
    g.at(ESCAPES_S)
    x.xdotool("windowfocus", window)
    x.xdotool("key", "Escape", "Escape", "Escape", "Escape", "Escape")
    # The left button held on no hot spot ends each commentary's wait as soon as it shows.
    g.at(HOLD_S)
    x.xdotool("mousemove", "--window", window, *window_point(500, 190))
    x.xdotool("mousedown", 1)
    g.at(RELEASE_S)
    x.xdotool("mouseup", 1)
    g.at(QUIT_S)
    return window


@unittest.skipUnless(PROGRAM and DATA and have("Xvfb", "xdotool"), "needs Xvfb and xdotool")
class QuitOnTheFinalCommentary(unittest.TestCase):
    def scenario(self, end, results):
        x = XSession()
        g = Game(x.env())
        try:
            window = play_to_the_final_commentary(x, g)
            if not isinstance(window, int):
                results[end] = (None, window, b"")
                return
            if g.proc.poll() is not None:
                results[end] = (g.proc.returncode, "ended before the quit", g.scores())
                return
            scores_before = g.scores()
            if end == "close":
                x.close_window(window)
            else:
                g.proc.send_signal(signal.SIGTERM)
            code, out, err = g.finish()
            results[end] = (code, err if scores_before == OLD else "written before the quit",
                            g.scores())
        finally:
            g.close()
            x.stop()

    def test_closing_the_window_or_sigterm_keeps_the_finished_game(self):
        results = {}
        threads = [threading.Thread(target=self.scenario, args=(end, results))
                   for end in ("close", "SIGTERM")]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for end in ("close", "SIGTERM"):
            with self.subTest(end):
                code, why, scores = results[end]
                self.assertEqual(code, 0, why)
                self.assertEqual(scores, NEW, why)


class NoDisplay(unittest.TestCase):
    def run_without_display(self, **env):
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY",
                                                                 "SDL_VIDEODRIVER")}
        base.setdefault("SDL_AUDIODRIVER", "dummy")
        base.update(env)
        g = Game(base)
        self.addCleanup(g.close)
        return g

    @unittest.skipUnless(PROGRAM and DATA, "needs the window program")
    def test_no_display_and_no_driver_asked_for_is_no_adapter(self):
        for why, env in (("DISPLAY unset", {}), ("DISPLAY wrong", {"DISPLAY": ":9999"})):
            with self.subTest(why):
                g = self.run_without_display(**env)
                code, out, err = g.finish(timeout=20)
                self.assertEqual(code, 0, err)
                self.assertEqual(out, ADAPTER_LINE)
                self.assertIn("steinkette: ", err)
                self.assertEqual(g.scores(), OLD)

    @unittest.skipUnless(PROGRAM and DATA, "needs the window program")
    def test_the_offscreen_driver_asked_for_by_name_runs(self):
        g = self.run_without_display(SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software")
        g.at(4.0)
        self.assertIsNone(g.proc.poll(), "it plays on the driver that was asked for")
        g.proc.send_signal(signal.SIGTERM)
        code, out, err = g.finish()
        self.assertEqual(code, 0, err)
        self.assertEqual(out, " " * 25 + "\n")


if __name__ == "__main__":
    if not PROGRAM or not DATA:
        print("STEINKETTE_SDL and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    result = unittest.main(exit=False).result
    if not have("Xvfb", "xdotool") and result.wasSuccessful() and result.skipped:
        print("window scenarios skipped: Xvfb or xdotool missing")
    sys.exit(0 if result.wasSuccessful() else 1)
