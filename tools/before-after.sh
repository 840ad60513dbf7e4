#!/usr/bin/env bash
# Takes the same ten moments of play with two builds of the game, for a before-and-after gallery:
#   tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB
# writes docs/before-after/<moment>-before.png and -after.png at half the window's size (each build reads
# its own content: an installed or built tree's, found as usual). The moments: the start screen, the shaft,
# a crash, an upgrade, the gift claimed, a site without material, a finished house, the city from above, and
# the start on a phone held upright (390 x 845 with a notch and a home bar) and sideways (845 x 390). A build
# without --window and --safe-insets takes those two at its own window's size.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
old=$(realpath "${1:?usage: tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB}")
new=$(realpath "${2:?usage: tools/before-after.sh OLD_DEEPNIB NEW_DEEPNIB}")
out=docs/before-after
rm -rf "$out"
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

# shot MOMENT SAVE SCRIPT [WINDOW]: plays SCRIPT on a copy of SAVE with each build and keeps the last
# screenshot; WINDOW is a phone's window as --window and --safe-insets take it ("390x845 47,34").
shot() {
  local moment=$1 saved=$2 script=$3 window=${4:-}
  for build in before after; do
    local exe=$old
    [ "$build" = after ] && exe=$new
    local options=()
    if [ -n "$window" ] && "$exe" --help 2>/dev/null | grep -q -- '--safe-insets'; then
      read -r size insets <<<"$window"
      options=(--window "$size" --safe-insets "$insets")
    fi
    rm -rf "$work/run" && cp -r "$work/$saved" "$work/run"
    printf 'ads nofill\nreview error\ndate 2027-03-05\n%bscreenshot %s\nquit\n' "$script" "$work/shot.png" >"$work/play.script"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work/run" \
      --seed 7 "${options[@]}" --script "$work/play.script" >/dev/null
    python3 tools/half-png.py "$work/shot.png" "$out/$moment-$build.png"
  done
}

city='wait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\nwait 2.5\n'
save fresh
save rich totalMoney=5000
save midgame totalMoney=25000 PowerUpIndex=4 penIndex=4 StaminaIndex=10 IncomeIndex=8 "MinesAmount=[30,30,30,30,30,30,30,30,30,30,30,30,30,30,30,30]"
save material "MinesAmount=[400,400,400,400,400,400,400,400,400,400,400,400,400,400,400,400]"
save short "MinesAmount=[130,10,30,0,0,0,0,0,0,0,0,0,0,0,0,0]"

shot start fresh 'wait 1\n'
shot shaft midgame 'wait 2\ntap 6 6\nwait 8\ntap 6 6\nwait 8\ntap 6 5\n'
shot crash fresh 'wait 1\ntap 6 2.05\nframes 10\n'
shot upgrade rich 'wait 1\npress ButtonStamina\nframes 10\n'
shot gift material 'wait 1\npress CityViewButton\nwait 2\npress RewardButton1\nframes 12\n'
shot short-site short "${city}drive Building1 20\nwait 2\n"
shot house material "${city}drive Building1 20\nwait 3\n"
shot city-top material "$city"
shot portrait fresh 'wait 1\n' "390x845 47,34"
shot landscape fresh 'wait 1\n' "845x390 0,21"
ls "$out"
