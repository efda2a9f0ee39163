"""Writes an extension's icon as the host wants it: 32x32, 8-bit RGB without alpha
(colour type 2), with the standard library alone (zlib). An extension's make_icon.py draws
the pixels and calls write_icon.
"""
import struct
import sys
import zlib

SIZE = 32
# The editor's transparent colour: every icon's background, used nowhere inside a picture.
BACKGROUND = (255, 0, 255)


def blank():
    """A SIZE x SIZE picture of the background colour, as rows of RGB triples."""
    return [[BACKGROUND] * SIZE for _ in range(SIZE)]


def fill(pixels, x0, y0, x1, y1, colour):
    """Paints the rectangle from (x0, y0) to (x1, y1), both corners included."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_icon(pixels, default_out):
    """Writes the pixels to the path given on the command line, else to default_out."""
    out = sys.argv[1] if len(sys.argv) > 1 else default_out
    with open(out, "wb") as f:
        f.write(png(pixels))
