"""The installed desktop file and AppStream metainfo pass their validators pedantically,
name each other, and every screenshot the metainfo names is one the build made, at the
size it states.

    check_metainfo.py DEB SCREENSHOT_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

deb, shots = sys.argv[1], sys.argv[2]
problems = []
root = tempfile.mkdtemp(prefix="steinkette-metainfo-")
try:
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    share = os.path.join(root, "usr", "share")
    metainfo = [f for f in os.listdir(os.path.join(share, "metainfo")) if f.endswith(".metainfo.xml")]
    desktop = [f for f in os.listdir(os.path.join(share, "applications")) if f.endswith(".desktop")]
    if len(metainfo) != 1 or len(desktop) != 1:
        sys.exit(f"one metainfo and one desktop file expected: {metainfo} {desktop}")
    component = ET.parse(os.path.join(share, "metainfo", metainfo[0])).getroot()
    cid = component.findtext("id")
    if not re.fullmatch(r"[a-z][a-z0-9]*(\.[a-z0-9_-]+){2,}", cid or ""):
        problems.append(f"the component id {cid!r} is not a lower-case reverse-DNS name")
    if metainfo[0] != f"{cid}.metainfo.xml" or desktop[0] != f"{cid}.desktop":
        problems.append(f"the files are not named for {cid}: {metainfo[0]}, {desktop[0]}")
    if component.findtext("launchable[@type='desktop-id']") != desktop[0]:
        problems.append("the launchable does not name the desktop file")
    for check in (["appstreamcli", "validate", "--pedantic", "--no-net", os.path.join(share, "metainfo", metainfo[0])],
                  ["appstreamcli", "validate-tree", "--pedantic", "--no-net", root],
                  ["desktop-file-validate", os.path.join(share, "applications", desktop[0])]):
        r = subprocess.run(check, capture_output=True, text=True)
        # Clean: no message of any level, only the validators' own summary line.
        messages = [line for line in (r.stdout + r.stderr).splitlines()
                    if line.strip() and not line.startswith("\u2714")]
        if r.returncode != 0 or messages:
            problems.append(f"{' '.join(check[:2])}: " + "; ".join(messages or [f"exit {r.returncode}"]))
    images = component.findall("screenshots/screenshot/image")
    if len(images) < 2 or not component.findall("screenshots/screenshot[@type='default']"):
        problems.append("fewer than two screenshots, or none the default")
    seen = set()
    for image in images:
        name = os.path.basename(image.text.strip())
        path = os.path.join(shots, name)
        if not image.text.strip().startswith("https://"):
            problems.append(f"{image.text} is no https address")
        if not os.path.isfile(path):
            problems.append(f"the build made no {name}")
            continue
        with open(path, "rb") as f:
            head = f.read(24)
            data = head + f.read()
        if head[:8] != b"\x89PNG\r\n\x1a\n":
            problems.append(f"{name} is no PNG")
            continue
        size = struct.unpack(">II", head[16:24])
        if size != (int(image.get("width")), int(image.get("height"))):
            problems.append(f"{name} is {size}, the metainfo says {image.get('width')}x{image.get('height')}")
        if data in seen:
            problems.append(f"{name} is the same picture as another")
        seen.add(data)
finally:
    shutil.rmtree(root, ignore_errors=True)
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
