#!/usr/bin/env python3
"""Writes the three cities: the city templates (streets, houses, props, the car, the mine area, the new zone
and the tutorial arrows), the city scenes with one root object per building site, and the small templates
the city makes at run time ("Money", "PieceFlow" and the flying pieces). The output is committed; run this
again after changing a value below:

    python3 tools/gen_city.py [content dir]

Everything a designer tunes for the city lives in the tables at the top. The car drives in x [-125, 113] and
z [4, 70] (z up to 102 once the new zone is paid), so every site, the mine area and the zone lie inside that.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from gen_mine import CITIES, MATERIALS, mound, rgba, shade, r3  # noqa: E402

# --- layout --------------------------------------------------------------------------------------------
ROAD_HALF = 4.0          # the avenue runs along z at x = 0
WALK = 2.5               # pavement width beside a street
CROSS_Z = 36.0           # the cross street
ZONE_Z = 68.0            # the new zone's gate across the avenue
CAR_START = (0.0, 0.0, 17.0)
CAR_SPEED = 18
# Sites in the order of their BuildingEnum: (side, x of the house centre, z of the house centre, pad on the
# cross street). Right is +x. The pad (the site's trigger) lies on the street in front of the house.
SITES = [
    ("R", 12, 11, False), ("L", -12, 11, False), ("R", 12, 24, False), ("L", -12, 24, False),
    ("R", 12, 49, False), ("L", -12, 49, False), ("R", 26, 45, True), ("R", 12, 61, False),
    ("L", -12, 61, False),
    # behind the new zone's gate
    ("R", 12, 80, False), ("L", -12, 80, False), ("R", 12, 94, False), ("L", -12, 94, False),
]
ZONE_FIRST = 9           # sites from this index on appear when the zone is paid
BOXES = [2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4]  # per site; the saved record has this shape

# --- what each site asks for ---------------------------------------------------------------------------
# The material kinds each site's boxes ask for, in box order, as the mine gives them: the first sites take the
# top layers a new player digs in the first minutes, the last ones the deep kinds. The last city asks for its
# own mix, gems from the middle sites on. A finite layer's stock (about PER_BLOCK pieces a block of it,
# tools/gen_mine.py) is shared evenly among the boxes that ask for it, leaving SPARE of it over, so pieces
# broken past a site's need or lost to a crash never make a site impossible; a deep kind is asked for by
# DEEP[site] x DEEP_CITY[city], which the deep layers of every mine hold with room to spare, so no city
# sends a player far into the endless mine.
FIRST_CITIES_KINDS = [[0, 1], [0, 1], [0, 2], [0, 1, 2], [3, 4, 2], [3, 5, 6], [4, 6, 7], [5, 7, 8], [8, 9, 10, 11],
                      [9, 11, 12, 13], [10, 12, 14, 15], [12, 13, 14, 15], [12, 13, 14, 15]]
SITE_KINDS = {
    1: FIRST_CITIES_KINDS,
    2: FIRST_CITIES_KINDS,
    3: [[0, 2], [1, 3], [2, 4], [3, 5, 6], [4, 6, 7], [5, 7, 9], [6, 8, 10], [7, 9, 11], [8, 10, 11, 12],
        [9, 11, 13, 14], [10, 12, 14, 15], [11, 13, 14, 15], [12, 13, 14, 15]],
}
PER_BLOCK = 25
SPARE = 0.25
FIRST_DEEP = 12  # kinds from here on are asked for by DEEP, not by their layer's stock
DEEP = {8: 80, 9: 120, 10: 150, 11: 200, 12: 250}
DEEP_CITY = {1: 0.22, 2: 0.22, 3: 0.25}

# --- looks ---------------------------------------------------------------------------------------------
GRASS = {1: (0.47, 0.72, 0.36), 2: (0.58, 0.70, 0.42), 3: (0.66, 0.62, 0.48)}
ROAD = (0.27, 0.28, 0.31)
WALK_COLOUR = (0.80, 0.79, 0.76)
WALLS = [(0.96, 0.88, 0.74), (0.93, 0.72, 0.60), (0.78, 0.86, 0.93), (0.95, 0.95, 0.92), (0.86, 0.80, 0.93),
         (0.98, 0.82, 0.55), (0.74, 0.88, 0.76)]
ROOFS = [(0.78, 0.28, 0.22), (0.35, 0.40, 0.55), (0.55, 0.35, 0.25), (0.30, 0.55, 0.40), (0.62, 0.30, 0.45)]
GLASS = (0.55, 0.78, 0.95)
DOOR = (0.45, 0.28, 0.16)
SHADOW = [0.05, 0.08, 0.05, 0.28]

NO = [0, 0, 0]


def mesh(name, pos, scale, colour, shape="Cube", rot=None, active=True, outline=False, extra=None, children=None):
    o = {"name": name, "position": [r3(v) for v in pos], "scale": [r3(v) for v in scale],
         "components": [{"type": "MeshRenderer", "mesh": shape, "color": colour if len(colour) == 4 else rgba(colour)}]}
    if outline:
        o["components"][0]["outline"] = True
    if rot:
        o["rotation"] = rot
    if not active:
        o["active"] = False
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    return o


TILE = 16.0  # the longest side of one ground slab


def flat(name, x, top, z, w, d, colour, thickness=0.02):
    """A ground-level slab (ground, road, pavement, marking) whose top lies at `top`: thin cubes, which the
    renderer lights once per corner rather than per pixel as it must a plane. Long slabs are cut into tiles,
    so the fog, also worked out at the corners, stays true across them. One object, or a parent of tiles."""
    nx, nz = max(1, math.ceil(w / TILE - 1e-9)), max(1, math.ceil(d / TILE - 1e-9))
    if nx == 1 and nz == 1:
        return mesh(name, (x, top - thickness / 2, z), (w, thickness, d), colour)
    tw, td = w / nx, d / nz
    tiles = [mesh("%s%02d" % (name, i * nz + j), (-w / 2 + tw * (i + 0.5), top - thickness / 2, -d / 2 + td * (j + 0.5)),
                  (tw, thickness, td), colour) for i in range(nx) for j in range(nz)]
    return {"name": name, "position": [r3(x), 0, r3(z)], "children": tiles}


def shadow(name, x, z, w, d):
    return mesh(name, (x, 0.03, z), (w, 1, d), SHADOW, "Plane")


# --- streets -------------------------------------------------------------------------------------------
def streets(n):
    kids = [flat("Ground", -6, 0, 57, 250, 108, GRASS[n])]
    kids.append(flat("Avenue", 0, 0.02, 54.5, 2 * ROAD_HALF, 103, ROAD))
    kids.append(flat("CrossStreet", 0, 0.021, CROSS_Z, 130, 7, ROAD))
    for side in (-1, 1):
        for (z0, z1) in ((3, CROSS_Z - 3.5), (CROSS_Z + 3.5, 106)):
            kids.append(flat("Walk%s%d" % ("L" if side < 0 else "R", int(z0)), side * (ROAD_HALF + WALK / 2), 0.12,
                             (z0 + z1) / 2, WALK, z1 - z0, WALK_COLOUR, 0.12))
        x0, x1 = ROAD_HALF, 65
        for zs in (-1, 1):
            kids.append(flat("CrossWalk%s%s" % ("L" if side < 0 else "R", "S" if zs < 0 else "N"), side * (x0 + x1) / 2,
                             0.12, CROSS_Z + zs * (3.5 + WALK / 2), x1 - x0, WALK, WALK_COLOUR, 0.12))
    z = 6.0
    i = 0
    while z < 104:
        if abs(z - CROSS_Z) > 4:
            kids.append(flat("Dash%02d" % i, 0, 0.04, z, 0.3, 2.0, (0.96, 0.96, 0.9)))
            i += 1
        z += 4.5
    for k, x in enumerate(range(-60, 64, 5)):
        if abs(x) > 5:
            kids.append(flat("CrossDash%02d" % k, x, 0.04, CROSS_Z, 2.0, 0.3, (0.96, 0.96, 0.9)))
    for k in range(6):  # zebra crossing at the avenue's junction
        kids.append(flat("Zebra%d" % k, -2.5 + k, 0.045, CROSS_Z - 4.6, 0.5, 1.6, (0.97, 0.97, 0.97)))
    return {"name": "Streets", "children": kids}


# --- houses --------------------------------------------------------------------------------------------
def house_pieces(rng, w, d, floors, wall, roof, facing):
    """The pieces of a first-city house, bottom up, in the order they switch on. The house's front faces the
    street (facing = -1: towards -x, +1: towards +x)."""
    pieces = []
    fh = 2.2
    pieces.append(mesh("Foundation", (0, 0.15, 0), (w + 0.4, 0.3, d + 0.4), (0.62, 0.60, 0.58)))
    for f in range(floors):
        y0 = 0.3 + f * fh
        t = 0.35
        pieces.append(mesh("Back%d" % f, (-facing * (w / 2 - t / 2), y0 + fh / 2, 0), (t, fh, d), wall))
        pieces.append(mesh("SideA%d" % f, (0, y0 + fh / 2, -(d / 2 - t / 2)), (w, fh, t), wall))
        pieces.append(mesh("SideB%d" % f, (0, y0 + fh / 2, d / 2 - t / 2), (w, fh, t), wall))
        pieces.append(mesh("Front%d" % f, (facing * (w / 2 - t / 2), y0 + fh / 2, 0), (t, fh, d), shade(wall, 0.97)))
        fx = facing * (w / 2 + 0.02)
        if f == 0:
            pieces.append(mesh("Door", (fx, y0 + 0.9, 0), (0.12, 1.8, 1.1), DOOR))
            for k, wz in enumerate((-d / 3.2, d / 3.2)):
                pieces.append(mesh("Window0%d" % k, (fx, y0 + 1.25, wz), (0.12, 0.9, 1.0), GLASS))
        else:
            for k, wz in enumerate((-d / 3.2, 0, d / 3.2)):
                pieces.append(mesh("Window%d%d" % (f, k), (fx, y0 + 1.15, wz), (0.12, 0.95, 0.9), GLASS))
        for k, wz in enumerate((-d / 4, d / 4)):
            pieces.append(mesh("SideWindow%d%d" % (f, k), (0, y0 + 1.15, -(d / 2 + 0.02)) if k == 0 else (0, y0 + 1.15, d / 2 + 0.02),
                               (1.0, 0.95, 0.12), GLASS))
        pieces.append(mesh("Floor%d" % f, (0, y0 + fh + 0.1, 0), (w + 0.2, 0.2, d + 0.2), shade(wall, 0.8)))
    top = 0.3 + floors * fh + 0.2
    # a gable roof: two slabs leaning together over the length of the house
    for k, s in enumerate((-1, 1)):
        pieces.append(mesh("Roof%d" % k, (0, top + w * 0.22, s * d * 0.27), (w + 0.6, 0.3, d * 0.62), roof, rot=[s * 35, 0, 0]))
    pieces.append(mesh("Ridge", (0, top + w * 0.22 + d * 0.18, 0), (w + 0.7, 0.25, 0.35), shade(roof, 0.7)))
    if rng.random() < 0.7:
        pieces.append(mesh("Chimney", (-facing * w * 0.25, top + 1.3, d * 0.22), (0.6, 1.6, 0.6), (0.6, 0.35, 0.3)))
    return pieces


def tower_shell(w, d, h, wall):
    """The scaffold of a later-city building: corner posts, floor rings and see-through glass, inside which the
    block rises."""
    kids = [mesh("Base", (0, 0.1, 0), (w + 0.6, 0.2, d + 0.6), (0.55, 0.55, 0.57))]
    for k, (sx, sz) in enumerate(((-1, -1), (-1, 1), (1, -1), (1, 1))):
        kids.append(mesh("Post%d" % k, (sx * w / 2, h / 2, sz * d / 2), (0.35, h, 0.35), shade(wall, 0.55)))
    y = 2.5
    k = 0
    while y < h:
        kids.append(mesh("RingA%d" % k, (0, y, -d / 2), (w, 0.18, 0.2), shade(wall, 0.6)))
        kids.append(mesh("RingB%d" % k, (0, y, d / 2), (w, 0.18, 0.2), shade(wall, 0.6)))
        kids.append(mesh("RingC%d" % k, (-w / 2, y, 0), (0.2, 0.18, d), shade(wall, 0.6)))
        kids.append(mesh("RingD%d" % k, (w / 2, y, 0), (0.2, 0.18, d), shade(wall, 0.6)))
        y += 2.5
        k += 1
    kids.append(mesh("Glass", (0, h / 2, 0), (w - 0.1, h, d - 0.1), [GLASS[0], GLASS[1], GLASS[2], 0.22]))
    return kids


def rising_block(w, d, h, wall, roof):
    """The rising plane carries the block that grows out of the ground: the block hangs below it, so only
    what has risen above the ground shows."""
    kids = [mesh("Block", (0, -h / 2, 0), (w - 0.5, h, d - 0.5), wall)]
    floors = max(1, int(h // 2.5))
    for f in range(floors):
        y = -h + 1.25 + f * 2.5
        for k, s in enumerate((-1, 1)):
            kids.append(mesh("Windows%d%d" % (f, k), (s * (w / 2 - 0.22), y, 0), (0.1, 1.0, d - 1.6), GLASS))
    kids.append(mesh("Roof", (0, 0.15, 0), (w - 0.2, 0.3, d - 0.2), roof))
    return kids


# --- the boxes, the pads and the sites ------------------------------------------------------------------
def box_needs(n, i):
    """(kind, amount) for each box of site i in city n."""
    blocks = CITIES[n]["blocks"]
    uses = {}
    for kinds in SITE_KINDS[n]:
        for k in kinds:
            uses[k] = uses.get(k, 0) + 1
    out = []
    for kind in SITE_KINDS[n][i]:
        if kind < FIRST_DEEP:
            amount = (1 - SPARE) * PER_BLOCK * blocks[kind] / uses[kind]
        else:
            amount = DEEP[i] * DEEP_CITY[n]
        out.append((kind, max(5, int(amount // 5) * 5)))
    return out


def site(n, i):
    side, hx, hz, cross = SITES[i]
    s = 1 if side == "R" else -1
    # The crates stand in a row between the pad and the house: along the street's edge beside the avenue,
    # across the house's front on the cross street.
    if cross:
        pad = (hx, 0.0, CROSS_Z)
        pad_size = (6.0, 3.0, 5.0)
    else:
        pad = (s * 6.2, 0.0, hz)
        pad_size = (5.0, 3.0, 6.0)
    needs = box_needs(n, i)
    boxes = []
    for j, (kind, amount) in enumerate(needs):
        if cross:
            bx, bz = hx - 2.6 + 1.75 * j, hz - 6.2
        else:
            bx, bz = s * 8.2, hz - s * (4.4 - 1.75 * j)
        colour = MATERIALS[kind][1]
        boxes.append({
            "name": "Box%d" % (j + 1), "position": [r3(bx - pad[0]), 0.55, r3(bz - pad[2])],
            "components": [{"type": "RequiredBox", "DefaultCount": amount, "BoxIndex": kind}],
            "children": [
                {"name": "Count", "position": [0, 1.55, 0],
                 "components": [{"type": "TextMesh", "text": str(amount), "color": [1, 1, 1, 1], "height": 0.75}]},
                # The material's chip, as the loot bar shows it, lying on the crate's lid in a white rim.
                mesh("Icon", (0, 0.2, 0), (0.9, 0.05, 0.9), colour, "Cylinder",
                     children=[mesh("Rim", (0, -0.3, 0), (1.2, 0.6, 1.2), (1, 1, 1), "Cylinder")]),
                mesh("Light", (0, 0.05, -0.75 if not cross else 0.75), (0.28, 0.28, 0.28), (1.0, 0.0, 0.0), "Sphere"),
                mesh("Crate", (0, -0.2, 0), (1.3, 0.7, 1.3), shade(colour, 0.75), outline=True),
            ]})
    pad_obj = mesh("Pad", (0, 0.07, 0), (pad_size[0] - 0.4, 0.04, pad_size[2] - 0.4), (0.98, 0.86, 0.25),
                   extra=[{"type": "Outline", "enabled": False}])
    root = {
        "name": "Building%d" % (i + 1), "position": [r3(v) for v in pad],
        "components": [
            {"type": "CityBuildings", "buildingEnum": i, "buildingSide": 0 if side == "R" else 1,
             "RisingPlane": "/City/Houses/House%d/Rising" % (i + 1) if n != 1 else "/City/Houses/House%d" % (i + 1),
             "BuildingHeight": HEIGHTS[n][i] if n != 1 else 0,
             "buildingParent": "/City/Houses/House%d/Pieces" % (i + 1) if n == 1 else "/City/Houses/House%d" % (i + 1),
             "RequirementsPanel": ["Building%d/Box%d" % (i + 1, j + 1) for j in range(len(needs))]},
            {"type": "BoxCollider", "center": [0, 1.5, 0], "size": list(pad_size)}],
        "children": [pad_obj] + boxes}
    if i >= ZONE_FIRST:
        root["active"] = False
    return root, needs


HEIGHTS = {n: [r3(5 + (i % 4) * 2.5 + (n - 2) * 2.5) for i in range(len(SITES))] for n in (2, 3)}


def houses(n):
    rng = random.Random(300 + n)
    kids = []
    for i, (side, hx, hz, cross) in enumerate(SITES):
        s = 1 if side == "R" else -1
        wall = WALLS[(i * 3 + n) % len(WALLS)]
        roof = ROOFS[(i + n) % len(ROOFS)]
        w, d = (7.0, 8.0) if not cross else (8.0, 7.0)
        facing = -s if not cross else 0
        if n == 1:
            floors = 1 + (i % 3 == 2) + (i >= 6)
            if cross:
                pieces = house_pieces(rng, d, w, floors, wall, roof, -1)
                rot = [0, 90, 0]
            else:
                pieces = house_pieces(rng, w, d, floors, wall, roof, facing)
                rot = None
            for p in pieces:
                p["active"] = False
            house = {"name": "House%d" % (i + 1), "position": [hx, 0, hz],
                     "children": [mesh("Plot", (0, 0.05, 0), (w + 1.2, 0.1, d + 1.2), (0.76, 0.70, 0.60), outline=True),
                                  shadow("Shadow", 0.4, -0.4, w + 2.2, d + 2.2),
                                  {"name": "Pieces", "components": [{"type": "BuildingMain"}], "children": pieces}]}
            if rot:
                house["rotation"] = rot
        else:
            h = HEIGHTS[n][i]
            house = {"name": "House%d" % (i + 1), "position": [hx, 0, hz],
                     "children": tower_shell(w, d, h, wall) + [
                         shadow("Shadow", 0.5, -0.5, w + 2.4, d + 2.4),
                         {"name": "Rising", "position": [0, 0, 0], "children": rising_block(w, d, h, wall, roof)}]}
        if i >= ZONE_FIRST:
            house["active"] = False
        kids.append(house)
    return {"name": "Houses", "children": kids}


# --- props ---------------------------------------------------------------------------------------------
def tree(name, x, z, rng, kind):
    h = rng.uniform(1.6, 2.6)
    leaf = [(0.30, 0.62, 0.30), (0.36, 0.70, 0.32), (0.25, 0.55, 0.35), (0.55, 0.70, 0.30)][kind % 4]
    crown = rng.uniform(1.8, 2.8)
    # One tree in five breathes in the wind, each at its own pace, so the streets never stand quite still.
    sway = [{"type": "ScaleAnimation", "ScaleDirection": 1, "Ease": "InOutSine", "Duration": r3(1.4 + 0.15 * (kind % 5)),
             "ScaleFactor": 1.05, "Delay": r3(0.1 * (kind % 7))}] if kind % 5 == 0 else None
    return {"name": name, "position": [r3(x), 0, r3(z)], "children": [
        mesh("Trunk", (0, h / 2, 0), (0.35, h, 0.35), (0.48, 0.32, 0.2), "Cylinder"),
        mesh("Crown", (0, h + crown * 0.4, 0), (crown, crown * 1.1, crown), leaf, "Sphere", extra=sway),
        shadow("Shadow", 0.3, -0.3, crown * 1.1, crown * 1.1)]}


def props(n):
    rng = random.Random(500 + n)
    kids = []
    occupied = [(hx, hz) for (_, hx, hz, _) in SITES]

    def free(x, z, r):
        if abs(x) < ROAD_HALF + WALK + 1.5:
            return False
        if abs(z - CROSS_Z) < 3.5 + WALK + 1.2:
            return False
        return all(abs(x - hx) > 6 + r or abs(z - hz) > 6.5 + r for hx, hz in occupied)

    k = 0
    for z in range(6, 104, 6):
        for s in (-1, 1):
            x = s * (ROAD_HALF + WALK - 0.6)
            if abs(z - CROSS_Z) > 6 and all(abs(z - hz) > 3.2 or abs(x - s * 6.2) > 3 for (_, hx, hz, _) in SITES if hx * s > 0):
                kids.append(mesh("Lamp%02d" % k, (x, 1.6, z), (0.15, 3.2, 0.15), (0.3, 0.32, 0.35), "Cylinder",
                                 children=[mesh("Bulb", (0, 0.55, 0), (3.0, 0.1, 3.0), (1.0, 0.95, 0.7), "Sphere")]))
                k += 1
    t = 0
    for _ in range(400):
        x = rng.uniform(-60, 60)
        z = rng.uniform(5, 104)
        if free(x, z, 1.5):
            kids.append(tree("Tree%03d" % t, x, z, rng, t))
            t += 1
        if t >= 70:
            break
    # a few houses further out that are already built, so the streets feel lived in
    for b in range(10):
        x = rng.choice([-1, 1]) * rng.uniform(34, 56)
        z = rng.uniform(8, 100)
        if not free(x, z, 4):
            continue
        wall = WALLS[b % len(WALLS)]
        roof = ROOFS[b % len(ROOFS)]
        kids.append({"name": "OldHouse%d" % b, "position": [r3(x), 0, r3(z)], "children": [
            mesh("Body", (0, 1.6, 0), (5, 3.2, 5), wall),
            mesh("Roof", (0, 3.6, 0), (5.6, 1.6, 5.6), roof, "Cone"),
            mesh("Door", (0, 0.9, -2.52), (1.0, 1.8, 0.1), DOOR),
            mesh("Window", (1.4, 2.0, -2.52), (0.9, 0.8, 0.1), GLASS),
            shadow("Shadow", 0.4, -0.4, 6.5, 6.5)]})
    # benches and a fountain square by the cross street
    kids.append({"name": "Fountain", "position": [-24, 0, 44], "children": [
        mesh("Basin", (0, 0.35, 0), (5, 0.7, 5), (0.75, 0.75, 0.78), "Cylinder"),
        mesh("Water", (0, 0.72, 0), (4.3, 0.05, 4.3), (0.35, 0.65, 0.95), "Cylinder"),
        mesh("Column", (0, 1.3, 0), (0.5, 1.6, 0.5), (0.8, 0.8, 0.82), "Cylinder"),
        mesh("Spray", (0, 2.3, 0), (1.0, 0.8, 1.0), [0.7, 0.85, 1.0, 0.6], "Sphere",
             extra=[{"type": "ScaleAnimation", "ScaleDirection": 0, "Ease": "InOutSine", "Duration": 0.7, "ScaleFactor": 1.25}]),
        shadow("Shadow", 0.4, -0.4, 6, 6)]})
    for b in range(3):
        kids.append(mesh("Bench%d" % b, (-20 - b * 4, 0.35, 40.6), (2.2, 0.15, 0.7), (0.6, 0.4, 0.25),
                         children=[mesh("Back", (0, 2.5, 0.45), (1, 3, 0.2), (0.6, 0.4, 0.25))]))
    return {"name": "Props", "children": kids}


# --- the car, the mine area, the zone and the arrows ----------------------------------------------------
def car():
    body = (0.95, 0.35, 0.25)
    return {
        "name": "PenCar", "tag": "PenCar", "position": list(CAR_START),
        "components": [
            {"type": "PenCarController", "floatingStick": "/HUD/JoystickPanel", "joystickPanel": "/HUD/JoystickPanel",
             "joystcikBg": "/HUD/JoystickPanel/JoystickBg", "speed": CAR_SPEED, "pieceSpawnPoint": "PenCar/LoadBed",
             "outlineObjects": ["PenCar"] + ["/Building%d/Pad" % (i + 1) for i in range(len(SITES))] + ["/City/MineArea"],
             "pieces": ["FlyPiece%d" % k for k in range(4)]},
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [2.2, 1.6, 3.6], "dynamic": True},
            {"type": "Outline", "enabled": False},
            {"type": "TruckSound"},
            {"type": "AudioSource", "clip": "CarEngine", "loop": True, "playOnAwake": True, "volume": 0.45, "enabled": False}],
        "children": [
            shadow("Shadow", 0.25, -0.25, 2.8, 4.2),
            mesh("Chassis", (0, 0.55, 0), (2.0, 0.6, 3.4), body),
            mesh("Cabin", (0, 1.15, 0.75), (1.7, 0.75, 1.3), shade(body, 1.05)),
            mesh("Windscreen", (0, 1.2, 1.42), (1.5, 0.55, 0.06), GLASS),
            mesh("BackWindow", (0, 1.2, 0.08), (1.5, 0.5, 0.06), GLASS),
            mesh("Bumper", (0, 0.35, 1.75), (2.05, 0.25, 0.15), (0.85, 0.85, 0.88)),
            mesh("HeadlightL", (-0.7, 0.6, 1.72), (0.3, 0.2, 0.08), (1.0, 0.95, 0.7)),
            mesh("HeadlightR", (0.7, 0.6, 1.72), (0.3, 0.2, 0.08), (1.0, 0.95, 0.7)),
            mesh("Bed", (0, 0.9, -0.9), (1.9, 0.12, 1.5), shade(body, 0.7)),
            # the pen the car carries, lying in its load bed
            mesh("PenBody", (0, 1.25, -0.85), (0.42, 1.5, 0.42), (0.98, 0.8, 0.2), "Cylinder", rot=[90, 0, 0], outline=True),
            mesh("PenTip", (0, 1.25, 0.1), (0.42, 0.42, 0.42), (0.85, 0.82, 0.75), "Cone", rot=[90, 0, 0]),
            {"name": "LoadBed", "position": [0, 1.2, -0.9]},
        ] + [mesh("Wheel%d" % k, (sx * 1.0, 0.35, sz * 1.1), (0.7, 0.3, 0.7), (0.12, 0.12, 0.14), "Cylinder", rot=[0, 0, 90])
             for k, (sx, sz) in enumerate(((-1, -1), (-1, 1), (1, -1), (1, 1)))]}


def mine_area():
    return {"name": "MineArea", "tag": "MineArea", "position": [0, 0.06, 5.2], "scale": [7.6, 1, 3.2],
            "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": rgba((0.55, 0.40, 0.24))},
                           {"type": "BoxCollider", "center": [0, 1.2, 0], "size": [1, 2.4, 1]},
                           {"type": "Outline", "enabled": False}],
            # The mine area lies right behind the mine's mouth, so its signpost stands beside the avenue, clear of
            # the mine camera's view of the pen.
            "children": [
                {"name": "Post", "position": [-0.78, 0.7, 0], "scale": [0.03, 1.4, 0.09],
                 "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": rgba((0.45, 0.3, 0.18))}]},
                {"name": "Sign", "position": [-0.78, 1.7, 0], "scale": [0.13, 1, 0.31],
                 "components": [{"type": "TextMesh", "key": "city.mine", "color": [1, 0.85, 0.3, 1], "height": 1.0}]},
            ]}


def new_zone(zone_buildings):
    return {"name": "NewZone", "position": [0, 0, ZONE_Z],
            "components": [{"type": "NewZone", "zoneTMP": "NewZone/Cost", "buildings": zone_buildings},
                           {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2 * ROAD_HALF, 3, 6]}],
            "children": [
                mesh("Barrier", (0, 1.0, 1.6), (2 * ROAD_HALF + 1, 0.35, 0.3), (0.95, 0.95, 0.95)),
            ] + [mesh("Stripe%d" % k, (-3.5 + k * 1.75, 1.0, 1.44), (0.8, 0.36, 0.05), (0.9, 0.15, 0.1)) for k in range(5)] + [
                mesh("PostL", (-ROAD_HALF - 0.5, 0.8, 1.6), (0.3, 1.6, 0.3), (0.3, 0.3, 0.32)),
                mesh("PostR", (ROAD_HALF + 0.5, 0.8, 1.6), (0.3, 1.6, 0.3), (0.3, 0.3, 0.32)),
                mesh("Pad", (0, 0.06, 0), (2 * ROAD_HALF - 0.4, 0.04, 5.5), (0.3, 0.85, 0.4)),
                {"name": "Cost", "position": [0, 2.6, 1.4],
                 "components": [{"type": "TextMesh", "text": "10000", "color": [1, 1, 1, 1], "height": 1.1}]},
                {"name": "Label", "position": [0, 3.7, 1.4],
                 "components": [{"type": "TextMesh", "key": "city.newZone", "color": [0.6, 1, 0.6, 1], "height": 0.7}]},
            ]}


def arrows():
    out = []
    b1 = SITES[0]
    for k, (x, z) in enumerate([(6.2, b1[2]), (0, 5.2)]):
        # Authored shown: the arrow's own component hides it at load unless its step is under way.
        out.append({"name": "TutorialArrow%d" % (k + 1), "position": [x, 4.5, z],
                    "components": [{"type": "TutorialArrow", "tutorialArrowEnum": k}],
                    "children": [{"name": "Bob", "components": [
                        {"type": "HoverAnimation", "HoverDirection": 0, "Ease": "InOutSine", "Duration": 0.6, "HoverDistance": 0.35}],
                        "children": [mesh("Head", (0, 0, 0), (1.4, 1.8, 1.4), (1.0, 0.85, 0.1), "Cone", rot=[180, 0, 0], outline=True),
                                     mesh("Shaft", (0, 1.6, 0), (0.6, 1.6, 0.6), (1.0, 0.85, 0.1), "Cylinder", outline=True)]}]})
    return out


def city(n):
    zone_objects = ["/Building%d" % (i + 1) for i in range(ZONE_FIRST, len(SITES))] + \
                   ["/City/Houses/House%d" % (i + 1) for i in range(ZONE_FIRST, len(SITES))]
    kids = [streets(n), houses(n), props(n), mine_area(), car(), new_zone(zone_objects)] + arrows() + [
        mound("ClayMound", (ROAD_HALF + 1.7, -0.9, CAR_START[2] + 0.6), (2.4, 3.0, 2.4))]
    return {"name": "City", "children": kids}


def scene(n):
    objects = [{"template": "GameRoot%d" % n, "name": "Game"}, {"template": "Mine%d" % n, "name": "Mine"},
               {"template": "Cameras", "name": "Cameras"}, {"template": "City%d" % n, "name": "City"}]
    needs = []
    for i in range(len(SITES)):
        root, need = site(n, i)
        objects.append(root)
        needs.append(need)
    objects.append({"template": "HUD", "name": "HUD"})
    return {"objects": objects}, needs


def effects():
    out = {
        "Money": {"name": "Money", "components": [], "children": [
            mesh("Note", (0, 0, 0), (0.9, 0.08, 0.5), (0.35, 0.8, 0.35), outline=True),
            mesh("Coin", (0, 0.1, 0), (0.35, 0.06, 0.35), (1.0, 0.84, 0.2), "Cylinder")]},
        "PieceFlow": {"name": "PieceFlow", "components": [
            {"type": "ParticleEmitter", "startLifetime": 0.45, "startSize": 0.3, "startSpeed": 2.5, "coneAngle": 90,
             "emissionRate": 0, "burstCount": 8, "color": [1, 1, 0.8, 1], "endColor": [1, 0.9, 0.4, 0],
             "gravity": 0.5, "maxParticles": 8, "loop": False, "duration": 0.05}]},
    }
    for k in range(4):
        colour = MATERIALS[[0, 1, 2, 3][k]][1]
        out["FlyPiece%d" % k] = {"name": "FlyPiece%d" % k, "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "color": rgba(colour), "outline": True}], "scale": [0.5, 0.5, 0.5]}
    return out


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


def check_stock(n, needs):
    """Stops when a city asks for more of a kind than its mine's layers hold less SPARE: such a city could only
    be finished far down the endless mine, where every run starts with a long fall."""
    asked = {}
    for site_needs in needs:
        for kind, amount in site_needs:
            asked[kind] = asked.get(kind, 0) + amount
    for kind, amount in sorted(asked.items()):
        stock = PER_BLOCK * CITIES[n]["blocks"][kind]
        if amount > (1 - SPARE) * stock + 1e-9:
            sys.exit("gen_city.py: city %d asks for %d %s, but its layer holds about %d and %d%% of it is kept spare"
                     % (n, amount, MATERIALS[kind][0], stock, round(SPARE * 100)))


def main():
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__.strip())
        return
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    for n in (1, 2, 3):
        check_stock(n, [box_needs(n, i) for i in range(len(SITES))])
        write(os.path.join(content, "templates", "City%d.json" % n), city(n))
        doc, needs = scene(n)
        write(os.path.join(content, "scenes", "LevelUpdate%d.json" % n), doc)
        print("city %d needs:" % n, "; ".join(",".join("%s x%d" % (MATERIALS[k][0], a) for k, a in ns) for ns in needs))
    for name, doc in effects().items():
        write(os.path.join(content, "templates", name + ".json"), doc)


if __name__ == "__main__":
    main()
