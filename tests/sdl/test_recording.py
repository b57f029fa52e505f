"""A session recorded in the real window replays headless to the same end.

`steinkette --record F --final-dump A` is played under Xvfb with xdotool; then
`steinkette-headless --final-dump B F` runs in a copy of the same starting directory. The
two dumps and the two score.dat files must be identical. While the window plays, the
test looks at the program's state by replaying what is recorded so far.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSessionTest, exit_if_shared_profile, have  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
HEADLESS = os.environ.get("STEINKETTE_HEADLESS")
DATA = os.environ.get("STEINKETTE_DATA_DIR")

TITLE_WINDOW = [0, 140, 416, 195]
GAME_WINDOW = [0, 0, 633, 195]


def copy_data(target):
    for name in os.listdir(DATA):
        if not name.startswith("."):
            shutil.copy(os.path.join(DATA, name), target)


class Session:
    """steinkette recording in a fresh directory, and a pristine copy to replay in."""

    def __init__(self, x, args=(), env=None, scores=None):
        self.x = x
        self.root = tempfile.mkdtemp(prefix="steinkette-record-")
        self.live = os.path.join(self.root, "live")
        self.start = os.path.join(self.root, "start")
        os.mkdir(self.live)
        os.mkdir(self.start)
        copy_data(self.live)
        copy_data(self.start)
        if scores is not None:
            for d in (self.live, self.start):
                with open(os.path.join(d, "score.dat"), "wb") as f:
                    f.write(scores)
        self.record = os.path.join(self.root, "session.run")
        self.dump_a = os.path.join(self.root, "a.json")
        self.proc = subprocess.Popen(
            [PROGRAM, "--record", self.record, "--final-dump", self.dump_a, *args], cwd=self.live,
            env=x.env(**(env or {})), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = x.find_window("Steinkette")
        if self.window is None:
            raise RuntimeError("no window")
        self.x.xdotool("windowfocus", self.window)
        self.nudge_x = 0

    # -- what the program is doing ---------------------------------------------------

    def replay(self, script, directory, max_ms=None):
        """steinkette-headless on script in a copy of the starting files; (code, dump)."""
        if os.path.exists(directory):
            shutil.rmtree(directory)
        shutil.copytree(self.start, directory)
        dump = os.path.join(directory, "final.json")
        command = [HEADLESS, "--final-dump", dump]
        if max_ms is not None:
            command += ["--max-ms", str(max_ms)]
        run = subprocess.run(command + [script], cwd=directory, capture_output=True, timeout=120)
        with open(dump) as f:
            return run.returncode, json.load(f), run.stderr.decode(errors="replace")

    def observe(self):
        """The state at the last recorded line, by replaying the recording so far; None
        while nothing is recorded yet."""
        with open(self.record) as f:
            text = f.read()
        lines = text[:text.rfind("\n") + 1]
        events = [ln for ln in lines.splitlines() if ln and not ln.startswith("#")]
        if not events:
            return None
        last = events[-1]
        partial = os.path.join(self.root, "partial.run")
        with open(partial, "w") as f:
            f.write(lines)
        max_ms = int(float(last.split()[0])) + 1
        return self.replay(partial, os.path.join(self.root, "observe"), max_ms)[1]

    def picture_point(self, px, py):
        """Window coordinates of the centre of Screen pixel (px, py)."""
        _, _, w, h = self.x.geometry(self.window)
        pw = min(w, h * 4 // 3)
        ph = pw * 3 // 4
        ox, oy = (w - pw) // 2, (h - ph) // 2
        return ox + int((px + 0.5) * pw / 320), oy + int((py + 0.5) * ph / 200)

    def move(self, px, py):
        wx, wy = self.picture_point(px, py)
        self.x.xdotool("mousemove", "--window", self.window, wx, wy)

    def nudge(self):
        """A small move in the status box, so that the recording reaches the present."""
        self.nudge_x = 1 - self.nudge_x
        self.move(300 + self.nudge_x, 150)
        time.sleep(0.15)

    def wait_for(self, predicate, timeout=40):
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            self.nudge()
            state = self.observe()
            if state is not None and predicate(state):
                return state
            time.sleep(0.2)
        raise TimeoutError(f"not reached within {timeout} s: {state}")

    # -- the user ----------------------------------------------------------------------

    def click(self, px, py, hold=0.1):
        self.move(px, py)
        time.sleep(0.05)
        self.x.xdotool("mousedown", "1")
        time.sleep(hold)
        self.x.xdotool("mouseup", "1")
        time.sleep(0.05)

    def key(self, name):
        self.x.xdotool("key", name)

    def finish(self, timeout=30):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, err.decode(errors="replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def at_title(s):
    return s["Mouse"]["visible"] and s["Mouse"]["window"] == TITLE_WINDOW and s["ProgramState"] == 0


def in_turn(s, round_number):
    return (s["Mouse"]["visible"] and s["Mouse"]["window"] == GAME_WINDOW and s["RoundNumber"] == round_number
            and 0 not in s["HandCount"])


def commentary_typed(s):
    return not s["Mouse"]["visible"] and s["TextCursor"] == [33, 15]


class RecordingTest(XSessionTest):
    def session(self, *args):
        s = Session(self.x, args)
        self.addCleanup(s.close)
        return s

    def assert_replays_to_the_same_end(self, s, code):
        self.assertEqual(code, 0)
        with open(s.dump_a) as f:
            live = json.load(f)
        replay_dir = os.path.join(s.root, "replay")
        replay_code, replayed, err = s.replay(s.record, replay_dir)
        self.assertEqual(replay_code, 0, err)
        self.assertEqual(replayed, live)
        with open(os.path.join(s.live, "score.dat"), "rb") as a, \
                open(os.path.join(replay_dir, "score.dat"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "score.dat differs")
        return live

    def test_a_whole_game_replays_to_the_same_dump_and_table(self):
        s = self.session()
        state = s.wait_for(at_title)
        if state["InstructionsWanted"]:
            s.click(140, 172)  # N: no slideshow
        s.click(96, 188)  # the start field
        for round_number in range(1, 6):
            state = s.wait_for(lambda st: in_turn(st, round_number))
            # Some play: a hand slot, a board cell, the draw/pass button; then Escape.
            slot, column, row = 1 + round_number, 3 + round_number, 4
            s.click(22 * slot + 11, 185)
            s.click(20 * (column - 1) + 10, 20 * (row - 1) + 10)
            s.click(104, 156)
            s.key("Escape")
            s.wait_for(commentary_typed)
            s.click(160, 100, hold=0.15)
        state = s.wait_for(at_title)
        s.key("Escape")
        code, err = s.finish()
        live = self.assert_replays_to_the_same_end(s, code)
        self.assertEqual(live["RoundNumber"], 5, "a whole game was played")
        with open(s.record) as f:
            text = f.read()
        self.assertIn(" seed ", text)

    def test_clicks_in_transitions_a_resize_and_a_closed_window_replay_alike(self):
        s = self.session()
        # The start-up wait and the first title pictures, with their dissolves and wipes.
        for i in range(24):
            s.move(20 + 12 * i, 30 + 6 * i)
            if i % 3 == 0:
                s.x.xdotool("click", "1")
            if i == 10:
                s.x.xdotool("windowsize", s.window, 900, 500)
            if i % 5 == 0:
                s.key("a")
            time.sleep(0.25)
        s.x.xdotool("windowsize", s.window, 640, 480)
        time.sleep(0.3)
        s.wait_for(at_title)
        for i in range(6):
            s.move(40 + 30 * i, 150 + 5 * i)
            s.x.xdotool("click", "3")
            time.sleep(0.1)
        s.x.close_window(s.window)
        code, err = s.finish()
        self.assert_replays_to_the_same_end(s, code)
        with open(s.record) as f:
            text = f.read()
        self.assertIn(" quit", text)
        self.assertIn(" buttons ", text)


if __name__ == "__main__":
    if not PROGRAM or not HEADLESS or not DATA:
        print("STEINKETTE_SDL, STEINKETTE_HEADLESS and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool"):
        print("skipped: Xvfb or xdotool missing")
        sys.exit(77)
    exit_if_shared_profile(PROGRAM)
    unittest.main()
