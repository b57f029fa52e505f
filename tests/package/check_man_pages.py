"""Both installed man pages, as `man -l` shows them, name every option the programs
accept, every file and environment variable the program uses and every code it can end
with; the headless page every script command with its arguments.

    check_man_pages.py INSTALL_ROOT SOURCE_DIR

The lists to compare with come from the programs themselves (their --help) and from
the source (the variables it reads, the run-time error numbers, the script commands).
"""
import glob
import os
import re
import subprocess
import sys

root, source = sys.argv[1], sys.argv[2]


def shown(page):
    path = os.path.join(root, "share", "man", "man6", page + ".gz")
    env = dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING="")
    text = subprocess.run(["man", "-l", path], env=env, capture_output=True, text=True, check=True).stdout
    return text.replace("\u2010", "-").replace("\u2011", "-")


def section(text, name):
    m = re.search(r"^" + name + r"\n(.*?)(?=^[A-Z][A-Z ]+\n|\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


def options_of(program):
    out = subprocess.run([os.path.join(root, "games", program), "--help"], capture_output=True, text=True,
                         timeout=30).stdout
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]+", out))


def sources(*patterns):
    text = ""
    for pattern in patterns:
        for path in glob.glob(os.path.join(source, pattern), recursive=True):
            if "/platform/web/" not in path:
                with open(path, encoding="utf-8") as f:
                    text += f.read()
    return text


problems = []
game, headless = shown("steinkette.6"), shown("steinkette-headless.6")

options = options_of("steinkette")
if len(options) < 10:
    problems.append(f"steinkette --help names too few options: {sorted(options)}")
for option in sorted(options):
    if option not in section(game, "OPTIONS"):
        problems.append(f"steinkette(6) OPTIONS lacks {option}")

code = sources("src/**/*.cpp")
variables = set(re.findall(r'(?:getenv|BaseDir|SDL_setenv)\("([A-Z_]+)"', code))
if "SDL_HINT_VIDEODRIVER" in code:
    variables.add("SDL_VIDEODRIVER")
if not {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "SDL_RENDER_DRIVER"} <= variables:
    problems.append(f"the variables found in the source look wrong: {sorted(variables)}")
for variable in sorted(variables):
    if variable not in section(game, "ENVIRONMENT"):
        problems.append(f"steinkette(6) ENVIRONMENT lacks {variable}")

lock = re.search(r'LockName = "([^"]+)"', code).group(1)
for name in ("settings.ini", "score.dat", lock, "/usr/share/steinkette/", "daten2.pal"):
    if name not in section(game, "FILES"):
        problems.append(f"steinkette(6) FILES lacks {name}")

errors = {int(n) for n in re.findall(r"constexpr int Error\w+ = (\d+);", sources("src/base/runtime_error.h"))}
exits = set(re.findall(r"^ {7}(\d+(?:, \d+)*) ", section(game, "EXIT STATUS"), re.M))
listed = {int(n) for entry in exits for n in entry.split(", ")}
if len(errors) < 6:
    problems.append(f"the run-time errors found in the source look wrong: {sorted(errors)}")
for n in sorted(errors | {0, 1, 2}):
    if n not in listed:
        problems.append(f"steinkette(6) EXIT STATUS lacks {n}")

options = options_of("steinkette-headless")
if len(options) < 5:
    problems.append(f"steinkette-headless --help names too few options: {sorted(options)}")
for option in sorted(options):
    if option not in section(headless, "OPTIONS"):
        problems.append(f"steinkette-headless(6) OPTIONS lacks {option}")
commands = set(re.findall(r'IsCommand\(t, "([a-z]+)"\)', sources("src/platform/headless/headless.cpp")))
script = section(headless, "SCRIPT")
for command in sorted(commands):
    # The command at the start of its entry, with its arguments where it takes any.
    if not re.search(r"^ {7}" + command + r"\b", script, re.M):
        problems.append(f"steinkette-headless(6) SCRIPT lacks {command}")
for entry in ("mouse X Y [B]", "buttons B", "key C ...", "text STRING", "screenshot FILE", "dump FILE",
              "seed N", "clock MS"):
    if entry not in script:
        problems.append(f"steinkette-headless(6) SCRIPT lacks the arguments of {entry}")
exits = section(headless, "EXIT STATUS")
for n in sorted(errors | {0, 2, 124}):
    if not re.search(r"(?<!\d)" + str(n) + r"(?!\d)", exits):
        problems.append(f"steinkette-headless(6) EXIT STATUS lacks {n}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
