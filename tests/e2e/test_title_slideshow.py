"""With the slideshow chosen, a click on the start field shows the six instruction pages
in order, each tiled with the pattern and held for twenty seconds, before the game."""
import unittest

from title_e2e import START_MS, Workdir, read_png_rgb

PAGES = ["ALA.pic", "ALB.pic", "ALC.pic", "ALD.pic", "ALE.pic", "ALF.pic"]
HOLD_MS = 20000
SLIDES_MS = 1200  # slide in and slide out together, about; the midpoints allow for more


def read_sprite(work, name):
    """A sprite file as {(c, r): colour}, both 1-based; the pixels are stored column by
    column."""
    numbers = [int(v) for v in work.read(name).split()]
    w, h, values = numbers[0], numbers[1], numbers[2:]
    return w, h, {(c, r): values[(c - 1) * h + (r - 1)]
                  for c in range(1, w + 1) for r in range(1, h + 1)}


def tiled(page, sprite):
    """The page with the pattern stamped into its colour-0 pixels on the 16 x 10 grid;
    the stamps are placed by linear offset, so the last column wraps into the next row."""
    w, h, pattern = sprite
    pixels = bytearray(page)
    for i in range(16):
        for j in range(10):
            for r in range(1, h + 1):
                for c in range(1, w + 1):
                    p = 320 * (20 * j + r) + 20 * i + c
                    if p < 64000 and pixels[p] == 0:
                        pixels[p] = pattern[(c, r)]
    return bytes(pixels)


class Slideshow(unittest.TestCase):
    def test_six_pages_in_order_then_the_game(self):
        with Workdir() as work:
            click = START_MS + 8000
            middles = [click + k * (HOLD_MS + SLIDES_MS) + HOLD_MS // 2 for k in range(6)]
            last_end = click + 6 * HOLD_MS + 5 * SLIDES_MS
            script = f"{click} mouse 192 188 1\n{click + 20} buttons 0\n"
            script += "".join(f"{t} screenshot page{k}.png\n" for k, t in enumerate(middles))
            script += f"{last_end - 2000} screenshot last.png\n{last_end - 2000} dump last.json\n"
            script += f"{last_end + 3000} dump game.json\n{last_end + 3000} stop\n"
            r = work.run(script, ["--seed", "5"])
            self.assertEqual(r.returncode, 124, r.stderr)

            palette = work.palette()
            sprite = read_sprite(work, "g.1")
            for k, page in enumerate(PAGES):
                want = b"".join(bytes(palette[i]) for i in tiled(work.read(page), sprite))
                self.assertEqual(read_png_rgb(work.file(f"page{k}.png")), want, page)

            # The sixth page is not slid out; the game starts only after its hold.
            self.assertEqual(work.read("last.png"), work.read("page5.png"))
            last, game = work.dump("last.json"), work.dump("game.json")
            self.assertEqual(last["RoundNumber"], 0)
            self.assertFalse(last["Mouse"]["visible"])
            self.assertEqual(game["RoundNumber"], 1)
            self.assertEqual(game["Mouse"]["window"], [0, 0, 633, 195])


if __name__ == "__main__":
    unittest.main(verbosity=2)
