#!/usr/bin/env bash
# Builds the game in release form and packs it as a Debian package in build/package/; prints its path.
# Install it with: sudo apt install ./build/package/deepnib_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DDEEPNIB_TESTS=OFF -DDEEPNIB_BENCH=OFF >/dev/null
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/deepnib_*.deb
