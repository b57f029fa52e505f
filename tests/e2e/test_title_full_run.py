"""A whole run from the title: two names typed, the slideshow switched off, the game mode
cycled to "Zufall Doppelt", a game of five rounds played with legal lays, back to a
rebuilt title that shows the merged high scores, and Escape."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import (Run, glyph_number, load_font, load_palette,  # noqa: E402
                               read_png, rgb_rows, write_text)

NAME_FIELDS = {1: (100, 156), 2: (300, 156)}
NO_INSTRUCTIONS = (280, 172)
SCORES = [("ALT", 30), ("OMA", 20), ("OPA", 10), ("KIND", 0)]


def score_file(places):
    return b"".join(f"{name}\r\n{value}\r\n".encode() for name, value in places)


def merged(places, names, scores):
    """The table after the game: player 1's score first, each above the first place it
    beats strictly."""
    table = list(places)
    for name, score in zip(names, scores):
        for i, (_, value) in enumerate(table):
            if score > value:
                table.insert(i, (name, score))
                table.pop()
                break
    return table


class FullRun(unittest.TestCase):
    def setUp(self):
        self.run_ = Run(seed=31)
        self.addCleanup(self.run_.close)
        # The program waits for its first script line before the title reads the file.
        with open(os.path.join(self.run_.dir, "score.dat"), "wb") as f:
            f.write(score_file(SCORES))
        self.palette = load_palette(self.run_.dir)
        self.font = load_font(self.run_.dir)

    def type_name(self, player, typed, expected):
        run = self.run_
        run.click(*NAME_FIELDS[player], hold_ms=5)
        run.send(f"text {typed}", 50)
        run.send("key 13", 60)
        # The name is complete before Enter; the pointer comes back with Enter.
        state = run.wait_for(lambda s: s["PlayerName"][player - 1] == expected
                             and s["Mouse"]["visible"])
        self.assertEqual(state["Mouse"]["window"], [0, 140, 416, 195])
        self.assertEqual((state["Mouse"]["x"], state["Mouse"]["y"]), NAME_FIELDS[player])

    def next_mode(self, expected, label):
        """A right click; checks the label on the screen while it stands."""
        run = self.run_
        run.click(100, 150, hold_ms=20, buttons=2, after_ms=10)
        shot = read_png(run.screenshot(f"mode{expected}.png", 700))[2]
        state = run.wait_for(lambda s: s["GameMode"] == expected)
        for i, code in enumerate(label.encode("cp437")):
            glyph = self.font[glyph_number(code)]
            for r in range(8):
                for c, mark in enumerate(glyph[r][:8]):
                    if mark in b"*+":
                        x, y = 8 * (13 + i) + c, 80 + r
                        want = self.palette[65 if mark == ord("*") else 63]
                        self.assertEqual(tuple(shot[y][3 * x:3 * x + 3]), want, (label, i))
        run.dump(1600)  # the label's 1500 ms are over
        return state

    def panel_rows(self, places):
        """The status box as the names panel draws it, as screenshot rows 152..184."""
        pixels = [0] * 64000
        for y in range(152, 185):
            for x in range(224, 305):
                pixels[320 * y + x] = 114
        for i, (name, _) in enumerate(places, 1):
            write_text(pixels, self.font, 28, 18 + i, f"{i}.".encode(), 21)
            write_text(pixels, self.font, 30, 18 + i, name.encode("cp437"), 5)
        return [row[3 * 224:3 * 305] for row in rgb_rows(pixels, self.palette)[152:185]]

    def test_names_mode_a_whole_game_and_the_merged_table(self):
        run = self.run_
        state = run.wait_for_title()
        self.assertEqual(state["PlayerName"], ["SPIELER1", "SPIELER2"])
        self.assertEqual(state["InstructionsWanted"], 1)
        self.assertEqual(state["HighScoreTable"], [{"name": n, "value": v} for n, v in SCORES])

        self.type_name(1, "anna", "ANNA")
        self.type_name(2, "bernd", "BERND")
        run.click(*NO_INSTRUCTIONS, hold_ms=5)
        run.wait_for(lambda s: s["InstructionsWanted"] == 0)
        self.next_mode(1, " Zufall Spiel ")
        self.next_mode(2, "Zufall Doppelt")

        state = run.start_game(instructions=False)
        self.assertEqual(state["GameMode"], 2)
        self.assertEqual(state["PlayerName"], ["ANNA", "BERND"])
        for number in range(1, 6):
            run.play_round()
            state = run.wait_for_commentary()
            self.assertEqual(state["RoundNumber"], number)
            names, scores = state["PlayerName"], state["PlayerScore"]
            run.continue_after_commentary()

        # The rebuilt title: the game's names in the fields, the merged table.
        state = run.state
        self.assertEqual(state["ProgramState"], 0)
        self.assertEqual(state["PlayerName"], names)
        self.assertEqual(state["GameMode"], 2)
        self.assertEqual(state["InstructionsWanted"], 0)
        table = merged(SCORES, names, scores)
        self.assertNotEqual(table, SCORES, "the game's scores enter this table")
        self.assertEqual(state["HighScoreTable"], [{"name": n, "value": v} for n, v in table])
        with open(os.path.join(run.dir, "score.dat"), "rb") as f:
            self.assertEqual(f.read(), score_file(table), "written after the game")
        shot = read_png(run.screenshot("title.png", 100))[2]
        self.assertEqual([row[3 * 224:3 * 305] for row in shot[152:185]], self.panel_rows(table))

        run.keys(27)
        self.assertEqual(run.finish(), 0)
        with open(os.path.join(run.dir, "score.dat"), "rb") as f:
            self.assertEqual(f.read(), score_file(table))


if __name__ == "__main__":
    unittest.main(verbosity=2)
