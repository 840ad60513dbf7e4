#!/usr/bin/env python3
"""Takes the README's pictures in an offscreen window on Mesa's software rasteriser, as
tools/readme-pictures.json lists them:

  tools/readme-pictures.py [--exe build/release/deepnib] [--out ROOT] [--half] [--only RUN]

Each picture is written to ROOT/<its path> (ROOT is the source tree by default, so docs/ is refreshed);
--half writes them at half the width and height. --only takes the pictures of one run. Exits 1 with the
game's own message when a run fails."""

import argparse
import concurrent.futures
import copy
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import pngfile  # noqa: E402


def record_for(run):
    with open(os.path.join(ROOT, "content", "config", "GameData.json")) as f:
        record = json.load(f)
    record.update(copy.deepcopy(run.get("save", {})))
    if "stock" in run:
        record["MinesAmount"] = [run["stock"]] * len(record["MinesAmount"])
    if "builtAllBut" in run:
        level = record["levels"][0]
        level["BuildingPurchased"] = [i != run["builtAllBut"] for i in range(len(level["BuildingPurchased"]))]
    return record


def pictures_of(run):
    return [line.split(None, 1)[1] for line in run["script"] if line.startswith("screenshot ")]


def take(run, exe, out, half):
    """Plays one run; returns an error message, or None."""
    with tempfile.TemporaryDirectory(prefix="dn_pictures_") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        with open(os.path.join(data, "GameData.txt"), "w") as f:
            json.dump(record_for(run), f, separators=(",", ":"))
        shots = {}
        lines = []
        for line in run["script"]:
            if line.startswith("screenshot "):
                picture = line.split(None, 1)[1]
                shots[picture] = os.path.join(work, "shot%d.png" % len(shots))
                line = "screenshot " + shots[picture]
            lines.append(line)
        script = os.path.join(work, "play.script")
        with open(script, "w") as f:
            f.write("\n".join(lines + ["quit"]) + "\n")
        command = [exe, "--data-dir", data, "--seed", str(run["seed"]), "--script", script]
        if run.get("language"):
            command += ["--language", run["language"]]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen", LIBGL_ALWAYS_SOFTWARE="1")
        done = subprocess.run(command, env=env, capture_output=True, text=True, cwd=ROOT)
        if done.returncode != 0:
            return "%s: the game exited with %d: %s" % (run["name"], done.returncode, done.stderr.strip()[-2000:])
        for picture, shot in shots.items():
            if not os.path.exists(shot):
                return "%s: no screenshot for %s" % (run["name"], picture)
            target = os.path.join(out, picture)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(shot, "rb") as f:
                image = pngfile.read(f.read())
            width, height, channels, rows = image
            if half:
                width, height, rows = pngfile.halve(*image)
            elif channels == 4:
                rows = [bytearray(b for k in range(0, len(r), 4) for b in r[k:k + 3]) for r in rows]
            pngfile.write(target, width, height, rows)
    return None


def load_runs():
    with open(os.path.join(HERE, "readme-pictures.json")) as f:
        return json.load(f)["runs"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "deepnib"))
    parser.add_argument("--out", default=ROOT)
    parser.add_argument("--half", action="store_true")
    parser.add_argument("--only")
    args = parser.parse_args()
    runs = load_runs()
    if args.only:
        runs = [r for r in runs if r["name"] == args.only]
        if not runs:
            sys.exit("readme-pictures: no run named %r in tools/readme-pictures.json" % args.only)
    if not os.access(args.exe, os.X_OK):
        sys.exit("readme-pictures: %s is not an executable (build it first: cmake --build --preset release)" % args.exe)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        errors = [e for e in pool.map(lambda r: take(r, args.exe, args.out, args.half), runs) if e]
    for error in errors:
        print("readme-pictures: " + error, file=sys.stderr)
    if errors:
        sys.exit(1)
    for run in runs:
        for picture in pictures_of(run):
            print(os.path.join(args.out, picture))


if __name__ == "__main__":
    main()
