#!/usr/bin/env python3
"""Draws the program's icon: packaging/icons/ordalis.svg and ordalis-<N>.png for N in 16, 32, 48, 64,
128 and 256.

The picture is a converter between two buses: a rounded dark-blue square, on the left a white
column of three Modbus stations joined by a line, on the right an antenna with two radio arcs, and
between them an arrow. The SVG and the PNGs come from the same shapes, so they always agree.

Standard library only, and deterministic: running it again gives the same bytes.

Usage: python3 scripts/draw-icon.py [OUTPUT_FOLDER]   (default: packaging/icons beside this script)
"""

import math
import struct
import sys
import zlib
from pathlib import Path

# The shapes on a 256 by 256 canvas: (kind, parameters, colour).
BLUE = (0x1F, 0x4E, 0x8C)
WHITE = (0xFF, 0xFF, 0xFF)
AMBER = (0xF2, 0xA9, 0x00)

SHAPES = [
    ("rrect", (8, 8, 240, 240, 44), BLUE),
    # Modbus stations and their bus line.
    ("rect", (66, 60, 8, 136), WHITE),
    ("rrect", (40, 52, 60, 28, 6), WHITE),
    ("rrect", (40, 114, 60, 28, 6), WHITE),
    ("rrect", (40, 176, 60, 28, 6), WHITE),
    # The arrow from the bus to the radio.
    ("rect", (112, 122, 34, 12), AMBER),
    ("poly", ((144, 106), (170, 128), (144, 150)), AMBER),
    # The antenna and its arcs.
    ("rect", (194, 120, 8, 84), WHITE),
    ("circle", (198, 112, 11), WHITE),
    ("arc", (198, 112, 26, 6), WHITE),
    ("arc", (198, 112, 44, 6), WHITE),
]


def inside(kind, p, x, y):
    if kind == "rect":
        left, top, w, h = p
        return left <= x < left + w and top <= y < top + h
    if kind == "rrect":
        left, top, w, h, r = p
        if not (left <= x < left + w and top <= y < top + h):
            return False
        cx = min(max(x, left + r), left + w - r)
        cy = min(max(y, top + r), top + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = p
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "arc":
        # The upper part of a ring, from 40 to 140 degrees.
        cx, cy, r, width = p
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx))
        return 40 <= angle <= 140
    if kind == "poly":
        inside_poly = False
        pts = p
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside_poly = not inside_poly
            j = i
        return inside_poly
    raise ValueError(kind)


def render(size):
    samples = 4 if size <= 64 else 2
    scale = 256 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied colour and alpha
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for kind, p, c in SHAPES:
                        if inside(kind, p, x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = samples * samples
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = [round(acc[k] / acc[3]) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    def hexc(c):
        return "#%02x%02x%02x" % c

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, p, c in SHAPES:
        if kind == "rect":
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (*p, hexc(c)))
        elif kind == "rrect":
            x, y, w, h, r = p
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, r, hexc(c)))
        elif kind == "circle":
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (*p, hexc(c)))
        elif kind == "arc":
            cx, cy, r, width = p
            a0, a1 = math.radians(40), math.radians(140)
            x0, y0 = cx + r * math.cos(a0), cy - r * math.sin(a0)
            x1, y1 = cx + r * math.cos(a1), cy - r * math.sin(a1)
            out.append('  <path d="M %.2f %.2f A %g %g 0 0 0 %.2f %.2f" fill="none" stroke="%s" stroke-width="%g"/>'
                       % (x0, y0, r, r, x1, y1, hexc(c), width))
        elif kind == "poly":
            out.append('  <polygon points="%s" fill="%s"/>' % (" ".join("%g,%g" % q for q in p), hexc(c)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "packaging" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "ordalis.svg").write_text(svg(), encoding="utf-8")
    for size in (16, 32, 48, 64, 128, 256):
        (folder / ("ordalis-%d.png" % size)).write_bytes(png(size, render(size)))


if __name__ == "__main__":
    main()
