"""A private X display for the window tests and the measurement scripts.

XSession starts Xvfb on a free display (it picks the number itself), runs xdotool and
ImageMagick's import against it, and can ask a window to close the way a window
manager would. Everything here is skipped by the callers when a tool is missing.
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest


def _die_with_parent():
    libc = ctypes.CDLL(None)
    libc.prctl(1, 15)  # PR_SET_PDEATHSIG, SIGTERM: no Xvfb outlives a crashed caller


def have(*programs):
    return all(shutil.which(p) for p in programs)


def on_wine(program):
    """Whether program is the Windows build's launcher, which starts the exe under wine."""
    with open(program, "rb") as f:
        head = f.read(4096)
    return head.startswith(b"#!") and b"wine" in head


# Open under wine: the settings and the game directory are the one prefix's %APPDATA%,
# so a window's size, place and table pass from run to run and between parallel tests.
SHARED_PROFILE = ("open under wine: every run shares the prefix's %APPDATA% (settings, game "
                  "directory), so windows and tables leak between runs")


def exit_if_shared_profile(program):
    """Exits 77 (skipped) under wine, for the tests a shared profile spoils."""
    if on_wine(program):
        print("skipped, " + SHARED_PROFILE)
        raise SystemExit(77)


class XSession:
    def __init__(self, screen="1920x1080x24"):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            c = os.read(read_end, 1)
            if not c or c == b"\n":
                break
            number += c
        os.close(read_end)
        if not number:
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        # The program remembers its settings and keeps a game directory per user: each
        # session gets its own, never the real user's.
        self.home = tempfile.mkdtemp(prefix="steinkette-home-")

    def env(self, **extra):
        env = dict(os.environ)
        # The picture path a player gets: X11, or under wine the Windows one (on this display).
        program = os.environ.get("STEINKETTE_SDL")
        driver = "windows" if program and on_wine(program) else "x11"
        env.update(DISPLAY=self.display, SDL_VIDEODRIVER=driver,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env.update(extra)
        return env

    def xdotool(self, *args):
        out = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                             timeout=20)
        return out.stdout

    def find_window(self, name, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.xdotool("search", "--name", f"^{name}$").split()
            if ids:
                return int(ids[0])
            time.sleep(0.05)
        return None

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(re.findall(r"(\w+)=(-?\d+)", out))
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                             capture_output=True, timeout=20).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        w, h = int(match.group(1)), int(match.group(2))
        return w, h, ppm[match.end():match.end() + w * h * 3]

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open " + self.display)
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def cpu_seconds(pid):
    """User and system time of a process and all its threads so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class XSessionTest(unittest.TestCase):
    """A test class whose tests share one X server, self.x."""

    @classmethod
    def setUpClass(cls):
        cls.x = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
