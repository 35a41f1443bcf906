#!/usr/bin/env python3
"""Draws the app's icons (icon-192.png, icon-512.png beside this file): a white school ID card
with a photo and text lines on the primary red, inside the safe circle of a maskable icon.
Plain Python (zlib), supersampled for smooth edges. Run it again after changing the drawing."""

import os
import struct
import zlib

RED = (0xB5, 0x3C, 0x3C)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0xC8, 0xC8, 0xC8)
DARK = (0x33, 0x33, 0x33)
DEEP_RED = (0x8A, 0x2A, 0x2A)
SAMPLES = 3  # per pixel and axis


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def above(shape, y_limit):
    return lambda x, y: y <= y_limit and shape(x, y)


CARD = rounded_rect(0.20, 0.31, 0.80, 0.69, 0.05)
# Shapes in units of the icon's side (0..1), painted in order over the red ground.
SHAPES = [
    (CARD, WHITE),
    (above(CARD, 0.39), DEEP_RED),  # the card's top band
    (circle(0.335, 0.53, 0.075), DARK),  # the holder's photo
    (rounded_rect(0.45, 0.47, 0.72, 0.50, 0.015), DARK),
    (rounded_rect(0.45, 0.535, 0.68, 0.565, 0.015), GREY),
    (rounded_rect(0.45, 0.60, 0.62, 0.63, 0.015), GREY),
]


def colour_at(x, y):
    colour = RED
    for inside, c in SHAPES:
        if inside(x, y):
            colour = c
    return colour


def draw(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    r, g, b = r + c[0], g + c[1], b + c[2]
            row += bytes((r // (n * n), g // (n * n), b // (n * n)))
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (192, 512):
        with open(os.path.join(here, "icon-%d.png" % size), "wb") as f:
            f.write(draw(size))
