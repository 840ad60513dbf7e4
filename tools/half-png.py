#!/usr/bin/env python3
"""Writes a PNG at half the width and height of another (each pixel the mean of four), for galleries that
need not be full size:  half-png.py IN.png OUT.png"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402


def main():
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__.strip())
        return
    with open(sys.argv[1], "rb") as f:
        width, height, channels, rows = pngfile.read(f.read())
    half = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        line = bytearray()
        for x in range(0, width - 1, 2):
            for c in range(3):
                i, j = x * channels + c, (x + 1) * channels + c
                line.append((a[i] + a[j] + b[i] + b[j] + 2) // 4)
        half.append(line)
    pngfile.write(sys.argv[2], width // 2, height // 2, half)


if __name__ == "__main__":
    main()
