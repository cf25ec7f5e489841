#!/bin/bash
# Takes the chart pictures in docs/ from a build: the Charts window on its
# skills view, and what tabrinth-cli chart draws (levels, experience, skills
# over the hours played), from the sample game folder and a log of four
# levels of experience written here.
#   docs/take-chart-screenshots.sh [build-dir]
# Needs xvfb, openbox, xdotool and imagemagick.
. "$(dirname "$0")/screenshot-common.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
in_xvfb 1024x768 "$BUILD"

CLI=$BUILD/cli/tabrinth-cli
start_desktop
sample_game
cli() { "$CLI" "$@" --eq-dir "$GAME" --program-dir "$SCRATCH/program"; }

# Thornwick as the sample log leaves him after one counting run.
cli generate --server 48 --name Thornwick --options clear-log,kills,faction,time --quiet
cli chart --server 48 --name Thornwick --kind levels --png "$HERE/chart-levels.png" > /dev/null
cli chart --server 48 --name Thornwick --kind skills --axis play-time --png "$HERE/chart-skills-play-time.png" > /dev/null

# The Charts window on the skills view.
"$BUILD/app/tabrinth" --program-dir "$SCRATCH/program" 2> /dev/null &
APP=$!
stop() { kill "$APP" 2> /dev/null || true; }
sleep 3
MAIN=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
xdotool windowactivate --sync "$MAIN" key alt+r
sleep 2
CHARTS=$(xdotool search --onlyvisible --name "^Charts of Thornwick$" | head -1)
import -frame -window "$CHARTS" "$HERE/charts-window.png"
xdotool windowactivate --sync "$CHARTS" key alt+F4
sleep 1
xdotool windowactivate --sync "$MAIN" key alt+x
sleep 1

# Levels 12 to 15 the next morning, a gain of some 2.5% a minute or so.
LOG="$GAME/eqlog_48_Thornwick.txt"
: > "$LOG"
minute=$((9 * 60))
for level in 12 13 14 15; do
    share=0
    while [ $share -lt 97000 ]; do
        gain=$((1500 + (minute * 7919) % 2500))
        share=$((share + gain))
        printf '[Thu Apr 25 %02d:%02d:%02d 2002] You gain experience! (%d.%03d%%)\r\n' \
            $((minute / 60)) $((minute % 60)) $(((minute * 37) % 60)) $((gain / 1000)) $((gain % 1000)) >> "$LOG"
        minute=$((minute + 1))
        [ $level == 15 ] && [ $minute -ge $((12 * 60)) ] && break
    done
    [ $level == 15 ] || printf '[Thu Apr 25 %02d:%02d:30 2002] You have gained a level! Welcome to level %d!\r\n' \
        $((minute / 60)) $((minute % 60)) $((level + 1)) >> "$LOG"
    minute=$((minute + 3))
done
cli generate --server 48 --name Thornwick --options clear-log,kills,faction,time --quiet
cli chart --server 48 --name Thornwick --kind experience --png "$HERE/chart-experience.png" > /dev/null
