#!/usr/bin/env python3
"""Build figures of two commits, measured in one run on this machine: the clean build time of the game binary
and of everything, the headers a translation unit parses, and how many units a change to a header rebuilds.

Usage: tools/build-figures.py BEFORE AFTER [--jobs 8] [--runs 2]
Each commit is checked out into a temporary worktree and configured as the release build; the builds of the
two alternate, so both meet the same load. Header counts come from the compiler's dependency lists
(ninja -t deps), so they include the system's headers.
"""
import argparse
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HEADERS = ["platform/World.h", "platform/Component.h", "platform/KeyValueBackend.h"]


def run(cmd, cwd=None):
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def clean_build(tree, build, jobs, target=None):
    run(["ninja", "-t", "clean"], cwd=build)
    start = time.monotonic()
    run(["ninja", f"-j{jobs}"] + ([target] if target else []), cwd=build)
    return time.monotonic() - start


def deps_of(build):
    out = subprocess.run(["ninja", "-t", "deps"], cwd=build, check=True, capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.startswith(" "):
            m = re.match(r"(\S+): #deps", line)
            current = m.group(1) if m and m.group(1).endswith(".o") else None
            if current:
                deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps


def figures(deps):
    game = {o: d for o, d in deps.items() if not re.match(r"(tests|bench|tools)/", o)}
    own = lambda d: [h for h in d if not h.startswith("/usr/")]
    out = {
        "units": len(deps),
        "median headers (every unit)": statistics.median(len(d) - 1 for d in deps.values()),
        "median headers (game and engine units)": statistics.median(len(d) - 1 for d in game.values()),
        "median project headers (game and engine units)": statistics.median(len(own(d)) - 1 for d in game.values()),
    }
    for h in HEADERS:
        every = sum(1 for d in deps.values() if any(x.endswith(h) for x in d))
        ours = sum(1 for d in game.values() if any(x.endswith(h) for x in d))
        out[f"units a change to {h} rebuilds (game and engine)"] = f"{every} ({ours})"
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--runs", type=int, default=2)
    args = parser.parse_args()
    source = Path(__file__).resolve().parent.parent
    with tempfile.TemporaryDirectory(prefix="build_figures_") as tmp:
        trees = {}
        for name, ref in (("before", args.before), ("after", args.after)):
            tree = Path(tmp) / name
            run(["git", "worktree", "add", "--detach", str(tree), ref], cwd=source)
            build = tree / "build" / "figures"
            run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
            trees[name] = (tree, build)
        try:
            times = {name: {"deepnib": [], "everything": []} for name in trees}
            for _ in range(args.runs):
                for name, (tree, build) in trees.items():
                    times[name]["deepnib"].append(clean_build(tree, build, args.jobs, "deepnib"))
                    times[name]["everything"].append(clean_build(tree, build, args.jobs))
            results = {name: figures(deps_of(build)) for name, (tree, build) in trees.items()}
            for what in ("deepnib", "everything"):
                b, a = min(times["before"][what]), min(times["after"][what])
                print(f"clean build of {what}, -j{args.jobs}, best of {args.runs}: {b:.1f} s -> {a:.1f} s "
                      f"({a / b:.2f}x)")
            for key in results["before"]:
                print(f"{key}: {results['before'][key]} -> {results['after'][key]}")
        finally:
            for tree, _ in trees.values():
                subprocess.run(["git", "worktree", "remove", "--force", str(tree)], cwd=source,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
