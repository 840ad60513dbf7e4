#!/usr/bin/env python3
"""Boots the real game on mutated copies of a mid-game save and reports what each boot did to the player.

    tools/mutate_saves.py [--game build/debug/deepnib] [--count 2000] [--seed 1] [--jobs N] [--frames 30]

The save is the first city with ten buildings done, the new zone paid, upgrades bought and material in
stock, as the game itself writes it. Each mutation changes it the way a broken disk, a hand edit or a
hostile file would: one value replaced by a value of another type or an extreme one, a key removed, a list
cut short or grown, a byte flipped or the file cut off. Each boot plays a second of the mine and a few
frames of the city headless, in a data folder of its own, and quits. Then the save the game left is compared with the mutated file it was given:

  crash      the game exited with a signal or a sanitizer's report
  hang       it did not end within its time limit
  richer     the save holds more money than the file gave (or than the unmutated save, where the file's
             money was unusable), or more finished buildings
  lost       a city's entry that the mutation left intact, in a file that still parses, came back changed

Exit status 1 when any boot falls in one of these, else 0. The counts are printed as one table.
"""
import argparse
import copy
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAVE = "GameData.txt"


def mid_game_record():
    with open(os.path.join(ROOT, "content", "config", "GameData.json")) as f:
        record = json.load(f)
    level = record["levels"][record["LevelCount"]]
    for i in range(10):
        level["BuildingPurchased"][i] = True
    level["BuildingCount"][10]["BuildingCount"] = [40, 12, 0, 0][: len(level["BuildingCount"][10]["BuildingCount"])]
    record.update({"totalMoney": 5230.5, "PowerUpIndex": 6, "StaminaIndex": 8, "IncomeIndex": 7, "penIndex": 6,
                   "ActiveLootLevelIndex": 11, "HighScoreDepth": -152.5, "NewZoneCost": 0, "NewAreaAvailable": True,
                   "BuildingLevel": 10, "RewardedIndex": 2, "lastGiftDay": 4, "lastGiftMonth": 3,
                   "lastGiftYear": 2027, "GetFirstDailyReward": True})
    record["MinesAmount"] = [max(0, 120 - 7 * k) for k in range(len(record["MinesAmount"]))]
    record["DestroyedBlocks"] = ["Block%03d" % i for i in range(60)]
    record["CollectedRewardDayBools"][:2] = [True, True]
    return record


def boot(game, folder, frames, limit):
    """Runs the game headless in `folder`: a second in the mine, then `frames` frames in the city, where a
    save's finished buildings are paid; (exit code or None on a hang, stderr)."""
    script = "ads nofill\nreview error\nwait 1\npress CityViewButton\nframes %d\nquit\n" % frames
    try:
        done = subprocess.run([game, "--headless", "--data-dir", folder, "--seed", "1", "--script", "-"],
                              input=script.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=limit)
        return done.returncode, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, ""


EXTREMES = [0, -1, 1, 0.5, -0.5, 2147483647, -2147483648, 2147483648, 9007199254740993, 1e39, -1e39, 1e-45,
            3.4028235e38, "", "x" * 300, None, True, False, [], {}, [1, 2, 3], {"a": 1}]


def paths(value, prefix=()):
    """Every path to a value inside the record."""
    out = [prefix]
    if isinstance(value, dict):
        for k, v in value.items():
            out += paths(v, prefix + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            out += paths(v, prefix + (i,))
    return out


def at(value, path):
    for p in path:
        value = value[p]
    return value


def mutate(base_text, rng):
    """A mutated save text and a description of the mutation."""
    record = json.loads(base_text)
    kind = rng.choice(["replace", "replace", "replace", "remove", "cut", "grow", "flip", "truncate"])
    if kind == "flip":
        data = bytearray(base_text.encode())
        i = rng.randrange(len(data))
        data[i] = rng.randrange(256)
        return bytes(data), "byte %d set to %d" % (i, data[i])
    if kind == "truncate":
        n = rng.randrange(len(base_text))
        return base_text[:n].encode(), "cut to %d bytes" % n
    candidates = [p for p in paths(record) if p]
    if kind in ("cut", "grow"):
        candidates = [p for p in candidates if isinstance(at(record, p), list)] or candidates
    path = rng.choice(candidates)
    parent = at(record, path[:-1])
    key = path[-1]
    if kind == "replace":
        parent[key] = copy.deepcopy(rng.choice(EXTREMES))
    elif kind == "remove":
        if isinstance(parent, dict):
            del parent[key]
        else:
            parent.pop(key)
    elif isinstance(parent[key], list) and parent[key]:
        if kind == "cut":
            parent[key] = parent[key][: rng.randrange(len(parent[key]))]
        else:
            parent[key] = parent[key] + [copy.deepcopy(parent[key][-1])] * rng.randint(1, 40)
    else:
        parent[key] = copy.deepcopy(rng.choice(EXTREMES))
    return json.dumps(record, separators=(",", ":")).encode(), "%s at %s" % (kind, "/".join(map(str, path)))


def same(a, b):
    """Equal as JSON text: Python takes False for 0 and 1.0 for 1, which a save does not."""
    return json.dumps(a, sort_keys=True) == json.dumps(b, sort_keys=True)


def finished(record, index):
    try:
        return sum(1 for b in record["levels"][index]["BuildingPurchased"] if b is True)
    except (KeyError, IndexError, TypeError):
        return 0


def money(record):
    """The record's money as the game holds it (a 32-bit float), or None when it is not a usable number."""
    value = record.get("totalMoney") if isinstance(record, dict) else None
    if isinstance(value, bool) or not isinstance(value, (int, float)) or abs(value) > 3.4028236e38:
        return None
    try:
        return struct.unpack("f", struct.pack("f", float(value)))[0]
    except OverflowError:
        return None


def judge(game, base, base_text, mutated, frames, limit):
    folder = tempfile.mkdtemp(prefix="deepnib_mutant_")
    try:
        with open(os.path.join(folder, SAVE), "wb") as f:
            f.write(mutated)
        code, err = boot(game, folder, frames, limit)
        if code is None:
            return "hang"
        if code < 0 or code >= 128 or "runtime error:" in err or "AddressSanitizer" in err:
            return "crash"
        try:
            with open(os.path.join(folder, SAVE)) as f:
                after = json.load(f)
        except (OSError, ValueError):
            return "ok"  # nothing the game wrote to compare; it went on playing
        try:
            given = json.loads(mutated)
        except ValueError:
            given = None
        allowed = money(given) if isinstance(given, dict) and money(given) is not None else base["totalMoney"]
        if (money(after) or 0.0) > max(allowed, base["totalMoney"] if given is None else allowed) + 0.01:
            return "richer"
        for i in range(len(base["levels"])):
            most = max(finished(given, i) if isinstance(given, dict) else 0, finished(base, i))
            if finished(after, i) > most:
                return "richer"
        if isinstance(given, dict) and isinstance(given.get("levels"), list):
            for i, entry in enumerate(base["levels"]):
                if i < len(given["levels"]) and same(given["levels"][i], entry) and not same(after["levels"][i], entry):
                    return "lost"
        return "ok"
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "debug", "deepnib"))
    parser.add_argument("--count", type=int, default=2000, help="mutated saves to boot")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--frames", type=int, default=30, help="frames each boot plays in the city")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds before a boot counts as a hang")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("mutate_saves.py: %s is not an executable game; build it first (or give --game)" % args.game)

    # The base is the save as the game itself writes it, from one boot on the mid-game record.
    folder = tempfile.mkdtemp(prefix="deepnib_mutant_base_")
    with open(os.path.join(folder, SAVE), "w") as f:
        f.write(json.dumps(mid_game_record(), separators=(",", ":")) + "\n")
    code, err = boot(args.game, folder, args.frames, args.limit)
    if code != 0:
        sys.exit("mutate_saves.py: the unmutated save does not boot (exit %s): %s" % (code, err[-400:]))
    with open(os.path.join(folder, SAVE)) as f:
        base_text = f.read()
    shutil.rmtree(folder, ignore_errors=True)
    base = json.loads(base_text)

    rng = random.Random(args.seed)
    mutants = [mutate(base_text, rng) for _ in range(args.count)]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        verdicts = list(pool.map(lambda m: judge(args.game, base, base_text, m[0], args.frames, args.limit),
                                 mutants))
    counts = {k: 0 for k in ("ok", "crash", "hang", "richer", "lost")}
    for (_, what), verdict in zip(mutants, verdicts):
        counts[verdict] += 1
        if verdict != "ok":
            print("%-7s %s" % (verdict, what))
    print("saves  " + "  ".join("%s %d" % (k, v) for k, v in counts.items()))
    return 1 if any(counts[k] for k in ("crash", "hang", "richer", "lost")) else 0


if __name__ == "__main__":
    sys.exit(main())
