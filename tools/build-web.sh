#!/usr/bin/env bash
# Builds the game as a web page into build/web: index.html, deepnib.js, deepnib.wasm and deepnib.data (the
# content and the two DejaVu faces). Installs what is missing first (emscripten among it). Safe to run again;
# only what changed is rebuilt.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh --web
# Emscripten's JavaScript optimiser looks for Debian's acorn there.
export NODE_PATH=/usr/share/nodejs
# Emscripten builds its system libraries into its cache on first use; without write access to Debian's,
# a cache of our own in the build folder does.
if [ ! -w /usr/share/emscripten/cache ]; then export EM_CACHE="$PWD/build/emscripten-cache"; fi
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
echo "tools/build-web.sh: the page is in $PWD/build/web (tools/serve-web.sh serves it)"
