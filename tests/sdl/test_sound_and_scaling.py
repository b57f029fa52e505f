"""--mute and --volume heard through SDL's disk audio driver, and the two scaling modes
(--scale N, --smooth) seen in screenshots of the real window under Xvfb."""
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_recording import DATA, HEADLESS, PROGRAM, Session, at_title, commentary_typed, in_turn  # noqa: E402
from xsession import XSessionTest, exit_if_shared_profile, have  # noqa: E402


class SoundAndScalingTest(XSessionTest):
    def session(self, *args, **env):
        s = Session(self.x, args, env)
        self.addCleanup(s.close)
        return s

    def test_the_commentary_s_clicks_are_heard_unless_muted_or_at_volume_0(self):
        # The commentary types with a short tone per character.
        for args, heard in (([], True), (["--mute"], False), (["--volume", "0"], False)):
            with self.subTest(args=args):
                raw = tempfile.mktemp(prefix="steinkette-audio-", suffix=".raw")
                self.addCleanup(lambda: os.path.exists(raw) and os.remove(raw))
                s = self.session(*args, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
                state = s.wait_for(at_title)
                if state["InstructionsWanted"]:
                    s.click(140, 172)
                s.click(96, 188)
                s.wait_for(lambda st: in_turn(st, 1))
                s.key("Escape")
                s.wait_for(commentary_typed)
                s.x.close_window(s.window)
                code, err = s.finish()
                self.assertEqual(code, 0, err)
                with open(raw, "rb") as f:
                    samples = f.read()
                self.assertGreater(len(samples), 48000, "the device was open and played")
                loud = sum(1 for i in range(0, len(samples) - 1, 2)
                           if abs(int.from_bytes(samples[i:i + 2], "little", signed=True)) > 1000)
                if heard:
                    self.assertGreater(loud, 100, "the tones are there")
                else:
                    self.assertEqual(loud, 0, "silence")

    @unittest.skipUnless(have("import"), "ImageMagick missing")
    def test_scale_shows_the_picture_n_times_and_smooth_blends_its_pixels(self):
        for args in ([], ["--scale", "2"], ["--smooth"]):
            with self.subTest(args=args):
                s = self.session(*args)
                s.wait_for(at_title)
                s.move(300, 199)  # the arrow out of the way, at the bottom edge
                time.sleep(0.5)
                wx, wy, ww, wh = s.x.geometry(s.window)
                sw, sh, rgb = s.x.screenshot()

                def pixel(px, py):
                    i = ((wy + py) * sw + wx + px) * 3
                    return rgb[i:i + 3]

                lit_rows = [py for py in range(0, wh, 4) if any(any(pixel(px, py)) for px in range(0, ww, 8))]
                lit_cols = [px for px in range(0, ww, 4) if any(any(pixel(px, py)) for py in range(0, wh, 8))]
                width, height = lit_cols[-1] - lit_cols[0] + 4, lit_rows[-1] - lit_rows[0] + 4
                colours = {bytes(pixel(px, py)) for py in range(0, wh, 3) for px in range(0, ww, 3)}
                if args == ["--scale", "2"]:
                    # 640x480 in the middle of 1280x960, black around it.
                    self.assertLessEqual(abs(width - 640), 8)
                    self.assertLessEqual(abs(height - 480), 8)
                    self.assertLessEqual(abs(lit_cols[0] - 320), 8)
                else:
                    self.assertGreater(width, 1200)
                if args == ["--smooth"]:
                    self.assertGreater(len(colours), 300, "blended edges make colours of their own")
                else:
                    self.assertLessEqual(len(colours), 256, "crisp: only the palette's colours")
                s.x.close_window(s.window)
                code, err = s.finish()
                self.assertEqual(code, 0, err)


if __name__ == "__main__":
    if not PROGRAM or not HEADLESS or not DATA:
        print("STEINKETTE_SDL, STEINKETTE_HEADLESS and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool"):
        print("skipped: Xvfb or xdotool missing")
        sys.exit(77)
    exit_if_shared_profile(PROGRAM)
    unittest.main()
