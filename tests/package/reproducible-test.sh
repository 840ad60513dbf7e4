#!/usr/bin/env bash
# Builds the Debian package twice, from two copies of the source tree in folders of different names and
# depths, and compares the two packages byte for byte: no builder's path, time or order may reach them.
# Usage: reproducible-test.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/dn_repro_XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "reproducible test: $*" >&2; exit 1; }

# The tracked files as they stand (with any edits not yet committed), so the test checks this tree.
copy() {
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
}
first="$work/a"
second="$work/another/much/deeper/checkout"
copy "$source" "$first"
copy "$source" "$second"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
for tree in "$first" "$second"; do
  (cd "$tree" && tools/build-deb.sh >"$tree.log" 2>&1) || { tail -30 "$tree.log" >&2; fail "the build in $tree failed"; }
done
a=$(ls "$first"/build/package/deepnib_*.deb)
b=$(ls "$second"/build/package/deepnib_*.deb)
if ! cmp -s "$a" "$b"; then
  mkdir -p "$work/x" "$work/y"
  dpkg-deb -R "$a" "$work/x"
  dpkg-deb -R "$b" "$work/y"
  diff -rq "$work/x" "$work/y" >&2 || true
  fail "the two packages differ"
fi
for path in "$first" "$second"; do
  dpkg-deb --fsys-tarfile "$a" | grep -aqF "$path" && fail "the package holds the build path $path"
done
echo "reproducible test: $(basename "$a") is the same $(stat -c %s "$a") bytes from both folders"
