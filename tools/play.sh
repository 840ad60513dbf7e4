#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/deepnib "$@"
