#!/usr/bin/env bash
# Installs the Debian packages Deepnib needs. Safe to run again. Only what is missing is installed; that
# needs root, or sudo. Without either it says what is missing and the command to run as root.
#
#   tools/install-deps.sh            what building and playing the game needs (the play set)
#   tools/install-deps.sh --package  and what packing it as a .deb needs
#   tools/install-deps.sh --web      and what building the web page needs (emscripten)
#   tools/install-deps.sh --tests    everything the whole test suite needs (the test set)
set -euo pipefail
play=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcli11-dev libstb-dev
  fonts-dejavu-core fonts-noto-cjk python3-fonttools libgl1-mesa-dri libegl-mesa0 python3
)
package=(dpkg-dev file)
web=(emscripten)
tests=(
  "${package[@]}" "${web[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream man-db
  xvfb xauth chromium python3-websocket
)
packages=("${play[@]}")
case "${1:-}" in
  "") ;;
  --package) packages+=("${package[@]}") ;;
  --web) packages+=("${web[@]}") ;;
  --tests) packages+=("${tests[@]}") ;;
  -h | --help)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  *)
    echo "tools/install-deps.sh: unknown option \"$1\"; see tools/install-deps.sh --help" >&2
    exit 2
    ;;
esac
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
