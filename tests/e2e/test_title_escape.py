"""Escape in the title ends the program at once, whatever the title is doing: in a
hold, in the opening dissolve, in a wipe. The score file is rewritten every time."""
import unittest

from title_e2e import KNOWN_SCORES, KNOWN_SCORES_REWRITTEN, START_MS, Workdir, mismatches, \
    title_composite

SEED = ["--seed", "2024"]


def find_hold_end(work, first_ms, last_ms, step_ms=50):
    """The time of the first screenshot that differs from a long run of identical ones:
    the title pictures stand still for seven seconds in a hold (the end of the dissolve
    can also stand still for a moment, but not for seconds)."""
    times = list(range(first_ms, last_ms, step_ms))
    script = "".join(f"{t} screenshot probe{t}.png\n" for t in times) + f"{last_ms} stop\n"
    work.run(script, SEED)
    shots = [work.read(f"probe{t}.png") for t in times]
    run = 0
    for i in range(1, len(shots)):
        if shots[i] == shots[i - 1]:
            run += 1
        elif run * step_ms >= 3000:
            return times[i]
        else:
            run = 0
    raise AssertionError("no hold ended between %d and %d ms" % (first_ms, last_ms))


class EscapeInTheTitle(unittest.TestCase):
    def escape_at(self, work, ms, before=""):
        work.write("score.dat", KNOWN_SCORES)
        r = work.run(before + f"{ms - 1} screenshot before.png\n{ms} key 27\n",
                     SEED + ["--final-dump", "final.json"])
        self.assertEqual(r.returncode, 0, r.stderr)
        final = work.dump("final.json")
        self.assertEqual(final["ProgramState"], 2)
        self.assertEqual(final["VideoMode"], "text")
        self.assertLess(final["time_ms"], ms + 20, "ended at the next check")
        self.assertEqual(work.read("score.dat"), KNOWN_SCORES_REWRITTEN)
        return work.shot("before.png")

    def test_escape_during_the_first_hold(self):
        with Workdir() as work:
            shot = self.escape_at(work, START_MS + 9000)
            self.assertEqual(
                mismatches(shot, title_composite(work, "name1.tsk"), work.palette()), 0,
                "the first title picture stood complete")

    def test_escape_during_the_dissolve(self):
        with Workdir() as work:
            shot = self.escape_at(work, START_MS + 1500)
            palette = work.palette()
            self.assertNotEqual(mismatches(shot, title_composite(work, "name1.tsk"), palette), 0)
            self.assertNotEqual(mismatches(shot, work.read("brett.tsk")[:44800], palette), 0)

    def test_escape_during_a_wipe(self):
        with Workdir() as work:
            wipe = find_hold_end(work, START_MS + 4000, START_MS + 14000)
            shot = self.escape_at(work, wipe + 250)
            palette = work.palette()
            # The board picture closes in over the first title picture from top and
            # bottom: the top rows show it, the middle rows still the title picture.
            board = work.read("brett.tsk")[:44800]
            title = title_composite(work, "name1.tsk")
            self.assertEqual(mismatches(shot, board[:320 * 10], palette), 0)
            self.assertEqual(mismatches(shot, board[-320 * 10:], palette, first_row=130), 0)
            middle = slice(320 * 65, 320 * 75)
            self.assertEqual(mismatches(shot, title[middle], palette, first_row=65), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
