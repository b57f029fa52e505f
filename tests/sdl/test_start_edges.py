"""steinkette at the edges of its start: odd entries where its data files and settings
belong, a game directory it cannot make or enter, and the error box with the signals
that end it. Every one ends with a clear message and its exit code, none hangs.

The window runs on a private Xvfb; each session has its own XDG_CONFIG_HOME and
XDG_DATA_HOME. Needs FIFOs, signals and a second user: skipped under wine.
"""
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, have, on_wine  # noqa: E402

PROGRAM = os.environ.get("STEINKETTE_SDL")
DATA = os.environ.get("STEINKETTE_DATA_DIR")
START_DELAY = 2.5  # the blank line's wait in text mode before the title
CLEAR_ERROR = 5.0  # a clear error comes within this; a hang or a wait for a box does not


class StartEdges(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def scratch(self, mode=0o755):
        d = tempfile.mkdtemp(prefix="steinkette-edges-")
        os.chmod(d, mode)
        self.addCleanup(shutil.rmtree, d, True)
        return d

    def game_dir(self):
        """The session's game directory, filled with the data files and empty of others."""
        game = os.path.join(self.x.home, "data", "steinkette")
        shutil.rmtree(game, ignore_errors=True)
        os.makedirs(game)
        self.addCleanup(shutil.rmtree, game, True)
        return game

    def run_from_terminal(self, argv, env, timeout, cwd=None, preexec_fn=None):
        """Runs argv with a terminal on stdin and stderr, as from a shell: no box."""
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        proc = subprocess.Popen(argv, cwd=cwd or self.scratch(), env=env, stdin=slave, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=preexec_fn)
        os.close(slave)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        started = time.monotonic()
        try:
            out, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            self.fail(f"still running after {timeout} s")
        return proc.returncode, out.decode(), err.decode(errors="replace"), time.monotonic() - started

    def top_windows(self):
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.x.env(), capture_output=True,
                              text=True, timeout=10).stdout
        return [(int(m.group(1), 16), m.group(2)) for m in re.finditer(r'^\s+(0x[0-9a-f]+) "([^"]*)"', tree, re.M)]

    def wait_for_box(self, proc, besides=(), timeout=START_DELAY + 10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            box = next((w for w, name in self.top_windows() if name == "Steinkette" and w not in besides), None)
            if box is not None:
                return box
            self.assertIsNone(proc.poll(), "ended without a box")
            time.sleep(0.1)
        self.fail("no message box")

    def assert_gone(self, box):
        """The box leaves the screen once its process is gone, which the X server sees soon."""
        deadline = time.monotonic() + CLEAR_ERROR
        while box in [w for w, _ in self.top_windows()] and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertNotIn(box, [w for w, _ in self.top_windows()], "the box is gone")

    # -- odd entries where files belong ------------------------------------------------

    def test_odd_entries_named_like_its_files_give_a_clear_error_at_once(self):
        cases = [
            ("a directory felda.pic", lambda game, config: os.mkdir(os.path.join(game, "felda.pic")),
             5, r"felda\.pic .*it is a directory"),
            ("a FIFO felda.pic", lambda game, config: os.mkfifo(os.path.join(game, "felda.pic")),
             5, r"felda\.pic .*it is a FIFO"),
            ("a FIFO settings.ini", lambda game, config: os.mkfifo(os.path.join(config, "settings.ini")),
             None, r"settings\.ini: passed over \(not a regular file"),
        ]
        for name, prepare, code, says in cases:
            with self.subTest(name):
                game = self.game_dir()
                config = os.path.join(self.x.home, "config", "steinkette")
                shutil.rmtree(config, ignore_errors=True)
                os.makedirs(config)
                self.addCleanup(shutil.rmtree, config, True)
                prepare(game, config)
                master, slave = pty.openpty()
                self.addCleanup(os.close, master)
                started = time.monotonic()
                proc = subprocess.Popen([PROGRAM], cwd=self.scratch(), env=self.x.env(), stdin=slave,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                os.close(slave)
                self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
                if code is None:
                    window = self.x.find_window("Steinkette", timeout=CLEAR_ERROR)
                    self.assertIsNotNone(window, "the window opens")
                    time.sleep(0.4)
                    self.x.close_window(window)
                    code = 0
                try:
                    out, err = proc.communicate(timeout=START_DELAY + CLEAR_ERROR)
                except subprocess.TimeoutExpired:
                    self.fail("it hangs")
                self.assertEqual(proc.returncode, code, err)
                self.assertLess(time.monotonic() - started, START_DELAY + CLEAR_ERROR)
                self.assertRegex(err.decode(), says)
                if code == 5:
                    self.assertEqual(out.decode().splitlines()[-1], "Runtime error 005 at LoadPicture felda.pic.")
                    self.assertTrue(os.path.exists(os.path.join(game, "daten2.pal")), "the other files are brought")

    def peak_memory_at_the_window(self, settings_text):
        """The program's peak resident memory once its window is up, with these settings."""
        config = os.path.join(self.x.home, "config", "steinkette")
        os.makedirs(config, exist_ok=True)
        settings = os.path.join(config, "settings.ini")
        with open(settings, "wb") as f:
            f.write(settings_text)
        self.addCleanup(lambda: os.path.exists(settings) and os.remove(settings))
        cwd = self.scratch()
        for name in os.listdir(DATA):
            if not name.startswith("."):
                shutil.copy(os.path.join(DATA, name), cwd)
        proc = subprocess.Popen([PROGRAM], cwd=cwd, env=self.x.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        window = self.x.find_window("Steinkette")
        self.assertIsNotNone(window)
        time.sleep(0.4)
        with open(f"/proc/{proc.pid}/status") as f:
            peak = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1)) * 1024
        self.x.close_window(window)
        out, err = proc.communicate(timeout=15)
        self.assertEqual(proc.returncode, 0, err)
        return peak, err.decode()

    def test_a_settings_file_of_one_huge_line_is_passed_over_without_reading_it(self):
        line = 64 << 20
        plain, _ = self.peak_memory_at_the_window(b"size=640x480\n")
        huge, err = self.peak_memory_at_the_window(b"size=640x480" + b"0" * line + b"\n")
        self.assertIn("larger than 64 KiB", err)
        # Read whole, the line alone would take all of its 64 MB.
        self.assertLess(huge - plain, line // 2)

    # -- a game directory it cannot have -----------------------------------------------

    def unusable_game_dirs(self):
        """(name, argv, env, preexec, the game directory, what the message says)."""
        cases = []
        afile = os.path.join(self.scratch(), "data-home")
        open(afile, "w").close()
        cases.append(("XDG_DATA_HOME a file", [PROGRAM], self.x.env(XDG_DATA_HOME=afile), None,
                      os.path.join(afile, "steinkette"), re.escape(afile) + " is not a directory"))
        readonly = self.scratch()
        if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode == 0:
            mount = f'mount -t tmpfs -o ro tmpfs "{readonly}" && exec "$0"'
            cases.append(("XDG_DATA_HOME on a read-only mount", ["unshare", "-rm", "sh", "-c", mount, PROGRAM],
                          self.x.env(XDG_DATA_HOME=readonly), None, os.path.join(readonly, "steinkette"),
                          re.escape(readonly) + ": Read-only file system"))
        # $HOME not writable: as another user where we may, else as ourselves in a
        # directory we took our own rights from; the program and its data copied to
        # where that user reaches them, wherever the build lies.
        home = self.scratch(0o555)
        preexec, program = None, PROGRAM
        if os.geteuid() == 0:
            place = self.scratch()
            program = os.path.join(place, "steinkette")
            shutil.copy(PROGRAM, program)
            shutil.copytree(DATA, os.path.join(place, "data"))

            def preexec():
                os.setgroups([])
                os.setgid(65534)
                os.setuid(65534)
        env = self.x.env(HOME=home, XDG_CONFIG_HOME=os.path.join(self.scratch(), "config"))
        env.pop("XDG_DATA_HOME")
        cases.append(("HOME not writable", [program], env, preexec, os.path.join(home, ".local", "share", "steinkette"),
                      re.escape(home) + ": Permission denied"))
        return cases

    def test_a_game_directory_it_cannot_have_is_named_with_its_cause(self):
        for name, argv, env, preexec, game, cause in self.unusable_game_dirs():
            with self.subTest(name):
                code, out, err, took = self.run_from_terminal(argv, env, CLEAR_ERROR, preexec_fn=preexec)
                self.assertEqual(code, 1, err)
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertIn(game, lines[0])
                self.assertRegex(lines[0], cause)
                self.assertEqual(out, "", "the program itself did not start")

    def test_from_a_desktop_the_cause_is_shown_in_a_box_that_sigterm_closes(self):
        afile = os.path.join(self.scratch(), "data-home")
        open(afile, "w").close()
        proc = subprocess.Popen([PROGRAM], cwd=self.scratch(), env=self.x.env(XDG_DATA_HOME=afile),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        box = self.wait_for_box(proc)
        time.sleep(0.3)
        self.assertIsNone(proc.poll(), "the program waits for the box")
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=CLEAR_ERROR)
        self.assertEqual(proc.returncode, 1)
        self.assertIn("is not a directory", err.decode())
        self.assert_gone(box)

    # -- the run-time error's box ------------------------------------------------------

    def test_the_run_time_error_box_ends_with_the_program(self):
        for sig, code in ((signal.SIGTERM, 2), (signal.SIGKILL, -signal.SIGKILL)):
            with self.subTest(signal=sig.name):
                cwd = self.scratch()
                for name in os.listdir(DATA):
                    if not name.startswith(".") and name != "name1.tsk":
                        shutil.copy(os.path.join(DATA, name), cwd)
                proc = subprocess.Popen([PROGRAM], cwd=cwd, env=self.x.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
                main = self.x.find_window("Steinkette")
                self.assertIsNotNone(main)
                box = self.wait_for_box(proc, besides=(main,))
                time.sleep(0.3)
                proc.send_signal(sig)
                # Its output ends with it: nothing else holds it open.
                out, err = proc.communicate(timeout=CLEAR_ERROR)
                self.assertEqual(proc.returncode, code)
                self.assertEqual(out.decode().splitlines()[-1], "Runtime error 002 at LoadBoardPicture name1.tsk.")
                self.assert_gone(box)


if __name__ == "__main__":
    if not PROGRAM or not DATA:
        print("STEINKETTE_SDL and STEINKETTE_DATA_DIR must be set")
        sys.exit(2)
    if not have("Xvfb", "xdotool", "xwininfo"):
        print("skipped: Xvfb, xdotool or xwininfo missing")
        sys.exit(77)
    if on_wine(PROGRAM):
        print("skipped: FIFOs, signals and other users are this host's")
        sys.exit(77)
    unittest.main()
