#!/usr/bin/env python3
"""Puts the page together in the build's page folder beside convoy.js and convoy.wasm: index.html, the
scenes, the font cut down to the characters the scenes use, the icons (drawn here), the manifest and a
service worker that caches exactly these files, under a name that changes whenever any of them does.

Usage: web/assemble.py PAGE_DIR
"""
import hashlib
import json
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import urllib.parse
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# The interface's icons (Debian's fonts-font-awesome), cut down to the glyphs window/icons.cpp names.
ICON_FONT = pathlib.Path("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")


def icon_code_points():
    """The code points window/icons.cpp draws its icons with, as pyftsubset's --unicodes list."""
    points = re.findall(r"0x(f[0-9a-f]{3})", (ROOT / "window" / "icons.cpp").read_text())
    if not points:
        sys.exit("assemble.py: window/icons.cpp names no icon code points")
    return ",".join("U+" + p for p in sorted(set(points)))


def scene_characters(scenes):
    """Every printable ASCII character in the scene files (the font atlas holds no others)."""
    chars = set()
    for f in scenes.glob("*.json"):
        chars |= set(f.read_text(encoding="utf-8"))
    # The page's own lines (notices, ads, the overlay) are ASCII too: keep the whole printable range the
    # scenes touch plus digits and punctuation a counter or a fault line may show.
    chars |= set("0123456789 .,:;!?%+-/()[]'\"#<>=_")
    return "".join(sorted(c for c in chars if " " <= c <= "~"))


def png(size, draw):
    """A size x size RGBA PNG whose pixels draw(x, y) gives, in coordinates from 0 to 1."""
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(draw((x + 0.5) / size, (y + 0.5) / size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def icon(x, y):
    """An olive truck with its cargo box and two wheels on a sand-coloured rounded square."""
    sand, olive, dark, tyre = (222, 196, 140, 255), (86, 104, 52, 255), (52, 64, 30, 255), (30, 30, 30, 255)
    r = 0.18  # corner radius
    cx, cy = min(max(x, r), 1 - r), min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    for wx in (0.3, 0.72):
        d = (x - wx) ** 2 + (y - 0.68) ** 2
        if d < 0.009:
            return (150, 150, 150, 255)
        if d < 0.022:
            return tyre
    if 0.14 < x < 0.62 and 0.3 < y < 0.64:
        return olive  # cargo box
    if 0.62 <= x < 0.86 and 0.42 < y < 0.64:
        return olive if not (0.66 < x < 0.8 and 0.46 < y < 0.54) else (170, 200, 220, 255)  # cab, window
    if 0.14 < x < 0.86 and 0.62 <= y < 0.66:
        return dark
    return sand


def main():
    page = pathlib.Path(sys.argv[1]).resolve()
    page.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(ROOT / "web" / "manifest.webmanifest", page / "manifest.webmanifest")
    scenes = page / "scenes"
    shutil.rmtree(scenes, ignore_errors=True)
    shutil.copytree(ROOT / "scenes", scenes)
    (page / "font").mkdir(exist_ok=True)
    subprocess.run(["pyftsubset", str(FONT), "--text=" + scene_characters(ROOT / "scenes"),
                    "--output-file=" + str(page / "font" / FONT.name), "--no-hinting", "--desubroutinize"],
                   check=True)
    subprocess.run(["pyftsubset", str(ICON_FONT), "--unicodes=" + icon_code_points(),
                    "--output-file=" + str(page / "font" / ICON_FONT.name), "--no-hinting", "--desubroutinize"],
                   check=True)
    # index.html asks for the scene files and the fonts before the program has started.
    early = [urllib.parse.quote(f"scenes/{f.name}") for f in sorted((ROOT / "scenes").glob("*.json"))]
    early += [f"font/{FONT.name}", f"font/{ICON_FONT.name}"]
    html = (ROOT / "web" / "index.html").read_text()
    html = html.replace("/*EARLY*/[]/*EARLY*/", json.dumps(early))
    (page / "index.html").write_text(html)
    for size in (192, 512):
        (page / f"icon-{size}.png").write_bytes(png(size, icon))

    files = sorted(str(p.relative_to(page)) for p in page.rglob("*")
                   if p.is_file() and p.name != "service-worker.js")
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (page / f).read_bytes())
    worker = (ROOT / "web" / "service-worker.js").read_text()
    worker = worker.replace("__CACHE__", "convoy-" + digest.hexdigest()[:16])
    worker = worker.replace("__FILES__", json.dumps(["./"] + files))
    (page / "service-worker.js").write_text(worker)
    print(f"web: page in {page} ({len(files) + 1} files)")


if __name__ == "__main__":
    main()
