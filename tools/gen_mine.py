#!/usr/bin/env python3
"""Writes the mine's content: block patterns, the three mines, the game roots, the cameras and the small
effect templates (tools/gen_city.py writes the cities), as JSON under content/templates. The output is committed; run this again
after changing a value below:

    python3 tools/gen_mine.py [content dir]

Everything a designer tunes for the mine lives in the tables at the top. The layout is drawn from a fixed
seed per city, so the same script always writes the same files.
"""

import json
import math
import os
import random
import sys

# --- materials, from soft (top) to hard (bottom) -------------------------------------------------------
MATERIALS = [  # name, colour (sRGB 0..1)
    ("Topsoil", (0.63, 0.44, 0.24)),
    ("Clay", (0.85, 0.47, 0.23)),
    ("Sand", (0.92, 0.82, 0.48)),
    ("Chalk", (0.95, 0.93, 0.89)),
    ("Slate", (0.43, 0.50, 0.55)),
    ("Coal", (0.18, 0.18, 0.20)),
    ("Iron", (0.61, 0.29, 0.20)),
    ("Malachite", (0.25, 0.64, 0.48)),
    ("Salt", (0.75, 0.90, 0.95)),
    ("Amethyst", (0.56, 0.36, 0.79)),
    ("Ruby", (0.84, 0.14, 0.35)),
    ("Gold", (0.94, 0.70, 0.12)),
    ("Sapphire", (0.18, 0.36, 0.84)),
    ("Jade", (0.56, 0.82, 0.31)),
    ("RoseQuartz", (0.95, 0.61, 0.77)),
    ("Diamond", (0.37, 0.94, 0.90)),
]
OBSIDIAN = (0.12, 0.05, 0.18)
# How each material's pieces take the light: earth and stone have grain, gems and metals a gloss.
GEMS = {"Malachite", "Amethyst", "Ruby", "Gold", "Sapphire", "Jade", "RoseQuartz", "Diamond"}


def surface(kind):
    if MATERIALS[kind][0] in GEMS:
        return {"gloss": 0.7, "grain": 0.12}
    return {"grain": 0.55}

# --- block geometry ------------------------------------------------------------------------------------
PIECE = 0.5        # edge of a piece's trigger; the physics grid takes statics up to 0.5 wide
PIECE_LOOK = 0.5   # pieces fill their cell: packed cubes hide the faces they share, and each face's darkened rim
                  # still tells the pieces apart
# The trigger fills the piece's cell, rounded down: a trigger wider than 0.5 would leave the physics grid and be
# tested against the digger in every step.
TRIGGER_SCALE = math.floor(PIECE / PIECE_LOOK * 1000) / 1000
FOOT = 4           # pieces across and deep: the column is 2 units square
LAYERS = 4         # pieces high: a block is a 2-unit cube
BLOCK = FOOT * PIECE
LOOK_AHEAD = 3.2   # a placeholder's trigger reaches this far above its block, so the pattern is made (and its
                   # pieces diggable, 0.2 s at most) before the fastest pen gets there
FIRST_TOP = -1.0   # top of the first block; the pen's tip starts at 0

# --- cities --------------------------------------------------------------------------------------------
CITIES = {
    1: dict(seed=11, blocks=[8, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8, 9, 9, 10], endless=60,
            obsidian_from=4, obsidian_every=5, treasure_every=3, treasure_value=(40, 90), pens=16),
    2: dict(seed=22, blocks=[2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10], endless=60,
            obsidian_from=3, obsidian_every=4, treasure_every=4, treasure_value=(80, 180), pens=5),
    # The last city's mine is its own: thin top layers, thick gem layers, hard rock from the third layer on
    # and richer, more frequent treasure, dug with eight pens.
    3: dict(seed=33, blocks=[2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12], endless=60,
            obsidian_from=2, obsidian_every=3, treasure_every=3, treasure_value=(150, 320), pens=8),
}
# The speed ladder: piece counts (touched in the last 1.5 s) at which the digger slows a step.
SPEED_LADDER = [10, 13, 16, 19, 22, 25, 28]

# --- pens ----------------------------------------------------------------------------------------------
# The pens come in four materials, each bigger group a finer one, so a pen never reads as the layer it digs
# through: the finish (matte wood, polished metal, glass) tells them apart as much as the colour. Within a
# material, rings round the barrel count the steps. Per material: barrel, end cap, metal band and clip, nib.
PEN_TIERS = [
    {"name": "Wood", "barrel": (0.50, 0.31, 0.17), "barrelLook": {"gloss": 0.15}, "cap": (0.34, 0.2, 0.11),
     "metal": (0.88, 0.72, 0.38), "nib": (0.80, 0.82, 0.86)},
    {"name": "Steel", "barrel": (0.62, 0.66, 0.72), "barrelLook": {"gloss": 0.8}, "cap": (0.26, 0.28, 0.32),
     "metal": (0.20, 0.21, 0.25), "nib": (0.86, 0.88, 0.92)},
    {"name": "Gold", "barrel": (0.96, 0.74, 0.26), "barrelLook": {"gloss": 0.9}, "cap": (0.52, 0.32, 0.08),
     "metal": (0.97, 0.95, 0.88), "nib": (0.95, 0.82, 0.42)},
    {"name": "Crystal", "barrel": (0.70, 0.90, 1.0), "barrelLook": {"gloss": 1.0, "glow": 0.12},
     "cap": (0.42, 0.56, 0.95), "metal": (0.92, 0.94, 0.98), "nib": (0.92, 0.96, 1.0)},
]
METAL_LOOK = {"gloss": 0.9}
# Per pen group (allPens / 4 pens each in the first city; one pen a group in the later ones).
SMOKE_LIFETIME = [0.6, 0.75, 0.9, 1.05, 1.2]
FIRE_LIFETIME = [0.45, 0.55, 0.65, 0.75, 0.85]
CAMERA_OFFSET_Y = [1.8, 2.2, 2.6, 3.0, 3.4]
CAMERA_OFFSET_Z = [-8.5, -10.0, -11.5, -13.0, -14.5]


def pen_sizes(count):
    """Radius and length of each pen, smallest first. The smallest still breaks the front middle pieces
    (0.5 from the axis), so the digger shows through the hole it cuts."""
    if count == 1:
        return [(0.55, 2.2)]
    return [(0.55 + 0.8 * i / (count - 1), 2.2 + 2.2 * i / (count - 1)) for i in range(count)]


def pen_model(tier, radius, length, rings):
    """The look of a pen standing on its nib at the origin: a six-sided barrel with a flat side towards +x, where
    the clip hangs from the metal band, the end cap above the band, `rings` thin rings round the barrel, and a
    glossy cone of a nib that glows with the heat."""
    tip = min(0.9, length * 0.3)
    cap = 0.35
    band = 0.2
    barrel = length - tip - cap - band
    width = r3(2 * radius)
    flat = radius * math.cos(math.pi / 6)  # the barrel's flat sides stand this far from its axis
    band_y = tip + barrel + band / 2
    clip_length = min(1.3, barrel * 0.55)
    clip_x = flat + 0.07

    def part(name, mesh, y, scale, colour, look=None, outline=False, position_x=0.0, rotation=None, extra=()):
        renderer = dict({"type": "MeshRenderer", "mesh": mesh, "color": rgba(colour)}, **(look or {}))
        if outline:
            renderer["outline"] = True
        out = {"name": name, "position": [r3(position_x), r3(y), 0], "scale": [r3(v) for v in scale],
               "components": [renderer] + list(extra)}
        if rotation:
            out["rotation"] = rotation
        return out

    parts = [
        part("Body", "Prism", tip + barrel / 2, (2 * radius, barrel, 2 * radius), tier["barrel"], tier["barrelLook"],
             outline=True, rotation=[0, 30, 0]),
        part("Tip", "Cone", tip / 2, (2 * radius * 0.98, tip, 2 * radius * 0.98), tier["nib"], METAL_LOOK, outline=True,
             rotation=[180, 0, 0], extra=[{"type": "HeatGlow"}]),
        part("Band", "Cylinder", band_y, (2 * radius * 1.04, band, 2 * radius * 1.04), tier["metal"], METAL_LOOK),
        part("Cap", "Prism", length - cap / 2, (2 * radius * 0.96, cap, 2 * radius * 0.96), tier["cap"],
             tier["barrelLook"], outline=True, rotation=[0, 30, 0]),
        part("ClipArm", "Cube", band_y, (clip_x - flat + 0.06, 0.12, 0.22), tier["metal"], METAL_LOOK,
             position_x=(flat + clip_x) / 2),
        part("Clip", "Cube", band_y - clip_length / 2, (0.08, clip_length, 0.22), tier["metal"], METAL_LOOK,
             position_x=clip_x),
        part("ClipEnd", "Sphere", band_y - clip_length, (0.14, 0.14, 0.24), tier["metal"], METAL_LOOK,
             position_x=clip_x - 0.02),
    ]
    for k in range(rings):
        y = tip + barrel * (0.22 + 0.14 * k)
        parts.append(part("Ring%d" % k, "Prism", y, (2 * radius * 1.03, 0.07, 2 * radius * 1.03), tier["metal"],
                          METAL_LOOK, rotation=[0, 30, 0]))
    return parts


def wall_detail(kind, height, rng):
    """What breaks up a band of the mine's wall: darker seams along it, and rocks jutting from the wall at the
    sides of the shaft, nearer the camera than the wall so they slide past it as the camera goes down. Children
    of the band's plane, so placed in its units: x and y across it (40 wide, `height` high), z towards the
    camera in world units (the plane is 1 thick)."""
    colour = MATERIALS[kind][1]
    parts = []
    # Seams run along the band, dark and light by turns, each a little thicker or thinner.
    for k in range(4):
        y = -0.45 + 0.9 * (k + rng.uniform(0.2, 0.8)) / 4
        tone = 0.4 if k % 2 == 0 else 0.75
        parts.append({"name": "Seam%d" % k, "position": [0, r3(y), -0.52],
                      "scale": [1, r3(rng.uniform(0.2, 0.45) / height), 0.02],
                      "components": [{"type": "MeshRenderer", "color": rgba(shade(colour, tone))}]})
    for k in range(int(height) + 3):
        side = -1 if k % 2 == 0 else 1
        x = side * rng.uniform(2.2, 7.0)
        size = rng.uniform(0.8, 1.8)
        parts.append({"name": "Rock%d" % k, "position": [r3(x / 40), r3(rng.uniform(-0.45, 0.45)), r3(-rng.uniform(0.8, 1.6))],
                      # Turned only in the wall's plane: the band is stretched 40x along x, so a turn out of it
                      # would stretch the rock's depth across the whole shaft.
                      "rotation": [0, 0, rng.randrange(-30, 31)],
                      "scale": [r3(size * 1.6 / 40), r3(size / height), r3(size)],
                      "components": [dict({"type": "MeshRenderer",
                                           "color": rgba(shade(colour, rng.uniform(0.45, 0.7)))}, **surface(kind))]})
    return parts


# Clouds over the surface, far enough out to drift behind the city on the horizon: x, y, z, size.
CLOUDS = [(-14, 11, 46, 5.0), (3, 14, 60, 6.5), (17, 10, 50, 4.5), (-4, 8.5, 38, 3.5), (28, 13, 70, 6.0),
          (-26, 12.5, 64, 5.5)]


def cloud(index, x, y, z, size, rng):
    puffs = []
    for k in range(4):
        dx = (k - 1.5) * size * 0.45 + rng.uniform(-0.2, 0.2) * size
        r = size * rng.uniform(0.45, 0.75)
        puffs.append({"name": "Puff%d" % k, "position": [r3(dx), r3(rng.uniform(-0.1, 0.2) * size), 0],
                      "scale": [r3(r * 1.6), r3(r), r3(r)],
                      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [0.97, 0.98, 1.0, 1.0],
                                      "glow": 0.35}]})
    # Only the views that look at the sky show the clouds: the mine (0) and the city behind the car (4).
    return {"name": "Cloud%d" % index, "position": [x, y, z], "components": [{"type": "ViewFilter", "views": [0, 4]}],
            "children": puffs}


def rgba(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


def shade(c, f):
    return tuple(min(1.0, max(0.0, v * f)) for v in c)


def r3(v):
    return round(v, 3)


# --- block patterns ------------------------------------------------------------------------------------

def piece_positions():
    half = (FOOT - 1) * PIECE / 2
    for layer in range(LAYERS):
        for ix in range(FOOT):
            for iz in range(FOOT):
                yield ix, layer, iz, (r3(ix * PIECE - half), r3(half - layer * PIECE), r3(iz * PIECE - half))


def pattern(kind, variant, rng):
    """A block pattern of material `kind` (0..15). Variants: "Solid", "Veined" (darker streaks), "Hollow"
    (a few inner pieces missing) and "Hard" (one obsidian piece in the front middle, where every pen
    reaches and the player sees it coming)."""
    colour = MATERIALS[kind][1]
    hard_at = None
    if variant == "Hard":
        hard_at = (rng.choice([1, 2]), rng.choice([1, 2]), 0)
    hollow = set()
    if variant == "Hollow":
        inner = [(x, l, z) for x in (1, 2) for l in (1, 2) for z in (1, 2)]
        hollow = set(rng.sample(inner, 3))
    children = []
    for ix, layer, iz, pos in piece_positions():
        if (ix, layer, iz) in hollow:
            continue
        comps = [{"type": "Pieces", "explodeValue": 0.5}, {"type": "BoxCollider", "size": [TRIGGER_SCALE] * 3}]
        if (ix, layer, iz) == hard_at:
            comps.append({"type": "ObsidienBlock"})
            comps.append({"type": "MeshRenderer", "color": rgba(OBSIDIAN), "outline": True, "gloss": 0.8})
        else:
            f = 1.0 + rng.uniform(-0.06, 0.06)
            if variant == "Veined" and (ix + layer + iz) % 3 == 0:
                f *= 0.72
            comps.append(dict({"type": "MeshRenderer", "color": rgba(shade(colour, f))}, **surface(kind)))
        children.append({"name": "P%02d" % len(children), "position": list(pos), "scale": [PIECE_LOOK] * 3,
                         "components": comps})
    return {"name": "Block", "components": [{"type": "BlockResistance", "CubeIndex": kind + 1}],
            "children": children}


def pattern_name(kind, variant):
    return "Pattern%s%s" % (MATERIALS[kind][0], variant)


VARIANTS = ["Solid", "Veined", "Hollow"]

GEODE_SHELL = (0.42, 0.38, 0.40)
GEODE_REACH = 1.6  # the shell opens when a pen comes this far above it, early enough for its pieces to wake


def geode_name(kind):
    return "Geode%s" % MATERIALS[kind][0]


def geode(kind, rng):
    """A deep block that hides its pattern in a plain stone shell until a pen comes near: the shell gives way
    to the pieces of a solid pattern of `kind`, which dig like any other."""
    inner = pattern(kind, "Solid", rng)
    inner["active"] = False
    # The block turns a random quarter about z when it starts, so its trigger reaches as far every way.
    reach = r3(BLOCK + 2 * GEODE_REACH)
    return {"name": "Geode", "components": [
        {"type": "Blocks"},
        {"type": "BoxCollider", "size": [reach] * 3},
        {"type": "TriggerAction", "tag": "Player",
         "onEnter": [{"target": ".", "component": "Blocks", "method": "ActivateCourotine"}]}],
        "children": [
            {"name": "Shell", "scale": [BLOCK] * 3,
             "components": [{"type": "MeshRenderer", "color": rgba(GEODE_SHELL), "outline": True}],
             "children": [{"name": "Vein", "position": [0, 0, -0.505], "scale": [0.7, 0.12, 0.01],
                           "components": [{"type": "MeshRenderer", "color": rgba(MATERIALS[kind][1])}]}]},
            inner]}


def endless_pattern(kind, variant, index):
    # Every other hollow block of the endless mine is a geode instead, so the deep mine keeps a surprise.
    return geode_name(kind) if variant == "Hollow" and index % 2 == 0 else pattern_name(kind, variant)


def all_patterns():
    out = []
    for kind in range(len(MATERIALS)):
        for variant in VARIANTS + ["Hard"]:
            out.append((kind, variant))
    return out


# --- the mine ------------------------------------------------------------------------------------------

def spawner(name, centre_y, cube_pattern):
    return {"name": name, "position": [0, r3(centre_y), 0],
            "components": [{"type": "EndlessSpawn", "CubePattern": cube_pattern}],
            "children": [{"name": "SpawnTrigger", "tag": "SpawnNewPattern", "position": [0, r3(LOOK_AHEAD / 2), 0],
                          "components": [{"type": "BoxCollider", "size": [BLOCK, r3(BLOCK + LOOK_AHEAD), BLOCK]}]}]}


ENDLESS_SEGMENTS = 8


def endless_segment_name(i):
    return "EndlessSegment%d" % (i % ENDLESS_SEGMENTS)


def endless_segments():
    # A ring of segments through the four hardest materials and every variant: one pattern where the segment
    # is made, and one block lower the spawner of the next segment.
    deep = list(range(len(MATERIALS) - 4, len(MATERIALS)))
    docs = {}
    for i in range(ENDLESS_SEGMENTS):
        kind = deep[i % len(deep)]
        variant = VARIANTS[i % len(VARIANTS)] if i % 3 else "Hard"
        docs[endless_segment_name(i)] = {
            "name": endless_segment_name(i),
            "children": [{"template": endless_pattern(kind, variant, i), "position": [0, 0, 0]},
                         spawner("NextSegment", -BLOCK, endless_segment_name(i + 1))]}
    return docs


# A gem that floats and turns above every chest, so a treasure catches the eye before the pen reaches it.
TREASURE_GLINT = {"name": "Glint", "position": [0, 1.6, 0],
                  "components": [{"type": "RotationAnimation", "RotationDirection": 1, "Distance": 360, "Duration": 2.0},
                                 {"type": "HoverAnimation", "HoverDirection": 0, "Ease": "InOutSine",
                                  "Duration": 0.8, "HoverDistance": 0.25}],
                  "children": [{"name": "Gem", "rotation": [45, 0, 45], "scale": [0.5, 0.6, 0.6],
                                "components": [{"type": "MeshRenderer", "color": [1.0, 0.95, 0.6, 1.0], "outline": True,
                                                "gloss": 1.0, "glow": 0.45}]}]}

# Soft clay (beside the mine's mouth, and in the cities): a held finger that lands on it leaves a dent.
MOUNDS = [("MoundLeft", (-2.2, -0.05, -1.1), (1.7, 1.0, 1.3)), ("MoundRight", (2.25, -0.05, -1.0), (1.5, 0.85, 1.2))]
CLAY = (0.78, 0.5, 0.32)


def mound(name, pos, scale, detail=4):
    return {"name": name, "tag": "DeformableMesh", "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshFilter", "shape": "Icosphere", "subdivisions": detail},
                           {"type": "MeshRenderer", "mesh": "Custom", "color": rgba(CLAY)},
                           {"type": "MeshCollider"},
                           {"type": "MeshDeformer", "recalculateNormals": True, "collisionDetection": False}]}


def mine(city, cfg):
    rng = random.Random(cfg["seed"])
    box = [pattern_name(k, v) for k, v in all_patterns()]
    index_of = {name: i for i, name in enumerate(box)}
    children = []

    # The digger: a body that carries its pens' triggers, tagged "Player" like its pens.
    pens = []
    sizes = pen_sizes(cfg["pens"])
    for i, (radius, length) in enumerate(sizes):
        tier_index = i * len(PEN_TIERS) // len(sizes)
        rings = i - next(j for j in range(len(sizes)) if j * len(PEN_TIERS) // len(sizes) == tier_index)
        pens.append({
            "name": "Pen%02d" % i, "tag": "Player",
            "components": [{"type": "CapsuleCollider", "radius": r3(radius), "height": r3(length),
                            "center": [0, r3(length / 2), 0], "direction": 1, "dynamic": True},
                           {"type": "ContactShadow", "radius": r3(radius * 1.6), "depth": 1.6, "strength": 0.35}],
            "children": [
                {"name": "Flame", "position": [0, r3(length + 0.1), 0],
                 "components": [{"type": "ParticleEmitter", "startLifetime": 0, "startSize": r3(0.25 + radius * 0.5),
                                 "startSpeed": 2.0, "coneAngle": 20, "emissionRate": 40,
                                 "color": [1.0, 0.75, 0.2, 1.0], "endColor": [0.9, 0.15, 0.05, 0.0],
                                 "gravity": -0.2, "maxParticles": 60}]},
                {"name": "Smoke", "position": [0, r3(length + 0.1), 0],
                 "components": [{"type": "ParticleEmitter", "startLifetime": 0, "startSize": r3(0.35 + radius * 0.6),
                                 "startSpeed": 1.2, "coneAngle": 30, "emissionRate": 25,
                                 "color": [0.55, 0.55, 0.58, 0.8], "endColor": [0.3, 0.3, 0.32, 0.0],
                                 "gravity": -0.1, "maxParticles": 50}]},
                # What the player sees of the pen, in one group so it can hop or glow without its collider.
                {"name": "Look", "children": pen_model(PEN_TIERS[tier_index], radius, length, rings)},
            ]})
    # The trail of the flight home: a comet's tail while the digger moves faster than any dig.
    trail = {"name": "Trail", "position": [0, 1.2, 0],
             "components": [{"type": "ParticleEmitter", "startLifetime": 0.45, "startSize": 0.9, "startSpeed": 0.4,
                             "coneAngle": 180, "emissionRate": 0, "color": [1.0, 0.92, 0.6, 0.95],
                             "endColor": [1.0, 0.45, 0.15, 0.0], "maxParticles": 60},
                            {"type": "SpeedTrail", "minSpeed": 10, "rate": 110}]}
    children.append({"name": "Digger", "tag": "Player",
                     "components": [{"type": "Rigidbody", "useGravity": False},
                                    dict({"type": "PlayerController", "explodePen": "ExplodePen"},
                                         **{"speed%d" % (i + 1): v for i, v in enumerate(SPEED_LADDER)})],
                     "children": pens + [trail]})

    # Placeholders, material by material, with treasure and hard blocks along the way.
    blocks, treasures, strata = [], [], []
    top = FIRST_TOP
    count = 0
    for kind, n in enumerate(cfg["blocks"]):
        band_top = top
        for j in range(n):
            variant = rng.choice(VARIANTS)
            if kind >= cfg["obsidian_from"] and rng.randrange(cfg["obsidian_every"]) == 0:
                variant = "Hard"
            centre = top - BLOCK / 2
            blocks.append({
                "name": "Block%03d" % count, "tag": "MainCube", "position": [0, r3(centre), 0], "scale": [BLOCK] * 3,
                "components": [{"type": "MainCube", "CubeIndex": index_of[pattern_name(kind, variant)]},
                               {"type": "BoxCollider", "center": [0, r3(LOOK_AHEAD / 2 / BLOCK), 0],
                                "size": [1, r3(1 + LOOK_AHEAD / BLOCK), 1]},
                               {"type": "MeshRenderer", "color": rgba(MATERIALS[kind][1])}]})
            if count % cfg["treasure_every"] == cfg["treasure_every"] - 1:
                lo, hi = cfg["treasure_value"]
                depth_bonus = 1 + count / 20
                treasures.append({
                    "name": "Treasure%02d" % len(treasures), "position": [0, r3(centre + rng.uniform(-0.5, 0.5)), 0],
                    "scale": [0.5, 0.42, 0.42],
                    "components": [{"type": "Treasure", "minValue": int(lo * depth_bonus), "maxValue": int(hi * depth_bonus),
                                    "minPosition": -1.9, "maxPosition": 1.9},
                                   {"type": "BoxCollider"},
                                   {"type": "MeshRenderer", "color": [1.0, 0.8, 0.1, 1.0], "outline": True, "gloss": 0.9,
                                    "glow": 0.25}],
                    "children": [{"name": "Lid", "position": [0, 0.6, 0], "scale": [1.05, 0.3, 1.05],
                                  "components": [{"type": "MeshRenderer", "color": [0.75, 0.45, 0.1, 1.0]}]},
                                 TREASURE_GLINT]})
            top -= BLOCK
            count += 1
        height = band_top - top
        strata.append({"name": "Stratum%02d" % kind, "position": [0, r3(band_top - height / 2), 2.6],
                       "scale": [40, r3(height), 1],
                       "components": [{"type": "MeshRenderer", "color": rgba(shade(MATERIALS[kind][1], 0.55))}],
                       # A generator of its own, so the wall's look never moves the mine's layout.
                       "children": wall_detail(kind, height, random.Random(cfg["seed"] * 100 + kind))})
    children.append({"name": "Blocks", "children": blocks})
    children.append({"name": "Treasures", "children": treasures})

    # Below the placeholders the mine goes on: each spawner adds a deep pattern when the digger nears it.
    spawners = []
    deep = list(range(len(MATERIALS) - 4, len(MATERIALS)))
    for i in range(cfg["endless"]):
        kind = rng.choice(deep)
        variant = "Hard" if rng.randrange(3) == 0 else rng.choice(VARIANTS)
        centre = top - BLOCK / 2
        spawners.append(spawner("Endless%02d" % i, centre, endless_pattern(kind, variant, i)))
        top -= BLOCK
    # The last spawner starts a chain of segments, each of which carries the spawner of the next, so the
    # mine never runs out however deep a player gets.
    spawners.append(spawner("EndlessChain", top - BLOCK / 2, endless_segment_name(0)))
    children.append({"name": "EndlessSpawns", "children": spawners})
    strata.append({"name": "StratumDeep", "position": [0, r3(top + BLOCK * cfg["endless"] / 2), 2.6],
                   "scale": [40, r3(BLOCK * cfg["endless"]), 1],
                   "components": [{"type": "MeshRenderer", "color": rgba(shade(MATERIALS[-1][1], 0.35))}]})

    # What the camera sees around the column: the strata behind it and the ground at the top.
    children.append({"name": "Mounds", "children": [mound(*m) for m in MOUNDS]})
    clouds = [cloud(i, *c, rng=random.Random(100 + i)) for i, c in enumerate(CLOUDS)]
    children.append({"name": "Backdrop", "children": strata + clouds + [
        {"name": "GroundLeft", "position": [-11.2, -0.5, 0], "scale": [20, 1, 6],
         "components": [{"type": "MeshRenderer", "color": [0.36, 0.62, 0.28, 1.0]}]},
        {"name": "GroundRight", "position": [11.2, -0.5, 0], "scale": [20, 1, 6],
         "components": [{"type": "MeshRenderer", "color": [0.36, 0.62, 0.28, 1.0]}]},
    ]})

    # The depth meter beside the pen; its start height is the zero of the scale, 2.8 below the pen's tip. Its
    # text stands a little nearer the camera, in front of the column's face, so the pieces never hide it.
    children.append({"name": "DepthMeter", "position": [1.3, -2.8, -0.68],
                     "components": [{"type": "DepthMeter", "player": "Digger/Pen00"}],
                     "children": [{"name": "DepthText", "position": [-0.05, 0.2, -0.55],
                                   "components": [{"type": "TextMesh", "text": "---0.0m", "color": [1, 1, 1, 1],
                                                   "height": 0.28, "onTop": True}]}]})
    # The best-depth marker: a gold line across the column with its label on the left, clear of the depth meter
    # on the right; it waits at the top until a record.
    children.append({"name": "HighScore", "position": [0, 0, -1.15],
                     "components": [{"type": "HighScore"}],
                     "children": [{"name": "Line", "scale": [2.6, 0.05, 0.05],
                                   "components": [{"type": "MeshRenderer", "color": [1.0, 0.85, 0.2, 1]}]},
                                  {"name": "Label", "position": [-0.75, 0.16, -0.1],
                                   "components": [{"type": "TextMesh", "key": "mine.best", "color": [1.0, 0.85, 0.2, 1],
                                                   "height": 0.22, "onTop": True}]}]})
    placeholders = ["/Mine/Blocks/" + b["name"] for b in blocks]
    return {"name": "Mine", "children": children}, box, placeholders, len(sizes)


def game_root(city, box, placeholders, pen_count):
    per_group = pen_count // 4
    groups = 1 if per_group == 0 else (pen_count - 1) // per_group + 1
    return {
        "name": "Game",
        "components": [
            {"type": "GameManager",
             "TutorialArrow1": "/City/TutorialArrow1", "TutorialArrow2": "/City/TutorialArrow2",
             "PiecesBox": box,
             "allPens": ["/Mine/Digger/Pen%02d" % i for i in range(pen_count)],
             "allBlocks": placeholders,
             "SmokeLifetime": SMOKE_LIFETIME[:groups], "FireLifetime": FIRE_LIFETIME[:groups],
             "SpriteList": ["circle"] * len(MATERIALS)},
            {"type": "StaminaController"},
            {"type": "AudioManager", "audioPlay": "AudioPlay", "soundPlay": "SoundPlay"},
            {"type": "IcosphereBehaviour"},
        ],
        "children": [
            {"name": "AudioPlay", "components": [{"type": "AudioSource", "volume": 0.9}]},
            {"name": "SoundPlay", "components": [{"type": "AudioSource", "volume": 0.7}]},
        ]}


def cameras():
    return {
        "name": "Cameras",
        "components": [
            {"type": "CameraManager", "cMCamEnum": 0, "CMMining": "CMMining", "CMCity": "CMCity",
             "CMPurchaseRight": "CMPurchaseRight", "CMPurchaseLeft": "CMPurchaseLeft", "CMCityTPS": "CMCityTPS"},
            {"type": "CamRigShake", "virtualCamera": "CMMining"},
            {"type": "CamRigCity"},
        ],
        "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.8, -8.5], "rotation": [9, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 400,
                             "vignette": 0.5, "vignetteDepth": 30}]},
            {"name": "CMMining", "position": [0, 1.8, -8.5], "rotation": [9, 0, 0],
             "components": [{"type": "VirtualCamera", "follow": "/Mine/Digger/Pen00",
                             "followOffset": [0, CAMERA_OFFSET_Y[0], CAMERA_OFFSET_Z[0]],
                             "damping": [0.4, 0.35, 0.6], "fieldOfView": 60, "priority": 10},
                            {"type": "CameraNoise", "amplitudeGain": 0, "frequencyGain": 1,
                             "positionAmplitude": [0.12, 0.12, 0], "rotationAmplitude": [0.5, 0.5, 0.3],
                             "frequency": 9, "layers": 2},
                            {"type": "CamRigControl", "offsetAmount": CAMERA_OFFSET_Z,
                             "offsetAmountY": CAMERA_OFFSET_Y, "offsetIndex": 0}]},
            # The city cameras follow the car and keep their own rotation: the top view, the two purchase views
            # looking across at the building the car stands by, and the view from behind the car.
            {"name": "CMCity", "active": False, "position": [0, 30, 0], "rotation": [60, 0, 0],
             "components": [{"type": "VirtualCamera", "follow": "/City/PenCar", "followOffset": [0, 30, -16],
                             "damping": [0.5, 0.5, 0.5], "fieldOfView": 50, "priority": 10}]},
            {"name": "CMPurchaseRight", "active": False, "position": [0, 11, 0], "rotation": [42, 62, 0],
             "components": [{"type": "VirtualCamera", "follow": "/City/PenCar", "followOffset": [-8.3, 12, -6.2],
                             "damping": [0.6, 0.6, 0.6], "fieldOfView": 50, "priority": 10}]},
            {"name": "CMPurchaseLeft", "active": False, "position": [0, 11, 0], "rotation": [42, -62, 0],
             "components": [{"type": "VirtualCamera", "follow": "/City/PenCar", "followOffset": [8.3, 12, -6.2],
                             "damping": [0.6, 0.6, 0.6], "fieldOfView": 50, "priority": 10}]},
            {"name": "CMCityTPS", "active": False, "position": [0, 6, 0], "rotation": [24, 0, 0],
             "components": [{"type": "VirtualCamera", "follow": "/City/PenCar", "followOffset": [0, 6.5, -11],
                             "damping": [0.35, 0.35, 0.35], "fieldOfView": 60, "priority": 10}]},
        ]}


def pen_shards():
    """The pieces a pen bursts into: barrel splinters, bits of its band and cap, and the nib."""
    parts = [("Body", "Prism", (0.45, 0.7, 0.45), 5), ("Band", "Cylinder", (0.5, 0.12, 0.5), 2),
             ("Cap", "Prism", (0.4, 0.3, 0.4), 2), ("Tip", "Cone", (0.4, 0.45, 0.4), 1)]
    shards = []
    for name, mesh, scale, count in parts:
        for k in range(count):
            shards.append({"name": "%s%d" % (name, k), "position": [0, 0.6 + 0.25 * k, 0], "scale": list(scale),
                           "components": [{"type": "MeshRenderer", "mesh": mesh, "color": [0.8, 0.8, 0.8, 1],
                                           "outline": True}]})
    return shards


def effects():
    return {
        # Chips of the broken piece, and a puff of dust that hangs a moment longer; the piece tints both.
        "DigParticle": {"name": "DigParticle", "components": [
            {"type": "ParticleEmitter", "startLifetime": 0.4, "startSize": 0.14, "startSpeed": 2.6, "coneAngle": 70,
             "emissionRate": 0, "burstCount": 7, "color": [0.85, 0.78, 0.62, 1], "endColor": [0.7, 0.62, 0.5, 0],
             "gravity": 1.2, "maxParticles": 7, "loop": False, "duration": 0.05}],
            "children": [{"name": "Dust", "components": [
                {"type": "ParticleEmitter", "startLifetime": 0.5, "startSize": 0.42, "startSpeed": 0.7, "coneAngle": 90,
                 "emissionRate": 0, "burstCount": 3, "color": [0.8, 0.76, 0.7, 0.45], "endColor": [0.8, 0.76, 0.7, 0],
                 "gravity": -0.05, "maxParticles": 3, "loop": False, "duration": 0.05}]}]},
        "TreasureParticle": {"name": "TreasureParticle", "components": [
            {"type": "ParticleEmitter", "startLifetime": 0.8, "startSize": 0.22, "startSpeed": 4, "coneAngle": 80,
             "emissionRate": 0, "burstCount": 24, "color": [1, 0.9, 0.2, 1], "endColor": [1, 0.6, 0.1, 0],
             "gravity": 0.6, "maxParticles": 24, "loop": False, "duration": 0.05}]},
        # Fire and sparks, and the pen in pieces: shards named after the pen's parts take their look.
        "ExplodePen": {"name": "ExplodePen", "components": [
            {"type": "ParticleEmitter", "startLifetime": 0.7, "startSize": 0.45, "startSpeed": 5, "coneAngle": 180,
             "emissionRate": 0, "burstCount": 36, "color": [1, 0.7, 0.2, 1], "endColor": [0.5, 0.1, 0.05, 0],
             "gravity": 0.3, "maxParticles": 36, "loop": False, "duration": 0.05}],
            "children": [{"name": "Shards", "components": [{"type": "ShardBurst", "life": 1.1}],
                          "children": pen_shards()}]},
        # A payout's label: it rises as it lives, so labels made one after another at the dig point part.
        "EarnAmount": {"name": "EarnAmount", "scale": [0.2, 0.2, 0.2], "components": [
            {"type": "TextMesh", "text": "$", "color": [1, 1, 1, 1], "height": 0.5},
            {"type": "FloatUp", "speed": 0.9}]},
    }


def write(path, doc, compact=False):
    with open(path, "w") as f:
        if compact:
            json.dump(doc, f, separators=(",", ":"))
        else:
            json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__.strip())
        return
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    templates = os.path.join(content, "templates")
    os.makedirs(templates, exist_ok=True)
    rng = random.Random(7)
    for kind, variant in all_patterns():
        write(os.path.join(templates, pattern_name(kind, variant) + ".json"), pattern(kind, variant, rng), compact=True)
    for n, cfg in CITIES.items():
        doc, box, placeholders, pens = mine(n, cfg)
        write(os.path.join(templates, "Mine%d.json" % n), doc, compact=True)
        write(os.path.join(templates, "GameRoot%d.json" % n), game_root(n, box, placeholders, pens))
    write(os.path.join(templates, "Cameras.json"), cameras())
    for name, doc in effects().items():
        write(os.path.join(templates, name + ".json"), doc)
    geode_rng = random.Random(8)
    for kind in range(len(MATERIALS) - 4, len(MATERIALS)):
        write(os.path.join(templates, geode_name(kind) + ".json"), geode(kind, geode_rng), compact=True)
    for name, doc in endless_segments().items():
        write(os.path.join(templates, name + ".json"), doc)


if __name__ == "__main__":
    main()
