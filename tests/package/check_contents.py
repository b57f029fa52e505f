"""The .deb holds what a desktop and a packager expect, and Depends names the libraries."""
import subprocess
import sys

deb = sys.argv[1]
listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
wanted = ["/usr/games/steinkette", "/usr/games/steinkette-headless",
          "/usr/share/applications/io.github.steinkette.steinkette.desktop",
          "/usr/share/metainfo/io.github.steinkette.steinkette.metainfo.xml",
          "/usr/share/man/man6/steinkette.6.gz", "/usr/share/doc/steinkette/copyright",
          "/usr/share/steinkette/daten2.pal", "/usr/share/steinkette/score.dat"]
wanted += [f"/usr/share/icons/hicolor/{n}x{n}/apps/steinkette.png" for n in (16, 32, 48, 64, 128, 256)]
missing = [p for p in wanted if p not in paths]
depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True, text=True, check=True).stdout
description = subprocess.run(["dpkg-deb", "-f", deb, "Description"], capture_output=True, text=True,
                             check=True).stdout
problems = [f"missing {p}" for p in missing]
problems += [f"Depends lacks {lib}" for lib in ("libsdl2-2.0-0", "libpng16-16", "libc6") if lib not in depends]
problems += [f"Description lacks {word}" for word in ("Two players", "Zwei Spieler") if word not in description]
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
