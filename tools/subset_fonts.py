#!/usr/bin/python3
"""Cuts the Japanese, Korean and Simplified Chinese faces the game draws with out of Debian's Noto Sans CJK
(fonts-noto-cjk), keeping only the characters that language's string table uses, so the page stays small.
Writes OUT/Deepnib-<code>.otf and OUT/Deepnib-<code>-Bold.otf for each, with fontTools' subsetter
(python3-fonttools).

usage: tools/subset_fonts.py CONTENT_DIR OUT_DIR [--fonts DIR]"""

import argparse
import json
import os
import sys

# Each language's face inside the collection: its glyph shapes follow that language's conventions.
FACES = {"ja": 0, "ko": 1, "zh-Hans": 2}
# Always kept: digits and signs the game puts beside translated words.
ALWAYS = "0123456789$.,:;!?%+-x×→▶ ()[]'\"“”「」・、。！？：（）"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("content")
    parser.add_argument("out")
    parser.add_argument("--fonts", default="/usr/share/fonts/opentype/noto")
    args = parser.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("subset_fonts.py: fontTools is missing; install Debian's python3-fonttools")
    os.makedirs(args.out, exist_ok=True)
    for code, number in FACES.items():
        table = os.path.join(args.content, "i18n", code + ".json")
        with open(table, encoding="utf-8") as f:
            text = "".join(json.load(f).values()) + ALWAYS
        for weight, suffix in (("Regular", ""), ("Bold", "-Bold")):
            source = os.path.join(args.fonts, "NotoSansCJK-%s.ttc" % weight)
            if not os.path.isfile(source):
                sys.exit("subset_fonts.py: %s is missing; install Debian's fonts-noto-cjk" % source)
            # The source's own timestamp, not the time of the build: two builds give the same bytes.
            font = TTFont(source, fontNumber=number, lazy=True, recalcTimestamp=False)
            options = subset.Options()
            options.layout_features = ["kern", "palt", "vert", "locl"]
            options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
            options.notdef_outline = True
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(font)
            font.save(os.path.join(args.out, "Deepnib-%s%s.otf" % (code, suffix)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
