#!/usr/bin/env python3
"""Draws the flag pictures of the bundled language files.

Writes Italiano.bmp, Deutsch.bmp, Français.bmp, Español.bmp, English.bmp and DefaultFlag.bmp:
48 by 48 pixels, 24-bit uncompressed Windows bitmaps (BITMAPINFOHEADER, rows bottom-up), the size that
the language page of the Software Options dialog shows. Each flag is a 48 by 32 picture with a thin grey
edge, centred on the dialog's background colour; DefaultFlag.bmp, shown for a language without a
picture of its own, is a plain globe.

Standard library only, and deterministic: running it again gives the same bytes.

Usage: python3 scripts/draw-flags.py [OUTPUT_FOLDER]   (default: data/languages beside this script)
"""

import math
import struct
import sys
from pathlib import Path

SIZE = 48
SAMPLES = 4  # samples per pixel along each axis, for smooth diagonals and circles

BACKGROUND = (0xF8, 0xF7, 0xED)  # the windows' background colour
EDGE = (0x90, 0x90, 0x90)
WHITE = (0xFF, 0xFF, 0xFF)

# The flag rectangle inside the picture: 3:2, centred vertically.
FLAG_LEFT, FLAG_TOP, FLAG_W, FLAG_H = 0, 8, 48, 32


def vertical_tricolour(left, middle, right):
    def colour(x, y):
        third = FLAG_W / 3
        return left if x < third else middle if x < 2 * third else right
    return colour


def horizontal_bands(bands):
    """bands: list of (relative height, colour) from top to bottom."""
    total = sum(h for h, _ in bands)

    def colour(x, y):
        edge = 0.0
        for height, c in bands:
            edge += height * FLAG_H / total
            if y < edge:
                return c
        return bands[-1][1]
    return colour


def union_flag(x, y):
    """A simplified Union Flag drawn into the 3:2 rectangle, with the counterchanged red saltire."""
    blue, red = (0x01, 0x21, 0x69), (0xC8, 0x10, 0x2E)
    unit = FLAG_H / 30  # the flag's own measures are given for a height of 30
    w, h = FLAG_W, FLAG_H
    cx, cy = w / 2, h / 2
    # St George's cross: white 10 wide with red 6 wide inside it.
    if abs(x - cx) < 3 * unit or abs(y - cy) < 3 * unit:
        return red
    if abs(x - cx) < 5 * unit or abs(y - cy) < 5 * unit:
        return WHITE
    length = math.hypot(w, h)
    # Signed distances to the two diagonals, positive on the upper side of each.
    d1 = (x * h - y * w) / length            # top-left corner to bottom-right corner
    d2 = -(h * x + w * y - w * h) / length   # bottom-left corner to top-right corner
    left = x < cx
    # Each diagonal band is 6 wide; the red 2 lies on one side of its centre line, turning about the middle.
    if abs(d1) < 3 * unit:
        red_side = -1 if left else 1
        return red if 0 <= red_side * d1 < 2 * unit else WHITE
    if abs(d2) < 3 * unit:
        red_side = -1 if left else 1
        return red if 0 <= red_side * d2 < 2 * unit else WHITE
    return blue


FLAGS = {
    "Italiano": vertical_tricolour((0x00, 0x92, 0x46), WHITE, (0xCE, 0x2B, 0x37)),
    "Deutsch": horizontal_bands([(1, (0x00, 0x00, 0x00)), (1, (0xDD, 0x00, 0x00)), (1, (0xFF, 0xCE, 0x00))]),
    "Français": vertical_tricolour((0x00, 0x55, 0xA4), WHITE, (0xEF, 0x41, 0x35)),
    "Español": horizontal_bands([(1, (0xAA, 0x15, 0x1B)), (2, (0xF1, 0xBF, 0x00)), (1, (0xAA, 0x15, 0x1B))]),
    "English": union_flag,
}


def flag_picture(flag):
    """The colour at a point of the 48 x 48 picture, for a flag drawn in its rectangle."""
    def colour(px, py):
        x, y = px - FLAG_LEFT, py - FLAG_TOP
        if 0 <= x < FLAG_W and 0 <= y < FLAG_H:
            return flag(x, y)
        return BACKGROUND
    return colour


def globe(px, py):
    """A neutral globe: a blue disc with white parallels and meridians and a dark rim."""
    ocean, rim = (0x2F, 0x6D, 0xB5), (0x1B, 0x3F, 0x6B)
    cx = cy = SIZE / 2
    radius = 21.0
    x, y = px - cx, py - cy
    r = math.hypot(x, y)
    if r > radius + 0.8:
        return BACKGROUND
    if r > radius - 0.8:
        return rim
    line = 0.65
    # Parallels: the equator and one latitude each side, seen straight on.
    for latitude in (0, 40, -40):
        if abs(y - radius * math.sin(math.radians(latitude))) < line:
            return WHITE
    # Meridians: the central one and the ellipse of longitude 55 degrees.
    half = math.sqrt(max(0.0, radius * radius - y * y))
    for longitude in (0, 55):
        if abs(abs(x) - half * math.sin(math.radians(longitude))) < line:
            return WHITE
    return ocean


def flag_edge(ix, iy):
    """The thin grey edge around the flag rectangle: its colour for a pixel on it, else None."""
    inside_x = FLAG_LEFT <= ix < FLAG_LEFT + FLAG_W
    inside_y = FLAG_TOP <= iy < FLAG_TOP + FLAG_H
    on_edge = inside_x and inside_y and (
        ix in (FLAG_LEFT, FLAG_LEFT + FLAG_W - 1) or iy in (FLAG_TOP, FLAG_TOP + FLAG_H - 1))
    return EDGE if on_edge else None


def render(colour_at, edge=None):
    """Rows of (r, g, b) from top to bottom, each pixel the mean of SAMPLES x SAMPLES samples."""
    rows = []
    for iy in range(SIZE):
        row = []
        for ix in range(SIZE):
            fixed = edge(ix, iy) if edge else None
            if fixed:
                row.append(fixed)
                continue
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(ix + (sx + 0.5) / SAMPLES, iy + (sy + 0.5) / SAMPLES)
                    for k in range(3):
                        acc[k] += c[k]
            n = SAMPLES * SAMPLES
            row.append(tuple((v + n // 2) // n for v in acc))
        rows.append(row)
    return rows


def bmp_bytes(rows):
    """A 24-bit BI_RGB bitmap with a BITMAPINFOHEADER; rows are stored bottom-up as B, G, R."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "languages"
    out.mkdir(parents=True, exist_ok=True)
    for name, flag in FLAGS.items():
        (out / f"{name}.bmp").write_bytes(bmp_bytes(render(flag_picture(flag), flag_edge)))
    (out / "DefaultFlag.bmp").write_bytes(bmp_bytes(render(globe)))
    for name in list(FLAGS) + ["DefaultFlag"]:
        print(out / f"{name}.bmp")


if __name__ == "__main__":
    main()
