#!/usr/bin/env python3
"""Draws extensions/counter/Icon.png: a tally counter showing 12 on a seven-segment display.

Same rules as tools/make_icon.py: 32x32, 8-bit RGB without alpha, the background colour
(the editor's transparent colour) used nowhere inside the picture; the PNG is written with
the standard library alone.
"""
import struct
import sys
import zlib

SIZE = 32
BACKGROUND = (255, 0, 255)
CASE = (70, 110, 170)
CASE_EDGE = (30, 52, 90)
SCREEN = (24, 30, 26)
SEGMENT = (90, 230, 120)
BUTTON = (220, 226, 232)

# Segments a-g of each digit as rectangles in a 5x9 cell (x0, y0, x1, y1).
SEGMENTS = {
    "a": (1, 0, 3, 0), "b": (4, 1, 4, 3), "c": (4, 5, 4, 7), "d": (1, 8, 3, 8),
    "e": (0, 5, 0, 7), "f": (0, 1, 0, 3), "g": (1, 4, 3, 4),
}
DIGITS = {"1": "bc", "2": "abged"}


def draw():
    px = [[BACKGROUND] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    # The case with its push button on top, then the display.
    rect(13, 1, 18, 4, CASE_EDGE)
    rect(14, 2, 17, 4, BUTTON)
    rect(3, 5, 28, 29, CASE_EDGE)
    rect(4, 6, 27, 28, CASE)
    rect(6, 10, 25, 24, SCREEN)
    for left, digit in ((9, "1"), (17, "2")):
        for name in DIGITS[digit]:
            x0, y0, x1, y1 = SEGMENTS[name]
            rect(left + x0, 13 + y0, left + x1, 13 + y1, SEGMENT)
    return px


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "extensions/counter/Icon.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
