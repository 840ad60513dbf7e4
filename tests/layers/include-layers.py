#!/usr/bin/env python3
"""Checks every #include between the project's modules against the layers the code is built in.

Bottom up: platform (its core, then its modules), services, game/core, the other game folders, app. A file
may include its own module and anything in a lower layer. Within a layer only the edges listed below are
allowed, and they must not form a loop. Tests, benchmarks and tools may include anything.
The publisher kit's files must not form a loop either: a manager reaches a peer through the narrow sides in
services/KitPorts.h, not through the peer's header. The root and the managers' base are the exception: every
manager reads the root's configuration and its peers' references through them.
Usage: include-layers.py SOURCE_ROOT. Prints each wrong edge with the file and line; exits 1 if any.
"""
import os
import re
import sys

LAYERS = {"platform": 1, "platform/*": 1, "services": 2, "game/core": 3, "game/*": 4, "app": 5}

# Edges allowed between two modules of one layer (the lower-numbered platform core counts as below its
# modules): platform's modules on one another, and the game folders on one another.
SAME_LAYER = {
    ("platform/*", "platform"),
    ("platform/camera", "platform/physics"),
    # The lens follows the window the interface lays out on.
    ("platform/camera", "platform/ui"),
    ("platform/render", "platform/camera"),
    ("platform/render", "platform/ui"),
    # The speakers implement the cues' backend.
    ("platform/sound", "platform/media"),
    # The browser's side of the seams: it implements what those modules declare.
    ("platform/web", "platform/render"),
    ("platform/web", "platform/media"),
    ("platform/web", "platform/net"),
    ("platform/web", "platform/store"),
    ("game/hud", "game/mine"),
    ("game/city", "game/mine"),
    ("game/city", "game/hud"),
}

SCANNED = ("platform", "services", "game", "app")


def module_of(path):
    parts = path.split("/")
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else "platform"
    if parts[0] == "game":
        return "game/" + parts[1]
    return parts[0]


def layer_of(module):
    if module in LAYERS:
        return LAYERS[module]
    return LAYERS.get(module.split("/")[0] + "/*")


def allowed(source, target):
    if source == target:
        return True
    if (source, target) in SAME_LAYER:
        return True
    if source.startswith("platform/") and (("platform/*", target) in SAME_LAYER):
        return True
    a, b = layer_of(source), layer_of(target)
    return a is not None and b is not None and b < a


def has_loop(edges):
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}

    def visit(node):
        state[node] = 1
        for nxt in graph.get(node, ()):
            if state.get(nxt) == 1 or (nxt not in state and visit(nxt)):
                return True
        state[node] = 2
        return False

    return any(node not in state and visit(node) for node in list(graph))


# Reached by every kit manager by design; an include of one of these is not an edge between managers.
KIT_ROOT = {"BVManager", "BaseManager"}


def kit_loops(root):
    """The kit's include edges between types (A depends on B when A.h or A.cpp includes services/B.h): the
    pairs that include each other, and whether the edges hold a loop of any length."""
    edges = set()
    folder = os.path.join(root, "services")
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                m = re.match(r'\s*#\s*include\s+"services/(\w+)\.h"', line)
                if m and m.group(1) != stem and m.group(1) not in KIT_ROOT:
                    edges.add((stem, m.group(1)))
    pairs = sorted((a, b) for a, b in edges if a < b and (b, a) in edges)
    return pairs, has_loop(edges)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    if has_loop([e for e in SAME_LAYER if "*" not in e[0]]):
        print("include-layers: the allowed same-layer edges form a loop")
        return 1
    wrong = []
    for top in SCANNED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                source = module_of(path)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                        if not m or m.group(1).split("/")[0] not in SCANNED:
                            continue
                        target = module_of(m.group(1))
                        if not allowed(source, target):
                            wrong.append(f"{path}:{number}: {source} may not include {target} ({m.group(1)})")
    pairs, looped = kit_loops(root)
    for a, b in pairs:
        wrong.append(f"services: {a} and {b} include each other's headers; reach the peer through services/KitPorts.h")
    if looped and not pairs:
        wrong.append("services: the managers' headers include one another in a loop; reach peers through services/KitPorts.h")
    for w in wrong:
        print(w)
    if wrong:
        print(f"include-layers: {len(wrong)} include(s) run against the layers; see tests/layers/include-layers.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
