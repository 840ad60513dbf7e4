#!/usr/bin/env bash
# Installs what is missing, builds the debug (sanitized) configuration and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug
