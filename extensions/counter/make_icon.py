#!/usr/bin/env python3
"""Draws extensions/counter/Icon.png: a tally counter showing 12 on a seven-segment display.

Same rules as Quillmoth's make_icon.py: 32x32, 8-bit RGB without alpha, the background colour
(the editor's transparent colour) used nowhere inside the picture; the PNG is written with
the standard library alone.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from icon_png import blank, fill, write_icon  # noqa: E402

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
    px = blank()

    def rect(x0, y0, x1, y1, colour):
        fill(px, x0, y0, x1, y1, colour)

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



if __name__ == "__main__":
    write_icon(draw(), "extensions/counter/Icon.png")
