"""A whole game in Normal mode, played through the headless runner with real lays: a pass,
a draw, Escape in one round and Escape in the very pass of a last lay; every score is
checked against the rules, every commentary screen against the picture and font it is
typed with, and the game returns to the title."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import (Run, expected_after_lay, legal_lays, load_font,  # noqa: E402
                               load_palette, read_png, rgb_rows, write_text)

SEED = 7

COMMENTS = [
    ("Mal sehen ob du die nächste Runde", "genauso gut schaffst, wie diese !"),
    ("    Jetzt laß deinem Nachbar     ", "     auch einmal ne Chance!      "),
    ("Noch war`s ja leicht, aber jetzt", "kommt die große Herausvorderung!"),
    ("100 Punkte sind doch noch lässig", "zu holen ! Probier es doch mal !"),
    ("        Hilfe! Hilfe!           ", "Hier stürmt einer die Highscore!"),
    (" Wie wär`s denn jetzt mit einem ", "kühlem Bier? Da kommt Laune auf!"),
    ("  KLaVORiNEX 1993 - iT RULEZ    ", " " * 32),
    ("So langsam wirst du mir zu gut !", "Was meint dein Mitspieler dazu ?"),
    (" Schon dumm wenn das Spielfeld ", "brüchig wird. Wer repariert es?"),
    ("Einmal gewonnen,               ", "         ist keinmal gewonnen !"),
    (" Jetzt mach ich euch mal Feuer ", "      unter den Hintern !      "),
    (" Hoffentlich werden die Strom- ", "    kosten nicht zu hoch !?    "),
    (" Das Spiel ist ja langweilig ! ", "     mehr Action bitte !       "),
    ("Nach Brünz:Hier bin ich Mensch,", "           da spiel ich mit !!!"),
    (" Ja gut so, laß den nicht noch ", "     mehr Punkte sammeln !     "),
]
FAREWELL = ("   Das war die letzte Runde !", "Hoffentlich hat es dir gefallen !")
PROMPT = "  Bitte die Maustaste drücken !"
FIELDS_PER_ROUND = {1: 4, 2: 11, 3: 15, 4: 19, 5: 23}


def cp437(text):
    return text.encode("cp437")


class NormalGame(unittest.TestCase):
    def setUp(self):
        self.run_ = Run(seed=SEED, tone_log=True)
        self.addCleanup(self.run_.close)
        self.palette = load_palette(self.run_.dir)
        self.font = load_font(self.run_.dir)
        with open(os.path.join(self.run_.dir, "brett1.pic"), "rb") as f:
            self.board = list(f.read(64000))
        self.scores = [0, 0]
        self.names = ["SPIELER1", "SPIELER2"]
        self.log = []  # what happened, for the assertions at the end

    # -- one lay, checked against the rules --------------------------------------------

    def lay(self, slot, c, r, also_keys=()):
        run = self.run_
        before = run.state
        player = before["CurrentPlayer"]
        expected = expected_after_lay(before, slot, c, r)
        target = before["SymbolLayer"][c][r]
        after = run.lay(slot, c, r, also_keys)
        self.assertEqual(after["BaseLayer"][c][r], before["HandBase"][player - 1][slot - 1])
        self.assertEqual(after["SymbolLayer"][c][r], before["HandSymbol"][player - 1][slot - 1])
        self.scores = expected["scores"]
        self.names = expected["names"]
        if also_keys:
            self.assertEqual(after["HandCount"], [0, 0])  # no bonus, whatever was left
        else:
            if expected["count"] == 0:
                self.scores[player - 1] += 50
                self.log.append(("emptied", player))
            else:
                self.assertEqual(after["HandCount"][player - 1], expected["count"])
                self.assertEqual(after["CurrentPlayer"], 3 - player)
                self.assertEqual(after["SelectedSlot"], 1)
                self.assertEqual(after["DrawButtonState"], 0)
        self.assertEqual(after["PlayerScore"], self.scores, (slot, c, r, target))
        self.assertEqual(after["PlayerName"], self.names)
        self.log.append(("lay", target))
        return after

    # -- a round with its scripted events ----------------------------------------------

    def play_round(self, number):
        run = self.run_
        state = run.state
        self.assertTrue(state["RoundNumber"] == number and state["CurrentPlayer"] == 1)
        self.assertEqual(state["HandCount"], [8, 8])
        self.assertEqual(state["RoundSpecials"][number - 1][0], number)
        fields = sum(1 for column in state["SymbolLayer"] for s in column if s >= 100)
        self.assertEqual(fields, FIELDS_PER_ROUND[number])
        self.assertEqual(state["ChainEnd"][0], state["ChainEnd"][1])

        lays = idle = 0
        while not run.round_over():
            state = run.state
            player = state["CurrentPlayer"]
            count = state["HandCount"][player - 1]
            options = legal_lays(state)
            if number == 1 and lays == 0 and player == 1:
                # A full hand: the first press passes; then player 2 lays, and the next
                # turn is player 1's.
                after = run.press_draw_pass()
                self.assertEqual(after["CurrentPlayer"], 2)
                self.assertEqual(after["HandCount"], [8, 8])
                self.assertEqual(after["DrawButtonState"], 0)
                self.log.append(("pass", 1))
                lays_of_2 = legal_lays(after)
                self.assertTrue(lays_of_2, "player 2 can lay")
                self.assertEqual(self.lay(*lays_of_2[0])["CurrentPlayer"], 1)
                lays += 1
                continue
            if number == 2 and player == 1 and count == 7 and state["DrawButtonState"] == 0 \
                    and not any(e == ("draw", 2) for e in self.log):
                after = run.press_draw_pass()
                self.assertEqual(after["HandCount"][0], 8)
                self.assertEqual(after["CurrentPlayer"], 1)
                self.assertEqual(after["DrawButtonState"], 1)
                self.assertIn(after["HandBase"][0][7], range(1, 5))
                self.assertIn(after["HandSymbol"][0][7], range(1, 8))
                self.log.append(("draw", 2))
                continue
            if number == 3 and lays == 4:
                after = run.escape()
                self.assertEqual(after["PlayerScore"], self.scores)
                self.log.append(("escape", 3))
                break
            if options:
                # Prefer special fields, to see their effects.
                options.sort(key=lambda o: state["SymbolLayer"][o[1]][o[2]] < 100)
                if number == 4 and count == 1:
                    self.lay(*options[0], also_keys=(27,))
                    self.log.append(("escape with last lay", 4))
                    break
                self.lay(*options[0])
                lays += 1
                idle = 0
                continue
            action, _ = run.play_turn()
            self.log.append((action, number))
            idle += 1
            if idle >= 8:
                run.escape()
                self.log.append(("idle escape", number))
        self.assertEqual(run.state["PlayerScore"], self.scores)

    # -- the commentary ----------------------------------------------------------------

    def check_commentary(self, number):
        run = self.run_
        state = run.wait_for_commentary()
        self.assertEqual(state["TextColour"], 5)
        self.assertEqual(state["PlayerScore"], self.scores)
        shot = read_png(run.screenshot(f"comment{number}.png"))[2]
        candidates = [FAREWELL] if number == 5 else COMMENTS
        lines = [None, None, None, "",
                 " " * 9 + f"{self.names[0]} : {self.scores[0]}",
                 " " * 9 + f"{self.names[1]} : {self.scores[1]}", "", PROMPT]
        matches = []
        for pair in candidates:
            pixels = list(self.board)
            for i in range(1, 8):
                text = pair[i - 1] if i <= 2 else lines[i]
                colour = 36 if i in (4, 5) else 5
                write_text(pixels, self.font, 3, 2 * i, cp437(text), colour)
            if rgb_rows(pixels, self.palette) == shot:
                matches.append(pair)
        self.assertTrue(matches, f"commentary screen of round {number}")

    # -- the game ----------------------------------------------------------------------

    def test_five_rounds_from_the_title_and_back(self):
        run = self.run_
        run.start_game()
        for number in range(1, 6):
            self.play_round(number)
            self.check_commentary(number)
            run.continue_after_commentary()

        state = run.state  # the title again
        self.assertEqual(state["ProgramState"], 0)
        self.assertEqual(state["RoundNumber"], 5)
        self.assertEqual(state["PlayerScore"], self.scores)
        self.assertEqual(state["PlayerName"], self.names)
        for event in (("pass", 1), ("draw", 2), ("escape", 3), ("escape with last lay", 4)):
            self.assertIn(event, self.log)
        self.assertIn("emptied", [e[0] for e in self.log])
        for target in (100, 102, 103, 104):
            self.assertIn(("lay", target), self.log)
        run.keys(27)
        self.assertEqual(run.finish(), 0)


if __name__ == "__main__":
    unittest.main()
