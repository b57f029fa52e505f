"""Plays Steinkette through steinkette-headless, the way a user at the mouse would.

The runner reads its script from standard input one line at a time, and only when it needs
the next one, so a `dump` line freezes the program at the moment it is applied until the
next line arrives. A Run sends lines, reads dumps, and answers them: it finds legal lays by
the placement rule and makes them with `mouse` lines, clicks hand slots and the draw/pass
button, and waits through the commentary.

    with Run(seed=7) as run:
        run.start_game()            # from the title's menu, without the slideshow
        state = run.play_game()     # five rounds by a simple policy, back at the title
        run.keys(27)
        assert run.finish() == 0
"""
import itertools
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

RUNNER = os.environ.get("STEINKETTE_HEADLESS")
DATA = os.environ.get("STEINKETTE_DATA_DIR")

GAME_WINDOW = [0, 0, 633, 195]
TITLE_WINDOW = [0, 140, 416, 195]
DRAW_PASS_BUTTON = (208, 156)
START_FIELD = (192, 188)
YES_INSTRUCTIONS = (248, 172)
NO_INSTRUCTIONS = (280, 172)
BLOCKED = 101
JOKER_SYMBOL = 8
RUN_NUMBERS = itertools.count(1)


def on_wine(program=RUNNER):
    """Whether program is the Windows build's launcher, which starts the exe under wine."""
    with open(program, "rb") as f:
        head = f.read(4096)
    return head.startswith(b"#!") and b"wine" in head


class RunEnded(Exception):
    """The program ended while the driver was waiting for it."""

    def __init__(self, code, stderr):
        super().__init__(f"the run ended with exit code {code}: {stderr}")
        self.code = code


class Run:
    """One run of steinkette-headless in a temporary directory holding the data files."""

    def __init__(self, seed=1, args=(), data_dir=None, runner=None, tone_log=False, workdir=None):
        """With workdir, the run uses that directory as it is (several runs may share one)
        and leaves it in place; otherwise a fresh copy of the data files."""
        self.own_dir = workdir is None
        self.dir = workdir or tempfile.mkdtemp(prefix="steinkette-run-")
        data_dir = data_dir or DATA
        for name in os.listdir(data_dir) if self.own_dir else ():
            source = os.path.join(data_dir, name)
            if os.path.isfile(source) and not name.startswith("."):
                shutil.copy(source, self.dir)
        command = [os.path.abspath(runner or RUNNER), "--seed", str(seed), *args]
        self.tone_log = os.path.join(self.dir, "tones.log") if tone_log else None
        if self.tone_log:
            command += ["--tone-log", self.tone_log]
        command.append("-")
        # Output goes to files, not pipes: the helper processes that wine starts with the
        # first program of a session inherit its standard error and keep a pipe open
        # after the program has ended.
        self.out_files = [tempfile.TemporaryFile(), tempfile.TemporaryFile()]
        self.proc = subprocess.Popen(command, cwd=self.dir, stdin=subprocess.PIPE,
                                     stdout=self.out_files[0], stderr=self.out_files[1])
        self.last_line_ms = 0  # script times must not decrease
        self.now = 0           # the program's clock at the last dump
        self.state = None      # the last dump
        self.dumps = 0
        # Dump names of their own: runs may share a directory.
        self.dump_prefix = f"dump-{next(RUN_NUMBERS)}-"
        self.read_dump = None  # read, but the program may not be done with its name yet
        self.exit_code = None
        self.stdout = b""
        self.stderr = b""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- the script --------------------------------------------------------------------

    def send(self, command, after_ms=0):
        """Sends `command` to be applied after_ms after the last dump (never earlier than
        a line already sent). Returns the line's time."""
        t = max(self.last_line_ms, self.now + after_ms)
        self.last_line_ms = t
        try:
            self.proc.stdin.write(f"{t} {command}\n".encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            self._ended()
        return t

    def dump(self, after_ms=0, timeout_s=60):
        """A dump after_ms after the last one; returns the state and keeps it in .state."""
        self.dumps += 1
        name = f"{self.dump_prefix}{self.dumps}.json"
        path = os.path.join(self.dir, name)
        self.send(f"dump {name}", after_ms)
        deadline = time.monotonic() + timeout_s
        while not os.path.exists(path):
            if self.proc.poll() is not None:
                self._ended()
            if time.monotonic() > deadline:
                raise TimeoutError(f"no dump {name} within {timeout_s} s")
            time.sleep(0.0002)
        with open(path) as f:
            self.state = json.load(f)
        # Removed with the next dump, when the program is surely done with it: wine's
        # rename looks the new name up once more after the move, and a file gone by then
        # fails the dump although it was written.
        self._remove_read_dump()
        self.read_dump = path
        self.now = self.state["time_ms"]
        return self.state

    def _remove_read_dump(self):
        if self.read_dump is not None:
            os.remove(self.read_dump)
            self.read_dump = None

    def screenshot(self, name, after_ms=0):
        """A screenshot as PNG in the run's directory; returns its path once written."""
        self.send(f"screenshot {name}", after_ms)
        self.dump()  # the screenshot is written before the dump that follows it
        return os.path.join(self.dir, name)

    def wait_for(self, predicate, limit_ms=120000, first_step_ms=5, max_step_ms=400):
        """Dumps at growing intervals until predicate(state) holds; returns the state."""
        start = self.now
        step = first_step_ms
        state = self.dump(step)
        while not predicate(state):
            if self.now - start > limit_ms:
                raise TimeoutError(f"condition not met within {limit_ms} ms: {summary(state)}")
            step = min(step * 2, max_step_ms)
            state = self.dump(step)
        return state

    def finish(self, timeout_s=120):
        """Closes the script and waits for the program's end; returns its exit code."""
        if self.exit_code is None:
            # communicate() closes the script after flushing it.
            self.proc.communicate(timeout=timeout_s)
            self._collect()
        return self.exit_code

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()
        if self.exit_code is None:
            self._collect()
        if self.own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def _collect(self):
        """The ended program's exit code and output; its last dump removed."""
        self.exit_code = self.proc.wait()
        self.stdout, self.stderr = (self._read_output(f) for f in self.out_files)
        if self.read_dump is not None and os.path.exists(self.read_dump):
            self._remove_read_dump()

    @staticmethod
    def _read_output(f):
        f.seek(0)
        data = f.read()
        f.close()
        return data

    def _ended(self):
        self.proc.communicate()
        self._collect()
        raise RunEnded(self.exit_code, self.stderr.decode(errors="replace"))

    # -- the mouse and the keyboard ------------------------------------------------------

    def click(self, x, y, hold_ms=2, buttons=1, after_ms=1):
        """Moves to (x, y) holding the buttons, releases them hold_ms later."""
        self.send(f"mouse {x} {y} {buttons}", after_ms)
        self.send("buttons 0", after_ms + hold_ms)

    def keys(self, *codes, after_ms=1):
        self.send("key " + " ".join(str(c) for c in codes), after_ms)

    # -- the title -----------------------------------------------------------------------

    def wait_for_title(self, limit_ms=120000):
        """Until the title's menu polls the mouse (its window is set, the pointer shown)."""
        return self.wait_for(at_title, limit_ms, first_step_ms=100, max_step_ms=500)

    def start_game(self, instructions=False):
        """From the title: sets the slideshow choice, clicks the start field and waits for
        the first turn of round 1. With instructions=True it returns after the click: the
        caller pages through the slideshow, then waits with wait_for_first_turn()."""
        state = self.wait_for_title()
        if state["InstructionsWanted"] != int(instructions):
            self.click(*(YES_INSTRUCTIONS if instructions else NO_INSTRUCTIONS), hold_ms=20,
                       after_ms=300)
            self.wait_for(lambda s: s["InstructionsWanted"] == int(instructions))
        self.click(*START_FIELD, hold_ms=20, after_ms=300)
        if instructions:
            return self.dump(30)
        return self.wait_for_first_turn()

    def wait_for_first_turn(self):
        return self.wait_for(lambda s: in_turn(s) and s["RoundNumber"] == 1)

    # -- turns ---------------------------------------------------------------------------

    def round_over(self, state=None):
        state = state or self.state
        return 0 in state["HandCount"]

    def select_slot(self, slot):
        """Clicks hand slot `slot` of the current player."""
        self.click(44 * slot + 22, 185)
        return self.wait_for(lambda s: s["SelectedSlot"] == slot)

    def lay(self, slot, c, r, also_keys=()):
        """Selects `slot` and clicks cell (c, r); with also_keys, those keys arrive with the
        click, in the same pass. Waits for the next turn or the round's end."""
        if self.state["SelectedSlot"] != slot:
            self.select_slot(slot)
        player = self.state["CurrentPlayer"]
        x, y = 40 * (c - 1) + 20, 20 * (r - 1) + 10
        self.send(f"mouse {x} {y} 1", 1)
        if also_keys:
            self.send("key " + " ".join(str(k) for k in also_keys), 1)
        self.send("buttons 0", 3)
        return self.wait_for(
            lambda s: self.round_over(s) or (in_turn(s) and s["CurrentPlayer"] != player))

    def press_draw_pass(self):
        """Presses the draw/pass button: draws a tile or passes, as the button's state says."""
        player = self.state["CurrentPlayer"]
        count = self.state["HandCount"][player - 1]
        self.click(*DRAW_PASS_BUTTON)
        return self.wait_for(lambda s: in_turn(s) and (
            s["CurrentPlayer"] != player or s["HandCount"][player - 1] != count))

    def escape(self):
        """Escape in a turn: the round ends."""
        self.keys(27)
        return self.wait_for(lambda s: s["HandCount"] == [0, 0])

    # -- round end -----------------------------------------------------------------------

    def wait_for_commentary(self, max_step_ms=500):
        """Until the commentary's last character is typed (its prompt line ends in text
        column 33 of row 14, and WriteText moved the cursor on to row 15), then through its
        click and pause. With a button held, the screen stays only ~40 ms: use small
        steps."""
        self.wait_for(lambda s: not s["Mouse"]["visible"] and s["TextCursor"] == [33, 15],
                      first_step_ms=min(100, max_step_ms), max_step_ms=max_step_ms)
        return self.dump(50)

    def continue_after_commentary(self):
        """Clicks the left button; waits for the next round's first turn, or for the title
        after the fifth round."""
        round_number = self.state["RoundNumber"]
        self.click(320, 100, hold_ms=30)
        if round_number < 5:
            return self.wait_for(lambda s: in_turn(s) and s["RoundNumber"] == round_number + 1)
        return self.wait_for_title()

    # -- whole rounds --------------------------------------------------------------------

    def play_turn(self, choose=None):
        """One turn by a simple policy: lay (the lay `choose` picks from the legal ones, else
        the first), else draw once, else pass. Returns ("lay", lay), ("draw", None) or
        ("pass", None)."""
        lays = legal_lays(self.state)
        if lays:
            lay = choose(self.state, lays) if choose else lays[0]
            self.lay(*lay)
            return "lay", lay
        player = self.state["CurrentPlayer"]
        action = "draw" if (self.state["DrawButtonState"] == 0
                            and self.state["HandCount"][player - 1] < 8) else "pass"
        self.press_draw_pass()
        return action, None

    def play_game(self, choose=None):
        """A whole game from its first turn: five rounds by play_round, each commentary
        waited through and clicked away; returns the state back at the title."""
        for _ in range(5):
            self.play_round(choose)
            self.wait_for_commentary()
            self.continue_after_commentary()
        return self.state

    def play_round(self, choose=None, idle_turns_before_escape=8):
        """Plays turns until a hand is empty; Escape when nobody has laid for a while."""
        idle = 0
        while not self.round_over():
            action, _ = self.play_turn(choose)
            idle = 0 if action == "lay" else idle + 1
            if idle >= idle_turns_before_escape and not self.round_over():
                self.escape()
        return self.state


# -- the state --------------------------------------------------------------------------


def summary(state):
    keys = ("time_ms", "ProgramState", "RoundNumber", "CurrentPlayer", "HandCount",
            "SelectedSlot", "TileLaidFlag", "DrawButtonState", "TextCursor", "Mouse")
    return {k: state.get(k) for k in keys}


def in_turn(state):
    """The turn loop is polling: the game's pointer window, the pointer shown, no tile
    waiting to be taken from the hand."""
    mouse = state["Mouse"]
    return (mouse["visible"] and mouse["window"] == GAME_WINDOW and state["TileLaidFlag"] == 0
            and 0 not in state["HandCount"])


def at_title(state):
    mouse = state["Mouse"]
    return (state["VideoMode"] == "graphics" and mouse["visible"]
            and mouse["window"] == TITLE_WINDOW)


def neighbour_agrees(B, S, b, s):
    return ((B == b and S != s) or (B != b and S == s) or s == JOKER_SYMBOL
            or S == JOKER_SYMBOL or B == 0 or 100 <= S <= 104)


def lay_allowed(state, b, s, c, r):
    """The placement rule for hand tile (b, s) on cell (c, r)."""
    base, symbol = state["BaseLayer"], state["SymbolLayer"]
    matches = 0
    for nc, nr in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
        B, S = base[nc][nr], symbol[nc][nr]
        if not neighbour_agrees(B, S, b, s):
            return False
        matches += 1 <= S <= 8
    target = symbol[c][r]
    if matches != 1 or not (base[c][r] == 0 or target in (100, 102, 103, 104)):
        return False
    return any(abs(ec - c) + abs(er - r) == 1 for ec, er in state["ChainEnd"])


def legal_lays(state):
    """Every (slot, column, row) the current player may lay, slot by slot."""
    p = state["CurrentPlayer"] - 1
    lays = []
    for slot in range(1, state["HandCount"][p] + 1):
        b, s = state["HandBase"][p][slot - 1], state["HandSymbol"][p][slot - 1]
        for c in range(1, 17):
            for r in range(1, 8):
                if lay_allowed(state, b, s, c, r):
                    lays.append((slot, c, r))
    return lays


def expected_after_lay(state, slot, c, r):
    """What the rules make of a lay: the scores and names after it (before any bonus for an
    empty hand) and the current player's hand count once the tile has left it."""
    p = state["CurrentPlayer"] - 1
    scores = list(state["PlayerScore"])
    names = list(state["PlayerName"])
    count = state["HandCount"][p]
    target = state["SymbolLayer"][c][r]
    if target == 100:
        scores[p] += 110
    elif target == 103:
        scores[p] = 0
    else:
        scores[p] += 10
    if target == 104:
        names.reverse()
    if target == 102 and count < 8:
        count += 1
    return {"scores": scores, "names": names, "count": count - 1}


# -- pictures ---------------------------------------------------------------------------


def read_png(path):
    """(width, height, rows) of an 8-bit RGB PNG without interlacing, as the runner writes
    them; each row is a bytes object of 3 * width."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert (depth, colour) == (8, 2), "8-bit RGB expected"
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 3 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def dos_lines(path):
    """The lines of a DOS text file: a CR ends a line, an LF right after it belongs to the
    line end, byte 1Ah ends the text."""
    with open(path, "rb") as f:
        text = f.read().split(b"\x1a")[0]
    lines = text.split(b"\r")
    return [lines[0]] + [line[1:] if line.startswith(b"\n") else line for line in lines[1:]]


def read_dos_numbers(path):
    """The first number of every line that holds one (the palette's format)."""
    numbers = []
    for line in dos_lines(path):
        words = line.split()
        if words:
            word = words[0].decode()
            sign = -1 if word.startswith("-") else 1
            word = word.lstrip("+-")
            numbers.append(sign * (int(word[1:], 16) if word.startswith("$") else int(word)))
    return numbers


def load_palette(directory):
    """The 256 colours of daten2.pal as 8-bit (red, green, blue), as a screenshot shows
    them."""
    values = read_dos_numbers(os.path.join(directory, "daten2.pal"))
    values += [0] * (768 - len(values))
    scale = lambda v: ((v & 63) << 2) | ((v & 63) >> 4)
    return [tuple(scale(values[3 * i + k]) for k in range(3)) for i in range(256)]


def load_font(directory):
    """The 81 glyphs of daten2.zsz: font[g] is a list of 8 rows of up to 10 characters."""
    lines = dos_lines(os.path.join(directory, "daten2.zsz"))
    font = [None]
    for g in range(81):
        font.append([(lines[8 * g + r] if 8 * g + r < len(lines) else b"")[:10]
                     for r in range(8)])
    return font


def glyph_number(code):
    """The glyph of a code page 437 character."""
    if 65 <= code <= 90:
        return code - 64
    special = {0x8E: 27, 0x99: 28, 0x9A: 29, 0x84: 56, 0x94: 57, 0x81: 58, 0xE1: 59}
    if code in special:
        return special[code]
    if 97 <= code <= 122:
        return code - 67
    if 49 <= code <= 57:
        return code + 11
    if code == 48:
        return 69
    marks = b'!"=?*+,.-;:'
    if code in marks:
        return 70 + marks.index(code)
    return 81


def write_text(pixels, font, column, row, text, colour):
    """WriteText into a 320x200 list of colour indexes: text is code page 437 bytes."""
    for i, code in enumerate(text):
        glyph = font[glyph_number(code)]
        x0, y0 = 8 * (column + i), 8 * row
        for r in range(8):
            for c, mark in enumerate(glyph[r][:8]):
                x, y = x0 + c, y0 + r
                if 0 <= x < 320 and 0 <= y < 200:
                    if mark == ord("*"):
                        pixels[320 * y + x] = colour
                    elif mark == ord("+"):
                        pixels[320 * y + x] = (colour - 2) & 255


def rgb_rows(pixels, palette):
    """Colour indexes as the rows a screenshot would hold."""
    rows = []
    for y in range(200):
        rows.append(b"".join(bytes(palette[pixels[320 * y + x]]) for x in range(320)))
    return rows
