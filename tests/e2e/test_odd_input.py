"""Odd input to the whole program: key floods (a full buffer of 16 codes drops keys and
never blocks), buttons held down or pressed together, and the pointer driven to and past
every edge of the title's and the game's windows."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import (DRAW_PASS_BUTTON, GAME_WINDOW, TITLE_WINDOW, Run,  # noqa: E402
                               in_turn, legal_lays)

BUFFER = 16
EXTREMES = (-32768, -1, 0, 1, 32767)


def check_board(test, state):
    """The invariants of the board that odd input must never break."""
    base, symbol = state["BaseLayer"], state["SymbolLayer"]
    for c in range(18):
        for r in range(9):
            if c in (0, 17) or r in (0, 8):
                test.assertEqual((base[c][r], symbol[c][r]), (0, 0), f"frame cell {c},{r}")
            test.assertEqual(base[c][r] == 0, symbol[c][r] == 0, f"cell {c},{r}")
    for c, r in state["ChainEnd"]:
        test.assertTrue(1 <= symbol[c][r] <= 8, f"chain end {c},{r} not on a tile")
    for count in state["HandCount"]:
        test.assertTrue(0 <= count <= 8)


class KeyFloods(unittest.TestCase):
    def test_a_full_buffer_drops_keys_and_the_title_goes_on(self):
        with Run(seed=3) as run:
            # Forty keys while nothing polls (the start line's wait): sixteen wait, the
            # rest, the Escape among them, are dropped.
            run.send("key " + " ".join(str(32 + i) for i in range(16)), 100)
            run.send("key 27 " + " ".join(str(48 + i) for i in range(15)), 101)
            state = run.dump(2)
            self.assertEqual(state["KeyBuffer"], list(range(32, 48)))
            # The title reads one code per poll and drops them; it does not end.
            state = run.wait_for_title()
            state = run.wait_for(lambda s: s["KeyBuffer"] == [])
            self.assertEqual(state["ProgramState"], 0)
            run.dump(2000)
            run.keys(27)
            self.assertEqual(run.finish(), 0)

    def test_a_flood_in_the_name_entry_keeps_eight_letters_and_the_next_enter_ends_it(self):
        with Run(seed=3) as run:
            run.wait_for_title()
            run.click(96, 156, hold_ms=10, after_ms=200)  # the field of player 1
            run.dump(50)
            run.send("text abcdefghijklmnopqrstuvwxyz", 1)
            run.keys(13)  # with the letters: the buffer is full and Enter is dropped
            state = run.dump(200)
            self.assertEqual(state["PlayerName"][0], "ABCDEFGH")
            self.assertFalse(state["Mouse"]["visible"])  # still typing
            run.keys(13, after_ms=100)
            state = run.wait_for(lambda s: s["Mouse"]["visible"])
            self.assertEqual(state["PlayerName"][0], "ABCDEFGH")
            self.assertEqual(state["Mouse"]["window"], TITLE_WINDOW)
            run.keys(27, after_ms=500)
            self.assertEqual(run.finish(), 0)

    def test_a_flood_in_a_turn_is_read_one_key_a_pass_and_play_goes_on(self):
        with Run(seed=11) as run:
            state = run.start_game()
            run.keys(*range(1, 17))
            run.keys(*range(100, 116))  # dropped: the buffer is full
            state = run.dump(1)
            self.assertEqual(len(state["KeyBuffer"]), BUFFER)
            state = run.wait_for(lambda s: s["KeyBuffer"] == [])
            self.assertTrue(in_turn(state))
            player, count = state["CurrentPlayer"], state["HandCount"][state["CurrentPlayer"] - 1]
            if count < 8:
                state = run.press_draw_pass()
                self.assertEqual(state["HandCount"][player - 1], count + 1)
            state = run.escape()
            check_board(self, state)


class HeldAndOddButtons(unittest.TestCase):
    def test_title_corners_with_every_button_set(self):
        with Run(seed=5) as run:
            state = run.wait_for_title()
            mode = state["GameMode"]
            x1, y1, x2, y2 = TITLE_WINDOW
            for buttons in (1, 3, 4, 5, 6, 7):
                for x in EXTREMES:
                    for y in EXTREMES:
                        run.send(f"mouse {x} {y} {buttons}", 5)
                        state = run.dump(5)
                        m = state["Mouse"]
                        self.assertTrue(x1 <= m["x"] <= x2 and y1 <= m["y"] <= y2, m)
                        self.assertEqual(m["x"], min(max(x, x1), x2))
                        self.assertEqual(m["y"], min(max(y, y1), y2))
                run.send("buttons 0", 1)
            state = run.dump(100)
            # No corner is a hot spot, and only the right button alone cycles the mode.
            self.assertEqual(state["GameMode"], mode)
            self.assertEqual(state["ProgramState"], 0)
            self.assertEqual(state["Mouse"]["window"], TITLE_WINDOW)
            run.keys(27)
            self.assertEqual(run.finish(), 0)

    def test_a_held_right_button_cycles_the_mode_once_per_label(self):
        with Run(seed=5) as run:
            state = run.wait_for_title()
            mode = state["GameMode"]
            run.send("mouse 100 150 2", 10)
            run.send("buttons 0", 1700)  # the label shows for 1500 ms: two cycles
            state = run.dump(4000)
            self.assertEqual(state["GameMode"], (mode + 2) % 3)
            run.keys(27)
            self.assertEqual(run.finish(), 0)

    def test_game_window_edges_and_odd_buttons_keep_the_board_sound(self):
        with Run(seed=21) as run:
            state = run.start_game()
            x1, y1, x2, y2 = GAME_WINDOW
            # Both buttons, right alone, middle: over a cell where a lay is allowed,
            # nothing is laid.
            lays = legal_lays(state)
            if lays:
                slot, c, r = lays[0]
                run.select_slot(slot)
                before = run.dump(1)
                for buttons in (3, 2, 4, 5):
                    run.send(f"mouse {40 * (c - 1) + 20} {20 * (r - 1) + 10} {buttons}", 2)
                    state = run.dump(20)
                    self.assertEqual(state["BaseLayer"], before["BaseLayer"], buttons)
                    self.assertEqual(state["TileLaidFlag"], 0)
                run.send("buttons 0", 1)
            # The left button held at every edge and corner, and past them.
            for x in EXTREMES + (632, 633, 634, 639, 640):
                for y in EXTREMES + (139, 140, 195, 196, 199, 200):
                    run.send(f"mouse {x} {y} 1", 3)
                    state = run.dump(3)
                    m = state["Mouse"]
                    if m["window"] == GAME_WINDOW:
                        self.assertTrue(x1 <= m["x"] <= x2 and y1 <= m["y"] <= y2, m)
                    check_board(self, state)
            run.send("buttons 0", 1)
            state = run.wait_for(lambda s: in_turn(s) or 0 in s["HandCount"])
            check_board(self, state)
            if in_turn(state):
                state = run.escape()
            # The left button held through the commentary: its wait ends at once.
            run.send("mouse 500 190 1", 1)
            state = run.wait_for(lambda s: in_turn(s) and s["RoundNumber"] == 2,
                                 max_step_ms=200)
            check_board(self, state)
            run.click(*DRAW_PASS_BUTTON, after_ms=5)  # released from the commentary's hold
            state = run.dump(50)
            check_board(self, state)


if __name__ == "__main__":
    unittest.main(verbosity=2)
