"""Helpers for the title and menu end-to-end tests: a work directory with the data
files, runs of the headless runner, and screenshots compared with the data files."""
import json
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

RUNNER = os.environ["STEINKETTE_HEADLESS"]
DATA = os.environ["STEINKETTE_DATA_DIR"]

START_MS = 2500  # the program's wait in text mode before the first title pass

# A score file of known places, with a line after the eighth that a rewrite drops.
KNOWN_SCORES = (b"ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n"
                b"never read\r\n")
KNOWN_SCORES_REWRITTEN = b"ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n"


class Workdir:
    """A temporary current directory holding the data files."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="steinkette-title-")
        for name in os.listdir(DATA):
            src = os.path.join(DATA, name)
            if os.path.isfile(src) and not name.startswith("."):
                shutil.copy(src, self.path)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.file(name), "wb") as f:
            f.write(data)

    def run(self, script, args=(), timeout=300):
        return subprocess.run([RUNNER, *args, "-"], input=script.encode(), cwd=self.path,
                              capture_output=True, timeout=timeout)

    def dump(self, name):
        with open(self.file(name)) as f:
            return json.load(f)

    def palette(self):
        """The 256 colours of daten2.pal as the screenshots show them (8 bits each)."""
        values = [int(v) for v in self.read("daten2.pal").split()[:768]]
        scale = [(v << 2) | (v >> 4) for v in values]
        return [tuple(scale[3 * i:3 * i + 3]) for i in range(256)]

    def shot(self, name):
        return read_png_rgb(self.file(name))


def read_png_rgb(path):
    """The pixels of an 8-bit RGB PNG as one bytes object, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "8-bit RGB expected"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, bpp = 3 * width, 3
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return bytes(out)


def over(picture, under):
    """A picture with colour 0 transparent, laid over another (both colour indices)."""
    return bytes(p if p != 0 else u for p, u in zip(picture, under))


def rgb_of(indices, palette):
    return b"".join(bytes(palette[i]) for i in indices)


def mismatches(shot, indices, palette, first_row=0, mask=None):
    """How many pixels of the screenshot, from first_row on, differ from the colour
    indices (only where mask, a function of the index, says to look)."""
    n = 0
    start = 320 * first_row
    for k, index in enumerate(indices):
        if mask is not None and not mask(index):
            continue
        p = 3 * (start + k)
        if shot[p:p + 3] != bytes(palette[index]):
            n += 1
    return n


def title_composite(work, title):
    """The picture area as a title picture leaves it over the board picture."""
    return over(work.read(title)[:44800], work.read("brett.tsk")[:44800])
