#!/usr/bin/env bash
# Takes the README's gallery in an offscreen window on Mesa's software rasteriser: the mine mid-game (the
# README's first picture), the upgrade panel with money to spend, the settings panel, the daily gift, and the
# start in Japanese, the upgrade cards in German and the settings in Russian. Run after
# `cmake --build --preset release`; writes
# docs/gallery-*.png. The mine and the city come from tools/city-shots.sh and the README's first screenshot.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
exe=build/release/deepnib
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import json, sys
record = json.load(open("content/config/GameData.json"))
record["totalMoney"] = 2500
record["PowerUpIndex"] = 2
record["StaminaIndex"] = 1
open(sys.argv[1] + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
cat >"$work/shots.script" <<EOS
ads nofill
review error
date 2027-03-05
wait 1.5
screenshot docs/gallery-upgrades.png
press SettingsButton
wait 1
screenshot docs/gallery-settings.png
quit
EOS
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work" --seed 3 \
  --script "$work/shots.script"

mkdir -p "$work/gift"
python3 - "$work/gift" <<'PY'
import json, sys
record = json.load(open("content/config/GameData.json"))
record["MinesAmount"] = [400] * len(record["MinesAmount"])
open(sys.argv[1] + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
cat >"$work/gift.script" <<EOS
ads nofill
review error
date 2027-03-05
wait 1
press CityViewButton
wait 2
screenshot docs/gallery-gift.png
quit
EOS
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work/gift" --seed 3 \
  --script "$work/gift.script"

# The first picture: frame_bench's mid-game save, three long runs down the shaft, the last still cutting.
mkdir -p "$work/deep"
python3 - "$work/deep" <<'PY'
import json, sys
record = json.load(open("content/config/GameData.json"))
record.update(totalMoney=25000, PowerUpIndex=4, penIndex=4, StaminaIndex=10, IncomeIndex=8)
record["MinesAmount"] = [30] * len(record["MinesAmount"])
open(sys.argv[1] + "/GameData.txt", "w").write(json.dumps(record, separators=(",", ":")))
PY
cat >"$work/deep.script" <<EOS
ads nofill
review error
date 2027-03-05
wait 2
tap 6 6
wait 8
tap 6 6
wait 8
tap 6 5
screenshot docs/screenshot.png
quit
EOS
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work/deep" --seed 7 \
  --script "$work/deep.script"

# The game in three languages: the start in Japanese, the upgrade cards in German (the longest words) and
# the settings in Russian.
for shot in "ja start" "de upgrades" "ru settings"; do
  set -- $shot
  mkdir -p "$work/$1"
  cp "$work/GameData.txt" "$work/$1/GameData.txt"
  {
    printf 'ads nofill\nreview error\ndate 2027-03-05\nwait 1.5\n'
    [ "$2" = settings ] && printf 'press SettingsButton\nwait 1\n'
    printf 'screenshot docs/gallery-%s-%s.png\nquit\n' "$1" "$2"
  } >"$work/$1/shots.script"
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$work/$1" --seed 3 \
    --language "$1" --script "$work/$1/shots.script"
done
