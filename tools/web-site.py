#!/usr/bin/env python3
"""Writes the web page's site: only the files the page loads, into build/web/site (or SITE), each with a
gzip-compressed copy beside it (NAME.gz) for a server that sends them, the page's own texts (the "page."
keys of every string table) filled into index.html, and the service worker filled in with this build's
name (a hash of the files) and its file list. Put the folder on any static host.

    tools/web-site.py [BUILD_DIR [SITE]]"""

import gzip
import hashlib
import json
import os
import shutil
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB = os.path.join(SOURCE, "app", "web")
BUILT = ["deepnib.js", "deepnib.wasm", "deepnib.data"]
STATIC = ["manifest.webmanifest", "icons/deepnib-192.png", "icons/deepnib-512.png", "icons/deepnib-maskable-512.png"]


def page_texts():
    """The texts the page shows before the game runs, by language: {"en": {"page.loading": ...}, ...}."""
    folder = os.path.join(SOURCE, "content", "i18n")
    with open(os.path.join(folder, "languages.json"), encoding="utf-8") as f:
        codes = [entry["code"] for entry in json.load(f)["languages"]]
    texts = {}
    for code in codes:
        with open(os.path.join(folder, code + ".json"), encoding="utf-8") as f:
            texts[code] = {k: v for k, v in json.load(f).items() if k.startswith("page.")}
    return texts


def main():
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__.strip())
        return 0
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build", "web")
    site = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "site")
    sources = {"index.html": os.path.join(build, "index.html")}
    sources.update({name: os.path.join(build, name) for name in BUILT})
    sources.update({name: os.path.join(WEB, name) for name in STATIC})
    for name, path in sources.items():
        if not os.path.isfile(path):
            sys.exit("web-site.py: %s is missing; build the page first (tools/build-web.sh)" % path)
    if os.path.isdir(site):
        shutil.rmtree(site)
    contents = {}
    for name, path in sources.items():
        with open(path, "rb") as f:
            contents[name] = f.read()
    contents["index.html"] = contents["index.html"].replace(b"@PAGE_TEXTS@", json.dumps(
        page_texts(), ensure_ascii=False, separators=(",", ":")).encode())
    digest = hashlib.sha256()
    for name in sorted(contents):
        digest.update(name.encode() + b"\0" + contents[name])
    version = digest.hexdigest()[:16]
    with open(os.path.join(WEB, "sw.js")) as f:
        worker = f.read().replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + sorted(sources)))
    files = dict(sources)
    files["sw.js"] = None
    for name, path in files.items():
        out = os.path.join(site, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        data = worker.encode() if path is None else contents[name]
        with open(out, "wb") as f:
            f.write(data)
        if not name.endswith(".png"):
            # mtime 0 and no name inside: the same build gives the same bytes.
            with open(out + ".gz", "wb") as f:
                with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
                    z.write(data)
    print("web-site.py: the site (build %s) is in %s" % (version, site))
    return 0


if __name__ == "__main__":
    sys.exit(main())
