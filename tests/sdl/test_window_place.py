"""Where steinkette's window opens and how large: the remembered position kept from
start to start under a window manager, a place off every display brought back onto
one, a size larger than the display fitted to it, and a scale the window cannot show.

Runs on private Xvfb displays of 1920x1080; each session has its own XDG_CONFIG_HOME.
Exits 77 (skipped) when Xvfb, xdotool or xwininfo is missing, and under wine, where the
settings live in the wine prefix's %APPDATA%.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, have, on_wine  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
DATA = os.environ.get("STEINKETTE_DATA_DIR")
SCREEN = (1920, 1080)


class Placement:
    """One X session with the program's settings in it."""

    def __init__(self, test, x):
        self.test, self.x = test, x
        self.settings = os.path.join(x.home, "config", "steinkette", "settings.ini")

    def remember(self, text):
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as f:
            f.write(text)

    def remembered(self, key):
        with open(self.settings) as f:
            return re.search(rf"^{key}=(.*)$", f.read(), re.M).group(1)

    def client_rect(self, window):
        """The window's inside on the screen as the X server has it, or None before it is shown."""
        out = subprocess.run(["xwininfo", "-id", str(window)], env=self.x.env(), capture_output=True, text=True,
                             timeout=10).stdout
        if "IsViewable" not in out:
            return None
        v = {k: int(n) for k, n in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)}
        return v["Absolute upper-left X"], v["Absolute upper-left Y"], v["Width"], v["Height"]

    def settled_rect(self, window):
        """The rectangle once the window manager has done with it: shown, and the same three
        times 0.3 s apart."""
        seen, deadline = [], time.monotonic() + 15
        while time.monotonic() < deadline:
            seen = (seen + [self.client_rect(window)])[-3:]
            if len(seen) == 3 and seen[0] is not None and seen.count(seen[0]) == 3:
                return seen[0]
            time.sleep(0.3)
        return seen[-1]

    def start(self, *args):
        """Starts the program; returns (its window's settled rectangle, exit code, stderr) after closing it."""
        cwd = tempfile.mkdtemp(prefix="steinkette-place-")
        self.test.addCleanup(shutil.rmtree, cwd, True)
        for name in os.listdir(DATA):
            if not name.startswith("."):
                shutil.copy(os.path.join(DATA, name), cwd)
        proc = subprocess.Popen([PROGRAM, *args], cwd=cwd, env=self.x.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.test.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        window = self.x.find_window("Steinkette")
        self.test.assertIsNotNone(window, "no window")
        rect = self.settled_rect(window)
        self.x.close_window(window)
        out, err = proc.communicate(timeout=15)
        return rect, proc.returncode, err.decode(errors="replace")


def on_screen(rect):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1]


class WindowPlace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XSession(screen="%dx%dx24" % SCREEN)

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.p = Placement(self, self.x)
        if os.path.exists(self.p.settings):
            os.remove(self.p.settings)

    @unittest.skipUnless(have("openbox"), "openbox missing")
    def test_the_position_is_kept_over_ten_starts_under_a_window_manager(self):
        with XSession(screen="%dx%dx24" % SCREEN) as x:
            wm = subprocess.Popen(["openbox"], env=x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(lambda: (wm.kill(), wm.wait()))
            time.sleep(0.5)
            p = Placement(self, x)
            p.remember("size=640x480\nposition=100,100\n")
            rects, positions = [], []
            for _ in range(10):
                rect, code, err = p.start()
                self.assertEqual(code, 0, err)
                rects.append(rect)
                positions.append(p.remembered("position"))
            self.assertEqual(set(rects), {rects[0]}, "the window stays where it was")
            self.assertEqual(set(positions), {positions[0]}, "the remembered place stays")
            self.assertTrue(on_screen(rects[0]), rects[0])

    def test_a_place_off_the_display_is_brought_back_onto_it(self):
        cases = [
            ("5000,5000", None),  # off it: centred
            ("-3000,-3000", None),
            ("1700,900", (1280, 600)),  # partly off: moved to lie within
            ("200,150", (200, 150)),  # on it: as it was
        ]
        for position, expected in cases:
            with self.subTest(position=position):
                self.p.remember(f"size=640x480\nposition={position}\n")
                rect, code, err = self.p.start()
                self.assertEqual(code, 0, err)
                self.assertEqual(rect[2:], (640, 480))
                self.assertTrue(on_screen(rect), rect)
                if expected:
                    self.assertEqual(rect[:2], expected)

    def test_a_window_larger_than_the_display_is_fitted_to_it_and_said(self):
        rect, code, err = self.p.start("--size", "20000x15000")
        self.assertEqual(code, 0, err)
        self.assertEqual(rect[2:], (1440, 1080), "the largest 4:3 window the display holds")
        self.assertIn("a window of 20000x15000 does not fit the display; it opens at 1440x1080", err)
        self.assertNotIn("Window is too large", err)

    def test_a_scale_is_given_a_window_that_shows_it_or_said_to_be_less(self):
        cases = [
            (["--size", "640x480", "--scale", "3"], (960, 720), None),
            (["--scale", "5"], (1280, 960), "scale 5 needs 1600x1200, more than the display has; "
                                            "the picture is shown 4 times"),
        ]
        for args, size, says in cases:
            with self.subTest(args=args):
                self.p.remember("")
                rect, code, err = self.p.start(*args)
                self.assertEqual(code, 0, err)
                self.assertEqual(rect[2:], size)
                if says:
                    self.assertIn(says, err)
                else:
                    self.assertNotIn("scale", err)


if __name__ == "__main__":
    if not PROGRAM or not DATA:
        print("STEINKETTE_SDL and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool", "xwininfo"):
        print("skipped: Xvfb, xdotool or xwininfo missing")
        sys.exit(77)
    if on_wine(PROGRAM):
        print("skipped: the settings live in the wine prefix's %APPDATA%")
        sys.exit(77)
    unittest.main()
