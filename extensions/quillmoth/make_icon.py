#!/usr/bin/env python3
"""Draws extensions/quillmoth/Icon.png: a clipboard with a moth resting on its sheet.

The host wants 32x32, 8-bit RGB without alpha (colour type 2); the background colour
doubles as the editor's transparent colour, so it must not appear inside the picture.
The PNG itself is written by tools/icon_png.py.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from icon_png import SIZE, blank, fill, write_icon  # noqa: E402

BOARD = (150, 98, 52)
BOARD_EDGE = (96, 60, 28)
PAPER = (250, 248, 238)
LINE = (170, 180, 200)
CLIP = (176, 182, 190)
CLIP_EDGE = (90, 96, 104)
WING = (214, 170, 96)
WING_EDGE = (120, 84, 40)
WING_SPOT = (250, 232, 190)
BODY = (70, 48, 30)


def draw():
    px = blank()

    def rect(x0, y0, x1, y1, colour):
        fill(px, x0, y0, x1, y1, colour)

    # Board with a darker rim, then the sheet of paper with ruled lines.
    rect(4, 3, 27, 30, BOARD_EDGE)
    rect(5, 4, 26, 29, BOARD)
    rect(7, 7, 24, 27, PAPER)
    for y in (11, 14, 17, 20, 23):
        rect(9, y, 22, y, LINE)

    # The clip at the top.
    rect(11, 1, 20, 6, CLIP_EDGE)
    rect(12, 2, 19, 5, CLIP)
    rect(14, 2, 17, 2, CLIP_EDGE)

    # The moth: four rounded wings around a slim body, two antennae.
    cx, cy = 16, 18
    wings = [(-4.0, -2.5, 4.2, 3.2), (4.0, -2.5, 4.2, 3.2),
             (-3.0, 3.0, 3.0, 2.4), (3.0, 3.0, 3.0, 2.4)]
    for y in range(SIZE):
        for x in range(SIZE):
            for dx, dy, rx, ry in wings:
                d = ((x - cx - dx) / rx) ** 2 + ((y - cy - dy) / ry) ** 2
                if d <= 1.0:
                    px[y][x] = WING_EDGE if d > 0.6 else WING
    for dx, dy in ((-4, -3), (4, -3)):
        px[cy + dy][cx + dx] = WING_SPOT
        px[cy + dy][cx + dx - int(math.copysign(1, dx))] = WING_SPOT
    rect(cx - 1, cy - 4, cx, cy + 5, BODY)
    for i in range(1, 4):
        px[cy - 4 - i][cx - 1 - i] = BODY
        px[cy - 4 - i][cx + i] = BODY
    return px



if __name__ == "__main__":
    write_icon(draw(), "extensions/quillmoth/Icon.png")
