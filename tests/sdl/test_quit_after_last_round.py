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
from test_recording import (DATA, HEADLESS, PROGRAM, Session, at_title,  # noqa: E402
                            commentary_typed, in_turn)
from xsession import SHARED_PROFILE, XSession, have, on_wine  # noqa: E402

ADAPTER_LINE = "Ne bessere Grafikkarte w\u00fcrde dir auch gut stehn !!!\n"

OLD = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nDIETER\r\n-10\r\n"
# Every round ended by Escape: both players end with 0, and player 1's enters at place 4.
NEW = b"ANNA\r\n300\r\nBERND\r\n200\r\nCARLA\r\n100\r\nSPIELER1\r\n0\r\n"


class Game:
    """steinkette without a display, in a fresh directory holding OLD as its table."""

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
        return scores_in(self.dir)

    def finish(self, timeout=20):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, out.decode("utf-8"), err.decode("utf-8", "replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def scores_in(directory):
    with open(os.path.join(directory, "score.dat"), "rb") as f:
        return f.read()


def final_commentary(s):
    return s["RoundNumber"] == 5 and commentary_typed(s)


def play_to_the_final_commentary(s):
    """Every round ended by Escape as soon as it is dealt, every commentary but the last
    clicked away. The program's state is read from its own recording, so the steps keep
    to the game however fast the machine runs it."""
    state = s.wait_for(at_title)
    if state["InstructionsWanted"]:
        s.click(140, 172)  # N: no slideshow
    s.click(96, 188)  # the start field
    for round_number in range(1, 6):
        s.wait_for(lambda st: in_turn(st, round_number))
        s.key("Escape")
        if round_number < 5:
            s.wait_for(commentary_typed)
            s.click(160, 100, hold=0.15)
    s.wait_for(final_commentary)


@unittest.skipUnless(PROGRAM and HEADLESS and DATA and have("Xvfb", "xdotool"),
                     "needs Xvfb and xdotool")
class QuitOnTheFinalCommentary(unittest.TestCase):
    def setUp(self):
        if on_wine(PROGRAM):
            self.skipTest(SHARED_PROFILE)

    def scenario(self, end, results):
        x = XSession()
        s = None
        try:
            s = Session(x, scores=OLD)
            play_to_the_final_commentary(s)
            if s.proc.poll() is not None:
                results[end] = (s.proc.returncode, "ended before the quit", scores_in(s.live))
                return
            scores_before = scores_in(s.live)
            if end == "close":
                x.close_window(s.window)
            else:
                s.proc.send_signal(signal.SIGTERM)
            code, err = s.finish()
            results[end] = (code, err if scores_before == OLD else "written before the quit",
                            scores_in(s.live))
        except Exception as e:  # noqa: BLE001 - reported by the main thread
            results[end] = (None, repr(e), b"")
        finally:
            if s is not None:
                s.close()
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
        if on_wine(PROGRAM):
            self.skipTest("its end by SIGTERM: a Windows program gets no POSIX signals")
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
