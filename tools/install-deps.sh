#!/usr/bin/env bash
# Installs the Debian packages Deepnib builds, runs and tests with. Safe to run again. Only what is missing is
# installed; that needs root, or sudo. Without either it says what is missing and the command to run as root.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libbullet-dev
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream man-db
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 xvfb xauth python3
  emscripten chromium python3-websocket
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "tools/install-deps.sh: these Debian packages are missing: ${missing[*]}" >&2
  echo "Installing them needs root, and sudo is not here. Run this once as root, then try again:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" "${install[@]}"
