#!/usr/bin/env bash
# Builds the game in release form and packs it as a Debian package in build/package/; prints its path.
# Install it with: sudo apt install ./build/package/deepnib_*.deb (then run /usr/games/deepnib; root's PATH
# leaves out /usr/games). The package is reproducible: no path of this checkout reaches it, and every time
# in it is the last commit's (or SOURCE_DATE_EPOCH's), so two builds of one commit are the same bytes.
set -euo pipefail
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,5s/^# \{0,1\}//p' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh --package
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH
# Debian's own hardening flags (fortified calls, stack protector, full RELRO, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$PWD=." \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DDEEPNIB_TESTS=OFF -DDEEPNIB_BENCH=OFF -DDEEPNIB_SOURCE_FALLBACK=OFF >/dev/null
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/deepnib_*.deb
