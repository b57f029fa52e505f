"""A finished game's places are never lost, on a desktop where more can happen than on
the old PC: a quit from the host once the last round has ended, two copies of the program
in one game directory, a score file kept behind a link or in a shared or protected place,
data files that are no files.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from steinkette_driver import Run, in_turn  # noqa: E402

RUNNER = os.environ["STEINKETTE_HEADLESS"]
DATA = os.environ["STEINKETTE_DATA_DIR"]

NAME_FIELDS = {1: (100, 156), 2: (300, 156)}
PAIRS = int(os.environ.get("STEINKETTE_PAIRS", "50"))


def score_bytes(places):
    return b"".join(f"{name}\r\n{value}\r\n".encode("cp437") for name, value in places)


def read_places(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return [(lines[2 * i].decode("cp437"), int(lines[2 * i + 1])) for i in range(4)]


def merged(table, game):
    """The table after a game's two (name, score) pairs, player 1 first."""
    table = list(table)
    for name, value in game:
        for i in range(4):
            if value > table[i][1]:
                table[i:] = [(name, value)] + table[i:3]
                break
    return table


def write_scores(d, places):
    with open(os.path.join(d, "score.dat"), "wb") as f:
        f.write(score_bytes(places))


def game_of(state):
    return [(state["PlayerName"][p], state["PlayerScore"][p]) for p in (0, 1)]


def type_names(run, first, second):
    for player, name in ((1, first), (2, second)):
        run.click(*NAME_FIELDS[player], hold_ms=5)
        run.send(f"text {name.lower()}", 50)  # typed in lower case, shown in capitals
        run.send("key 13", 60)
        run.wait_for(lambda s, p=player, n=name: s["PlayerName"][p - 1] == n
                     and s["Mouse"]["visible"])


def play_to_last_commentary(run):
    """Every round ended by Escape; returns with the fifth commentary waiting for its click."""
    run.start_game()
    for round_number in range(1, 6):
        run.escape()
        run.wait_for_commentary()
        if round_number < 5:
            run.continue_after_commentary()
    return run.state


class QuitAfterTheLastRound(unittest.TestCase):
    START = [("ANNA", 300), ("BERND", 200), ("CARLA", 100), ("DIETER", -10)]

    def setUp(self):
        self.run_ = Run(seed=11)
        self.addCleanup(self.run_.close)
        # The program waits for its first script line before the title reads the file.
        write_scores(self.run_.dir, self.START)

    def quit_and_read(self):
        run = self.run_
        run.send("quit", 5)
        self.assertEqual(run.finish(), 0, run.stderr)
        return read_places(os.path.join(run.dir, "score.dat"))

    def test_on_the_final_commentary_the_game_is_kept(self):
        state = play_to_last_commentary(self.run_)
        self.assertEqual(state["RoundNumber"], 5)
        self.assertEqual(state["ProgramState"], 0)
        expected = merged(self.START, game_of(state))
        self.assertNotEqual(expected, self.START)
        self.assertEqual(self.quit_and_read(), expected)

    def test_in_the_closing_frames_the_game_is_kept(self):
        state = play_to_last_commentary(self.run_)
        expected = merged(self.START, game_of(state))
        self.run_.click(320, 100, hold_ms=30)
        self.run_.dump(40)  # the click was taken; the screen is being swept black
        self.assertEqual(self.run_.state["ProgramState"], 0)
        self.assertEqual(self.quit_and_read(), expected)

    def test_during_the_rounds_the_unfinished_game_is_not_entered(self):
        run = self.run_
        run.start_game()
        for _ in range(4):
            run.escape()
            run.wait_for_commentary()
            run.continue_after_commentary()
        # Round 5 is being played.
        self.assertTrue(in_turn(run.state))
        self.assertEqual(run.state["RoundNumber"], 5)
        self.assertEqual(self.quit_and_read(), self.START)

    def test_after_the_game_it_is_entered_once(self):
        run = self.run_
        state = play_to_last_commentary(run)
        expected = merged(self.START, game_of(state))
        run.continue_after_commentary()  # back at the title, the table written
        self.assertEqual(self.quit_and_read(), expected)


class TwoCopies(unittest.TestCase):
    START = [("W", -100), ("X", -200), ("Y", -300), ("Z", -400)]

    def make_dir(self):
        d = tempfile.mkdtemp(prefix="steinkette-copies-")
        self.addCleanup(shutil.rmtree, d, True)
        for name in os.listdir(DATA):
            src = os.path.join(DATA, name)
            if os.path.isfile(src) and not name.startswith(".") and name.lower() != "score.dat":
                shutil.copy(src, d)
        write_scores(d, self.START)
        return d

    def runs_in(self, d, seeds):
        runs = []
        for seed in seeds:
            run = Run(seed=seed, workdir=d)
            self.addCleanup(run.close)
            runs.append(run)
        return runs

    def test_pairs_finishing_games_at_once_keep_both_games(self):
        orders = {"A first": 0, "B first": 0}
        for pair in range(PAIRS):
            d = self.make_dir()
            a, b = self.runs_in(d, (2 * pair + 1, 2 * pair + 2))
            games = []
            for run, names in ((a, ("ALPHA", "ANTON")), (b, ("BRAVO", "BERTA"))):
                run.wait_for_title()
                type_names(run, *names)
                games.append(game_of(play_to_last_commentary(run)))
            # Both click their final commentary away and quit at the same moment; who
            # starts first changes from pair to pair.
            for run in (a, b) if pair % 2 == 0 else (b, a):
                run.click(320, 100, hold_ms=30)
                run.send("key 27", 2000)
            threads = [threading.Thread(target=run.finish) for run in (a, b)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual((a.exit_code, b.exit_code), (0, 0), (a.stderr, b.stderr))
            table = read_places(os.path.join(d, "score.dat"))
            a_first = merged(merged(self.START, games[0]), games[1])
            b_first = merged(merged(self.START, games[1]), games[0])
            self.assertIn(table, (a_first, b_first), f"pair {pair}")
            orders["A first" if table == a_first else "B first"] += 1
            leftovers = sorted(n for n in os.listdir(d) if "score" in n.lower() and n != "score.dat")
            self.assertEqual(leftovers, [], f"pair {pair}")
        print(f"{PAIRS} pairs, every game kept; written first: {orders}", file=sys.stderr)

    def test_an_idle_copys_escape_keeps_the_other_copys_game(self):
        d = self.make_dir()
        idle, player = self.runs_in(d, (5, 6))
        idle.wait_for_title()  # it has read the table, and waits
        player.wait_for_title()
        type_names(player, "PAULA", "PETER")
        game = game_of(play_to_last_commentary(player))
        player.continue_after_commentary()  # the game is written
        player.keys(27)
        self.assertEqual(player.finish(), 0, player.stderr)
        expected = merged(self.START, game)
        self.assertEqual(read_places(os.path.join(d, "score.dat")), expected)
        idle.keys(27)
        self.assertEqual(idle.finish(), 0, idle.stderr)
        self.assertEqual(read_places(os.path.join(d, "score.dat")), expected)


NOBODY = 65534
# A layout the program reads but does not write: the write shows by the bytes.
ODD = b"ANNA\r\n\r\n  120 Punkte\r\nBERND\r\n$50\r\nSPIELER1\r\n+0\r\nCOMPUTER\r\n65526\r\n"
WRITTEN = b"ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n"


def as_ordinary_user():
    """preexec_fn: the super-user, whom permissions do not bind, becomes nobody."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def runner_nobody_can_start(test):
    """The runner in a fresh directory open to every user: the build tree may lie where
    nobody cannot go (root's home is 0700). A launcher that is no program of its own stays
    where it is."""
    if os.geteuid() != 0:
        return RUNNER
    with open(RUNNER, "rb") as f:
        if f.read(4) != b"\x7fELF":
            return RUNNER
    d = tempfile.mkdtemp(prefix="steinkette-runner-")
    test.addCleanup(shutil.rmtree, d, True)
    os.chmod(d, 0o755)
    copy = os.path.join(d, os.path.basename(RUNNER))
    shutil.copy(RUNNER, copy)
    os.chmod(copy, 0o755)
    return copy


class WhereverThePlayerKeepsIt(unittest.TestCase):
    """Escape in the title rewrites the table: the file is updated where it is, never
    replaced by another one."""

    def workdir(self):
        d = tempfile.mkdtemp(prefix="steinkette-keep-")
        self.addCleanup(shutil.rmtree, d, True)
        for name in os.listdir(DATA):
            src = os.path.join(DATA, name)
            if os.path.isfile(src) and not name.startswith(".") and name.lower() != "score.dat":
                shutil.copy(src, d)
        return d

    def hand_over(self, d, keep=()):
        if os.geteuid() != 0:
            return
        for root, dirs, files in os.walk(d):
            for name in dirs + files:
                path = os.path.join(root, name)
                if os.path.relpath(path, d) not in keep:
                    os.lchown(path, NOBODY, NOBODY)
        os.chown(d, NOBODY, NOBODY)

    def setUp(self):
        self.runner = runner_nobody_can_start(self)

    def escape(self, d):
        return subprocess.run([self.runner, "-"], input=b"3000 key 27\n", cwd=d, capture_output=True,
                              timeout=60, preexec_fn=as_ordinary_user)

    def test_links_shared_and_protected_places(self):
        def link(d):
            os.mkdir(os.path.join(d, "keep"))
            write_raw(os.path.join(d, "keep", "real.dat"), ODD)
            os.symlink("keep/real.dat", os.path.join(d, "score.dat"))

        def dangling(d):
            os.mkdir(os.path.join(d, "keep"))
            os.symlink("keep/new.dat", os.path.join(d, "score.dat"))

        def hard_link(d):
            write_raw(os.path.join(d, "score.dat"), ODD)
            os.link(os.path.join(d, "score.dat"), os.path.join(d, "backup.dat"))

        def read_only_dir(d):
            write_raw(os.path.join(d, "score.dat"), ODD)
            os.chmod(os.path.join(d, "score.dat"), 0o666)

        def sticky(d):
            write_raw(os.path.join(d, "score.dat"), ODD)
            os.chmod(os.path.join(d, "score.dat"), 0o666)

        def other_owner(d):
            write_raw(os.path.join(d, "score.dat"), ODD)
            os.chmod(os.path.join(d, "score.dat"), 0o646)

        cases = [
            # why, setup, files kept by their owner, directory mode, file checked, its bytes
            ("a link is followed and stays", link, (), None, "keep/real.dat", WRITTEN),
            ("a dangling link's target is made", dangling, (), None, "keep/new.dat",
             b"\r\n0\r\n" * 4),
            ("a file with another link", hard_link, (), None, "backup.dat", WRITTEN),
            ("a read-only directory", read_only_dir, (), 0o555, "score.dat", WRITTEN),
            ("a sticky shared directory", sticky, (), 0o1777, "score.dat", WRITTEN),
            ("another user's file", other_owner, ("score.dat",), None, "score.dat", WRITTEN),
        ]
        for why, setup, keep, mode, checked, expected in cases:
            with self.subTest(why):
                if keep and os.geteuid() != 0:
                    self.skipTest("another user's file needs the super-user")
                d = self.workdir()
                setup(d)
                self.hand_over(d, keep)
                before = os.lstat(os.path.join(d, "score.dat"))
                target = os.stat(os.path.join(d, checked)) if os.path.exists(os.path.join(d, checked)) else None
                if mode is not None:
                    os.chmod(d, mode)
                try:
                    r = self.escape(d)
                finally:
                    os.chmod(d, 0o755)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                with open(os.path.join(d, checked), "rb") as f:
                    self.assertEqual(f.read(), expected)
                after = os.lstat(os.path.join(d, "score.dat"))
                self.assertEqual(stat_kind(after), stat_kind(before), "a link stays a link")
                if target is not None:
                    now = os.stat(os.path.join(d, checked))
                    if why != "a link is followed and stays":
                        self.assertEqual(now.st_ino, target.st_ino, "rewritten in place")
                    self.assertEqual((now.st_uid, now.st_mode), (target.st_uid, target.st_mode))
                self.assertEqual(sorted(n for n in os.listdir(d) if n.startswith(".")), [])


def write_raw(path, data):
    with open(path, "wb") as f:
        f.write(data)


def stat_kind(st):
    return stat.S_IFMT(st.st_mode)


class FilesThatAreNoFiles(unittest.TestCase):
    def test_a_fifo_or_a_device_as_a_data_file_ends_with_5_at_once(self):
        cases = [
            ("a FIFO as the palette", "daten2.pal", lambda p: os.mkfifo(p), "daten2.pal"),
            ("a link to /dev/urandom as the palette", "daten2.pal",
             lambda p: os.symlink("/dev/urandom", p), "daten2.pal"),
            ("a FIFO as the title picture", "felda.pic", lambda p: os.mkfifo(p), "felda.pic"),
            ("a FIFO as the score file", "score.dat", lambda p: os.mkfifo(p), "score.dat"),
        ]
        for why, name, make, named in cases:
            with self.subTest(why):
                d = tempfile.mkdtemp(prefix="steinkette-nofile-")
                try:
                    for entry in os.listdir(DATA):
                        src = os.path.join(DATA, entry)
                        if os.path.isfile(src) and not entry.startswith("."):
                            shutil.copy(src, d)
                    victims = [e for e in os.listdir(d) if e.lower() == name.lower()]
                    for v in victims:
                        os.remove(os.path.join(d, v))
                    make(os.path.join(d, name))
                    start = time.monotonic()
                    r = subprocess.run([RUNNER, "-"], input=b"30000 key 27\n", cwd=d,
                                       capture_output=True, timeout=30)
                    # At once: no wait on the FIFO's writer or the device's end; the bound
                    # leaves room for a loaded machine's start-up.
                    self.assertLess(time.monotonic() - start, 5.0)
                    self.assertEqual(r.returncode, 5, r.stdout)
                    last = r.stdout.decode().splitlines()[-1]
                    self.assertTrue(last.startswith("Runtime error 005 at "), last)
                    self.assertTrue(last.endswith(f" {named}."), last)
                finally:
                    shutil.rmtree(d)


if __name__ == "__main__":
    unittest.main(verbosity=2)
