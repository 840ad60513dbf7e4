#!/usr/bin/env bash
# Takes the README's city screenshots in an offscreen window on Mesa's software rasteriser: the city from
# above with the stick held, a house halfway built with pieces flying to it, and the next-city button.
# Run after `cmake --build --preset release`; writes docs/city-*.png.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
exe=build/release/deepnib
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A save: plenty of every material (some of the fifth site's already delivered) and, for the last shot, every
# site but the first already built.
save() {
  python3 - "$1" "$2" <<'PY'
import json, sys
folder, last = sys.argv[1], sys.argv[2] == "last"
record = json.load(open("content/config/GameData.json"))
record["MinesAmount"] = [400] * len(record["MinesAmount"])
record["totalMoney"] = 4200
level = record["levels"][0]
if last:
    level["BuildingPurchased"] = [i > 0 for i in range(len(level["BuildingPurchased"]))]
    record["NewZoneCost"] = 0
    record["NewAreaAvailable"] = True
open(folder + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
}

run() {
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$1" --seed 3 \
    --script "$2"
}

into_city="ads nofill
review error
date 2027-03-05
wait 1
press CityViewButton
wait 2
press DailyRewardExit
wait 2.5"

mkdir -p "$work/a" "$work/b"
save "$work/a" some
cat >"$work/a.script" <<EOS
$into_city
down 540 1500
move 540 1380
frames 40
screenshot docs/city-top.png
up
drive Building5 20
frames 120
screenshot docs/city-site.png
quit
EOS
run "$work/a" "$work/a.script"

save "$work/b" last
cat >"$work/b.script" <<EOS
$into_city
drive Building1 20
wait 6
screenshot docs/city-next.png
quit
EOS
run "$work/b" "$work/b.script"
ls -l docs/city-*.png
