#!/usr/bin/env bash
# Takes the same eight moments of play with two builds of the game, for a before-and-after gallery:
#   tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB
# writes docs/before-after/<moment>-before.png and -after.png at half the window's size (each build reads
# its own content: an installed or built tree's, found as usual). The moments: the start screen, heat
# rising, the crash, the flight home, an upgrade, a deep layer, the daily gift and the settings panel.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
old=$(realpath "${1:?usage: tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB}")
new=$(realpath "${2:?usage: tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB}")
out=docs/before-after
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# save NAME FIELDS...: a save over the authored record, each field NAME=JSON.
save() {
  local folder="$work/$1"; shift
  mkdir -p "$folder"
  python3 - "$folder" "$@" <<'PY'
import json, sys
record = json.load(open("content/config/GameData.json"))
for field in sys.argv[2:]:
    name, value = field.split("=", 1)
    record[name] = json.loads(value)
open(sys.argv[1] + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
}

# shot MOMENT SAVE SCRIPT: plays SCRIPT on a copy of SAVE with each build and keeps the last screenshot.
shot() {
  local moment=$1 saved=$2 script=$3
  for build in before after; do
    local exe=$old
    [ "$build" = after ] && exe=$new
    rm -rf "$work/run" && cp -r "$work/$saved" "$work/run"
    printf 'ads nofill\nreview error\ndate 2027-03-05\n%bscreenshot %s\nquit\n' "$script" "$work/shot.png" >"$work/play.script"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work/run" \
      --seed 7 --script "$work/play.script" >/dev/null
    python3 tools/half-png.py "$work/shot.png" "$out/$moment-$build.png"
  done
}

save fresh
save rich totalMoney=5000
save midgame totalMoney=25000 PowerUpIndex=4 penIndex=4 StaminaIndex=10 IncomeIndex=8 "MinesAmount=[30,30,30,30,30,30,30,30,30,30,30,30,30,30,30,30]"
save material "MinesAmount=[400,400,400,400,400,400,400,400,400,400,400,400,400,400,400,400]"

shot start fresh 'wait 1\n'
shot heat fresh 'wait 1\ntap 6 1.6\n'
shot crash fresh 'wait 1\ntap 6 2.05\nframes 10\n'
shot flight fresh 'wait 1\ntap 6 2.05\nwait 2.15\n'
shot upgrade rich 'wait 1\npress ButtonStamina\nframes 10\n'
shot deep midgame 'wait 2\ntap 6 6\nwait 8\ntap 6 6\nwait 8\ntap 6 5\n'
shot gift material 'wait 1\npress CityViewButton\nwait 2\n'
shot settings rich 'wait 1\npress SettingsButton\nwait 1\n'
echo "tools/before-after.sh: wrote $out"
