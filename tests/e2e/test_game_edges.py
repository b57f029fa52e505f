"""Round ends and the turn's pace, through the headless runner: keys and buttons met at the
commentary, and the blink of the selected tile in emulated time."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import Run, in_turn, read_png  # noqa: E402


def slot_pixels(path, slot):
    """The 20x20 pixels of hand slot `slot` (drawn at (22 * slot, 170)) in a screenshot."""
    rows = read_png(path)[2]
    x = 22 * slot + 1
    return [rows[y][3 * x:3 * (x + 20)] for y in range(171, 191)]


class RoundEnds(unittest.TestCase):
    def test_escape_typed_during_the_commentary_ends_the_next_round_at_once(self):
        with Run(seed=3) as run:
            run.start_game()
            run.escape()
            # While round 1's commentary is typed: Escape, then the click.
            run.wait_for(lambda s: not s["Mouse"]["visible"] and s["TextCursor"][1] == 5,
                         first_step_ms=50)
            run.keys(27)
            state = run.dump(20)
            self.assertEqual(state["KeyBuffer"], [27])  # nobody reads keys meanwhile
            run.wait_for_commentary()
            run.click(320, 100, hold_ms=30)
            state = run.wait_for(lambda s: s["RoundNumber"] == 2 and s["HandCount"] == [0, 0])
            self.assertEqual(state["KeyBuffer"], [])
            self.assertEqual(state["PlayerScore"], [0, 0])
            # The round had its deal and board, then ended in its first poll.
            self.assertEqual(sum(1 for col in state["SymbolLayer"] for s in col if s >= 100), 11)
            run.wait_for_commentary()
            run.continue_after_commentary()
            self.assertEqual(run.state["RoundNumber"], 3)
            self.assertEqual(run.state["CurrentPlayer"], 1)

    def test_a_button_held_through_the_typing_ends_the_wait_at_once(self):
        with Run(seed=4) as run:
            run.start_game()
            run.escape()
            run.send("mouse 100 100 1", 3000)  # during the commentary, and held
            done = run.wait_for(lambda s: s["TextCursor"] == [33, 15], first_step_ms=20,
                                max_step_ms=20)
            state = run.wait_for(lambda s: in_turn(s) and s["RoundNumber"] == 2,
                                 first_step_ms=20, max_step_ms=20)
            # No click was needed: the wipe, the deal (16 x 100 ms) and the fields.
            self.assertLess(state["time_ms"] - done["time_ms"], 1608 + 11 * 25 + 100)
            run.send("buttons 0", 1)
            run.dump(1)


class Pace(unittest.TestCase):
    def test_the_selected_tile_shows_half_a_second_and_hides_half_a_second(self):
        with Run(seed=5) as run:
            state = run.start_game()
            shown = slot_pixels(run.screenshot("shown.png"), 1)
            # The tile hides when BlinkTimer reaches 4000, 2 per pass of 250 us.
            state = run.dump(1)
            to_hide = (4000 - state["BlinkTimer"]) // 2 * 0.25
            self.assertGreater(to_hide, 100)
            before = slot_pixels(run.screenshot("before.png", after_ms=int(to_hide) - 5), 1)
            hidden = slot_pixels(run.screenshot("hidden.png", after_ms=10), 1)
            self.assertEqual(before, shown)
            self.assertNotEqual(hidden, shown)
            t_hidden = run.now
            still = slot_pixels(run.screenshot("still.png", after_ms=480), 1)
            back = slot_pixels(run.screenshot("back.png", after_ms=30), 1)
            self.assertEqual(still, hidden)
            self.assertEqual(back, shown)
            self.assertAlmostEqual(run.now - t_hidden, 510, delta=3)


if __name__ == "__main__":
    unittest.main()
