#!/bin/bash
# Takes the screenshots of the Skills and Progress tabs: the sample character
# as a Warrior at level 12, one skill at its cap, the others behind or
# without a cap; an hour of group experience and a death with what led to it.
#   docs/take-skills-screenshot.sh [build-dir]
# Needs xvfb, openbox, xdotool and imagemagick.
. "$(dirname "$0")/screenshot-common.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
in_xvfb 1280x800 "$BUILD"

BIN=$BUILD/app/tabrinth
start_desktop
sample_game
# Keep Log, so that the log stays as it is.
printf '0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n' > "$GAME/Tabrinth/Skills_48_Thornwick.cfg"
printf '[Thu Apr 25 09:20:00 2002] You have become better at Offense! (65)\r\n' >> "$GAME/eqlog_48_Thornwick.txt"
printf '[Thu Apr 25 09:21:00 2002] [12 Warrior] Thornwick (Barbarian) <Wardens of the Pass>\r\n' \
    >> "$GAME/eqlog_48_Thornwick.txt"
python3 - "$GAME/eqlog_48_Thornwick.txt" << 'PY'
import datetime, random, sys
random.seed(7)
start, lines = datetime.datetime(2002, 4, 25, 9, 30), []
for i in range(60):
    when = start + datetime.timedelta(seconds=45 * i)
    lines.append(when.strftime("[%a %b %d %H:%M:%S %Y]") + " You gain party experience! (%.3f%%)" % random.uniform(0.8, 1.6))
when += datetime.timedelta(seconds=20)
for message in ["You slash a sand giant for 31 points of damage.", "a sand giant hits YOU for 112 points of damage.",
                "a sand giant hits YOU for 98 points of damage.", "You have been slain by a sand giant!"]:
    when += datetime.timedelta(seconds=2)
    lines.append(when.strftime("[%a %b %d %H:%M:%S %Y] ") + message)
open(sys.argv[1], "a", newline="").write("\r\n".join(lines) + "\r\n")
PY
# A window of 1000 by 620 at the top left.
printf '[window]\ngeometry=@ByteArray()\n' > "$SCRATCH/program/tabrinth-window.ini"

APP_PID=
stop() { if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi; }
cd "$SCRATCH"
HOME="$SCRATCH/home" "$BIN" --program-dir "$SCRATCH/program" 2> /dev/null &
APP_PID=$!
sleep 3
main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
xdotool windowsize --sync "$main" 1000 620
xdotool windowmove --sync "$main" 0 0
xdotool windowactivate --sync "$main" key alt+g
sleep 3
# The Skills tab: the second tab above the feed, at the right of the sheet,
# which keeps its width.
tabs=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
eval "$(xdotool getwindowgeometry --shell "$tabs")"
xdotool mousemove --window "$tabs" $((533 + 105)) 40 click 1
sleep 1
import -frame -window "$main" "$HERE/skills-view.png"
# The Progress tab, the last death chosen.
xdotool mousemove --window "$tabs" $((533 + 153)) 40 click 1
sleep 1
xdotool mousemove --window "$tabs" $((533 + 80)) 264 click 1
sleep 1
import -frame -window "$main" "$HERE/progress-view.png"
stop
APP_PID=
echo "screenshots in $HERE"
