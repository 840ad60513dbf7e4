"""A small client of the browser's DevTools protocol and the servers a web test needs, standard library plus
Debian's python3-websocket: a static server for the page, an analytics collector, and a headless Chromium
driven with real touch events."""

import base64
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket  # python3-websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402

MIME = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
        ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json"}


class _Quiet(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_folder(folder, port=0):
    """Serves `folder` on 127.0.0.1 (the page must not be reachable from elsewhere); returns the server.
    Only files inside the folder are served; a NAME.gz beside a file is sent instead, with Content-Encoding,
    to a client that accepts gzip. Every answer says no-cache, so a browser checks each file again and a
    new build is seen at once (its service worker keeps the page for offline play). HEAD answers too."""
    root = os.path.realpath(folder)

    class Handler(_Quiet):
        def _answer(self, body_wanted):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path == "/":
                path = "/index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not full.startswith(root + os.sep) or not os.path.isfile(full) or full.endswith(".gz"):
                self.send_error(404)
                return
            send = full
            gzipped = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(full + ".gz")
            if gzipped:
                send = full + ".gz"
            with open(send, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", MIME.get(os.path.splitext(full)[1], "application/octet-stream"))
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if body_wanted:
                self.wfile.write(body)

        def do_GET(self):
            self._answer(True)

        def do_HEAD(self):
            self._answer(False)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Collector:
    """Takes every POST on 127.0.0.1 and keeps (path, body); answers a browser's CORS preflight."""

    def __init__(self):
        self.posts = []
        lock = threading.Lock()
        collector = self

        class Handler(_Quiet):
            def _cors(self):
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Access-Control-Allow-Methods", "POST, OPTIONS")

            def do_OPTIONS(self):
                self.send_response(204)
                self._cors()
                self.end_headers()

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                with lock:
                    collector.posts.append((self.path, body))
                self.send_response(200)
                self._cors()
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                self.wfile.write(b"{}")

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]


class Browser:
    """Headless Chromium on SwiftShader's WebGL2, one page, driven over the DevTools protocol."""

    def __init__(self, chromium="chromium", width=405, height=720, pixel_ratio=1):
        self.profile = tempfile.mkdtemp(prefix="deepnib-chromium-")
        args = [chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "--no-first-run",
                "--no-default-browser-check", "--disable-background-timer-throttling",
                "--disable-dev-shm-usage",
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start its sandbox as root
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        endpoint = None
        deadline = time.monotonic() + 60
        while endpoint is None:
            line = self.process.stderr.readline()
            if not line:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("chromium did not start")
                continue
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                endpoint = found.group(1)
        threading.Thread(target=self._drain, daemon=True).start()
        port = int(re.search(r":(\d+)/", endpoint).group(1))
        self.port = port
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
        page = next(p for p in pages if p["type"] == "page")
        self.target_id = page["id"]
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.console = []
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  width=width, height=height, deviceScaleFactor=pixel_ratio, mobile=True)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def _drain(self):
        for _ in self.process.stderr:
            pass

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method = message.get("method", "")
        if method == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif method == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:500])
        self.events.append(method)

    def eval(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, poll=0.05):
        """Evaluates until it is truthy; returns its value, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            time.sleep(poll)
        return None

    # Both mark the page they leave, so a wait that follows cannot be answered by the old page.
    def navigate(self, url):
        self.eval("window.deepnibLeft = true")
        self.send("Page.navigate", url=url)

    def reload(self):
        self.eval("window.deepnibLeft = true")
        self.send("Page.reload", ignoreCache=True)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for (x, y, i) in points])

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


def png_pixels(data):
    """Decodes an 8-bit RGB or RGBA PNG (what Chromium writes) into (width, height, rows of pixel tuples)."""
    width, height, channels, rows = pngfile.read(data)
    return width, height, [[tuple(row[i:i + 3]) for i in range(0, width * channels, channels)] for row in rows]


# The scenes a weak phone's frames are measured in. Deep in the mine: the desktop frame benchmark's
# mid-game save (a pen four sizes up, stamina and income upgraded) after three long runs down the shaft,
# the last still cutting. In the city: a save with stock in every material, its first site built.
DEEP_RUNS = "wait 2\ntap 6 6\nwait 8\ntap 6 6\nwait 8\ntap 6 5\n"
INTO_CITY = "ads nofill\nreview error\nwait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\nwait 2.5\n"


def mid_game_save(source):
    with open(os.path.join(source, "content", "config", "GameData.json")) as f:
        record = json.load(f)
    record.update(totalMoney=25000, PowerUpIndex=4, penIndex=4, StaminaIndex=10, IncomeIndex=8)
    return json.dumps(record)


def city_save(source):
    record = json.loads(mid_game_save(source))
    record["MinesAmount"] = [400] * len(record["MinesAmount"])
    record["levels"][0]["BuildingPurchased"][0] = True
    return json.dumps(record)


def play_scene(browser, url, save, script):
    """Opens `url` (which must carry start=wait), puts `save` in place, starts the game and runs `script`;
    returns the script's error ("" when it ran)."""
    browser.navigate(url)
    if not browser.wait_for("!window.deepnibLeft && window.deepnib && deepnib.ready() && deepnib.storage().stored", 60):
        return "the page did not get ready"
    browser.eval("FS.writeFile('/data/GameData.txt', %s), 1" % json.dumps(save))
    if not browser.wait_for("deepnib.start()", 30):
        return "the game did not start"
    return browser.eval("deepnib.script(%s)" % json.dumps(script))


def throttled_frames(browser, rate=4, settle=8.0, readings=3, spacing=2.5):
    """Slows the page's CPU `rate` times, lets the view's scale settle, then reads the frame figures
    `readings` times, `spacing` seconds apart (each over the last 120 frames). Returns the worst p95 and
    mean interval seen, the scale at the end, and the game's own work per frame, in ms."""
    browser.send("Emulation.setCPUThrottlingRate", rate=rate)
    try:
        time.sleep(settle)
        seen = []
        for _ in range(readings):
            time.sleep(spacing)
            seen.append(browser.eval("deepnib.frames()"))
    finally:
        browser.send("Emulation.setCPUThrottlingRate", rate=1)
    return {"p95Ms": max(f["intervalP95Ms"] for f in seen), "meanMs": max(f["intervalMs"] for f in seen),
            "scale": seen[-1]["renderScale"], "workMs": max(f["workMs"] for f in seen)}
