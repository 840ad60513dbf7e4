#!/usr/bin/env bash
# Builds the game as a web page into build/web: index.html, deepnib.js, deepnib.wasm and deepnib.data (the
# content and the two DejaVu faces), then the site in build/web/site: only the files the page loads, with
# its manifest, icons and service worker, and a gzip-compressed copy of each (tools/web-site.py). Put that
# folder on any static host. Installs what is missing first (emscripten among it). Safe to run again; only
# what changed is rebuilt. Works as any user: Debian's emscripten ships its system libraries built.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh --web
# Emscripten's JavaScript optimiser looks for Debian's acorn there.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
python3 tools/web-site.py build/web build/web/site >/dev/null
echo "tools/build-web.sh: the site is in $PWD/build/web/site (tools/serve-web.sh serves it)"
