#!/usr/bin/env bash
# Packs the build folder as a .deb, unpacks it into a temporary root with dpkg -x and plays two seconds with
# the unpacked binary, which must find its content inside that root, then opens an offscreen window with it.
# Checks that every library the binary needs, the OpenGL ones it loads at run time included, comes from a
# package its Depends brings in. Then checks the desktop entry, the AppStream metainfo (with its network
# checks) and the manual. Usage: package-test.sh BUILD_DIR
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
for lib in libsdl2 libcurl fonts-dejavu-core libgl1 libegl1; do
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

# Every shared library the binary links, and the GL libraries SDL and libepoxy load at run time, must come
# from a package that Depends brings in, directly or through the packages it depends on.
names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep .)
# What Depends brings in. apt-cache is told to keep its package cache in memory: the shared cache file is
# rebuilt when stale, and another test asking at that moment would read it half-written.
# On a loaded machine apt-cache can run out of room for that cache and stop part-way, so a failed listing
# is tried again rather than read as a short one; and a listing that lacks a library's package is taken
# afresh before the lack is believed, as a short listing can also come back as a success.
list_closure() {
  local listing="" attempt
  for attempt in 1 2 3; do
    if listing=$(apt-cache -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Cache-Start=100000000 \
      depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances \
      $names 2>"$work/apt-cache.txt"); then
      break
    fi
    listing=""
    sleep "$attempt"
  done
  [ -n "$listing" ] || { cat "$work/apt-cache.txt" >&2; fail "apt-cache could not list what Depends brings in"; }
  echo "$listing" | grep -v '^ ' | sed 's/:.*//' | sort -u
}
closure=$(list_closure)
relisted=0
libs=$( (ldd "$exe" | awk '/=> \//{print $3}'; ldconfig -p | awk '/lib(GL|EGL)\.so\.1 .*x86-64/{print $NF}') | sort -u)
for lib in $libs; do
  owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -z "$owner" ] && owner=$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -n "$owner" ] || fail "no installed package holds $lib"
  while ! echo "$closure" | grep -qx "$owner"; do
    [ "$relisted" -lt 2 ] || fail "$lib comes from $owner, which Depends does not bring in"
    relisted=$((relisted + 1))
    closure=$(list_closure)
  done
done

# A window, drawn with the unpacked binary: offscreen on Mesa's software driver, else under a virtual display.
# Mesa's driver leaks on every context it tears down, past any suppression (a sanitized build's leak check).
shot="$work/shot.png"
export ASAN_OPTIONS=detect_leaks=0
(cd "$work" && env -u DEEPNIB_CONTENT SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 \
  "$exe" --frames 20 --screenshot "$shot" --at 0.2 --data-dir "$data" >/dev/null 2>"$work/window.txt") ||
  (cd "$work" && env -u DEEPNIB_CONTENT SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a \
    "$exe" --frames 20 --screenshot "$shot" --at 0.2 --data-dir "$data" >/dev/null 2>"$work/window.txt") ||
  { cat "$work/window.txt" >&2; fail "the unpacked game could not open a window"; }
[ -s "$shot" ] || fail "the unpacked game's window drew nothing"

desktop-file-validate "$root/usr/share/applications/com.brisvale.Deepnib.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --pedantic "$root/usr/share/metainfo/com.brisvale.Deepnib.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "the metainfo does not validate"; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man6/deepnib.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual renders with warnings: $warnings"
echo "package test: $(basename "$deb") installs, runs from $root and validates"
