#!/usr/bin/env bash
# Installs what is missing, builds the debug (sanitized) configuration and the web page, and runs the whole
# suite (the web page's test among it, in headless Chromium), then boots the sanitized game on mutated saves.
# Then builds the game and its fuzz targets with clang and libFuzzer and runs each fuzz target for a fixed
# number of inputs (the debug suite replays the same targets through a driver of ours).
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh --tests
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
tools/build-web.sh
ctest --preset debug
# Mutated mid-game saves booted on the sanitized game: no crash, hang, unearned money or lost city.
python3 tools/mutate_saves.py --game build/debug/deepnib --count 300
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target deepnib fuzz_all
ctest --preset fuzz
