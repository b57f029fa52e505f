"""The seat named COMPUTER, through the headless runner: a game of COMPUTER against
COMPUTER runs to its end by itself, the pointer gliding on every turn and the table merged
after it; a person's clicks in the computer's turns do nothing; and a computer seat gets
the same deal as a person would for the same seed."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import (NO_INSTRUCTIONS, START_FIELD, Run, at_title,  # noqa: E402
                               in_turn)

SEED = 11
NAME_FIELD = {1: (96, 156), 2: (288, 156)}


def type_name(run, seat, name):
    run.click(*NAME_FIELD[seat], hold_ms=20, after_ms=300)
    for i, ch in enumerate(name):
        run.keys(ord(ch), after_ms=40 if i else 100)
    run.keys(13, after_ms=40)
    return run.dump(50)


def start(run, name1, name2):
    run.wait_for_title()
    type_name(run, 1, name1)
    type_name(run, 2, name2)
    return run.start_game()


def merged(table, entries):
    """The four places after the entries are merged in, each above every lower score."""
    table = [dict(t) for t in table]
    for name, value in entries:
        for i in range(4):
            if value > table[i]["value"]:
                table.insert(i, {"name": name, "value": value})
                table.pop()
                break
    return table


class ComputerAgainstComputer(unittest.TestCase):
    def test_a_game_plays_itself_to_the_merged_table(self):
        with Run(seed=SEED) as run:
            before = start(run, "", "")["HighScoreTable"]
            state = run.state
            self.assertEqual(state["PlayerName"], ["COMPUTER", "COMPUTER"])
            # The first turn watched: the pointer leaves where the game put it and glides.
            # (The game itself puts it back at the turn's start after a draw.)
            samples = []
            while state["HandCount"] == [8, 8] and len(samples) < 600:
                state = run.dump(10)
                samples.append((state["Mouse"]["x"], state["Mouse"]["y"], state["HandCount"][0],
                                state["DrawButtonState"], state["CurrentPlayer"]))
            self.assertLess(len(samples), 600, "no lay within six seconds")
            positions = [s[:2] for s in samples]
            steps = [abs(a[0] - b[0]) // 2 + abs(a[1] - b[1])
                     for a, b in zip(samples, samples[1:]) if a[2:] == b[2:]]
            self.assertLessEqual(max(steps), 40, f"the pointer jumped: {positions}")
            self.assertGreater(len(set(positions)), 10, "the pointer did not glide")
            # A person's press in the computer's turn: nothing happens.
            run.wait_for(lambda s: in_turn(s) and s["HandCount"][s["CurrentPlayer"] - 1] > 1)
            held = run.state
            run.send("mouse 208 156 1", 1)  # the draw/pass button, held
            after = run.dump(60)
            self.assertEqual(after["DrawButtonState"], held["DrawButtonState"])
            self.assertNotEqual(after["Mouse"]["buttons"], 1, "the person's button reached the game")
            run.send("buttons 0", 1)
            end = run.wait_for(at_title, limit_ms=3000000, first_step_ms=1000, max_step_ms=2000)
            self.assertEqual(end["RoundNumber"], 5)
            self.assertEqual(end["HighScoreTable"],
                             merged(before, [("COMPUTER", end["PlayerScore"][0]),
                                             ("COMPUTER", end["PlayerScore"][1])]))
            self.assertGreater(sum(end["PlayerScore"]), 0)
            run.keys(27)
            self.assertEqual(run.finish(), 0)
            with open(os.path.join(run.dir, "score.dat"), "rb") as f:
                lines = f.read().split(b"\r\n")
            self.assertEqual([l.decode() for l in lines[0:8:2]], [t["name"] for t in end["HighScoreTable"]])


class SameDeals(unittest.TestCase):
    def first_turn(self, name1):
        with Run(seed=SEED) as run:
            state = start(run, name1, "bernd")
            run.keys(27)
            return state

    def test_a_computer_seat_gets_the_deal_a_person_gets(self):
        person = self.first_turn("annalena")
        computer = self.first_turn("computer")
        self.assertEqual(computer["PlayerName"][0], "COMPUTER")
        self.assertEqual(person["time_ms"] // 1000, computer["time_ms"] // 1000)
        for key in ("HandBase", "HandSymbol", "BaseLayer", "SymbolLayer", "ChainEnd", "RoundSpecials"):
            self.assertEqual(person[key], computer[key], key)


if __name__ == "__main__":
    unittest.main()
