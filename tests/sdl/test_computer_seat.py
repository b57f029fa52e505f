"""A game against COMPUTER in the real window under Xvfb: the person's lays are clicks made
with xdotool, the computer's turns are watched (its pointer glides, its lays keep the rule
and score as the rules say), the table is merged at the end, and the recorded session
replays headless to the same final dump and score.dat."""
import json
from collections import Counter
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from steinkette_driver import lay_allowed, legal_lays  # noqa: E402
from test_recording import (DATA, HEADLESS, PROGRAM, Session, at_title,  # noqa: E402
                            commentary_typed, in_turn)
from xsession import XSession, exit_if_shared_profile, have  # noqa: E402

SCORES = b"ANNA\r\n300\r\nBERND\r\n200\r\nSPIELER1\r\n100\r\nKLAUS\r\n0\r\n"


def merged(table, entries):
    table = [dict(t) for t in table]
    for name, value in entries:
        for i in range(4):
            if value > table[i]["value"]:
                table.insert(i, {"name": name, "value": value})
                table.pop()
                break
    return table


def person(state):
    """The person's seat (1 or 2): a swap field moves the names, and the seat named
    COMPUTER is the computer's."""
    return 2 if state["PlayerName"][0] == "COMPUTER" else 1


def tiles(state):
    return [(c, r) for c in range(1, 17) for r in range(1, 8) if 1 <= state["SymbolLayer"][c][r] <= 8]


class ComputerSeatInTheWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def watch_computer(self, s, before):
        """Until the person's turn again or the round's end; returns the last state and the
        pointer positions seen on the way."""
        seen, state = [], before
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            state = s.observe()
            seen.append((state["Mouse"]["x"], state["Mouse"]["y"]))
            if 0 in state["HandCount"] or (in_turn(state, before["RoundNumber"]) and
                                           state["CurrentPlayer"] == person(state)):
                return state, seen
            s.nudge()
        self.fail(f"the computer's turn did not end: {state['HandCount']} {state['Mouse']}")

    def check_computer_lay(self, before, after):
        """At most one tile more, laid by the rule from the computer's hand, scored."""
        new = [cell for cell in tiles(after) if cell not in tiles(before)]
        if not new or 0 in after["HandCount"] and after["HandCount"] == [0, 0]:
            return 0
        if after["PlayerName"] != before["PlayerName"]:
            return 0  # a swap field: the computer's seat changed and it may lay again at once
        ci = before["CurrentPlayer"] - 1
        self.assertEqual(len(new), 1, "one lay a turn")
        c, r = new[0]
        b, sym = after["BaseLayer"][c][r], after["SymbolLayer"][c][r]
        # The laid tile came from the hand, which may have had one tile drawn into it this
        # turn (and a joker from a joker field): what left is the laid tile, and what came
        # in is what the hand grew by.
        hand = Counter(zip(before["HandBase"][ci], before["HandSymbol"][ci][:before["HandCount"][ci]]))
        kept = Counter(zip(after["HandBase"][ci], after["HandSymbol"][ci][:after["HandCount"][ci]]))
        kept[(b, sym)] += 1
        came = kept - hand
        self.assertEqual(hand - kept, Counter(), "a tile the computer held")
        self.assertEqual(sum(came.values()), after["HandCount"][ci] + 1 - before["HandCount"][ci],
                         "what came in is what the hand grew by")
        self.assertTrue(lay_allowed(before, b, sym, c, r), f"the lay at {c},{r} keeps the rule")
        field = before["SymbolLayer"][c][r]
        gained = after["PlayerScore"][ci] - before["PlayerScore"][ci]
        emptied = 50 if after["HandCount"][ci] == 0 else 0
        if field == 104 and before["PlayerName"][0] != before["PlayerName"][1]:
            return 1  # the names went round; the score stays with the seat
        want = 0 - before["PlayerScore"][ci] + emptied if field == 103 else 10 + (100 if field == 100 else 0) + emptied
        self.assertEqual(gained, want, f"the lay on {field} scored {gained}")
        return 1

    def test_a_game_against_the_computer_plays_through_and_replays(self):
        s = Session(self.x, scores=SCORES)
        self.addCleanup(s.close)
        state = s.wait_for(at_title)
        start_table = state["HighScoreTable"]
        s.click(144, 156)  # the second name field
        s.x.xdotool("type", "--delay", "60", "computer")
        s.key("Return")
        state = s.wait_for(lambda st: st["PlayerName"][1] == "COMPUTER")
        if state["InstructionsWanted"]:
            s.click(140, 172)
        s.click(96, 188)
        lays_watched, glides = 0, 0
        for round_number in range(1, 6):
            state = s.wait_for(lambda st: in_turn(st, round_number) and st["CurrentPlayer"] == person(st))
            for _ in range(2):
                if 0 in state["HandCount"]:
                    break
                lays = legal_lays(state)
                if lays:
                    slot, c, r = lays[0]
                    if state["SelectedSlot"] != slot:
                        s.click(22 * slot + 11, 185)
                    s.click(20 * (c - 1) + 10, 20 * (r - 1) + 10)
                else:
                    s.click(104, 156)
                    if state["HandCount"][person(state) - 1] < 8 and state["DrawButtonState"] == 0:
                        s.click(104, 156)
                before = s.wait_for(lambda st: 0 in st["HandCount"] or st["CurrentPlayer"] != person(st))
                if 0 in before["HandCount"]:
                    state = before
                    break
                # The person's mouse in the computer's turn: a click on the button counts not.
                # Not with a full hand: a click that arrives late, in the person's next
                # turn, would pass it and give the computer two lays between two looks.
                if before["HandCount"][person(before) - 1] < 8:
                    s.click(104, 156)
                state, seen = self.watch_computer(s, before)
                lays_watched += self.check_computer_lay(before, state)
                glides += len(set(seen)) >= 3
            if 0 not in state["HandCount"]:
                s.key("Escape")
            s.wait_for(commentary_typed)
            s.click(160, 100, hold=0.15)
        state = s.wait_for(at_title, timeout=60)
        self.assertGreater(lays_watched, 0, "the computer laid")
        self.assertGreater(glides, 0, "the computer's pointer was seen on its way")
        self.assertEqual(state["HighScoreTable"],
                         merged(start_table, [(state["PlayerName"][0], state["PlayerScore"][0]),
                                              (state["PlayerName"][1], state["PlayerScore"][1])]))
        s.key("Escape")
        code, err = s.finish()
        self.assertEqual(code, 0, err)
        with open(s.dump_a) as f:
            live = json.load(f)
        replay_code, replayed, err = s.replay(s.record, os.path.join(s.root, "replay"))
        self.assertEqual(replay_code, 0, err)
        self.assertEqual(replayed, live)
        with open(os.path.join(s.live, "score.dat"), "rb") as a, \
                open(os.path.join(s.root, "replay", "score.dat"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "score.dat differs")


if __name__ == "__main__":
    if not PROGRAM or not HEADLESS or not DATA:
        print("STEINKETTE_SDL, STEINKETTE_HEADLESS and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool"):
        print("skipped: Xvfb or xdotool missing")
        sys.exit(77)
    exit_if_shared_profile(PROGRAM)
    unittest.main()
