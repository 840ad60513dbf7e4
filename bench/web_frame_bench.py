#!/usr/bin/python3
"""Frames on a weak phone: the built web page in headless Chromium as a 390 x 844 phone at device pixel ratio
3 with its CPU slowed 4x, deep in the mine and in the city. Each scene runs twice in the same browser, with
the 3D view held at the screen's full resolution and with the scale adapting to the frame rate, and prints
the 95th percentile of the time between frames for each and their ratio. Build the page first
(tools/build-web.sh).

usage: bench/web_frame_bench.py [SOURCE_DIR] [--rate R]"""

import argparse
import os
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import webpage  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source", nargs="?", default=SOURCE)
    parser.add_argument("--rate", type=float, default=4, help="CPU slow-down (default 4)")
    args = parser.parse_args()
    site = os.path.join(os.path.abspath(args.source), "build", "web", "site")
    if not os.path.isfile(os.path.join(site, "deepnib.wasm")):
        sys.exit("web_frame_bench: no page in %s; build it with tools/build-web.sh" % site)
    server = webpage.serve_folder(site)
    base = "http://127.0.0.1:%d/?seed=5&ads=nofill&start=wait" % server.server_address[1]
    browser = webpage.Browser(width=390, height=844, pixel_ratio=3)
    scenes = {"deep mine": (webpage.mid_game_save(args.source), webpage.DEEP_RUNS),
              "city": (webpage.city_save(args.source), webpage.INTO_CITY)}
    rows = []
    try:
        for name, (save, script) in scenes.items():
            figures = {}
            for mode in ("1", "auto"):
                error = webpage.play_scene(browser, base + "&render-scale=" + mode, save, script)
                if error:
                    sys.exit("web_frame_bench: the %s scene did not play: %s" % (name, error))
                figures[mode] = webpage.throttled_frames(browser, rate=args.rate)
            rows.append((name, figures["1"], figures["auto"]))
    finally:
        browser.close()
        server.shutdown()
    print("390 x 844 at DPR 3, CPU slowed %gx; interval between frames, ms (worst of three readings of 120)" %
          args.rate)
    print("%-10s %22s %30s %8s" % ("scene", "full resolution p95/mean", "adaptive p95/mean (scale)", "p95 ratio"))
    for name, full, adaptive in rows:
        print("%-10s %14.1f / %5.1f %19.1f / %5.1f (%.1f) %8.2f" % (
            name, full["p95Ms"], full["meanMs"], adaptive["p95Ms"], adaptive["meanMs"], adaptive["scale"],
            full["p95Ms"] / adaptive["p95Ms"] if adaptive["p95Ms"] else float("nan")))
        print("%-10s game work per frame: %.2f ms at full resolution, %.2f adaptive" % (
            "", full["workMs"], adaptive["workMs"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
