#!/usr/bin/env bash
# Builds the game in release form and packs it as a Debian package in build/package/; prints its path.
# Install it with: sudo apt install ./build/package/deepnib_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# Debian's own hardening flags (fortified calls, stack protector, full RELRO, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DDEEPNIB_TESTS=OFF -DDEEPNIB_BENCH=OFF >/dev/null
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/deepnib_*.deb
