#!/usr/bin/env bash
# Serves the web page built by tools/build-web.sh on 127.0.0.1 and prints its address; Ctrl-C stops it.
# --port N picks the port (default: 8080). Page options go in the address, e.g. ?seed=7 (see app/web/WebMain.cpp).
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
port=8080
if [ "${1:-}" = "--port" ]; then port="${2:?--port needs a number}"; fi
if [ ! -f build/web/deepnib.wasm ]; then
  echo "tools/serve-web.sh: build/web has no page yet; run tools/build-web.sh first" >&2
  exit 1
fi
exec /usr/bin/python3 - "$PWD/build/web" "$port" <<'PY'
import sys, time
sys.path.insert(0, "tools")
import webpage
server = webpage.serve_folder(sys.argv[1], int(sys.argv[2]))
print("Deepnib is at http://127.0.0.1:%d/ (Ctrl-C stops the server)" % server.server_address[1], flush=True)
try:
    while True:
        time.sleep(3600)
except KeyboardInterrupt:
    pass
PY
