#!/usr/bin/env bash
# Serves the web page's site built by tools/build-web.sh (build/web/site: only the page's own files) on
# 127.0.0.1 and prints its address; Ctrl-C stops it. Compressed copies go to browsers that take them, HEAD
# answers, and every file is sent with no-cache, as its service worker expects.
# --port N picks the port (default: 8080). Page options go in the address, e.g. ?seed=7 (see app/web/WebMain.cpp).
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
port=8080
if [ "${1:-}" = "--port" ]; then port="${2:?--port needs a number}"; fi
if [ ! -f build/web/site/deepnib.wasm ]; then
  echo "tools/serve-web.sh: build/web/site has no page yet; run tools/build-web.sh first" >&2
  exit 1
fi
exec /usr/bin/python3 - "$PWD/build/web/site" "$port" <<'PY'
import sys, time
sys.path.insert(0, "tools")
import webpage
try:
    server = webpage.serve_folder(sys.argv[1], int(sys.argv[2]))
except OSError as e:
    sys.exit("tools/serve-web.sh: cannot serve on 127.0.0.1:%s (%s); pick another port with --port N"
             % (sys.argv[2], e.strerror or e))
print("Deepnib is at http://127.0.0.1:%d/ (Ctrl-C stops the server)" % server.server_address[1], flush=True)
try:
    while True:
        time.sleep(3600)
except KeyboardInterrupt:
    pass
PY
