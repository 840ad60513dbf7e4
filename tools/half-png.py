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
        width, height, half = pngfile.halve(*pngfile.read(f.read()))
    pngfile.write(sys.argv[2], width, height, half)


if __name__ == "__main__":
    main()
