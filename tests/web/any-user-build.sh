#!/usr/bin/env bash
# Builds the web page from a copy of the source tree as a user other than root: Debian's emscripten keeps
# its cache frozen, so the build must use the system libraries it ships instead of filling a cache of its
# own. Run as root, the build runs as "nobody"; run as anyone else, as that user. Usage: any-user-build.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/dn_anyuser_XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "any-user build: $*" >&2; exit 1; }
mkdir -p "$work/tree" "$work/home"
(cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/tree")
if [ "$(id -u)" -eq 0 ]; then
  id nobody >/dev/null 2>&1 || fail "there is no user \"nobody\" to build as"
  chmod 755 "$work"
  chown -R nobody "$work/tree" "$work/home"
  runuser -u nobody -- env HOME="$work/home" bash -c "cd '$work/tree' && tools/build-web.sh" >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log" >&2; fail "the page did not build as nobody"; }
else
  (cd "$work/tree" && HOME="$work/home" tools/build-web.sh) >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log" >&2; fail "the page did not build as $(id -un)"; }
fi
[ -f "$work/tree/build/web/site/deepnib.wasm" ] || fail "the build left no site"
echo "any-user build: the page builds as $( [ "$(id -u)" -eq 0 ] && echo nobody || id -un)"
