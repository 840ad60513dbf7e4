#!/usr/bin/python3
"""The web page in a real browser: builds it, serves its site folder on loopback, opens it in headless
Chromium (WebGL2 on SwiftShader) and plays it with real touch events through the DevTools protocol. Checks
that the site holds only the page's files (compressed copies sent as such), that the page is an installable
app (its manifest parses, no installability errors), that tapping earns money, that the canvas shows the
game, that the save survives a reload, that after one visit the page starts offline with the save there,
that a new build waits for the next start and finds the save there,
that the screen is kept on while the game shows, that with storage blocked it plays and says progress will
not be kept, that a browser preferring Brazilian Portuguese gets the page in Portuguese, and that hiding the page posts the session report to a collector on loopback. Then measures the
page against its budgets (download sizes, first frame, the deep-mine frame, and on a weak phone, 390 x 844 at
device pixel ratio 3 with the CPU slowed 4x, the time between frames deep in the mine and in the city) and
prints them; sizes are checked, times only reported.

usage: web-test.py SOURCE_DIR [--no-build] [--keep DIR]   (DIR keeps the screenshots)"""

import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import webpage  # noqa: E402

WASM_BUDGET = 4 * 1024 * 1024   # gzip-compressed
TOTAL_BUDGET = 8 * 1024 * 1024  # everything the page downloads, gzip-compressed
TAP_SECONDS = 30
TAPS_PER_SECOND = 6


failures = []


def check(condition, message):
    print(("ok    " if condition else "FAIL  ") + message, flush=True)
    if not condition:
        failures.append(message)
    return condition


def gzip_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def canvas_shows_the_game(png):
    width, height, rows = webpage.png_pixels(png)
    counts = {}
    for row in rows[::4]:
        for pixel in row[::4]:
            counts[pixel] = counts.get(pixel, 0) + 1
    total = sum(counts.values())
    return len(counts), max(counts.values()) / total, (width, height)


def tap(browser, x, y, seconds):
    """Taps at (x, y) CSS pixels, TAPS_PER_SECOND a second for `seconds` of real time."""
    end = time.monotonic() + seconds
    taps = 0
    while time.monotonic() < end:
        started = time.monotonic()
        browser.touch("touchStart", [(x, y, 1)])
        time.sleep(0.04)
        browser.touch("touchEnd", [])
        taps += 1
        time.sleep(max(0.0, 1.0 / TAPS_PER_SECOND - (time.monotonic() - started)))
    return taps


def wait_first_frame(browser, timeout=60):
    return browser.wait_for(
        "!window.deepnibLeft && window.deepnib && deepnib.ready() && deepnib.frames().drawn > 2 && deepnib.frames()",
        timeout)


def wait_saved(browser, timeout=30):
    return browser.wait_for(
        "(function(){var s = deepnib.storage(); return s.stored && !s.syncing && s.saved == s.writes && s;})()",
        timeout)


def settle_and_save(browser, tries=40):
    """Waits until the money stops changing (the digger may dig on a moment after the last tap) and every
    write since has reached IndexedDB; the storage state and the money then, or (None, None)."""
    for _ in range(tries):
        money = browser.eval("deepnib.state()")["money"]
        saved = wait_saved(browser)
        if saved and browser.eval("deepnib.state()")["money"] == money:
            # One more save period of game time (the game saves every 0.5 s of it; a page given few frames
            # on a loaded machine takes longer in real time), so a save of this money is among the writes
            # that reached the store.
            since = browser.eval("deepnib.state()")["t"]
            browser.wait_for("deepnib.state().t >= %f" % (since + 0.6), 30)
            saved = wait_saved(browser)
            if saved and browser.eval("deepnib.state()")["money"] == money:
                return saved, money
        time.sleep(0.5)
    return None, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source", nargs="?", default=SOURCE)
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--keep", help="folder for the screenshots")
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    page = os.path.join(source, "build", "web", "site")

    # 1. Build the web version.
    if not args.no_build:
        subprocess.run([os.path.join(source, "tools", "build-web.sh")], check=True, stdout=subprocess.DEVNULL)
    files = {name: os.path.join(page, name) for name in ("index.html", "deepnib.js", "deepnib.wasm", "deepnib.data",
                                                          "manifest.webmanifest", "sw.js")}
    for name, path in files.items():
        if not check(os.path.isfile(path), "the build wrote " + name):
            return 1
    sizes = {name: (os.path.getsize(path), gzip_size(path)) for name, path in files.items()}
    total = sum(z for _, z in sizes.values())
    check(sizes["deepnib.wasm"][1] <= WASM_BUDGET,
          "the .wasm is %.2f MB gzip-compressed (budget 4 MB)" % (sizes["deepnib.wasm"][1] / 2**20))
    check(total <= TOTAL_BUDGET, "the page downloads %.2f MB gzip-compressed (budget 8 MB)" % (total / 2**20))

    shots = args.keep or tempfile.mkdtemp(prefix="deepnib-web-test-")
    os.makedirs(shots, exist_ok=True)
    # 2. Serve it on loopback, with an analytics collector beside it.
    server = webpage.serve_folder(page)
    collector = webpage.Collector()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    check(sorted(os.listdir(page)) == sorted(["deepnib.data", "deepnib.data.gz", "deepnib.js", "deepnib.js.gz",
                                              "deepnib.wasm", "deepnib.wasm.gz", "icons", "index.html",
                                              "index.html.gz", "manifest.webmanifest",
                                              "manifest.webmanifest.gz", "sw.js", "sw.js.gz"]),
          "the site folder holds only the page's files: " + ", ".join(sorted(os.listdir(page))))
    import urllib.error
    import urllib.request
    for name in ("CMakeCache.txt", "build.ninja", "compile_commands.json", "../CMakeCache.txt"):
        try:
            code = urllib.request.urlopen(base + name).status
        except urllib.error.HTTPError as e:
            code = e.code
        check(code == 404, "%s answers %d" % (name, code))
    answer = urllib.request.urlopen(urllib.request.Request(base + "deepnib.wasm", method="HEAD",
                                                           headers={"Accept-Encoding": "gzip"}))
    check(answer.status == 200 and answer.headers.get("Content-Encoding") == "gzip" and
          answer.headers.get("Content-Type") == "application/wasm",
          "HEAD on the .wasm answers 200 with its type and the gzip-compressed copy")
    url = base + "?seed=11&ads=nofill&analytics=" + collector.url
    browser = webpage.Browser()
    figures = {}
    try:
        # 3-4. Open it and wait for the first frame.
        browser.navigate(url)
        frames = wait_first_frame(browser)
        if not check(bool(frames), "the page draws its first frame"):
            print("\n".join(browser.console[-30:]))
            return 1
        figures["first frame after navigation (ms)"] = round(frames["firstFrameAtMs"])
        manifest = browser.send("Page.getAppManifest")
        check(not manifest.get("errors") and bool(manifest.get("data")),
              "the manifest parses with no errors (%s)" % json.dumps(manifest.get("errors")))
        installability = browser.send("Page.getInstallabilityErrors").get("installabilityErrors")
        check(installability == [], "the page reports no installability errors (%s)" % json.dumps(installability))
        check(bool(browser.wait_for("navigator.serviceWorker.ready.then(function () { return true; })", 30)),
              "the service worker is ready")
        check(bool(browser.wait_for("deepnib.wakeLockHeld()", 10)), "the screen is kept on while the game shows")
        figures["rasteriser"] = browser.eval("deepnib.renderer()")
        check(browser.eval("deepnib.frames().audio") == "suspended",
              "sound waits for the first touch, as browsers require")

        # 5. Tap the mine for 30 s with real touches, where a player's thumb goes: the middle of the screen.
        before = browser.eval("deepnib.state()")
        width, height = browser.eval("[innerWidth, innerHeight]")
        taps = tap(browser, width / 2, height * 0.55, TAP_SECONDS)
        after = browser.eval("deepnib.state()")
        # 6. Money rose; the canvas shows the game; the first touch started the sound.
        check(after["money"] > before["money"],
              "%d taps in %d s took the money from %s to %s" % (taps, TAP_SECONDS, before["money"], after["money"]))
        check(browser.eval("deepnib.frames().audio") == "running", "the first touch started the sound")
        # 7. A screenshot of what the page shows.
        png = browser.screenshot()
        with open(os.path.join(shots, "web-after-taps.png"), "wb") as f:
            f.write(png)
        colours, top, size = canvas_shows_the_game(png)
        check(colours >= 50 and top < 0.6,
              "the %dx%d screenshot holds %d colours, the commonest on %.0f%% of it" % (size[0], size[1], colours, top * 100))

        # 8. Reload once the save is stored; it comes back.
        saved, stored = settle_and_save(browser)
        check(bool(saved), "the save reached IndexedDB (%s)" % json.dumps(saved))
        browser.reload()
        frames = wait_first_frame(browser)
        check(bool(frames), "the reloaded page draws")
        back = browser.eval("deepnib.state()")["money"] if frames else None
        check(back is not None and stored is not None and back >= stored > 0, "after the reload the money is %s (stored: %s)" % (back, stored))

        # 9. Hide the page (another tab in front) and show it again: the session report is posted.
        posts = len(collector.posts)
        tab = browser.send("Target.createTarget", url="about:blank", newWindow=False, background=False)
        hidden = browser.wait_for("document.visibilityState == 'hidden'", 10)
        check(bool(hidden), "a tab in front hides the page")
        check(bool(browser.wait_for("!deepnib.wakeLockHeld()", 10)), "the hidden page lets the screen sleep")
        reported = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and reported is None:
            for path, body in collector.posts[posts:]:
                if path.endswith("/session"):
                    reported = json.loads(body)
            time.sleep(0.1)
        browser.send("Target.activateTarget", targetId=browser.target_id)
        browser.send("Target.closeTarget", targetId=tab["targetId"])
        check(bool(browser.wait_for("document.visibilityState == 'visible'", 10)), "the page shows again")
        check(reported is not None and "session" in reported,
              "hiding the page posted the session report to the collector on loopback")
        check(bool(browser.wait_for("deepnib.frames().drawn > 10", 10)), "the shown page draws on")

        # Offline: the service worker's cache starts the game with the network gone, and the save is there.
        _, stored_money = settle_and_save(browser)
        browser.send("Network.enable")
        browser.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.navigate(url)
        frames = wait_first_frame(browser)
        offline_money = browser.eval("deepnib.state()")["money"] if frames else None
        check(bool(frames) and offline_money is not None and stored_money is not None and
              offline_money >= stored_money > 0,
              "offline, the page starts from the service worker's cache with the save (money %s)" % offline_money)
        browser.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)

        # A damaged stored save is kept aside, as on the desktop, and the game starts afresh.
        waiting = base + "?seed=7&ads=nofill&start=wait&analytics=" + collector.url
        browser.navigate(waiting)
        # The stored files load after the page starts; a file written before that would be overwritten.
        browser.wait_for("!window.deepnibLeft && window.deepnib && deepnib.ready() && deepnib.storage().stored", 30)
        browser.eval("FS.writeFile('/data/GameData.txt', '{\"totalMoney\": [[['), 1")
        check(bool(browser.wait_for("deepnib.start()", 30)), "the page starts on a damaged save")
        aside = browser.eval("FS.readdir('/data').filter(function (n) { return n.indexOf('GameData.txt.corrupt-') == 0; })")
        kept = browser.eval("FS.readFile('/data/' + %s, {encoding: 'utf8'})" % json.dumps(aside[0])) if aside else None
        check(len(aside) == 1 and kept == '{"totalMoney": [[[',
              "the damaged save is kept aside as it was (%s)" % ", ".join(aside))
        check(browser.eval("deepnib.state()")["money"] == 0, "the game starts from the authored record")

        # A new build: it installs beside the running one, waits while the session goes on, and takes over at
        # the next start with the save intact. Played from a copy of the site on a server of its own.
        copy = tempfile.mkdtemp(prefix="deepnib-web-update-")
        shutil.copytree(page, os.path.join(copy, "site"))
        site2 = os.path.join(copy, "site")
        server2 = webpage.serve_folder(site2)
        try:
            base2 = "http://127.0.0.1:%d/" % server2.server_address[1]
            browser.navigate(base2 + "?seed=9&ads=nofill&analytics=" + collector.url)
            wait_first_frame(browser)
            browser.wait_for("navigator.serviceWorker.ready.then(function () { return true; })", 30)
            # A first visit's page is not yet the worker's; from its second load it is. (A reload through the
            # protocol skips the worker, as a hard reload does, so the page is opened again instead.)
            browser.navigate(base2 + "?seed=9&ads=nofill&analytics=" + collector.url)
            wait_first_frame(browser)
            check(browser.eval("navigator.serviceWorker.controller !== null") is True,
                  "the page is served by its worker from the second load")
            tap(browser, width / 2, height * 0.55, 4)
            _, first_money = settle_and_save(browser)
            for name, old, new in (("index.html", "</body>", "<!-- build two --></body>"),
                                   ("sw.js", 'const CACHE = "deepnib-', 'const CACHE = "deepnib-two-')):
                with open(os.path.join(site2, name)) as f:
                    text = f.read()
                with open(os.path.join(site2, name), "w") as f:
                    f.write(text.replace(old, new))
                os.remove(os.path.join(site2, name + ".gz"))
            installed = browser.wait_for(
                "navigator.serviceWorker.getRegistration().then(function (r) { return r.update().then("
                "function () { return new Promise(function (done) { var n = 0; (function look() {"
                " if (r.waiting || n++ > 100) done(!!r.waiting); else setTimeout(look, 100); })(); }); }); })", 30)
            check(bool(installed), "a new build installs and waits")
            check(browser.eval("document.documentElement.outerHTML.indexOf('build two') < 0") is True,
                  "the session goes on with the build it started with")
            browser.navigate("about:blank")
            browser.navigate(base2 + "?seed=9&ads=nofill&analytics=" + collector.url)
            # The page starting while the new build waits hands over to it and reloads, before any touch. The
            # browser may hold the hand-over while the old build's worker is still busy with the page it
            # served; seen here up to about half a minute.
            newer = browser.wait_for("document.documentElement.outerHTML.indexOf('build two') >= 0", 90)
            wait_first_frame(browser)
            money = browser.eval("deepnib.state()")["money"]
            check(newer is True and first_money is not None and money >= first_money > 0,
                  "the next start uses the new build (%s), and the save is there (money %s of %s)" % (newer, money, first_money))
        finally:
            server2.shutdown()
            shutil.rmtree(copy, ignore_errors=True)

        # Storage blocked, as in some private windows: IndexedDB refuses the page. It plays and says so.
        blocker = browser.send("Page.addScriptToEvaluateOnNewDocument", source=(
            "Object.defineProperty(window, 'indexedDB', {get: function () {"
            " throw new DOMException('The user denied permission to access the database.', 'SecurityError'); }});"))
        browser.navigate(base + "?seed=5&ads=nofill&analytics=" + collector.url)
        frames = wait_first_frame(browser)
        check(bool(frames) and browser.eval("deepnib.storage().stored") is False,
              "with storage blocked the page still plays")
        check(bool(browser.wait_for("getComputedStyle(document.getElementById('notice')).display == 'block'", 10)),
              "and says that progress will not be kept")
        browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=blocker["identifier"])

        # The deep-mine frame: the desktop benchmark's save and runs, then the browser's own frames.
        browser.navigate(waiting)
        browser.wait_for("!window.deepnibLeft && window.deepnib && deepnib.ready() && deepnib.storage().stored", 30)
        browser.eval("FS.writeFile('/data/GameData.txt', %s), 1" % json.dumps(webpage.mid_game_save(SOURCE)))
        check(bool(browser.wait_for("deepnib.start()", 30)), "the page starts on the mid-game save")
        error = browser.eval("deepnib.script(%s)" % json.dumps(webpage.DEEP_RUNS))
        check(error == "", "the deep runs play (%s)" % (error or "no error"))
        deep = browser.eval("deepnib.state()")
        browser.wait_for("deepnib.frames().drawn > 130", 60)
        deepFrames = browser.eval("deepnib.frames()")
        png = browser.screenshot()
        with open(os.path.join(shots, "web-deep-mine.png"), "wb") as f:
            f.write(png)
        figures["deep mine: depth (m)"] = round(-deep["diggerY"], 1) if deep.get("diggerY") is not None else None
        figures["deep mine: game work per frame (ms)"] = round(deepFrames["workMs"], 2)
        figures["deep mine: time between frames (ms)"] = round(deepFrames["intervalMs"], 2)
    finally:
        browser.close()

    # A weak phone: 390 x 844 at device pixel ratio 3 with the CPU slowed 4x, the 3D view's scale adapting.
    # Its browser is a Brazilian player's, a first visit: the page starts in Portuguese.
    phone = webpage.Browser(width=390, height=844, pixel_ratio=3)
    try:
        agent = phone.eval("navigator.userAgent")
        phone.send("Emulation.setUserAgentOverride", userAgent=agent, acceptLanguage="pt-BR")
        phone.navigate(base + "?seed=5&ads=nofill")
        frames = wait_first_frame(phone)
        check(bool(frames) and phone.eval("navigator.languages[0]") == "pt-BR" and
              phone.eval("deepnib.state()")["language"] == "pt-BR",
              "a browser that prefers pt-BR starts the page in Portuguese (%s)" %
              (phone.eval("deepnib.state()").get("language") if frames else "no frame"))
        with open(os.path.join(shots, "web-pt-BR.png"), "wb") as f:
            f.write(phone.screenshot())
        # Held sideways, the phone is asked to turn. Turned back upright, the game fills the whole page and
        # lays out inside the phone's safe area (a notch of 47 px and a home bar of 34, stood in for through
        # the page's variables, which the page reads as its size changes).
        phone.eval("document.documentElement.style.setProperty('--safe-top', '47px'),"
                   "document.documentElement.style.setProperty('--safe-bottom', '34px')")
        phone.send("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True,
                   screenOrientation={"type": "landscapePrimary", "angle": 90})
        turned = phone.wait_for("getComputedStyle(document.getElementById('turn')).display === 'flex' &&"
                                " document.getElementById('turn-text').textContent", 10)
        check(bool(turned), "held sideways, the phone is asked to turn (%s)" % turned)
        with open(os.path.join(shots, "web-phone-landscape.png"), "wb") as f:
            f.write(phone.screenshot())
        phone.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True,
                   screenOrientation={"type": "portraitPrimary", "angle": 0})
        drawn = phone.eval("deepnib.frames().drawn")
        phone.wait_for("deepnib.frames().drawn > %d + 5" % drawn, 10)
        size = phone.eval("[Module.canvas.clientWidth, Module.canvas.clientHeight]")
        check(size == [390, 844], "upright, the canvas fills the 390 x 844 page (%s)" % size)
        with open(os.path.join(shots, "web-phone-portrait.png"), "wb") as f:
            f.write(phone.screenshot())
        weak = base + "?seed=5&ads=nofill&start=wait"
        for name, save, script in (("deep mine", webpage.mid_game_save(SOURCE), webpage.DEEP_RUNS),
                                   ("city", webpage.city_save(SOURCE), webpage.INTO_CITY)):
            error = webpage.play_scene(phone, weak, save, script)
            if not check(error == "", "on a weak phone the %s plays (%s)" % (name, error or "no error")):
                continue
            slow = webpage.throttled_frames(phone)
            with open(os.path.join(shots, "web-weak-%s.png" % name.replace(" ", "-")), "wb") as f:
                f.write(phone.screenshot())
            figures["weak phone, %s: p95 / mean time between frames (ms), view scale" % name] = "%.1f / %.1f, %.1f" % (
                slow["p95Ms"], slow["meanMs"], slow["scale"])
    finally:
        phone.close()
        server.shutdown()
        collector.server.shutdown()

    print("\nfigures, one run:")
    for name, (raw, packed) in sizes.items():
        print("  %-14s %9d bytes, %8d gzip-compressed" % (name, raw, packed))
    print("  %-14s %9s        %8d gzip-compressed" % ("all", "", total))
    for name, value in figures.items():
        print("  %s: %s" % (name, value))
    print("screenshots in " + shots)
    if failures:
        print("\n%d check(s) failed" % len(failures))
        return 1
    if not args.keep:
        shutil.rmtree(shots, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
