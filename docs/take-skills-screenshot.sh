#!/bin/bash
# Takes the screenshot of the Skills tab: the sample character as a Warrior
# at level 12, one skill at its cap, the others behind or without a cap.
#   docs/take-skills-screenshot.sh [build-dir]
# Needs xvfb, openbox, xdotool and imagemagick.
set -e
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
if [ -z "$INSIDE_XVFB" ]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$BUILD"
fi

BIN=$BUILD/app/tabrinth
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"; kill $(jobs -p) 2>/dev/null || true' EXIT
openbox 2>/dev/null &
sleep 1

GAME="$SCRATCH/game"
mkdir -p "$GAME/Tabrinth" "$SCRATCH/program"
cp -r "$ROOT/tests/data/sample-game/." "$GAME/"
cp "$ROOT/tests/data/sample-program/server.dat" "$SCRATCH/program/"
printf '"%s"\r\n' "$GAME" > "$SCRATCH/program/tabrinth.cfg"
# Keep Log, so that the log stays as it is.
printf '0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n' > "$GAME/Tabrinth/Skills_48_Thornwick.cfg"
printf '[Thu Apr 25 09:20:00 2002] You have become better at Offense! (65)\r\n' >> "$GAME/eqlog_48_Thornwick.txt"
printf '[Thu Apr 25 09:21:00 2002] [12 Warrior] Thornwick (Barbarian) <Wardens of the Pass>\r\n' \
    >> "$GAME/eqlog_48_Thornwick.txt"
# A window of 1000 by 620 at the top left.
printf '[window]\ngeometry=@ByteArray()\n' > "$SCRATCH/program/tabrinth-window.ini"

(cd "$SCRATCH" && HOME="$SCRATCH/home" "$BIN" --program-dir "$SCRATCH/program" 2> /dev/null &)
sleep 3
main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
xdotool windowsize --sync "$main" 1000 620
xdotool windowmove --sync "$main" 0 0
xdotool windowactivate --sync "$main" key alt+g
sleep 3
# The Skills tab: the second tab above the feed, at the right of the window.
tabs=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
eval "$(xdotool getwindowgeometry --shell "$tabs")"
xdotool mousemove --window "$tabs" $((533 + (WIDTH - 821) / 2 + 123)) 40 click 1
sleep 1
import -frame -window "$main" "$HERE/skills-view.png"
pkill -f "$BIN" || true
echo "screenshot in $HERE/skills-view.png"
