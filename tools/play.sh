#!/usr/bin/env bash
# Installs what playing needs (the play set of tools/install-deps.sh), builds the game alone (no tests,
# benchmarks or tools) in build/play and starts it in a window. Any options go to the game: see
# build/play/deepnib --help once it is built.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,4s/^# \{0,1\}//p' "$0"
  [ -x "$(dirname "$0")/../build/play/deepnib" ] && exec "$(dirname "$0")/../build/play/deepnib" --help
  exit 0
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh
if [ ! -x build/play/deepnib ]; then
  echo "tools/play.sh: building the game for the first time; this takes a few minutes (under two on two fast cores)" >&2
fi
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEEPNIB_TESTS=OFF -DDEEPNIB_BENCH=OFF >/dev/null
cmake --build build/play -j"$(nproc)" --target deepnib script_fonts
exec build/play/deepnib "$@"
