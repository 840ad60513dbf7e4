#!/usr/bin/env python3
"""Draws the game's icon: a pen digging down through layers of earth, on a rounded square.

Writes content/icons/deepnib-64.png, -128.png and -256.png for the desktop, and app/web/icons/deepnib-192.png,
-512.png and -maskable-512.png for the web page's manifest (the maskable one full-bleed, the picture inside
the middle 80 % that every mask keeps), with nothing but the standard library (PNG via zlib), supersampled
4x4 for smooth edges. Run it again after changing the colours or shapes below.
"""
import math
import sys
import os
import struct
import zlib

# What a designer tunes: the layers from the top, the pen's colours, the corner radius.
LAYERS = [(0.00, (122, 196, 92)), (0.30, (196, 134, 72)), (0.52, (222, 186, 110)), (0.72, (150, 104, 70)),
          (0.88, (84, 70, 78))]
SKY = (120, 190, 235)
BARREL = (250, 196, 54)
BARREL_SHADE = (214, 150, 30)
BAND = (196, 202, 212)
TIP = (60, 56, 64)
CORNER = 0.22
SIZES = [64, 128, 256]
WEB_SIZES = [192, 512]
MASKABLE_BACKGROUND = (27, 20, 16)  # the page's theme colour
MASKABLE_SAFE = 0.8
SAMPLES = 4


def inside_rounded_square(x, y):
    r = CORNER
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def layer_colour(y):
    colour = SKY
    for top, c in LAYERS:
        if y >= top + 0.08:
            colour = c
    return colour


def pen_colour(x, y):
    """The pen leans a little, tip down in the shaft it has dug; None where the pen is not."""
    angle = math.radians(-18)
    # Into the pen's own frame: u across the barrel, v along it (0 at the cap, 1 at the tip).
    dx, dy = x - 0.5, y - 0.14
    u = dx * math.cos(angle) + dy * math.sin(angle)
    v = (-dx * math.sin(angle) + dy * math.cos(angle)) / 0.62
    half = 0.11
    if 0.0 <= v <= 0.74 and abs(u) <= half:
        if 0.58 <= v <= 0.66:
            return BAND
        return BARREL_SHADE if u > half * 0.35 else BARREL
    if 0.74 < v <= 1.0:
        width = half * (1.0 - (v - 0.74) / 0.26)
        if abs(u) <= width:
            return TIP if v > 0.9 else (236, 206, 160)
    return None


def shade(x, y):
    if not inside_rounded_square(x, y):
        return None
    pen = pen_colour(x, y)
    if pen:
        return pen
    # The shaft the pen has dug: darker earth behind it.
    colour = layer_colour(y)
    if abs(x - 0.5 - (y - 0.14) * 0.32) < 0.12 and y > 0.3:
        colour = tuple(int(c * 0.55) for c in colour)
    return colour


def maskable_shade(x, y):
    """The icon in the middle of a full-bleed square, so any mask shape leaves it whole."""
    inset = (1 - MASKABLE_SAFE) / 2
    c = shade((x - inset) / MASKABLE_SAFE, (y - inset) / MASKABLE_SAFE)
    return c or MASKABLE_BACKGROUND


def render(size, shade=shade):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = SAMPLES * SAMPLES
            row += bytes([r // a if a else 0, g // a if a else 0, b // a if a else 0, 255 * a // n])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(
        b"IEND", b"")


def main():
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__.strip())
        return
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, f"deepnib-{size}.png"), "wb") as f:
            f.write(png(size, render(size)))
    web = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "web", "icons")
    os.makedirs(web, exist_ok=True)
    for size in WEB_SIZES:
        with open(os.path.join(web, f"deepnib-{size}.png"), "wb") as f:
            f.write(png(size, render(size)))
    with open(os.path.join(web, "deepnib-maskable-512.png"), "wb") as f:
        f.write(png(512, render(512, maskable_shade)))


if __name__ == "__main__":
    main()
