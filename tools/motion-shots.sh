#!/usr/bin/env bash
# Takes the README's screenshots of soft ground and idle motion in an offscreen window on Mesa's software
# rasteriser: a clay mound by the mine's mouth and one in the city dented by a held finger, and the mine's
# breathing coin icons at two moments half a breath apart. Run after `cmake --build --preset release`;
# writes docs/dent-*.png and docs/idle-*.png.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
exe=build/release/deepnib
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$1" --seed 3 \
    --script "$2" >/dev/null
}

# The mine: the finger lands on the left mound, which also starts a dig, as any held finger does.
mkdir -p "$work/mine"
cat >"$work/mine.script" <<EOS
ads nofill
review error
wait 1
screenshot docs/idle-a.png
wait 0.45
screenshot docs/idle-b.png
hold MoundLeft 0.12
screenshot docs/dent-mine.png
quit
EOS
run "$work/mine" "$work/mine.script"

# The city, on a first visit (the tutorial arrow shows), with plenty of material.
mkdir -p "$work/city"
python3 - "$work/city" <<'PY'
import json, sys
record = json.load(open("content/config/GameData.json"))
record["MinesAmount"] = [400] * len(record["MinesAmount"])
record["totalMoney"] = 4200
open(sys.argv[1] + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
cat >"$work/city.script" <<EOS
ads nofill
review error
date 2027-03-05
wait 1
press CityViewButton
wait 2
press DailyRewardExit
wait 2.5
hold ClayMound 0.15
screenshot docs/dent-city.png
quit
EOS
run "$work/city" "$work/city.script"
ls -l docs/dent-*.png docs/idle-*.png
