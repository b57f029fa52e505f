"""A finished game's places are never lost, on a desktop where more can happen than on
the old PC: a quit from the host once the last round has ended, two copies of the program
in one game directory, a score file kept behind a link or in a shared or protected place,
data files that are no files.
"""
import errno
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
from steinkette_driver import Run, in_turn, on_wine  # noqa: E402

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
    if os.geteuid() != 0 or not runner_is_native():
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
        if on_wine(RUNNER):
            self.skipTest("POSIX modes, owners and links: wine runs a program only as its prefix's owner")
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
                if name == "score.dat" and on_wine(RUNNER):
                    self.skipTest("no Windows file system holds a FIFO to write the table to")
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


# -- the file calls of a write, recorded by the preloaded library ------------------------

FILE_CALLS = os.environ.get("STEINKETTE_FILE_CALLS", "")
# Names typed at the title, no slideshow, start; five Escapes end the five rounds at
# their first poll; the held button ends each commentary's wait. The game is written
# at the title; then an Escape writes the table again, or a stop ends the run (124)
# without another write.
NAMED_GAME = """\
3500 mouse 100 156 1
3505 mouse 100 156 0
3555 text {first}
3615 key 13
3900 mouse 300 156 1
3905 mouse 300 156 0
3955 text {second}
4015 key 13
4300 mouse 280 172 1
4320 mouse 280 172 0
4400 mouse 192 188 1
4420 mouse 192 188 0
4450 key 27 27 27 27 27
4470 mouse 500 190 1
400000 {end}
"""


def data_dir_with(places):
    d = tempfile.mkdtemp(prefix="steinkette-calls-")
    for name in os.listdir(DATA):
        src = os.path.join(DATA, name)
        if os.path.isfile(src) and not name.startswith(".") and name.lower() != "score.dat":
            shutil.copy(src, d)
    write_scores(d, places)
    return os.path.realpath(d)


class Recorded:
    """Runs of the runner with the file-call recorder preloaded, sharing one log."""

    def __init__(self, test, d):
        if not FILE_CALLS:
            test.skipTest("this build has no preloadable recorder of file calls (Windows)")
        self.dir = d
        self.scratch = tempfile.mkdtemp(prefix="steinkette-log-")
        test.addCleanup(shutil.rmtree, self.scratch, True)
        self.log = os.path.join(self.scratch, "calls.log")
        self.gate = os.path.join(self.scratch, "gate")
        os.mkdir(self.gate)

    def start(self, script, gated=False, seed=1):
        env = dict(os.environ, LD_PRELOAD=FILE_CALLS, STEINKETTE_CALLS_LOG=self.log)
        # The sanitizer's run time would want to come first; the recorder goes before it.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        if gated:
            env["STEINKETTE_RENAME_GATE"] = self.gate
        path = os.path.join(self.scratch, f"script{seed}.txt")
        with open(path, "w") as f:
            f.write(script)
        return subprocess.Popen([RUNNER, "--seed", str(seed), path], cwd=self.dir, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def calls(self):
        """(pid, call, arguments) in the order they were made."""
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [(int(p), c, rest.split()) for p, c, rest in
                    (line.rstrip("\n").split(" ", 2) for line in f)]

    def path(self, name):
        return os.path.normpath(os.path.join(self.dir, name))

    def stopped(self, proc):
        """The run has ended, waits at its rename, or waits for another copy's lock."""
        if proc.poll() is not None or os.path.exists(os.path.join(self.gate, f"held.{proc.pid}")):
            return True
        return any(p == proc.pid and c == "flock" and a[-1] == str(errno.EWOULDBLOCK)
                   for p, c, a in self.calls())

    def wait_stopped(self, proc, what):
        deadline = time.monotonic() + 60
        while not self.stopped(proc):
            if time.monotonic() > deadline:
                raise TimeoutError(what)
            time.sleep(0.005)

    def release(self, proc):
        open(os.path.join(self.gate, f"go.{proc.pid}"), "w").close()


class DurableWrites(unittest.TestCase):
    """A table that reached its place has reached the disk: the temporary file is synced
    before it is renamed over the old one, a file rewritten in place before it is closed."""

    def test_the_written_bytes_are_synced_before_they_count(self):
        def plain(d):
            pass

        def hard_link(d):
            os.link(os.path.join(d, "score.dat"), os.path.join(d, "backup.dat"))

        for why, setup, replaced in (("replaced by a temporary file", plain, True),
                                     ("rewritten in place", hard_link, False)):
            with self.subTest(why):
                d = data_dir_with(TwoCopies.START)
                self.addCleanup(shutil.rmtree, d, True)
                setup(d)
                rec = Recorded(self, d)
                proc = rec.start(NAMED_GAME.format(first="anna", second="anton", end="key 27"))
                out, err = proc.communicate(timeout=120)
                self.assertEqual(proc.returncode, 0, out + err)
                self.assertEqual(read_places(os.path.join(d, "score.dat"))[0], ("ANNA", 0))
                calls = rec.calls()
                score = rec.path("score.dat")
                ends = [i for i, (_, c, a) in enumerate(calls)
                        if (c == "rename" and rec.path(a[1]) == score and a[2] == "0") == replaced
                        and (replaced or (c == "write" and a[0] == score))]
                self.assertGreaterEqual(len(ends), 2, calls)  # the game and the Escape
                for end in ends:
                    _, c, a = calls[end]
                    written = rec.path(a[0])
                    # The file's last write before this point, then a sync of it.
                    last = max(i for i, (_, c2, a2) in enumerate(calls[:end + 1])
                               if c2 == "write" and a2[0] == written)
                    upto = end if replaced else next(
                        (i for i, (_, c2, a2) in enumerate(calls) if i > end and c2 == "rename"), len(calls))
                    synced = [c2 for _, c2, a2 in calls[last:upto]
                              if c2 in ("fsync", "fdatasync") and a2[0] == written and a2[1] == "0"]
                    self.assertTrue(synced, f"{written} not synced after its last write: {calls}")


class ThreeCopiesRace(unittest.TestCase):
    """Three copies write one table, stepped by the test: the first holds its rename
    while the second waits for the lock, the second holds its rename while the third
    comes. A lock file that is no lock (a directory, a FIFO, a dangling link) makes every
    write fail with error 5 and leaves the table whole; with a proper lock every game is
    in the table. Never does a copy remove another's live temporary file."""

    START = [("W", -100), ("X", -200), ("Y", -300), ("Z", -400)]
    NAMES = {"A": ("ANNA", "ANTON"), "B": ("BERT", "BRUNO"), "C": ("CARLA", "CLARA")}

    def race(self, make_lock):
        d = data_dir_with(self.START)
        self.addCleanup(shutil.rmtree, d, True)
        if make_lock:
            make_lock(os.path.join(d, ".score.lock"))
        planted = sorted(n for n in os.listdir(d) if n.startswith("."))
        rec = Recorded(self, d)
        procs = {}

        def start(name, seed):
            first, second = self.NAMES[name]
            script = NAMED_GAME.format(first=first.lower(), second=second.lower(), end="stop")
            procs[name] = rec.start(script, gated=True, seed=seed)
            return procs[name]

        a = start("A", 1)
        rec.wait_stopped(a, "A neither held its rename nor ended")
        b = start("B", 2)
        rec.wait_stopped(b, "B neither waited, held its rename nor ended")
        # A copy waits 5 s for a lock: each step below is short.
        rec.release(a)
        a.wait(timeout=120)
        rec.wait_stopped(b, "B neither held its rename nor ended")
        c = start("C", 3)
        rec.wait_stopped(c, "C neither waited, held its rename nor ended")
        rec.release(b)
        rec.release(c)
        codes = {}
        for name, proc in procs.items():
            out, err = proc.communicate(timeout=120)
            codes[name] = (proc.returncode, out.decode(errors="replace").strip().splitlines()[-1:])
        calls = rec.calls()
        pids = {proc.pid: name for name, proc in procs.items()}
        # Whose temporary file each was, and who removed it.
        temps = {rec.path(a[0]): pid for pid, c, a in calls
                 if c == "write" and os.path.basename(a[0]).startswith(".score.dat.")}
        removed = [(pids[pid], pids.get(temps.get(rec.path(a[0])))) for pid, c, a in calls
                   if c == "unlink" and rec.path(a[0]) in temps and temps[rec.path(a[0])] != pid]
        self.assertEqual(removed, [], "a copy removed another's temporary file")
        # The games in the order the copies' first writes landed.
        order = []
        for pid, c, a in calls:
            if c == "rename" and a[2] == "0" and rec.path(a[1]) == rec.path("score.dat") \
                    and pids[pid] not in order:
                order.append(pids[pid])
        expected = self.START
        for name in order:
            expected = merged(expected, [(n, 0) for n in self.NAMES[name]])
        self.assertEqual(read_places(os.path.join(d, "score.dat")), expected, (order, codes))
        leftovers = sorted(n for n in os.listdir(d) if n.startswith("."))
        self.assertEqual(leftovers, planted)
        return codes, order

    def test_a_lock_file_that_is_no_lock_fails_every_write(self):
        cases = [
            ("a directory", lambda p: os.mkdir(p)),
            ("a FIFO", lambda p: os.mkfifo(p)),
            ("a dangling link", lambda p: os.symlink("gone", p)),
        ]
        for why, make in cases:
            with self.subTest(why):
                codes, order = self.race(make)
                refused = (5, ["Runtime error 005 at WriteScoreFile score.dat."])
                self.assertEqual(codes, {"A": refused, "B": refused, "C": refused})
                self.assertEqual(order, [])

    def test_with_a_proper_lock_every_game_is_kept(self):
        codes, order = self.race(None)
        self.assertEqual({name: code for name, (code, _) in codes.items()}, {"A": 124, "B": 124, "C": 124})
        self.assertEqual(sorted(order), ["A", "B", "C"])


def runner_is_native():
    with open(RUNNER, "rb") as f:
        return f.read(4) == b"\x7fELF"


class PlantedLinks(unittest.TestCase):
    """In a directory other users may write (a group's 2775, a sticky 1777), a link is
    followed only when it is the player's or the directory owner's, whatever the kernel's
    protected_symlinks says: one that another user planted, before the start or while
    the game runs, ends the program with error 5, and the file it points to stays as it
    was."""

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("another user's link needs the super-user to make (lchown)")
        if not runner_is_native():
            self.skipTest("Windows has no owners of links for the game to meet")

    def plant(self, d, victim, owner):
        link = os.path.join(d, "score.dat")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(victim, link)
        os.lchown(link, owner, owner)

    def test_only_links_of_the_player_or_the_directorys_owner_are_followed(self):
        player = os.geteuid()
        cases = [
            # why, directory mode, its owner, the link's owner, planted while running
            ("a group's directory, another user's link at the start", 0o2775, player, NOBODY, False),
            ("a group's directory, another user's link while it runs", 0o2775, player, NOBODY, True),
            ("a sticky directory, another user's link at the start", 0o1777, player, NOBODY, False),
            ("a sticky directory, another user's link while it runs", 0o1777, player, NOBODY, True),
            ("a sticky directory, the player's own link", 0o1777, player, player, True),
            ("a group's directory, its owner's link", 0o2775, NOBODY, NOBODY, True),
        ]
        for why, mode, dir_owner, link_owner, while_running in cases:
            with self.subTest(why):
                d = data_dir_with(QuitAfterTheLastRound.START)
                self.addCleanup(shutil.rmtree, d, True)
                home = tempfile.mkdtemp(prefix="steinkette-home-")
                self.addCleanup(shutil.rmtree, home, True)
                victim = os.path.join(home, "profile")
                write_raw(victim, ODD)
                os.chown(d, dir_owner, -1)
                os.chmod(d, mode)
                refused = link_owner not in (player, dir_owner)
                if while_running:
                    run = Run(seed=3, workdir=d)
                    self.addCleanup(run.close)
                    run.wait_for_title()  # the table is read
                    self.plant(d, victim, link_owner)
                    run.keys(27)
                    code, out = run.finish(), run.stdout
                else:
                    self.plant(d, victim, link_owner)
                    r = subprocess.run([RUNNER, "-"], input=b"3000 key 27\n", cwd=d,
                                       capture_output=True, timeout=60)
                    code, out = r.returncode, r.stdout
                last = out.decode(errors="replace").splitlines()[-1:]
                with open(victim, "rb") as f:
                    now = f.read()
                if refused:
                    operation = "WriteScoreFile" if while_running else "ReadScoreFile"
                    self.assertEqual((code, last), (5, [f"Runtime error 005 at {operation} score.dat."]))
                    self.assertEqual(now, ODD, "the planted link's target was written")
                else:
                    # Followed: the table the link's target held, written in the program's form.
                    self.assertEqual(code, 0, out)
                    self.assertEqual(now, WRITTEN)
                self.assertTrue(os.path.islink(os.path.join(d, "score.dat")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
