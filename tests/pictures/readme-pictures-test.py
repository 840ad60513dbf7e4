#!/usr/bin/env python3
"""Retakes the README's pictures at half size with a build of the game (tools/readme-pictures.py) and
fails when one differs from the committed picture, halved the same way, beyond what two machines' software
rasterisers may disagree on: the mean difference of a channel past 1 level of 255, or more than 0.5 % of
the pixels off by more than 48. When it fails, tools/readme-pictures.py retakes the committed ones.

  readme-pictures-test.py SOURCE_ROOT DEEPNIB"""

import os
import shutil
import subprocess
import sys
import tempfile

MEAN_LIMIT = 1.0
FAR = 48
FAR_SHARE = 0.005


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    root, exe = sys.argv[1], sys.argv[2]
    sys.path.insert(0, os.path.join(root, "tools"))
    import pngfile  # noqa: E402
    readme = __import__("importlib").import_module("readme-pictures")

    work = tempfile.mkdtemp(prefix="dn_readme_pictures_")
    try:
        # Mesa's software driver leaks on every context it tears down, past any suppression, which a
        # sanitized build's leak check would report as the game's.
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        taken = subprocess.run([sys.executable, os.path.join(root, "tools", "readme-pictures.py"), "--exe", exe,
                                "--out", work, "--half"], capture_output=True, text=True, env=env)
        if taken.returncode != 0:
            print(taken.stderr, file=sys.stderr)
            sys.exit("readme-pictures-test: the pictures could not be taken")
        faults = []
        checked = 0
        for run in readme.load_runs():
            for picture in readme.pictures_of(run):
                with open(os.path.join(root, picture), "rb") as f:
                    committed = pngfile.halve(*pngfile.read(f.read()))
                with open(os.path.join(work, picture), "rb") as f:
                    width, height, channels, rows = pngfile.read(f.read())
                if (width, height) != committed[:2]:
                    faults.append("%s: %dx%d now, %dx%d committed" % (picture, width, height, *committed[:2]))
                    continue
                total = far = 0
                for new, old in zip(rows, committed[2]):
                    for x in range(0, len(new), 3):
                        d = max(abs(new[x] - old[x]), abs(new[x + 1] - old[x + 1]), abs(new[x + 2] - old[x + 2]))
                        total += abs(new[x] - old[x]) + abs(new[x + 1] - old[x + 1]) + abs(new[x + 2] - old[x + 2])
                        far += d > FAR
                pixels = width * height
                mean = total / (3 * pixels)
                share = far / pixels
                checked += 1
                print("%s: mean difference %.2f, %.2f %% of pixels far off" % (picture, mean, 100 * share))
                if mean > MEAN_LIMIT or share > FAR_SHARE:
                    faults.append("%s differs from the game as it now looks (mean %.2f, %.2f %% far off); run "
                                  "tools/readme-pictures.py and commit the pictures" % (picture, mean, 100 * share))
        if checked == 0 and not faults:
            faults.append("no picture was checked")
        for fault in faults:
            print("readme-pictures-test: " + fault, file=sys.stderr)
        sys.exit(1 if faults else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
