#!/usr/bin/env bash
# Packs the build folder as a .deb, unpacks it into a temporary root with dpkg -x and plays two seconds with
# the unpacked binary, which must find its content inside that root. Then checks the desktop entry, the
# AppStream metainfo and the manual. Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/dn_package_XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$(ls "$work"/out/deepnib_*.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$("$build/deepnib" --version | cut -d' ' -f2)" ] || fail "the package is version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libcurl fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
exe=
for candidate in "$root/usr/bin/deepnib" "$root/usr/games/deepnib"; do
  [ -x "$candidate" ] && exe=$candidate
done
[ -n "$exe" ] || fail "no usr/bin/deepnib or usr/games/deepnib in the package"
for f in usr/share/deepnib/scenes/Boot.json usr/share/applications/com.brisvale.Deepnib.desktop \
  usr/share/metainfo/com.brisvale.Deepnib.metainfo.xml usr/share/man/man6/deepnib.6.gz \
  usr/share/icons/hicolor/64x64/apps/com.brisvale.Deepnib.png \
  usr/share/icons/hicolor/128x128/apps/com.brisvale.Deepnib.png \
  usr/share/icons/hicolor/256x256/apps/com.brisvale.Deepnib.png usr/share/doc/deepnib/copyright \
  usr/share/doc/deepnib/changelog.gz; do
  [ -e "$root/$f" ] || fail "the package lacks $f"
done

# Run from elsewhere, with nothing pointing at the source tree: the binary must find the unpacked content.
data="$work/data"
(cd "$work" && env -u DEEPNIB_CONTENT SDL_AUDIODRIVER=dummy "$exe" --headless --seconds 2 --seed 3 \
  --data-dir "$data" --analytics-url http://127.0.0.1:9/ --verbose >"$work/out.txt" 2>"$work/err.txt") ||
  { cat "$work/err.txt" >&2; fail "the unpacked game did not run"; }
grep -q "^info: content: $root/usr/share/deepnib (beside the executable)$" "$work/err.txt" ||
  { cat "$work/err.txt" >&2; fail "the unpacked game did not use its own content"; }
if grep -v '^info: ' "$work/err.txt" | grep -q .; then
  cat "$work/err.txt" >&2
  fail "a normal run printed more than info lines"
fi
python3 - "$data/GameData.txt" <<'PY' || fail "the save is not one JSON object with the record's keys"
import json, sys
record = json.load(open(sys.argv[1]))
assert isinstance(record, dict) and "totalMoney" in record and "levels" in record, record
PY

desktop-file-validate "$root/usr/share/applications/com.brisvale.Deepnib.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.brisvale.Deepnib.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "the metainfo does not validate"; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man6/deepnib.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual renders with warnings: $warnings"
echo "package test: $(basename "$deb") installs, runs from $root and validates"
