#!/bin/bash
# Takes the screenshots in docs/ from a build: runs the window under Xvfb
# with a window manager, on a scratch copy of the sample game folder, and
# writes to the sample log while the window follows it.
#   docs/take-screenshots.sh [build-dir]
# Needs xvfb, openbox, xdotool and imagemagick.
. "$(dirname "$0")/screenshot-common.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
in_xvfb 1024x768 "$BUILD"

BIN=$BUILD/app/tabrinth
start_desktop
cp -r "$ROOT/tests/data/sample-game" "$SCRATCH/game"
mkdir "$SCRATCH/program"
cp "$ROOT/tests/data/sample-program/server.dat" "$SCRATCH/program/"

# First start: the directory dialog opens at the current directory.
(cd "$SCRATCH/game" && "$BIN" --program-dir "$SCRATCH/program" 2>/dev/null &)
sleep 2
DIALOG=$(xdotool search --onlyvisible --name "Set EverQuest Directory" | head -1)
import -frame -window "$DIALOG" "$HERE/directory-dialog.png"
xdotool windowactivate --sync "$DIALOG" key Return
sleep 1

# Thornwick (server 48): Clear Log, Kills, Faction and Time, a comment, Generate.
MAIN=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
xdotool windowactivate --sync "$MAIN"
# The first tick of Clear Log asks whether Keep Log would do: Clear Log it is.
xdotool key alt+c
sleep 1
xdotool key Return
sleep 0.3
for key in alt+k alt+f alt+t; do xdotool key $key; sleep 0.2; done
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove $((X + 420)) $((Y + 60)) click 1
sleep 0.3
xdotool type --delay 30 "Bank: 12 pp"
xdotool key Return
xdotool type --delay 30 "Guild: Wardens of the Pass"
xdotool key alt+g
sleep 3
import -frame -window "$MAIN" "$HERE/main-window.png"

# The Charts window of the run just made, on its skills view.
xdotool key alt+r
sleep 2
CHARTS=$(xdotool search --onlyvisible --name "^Charts of Thornwick$" | head -1)
import -frame -window "$CHARTS" "$HERE/charts-window.png"
xdotool windowactivate --sync "$CHARTS" key alt+F4
sleep 1
xdotool windowactivate --sync "$MAIN"

# Follow: Clear Log becomes Keep Log, then the game writes while we watch.
LOG="$SCRATCH/game/eqlog_48_Thornwick.txt"
xdotool key alt+w
sleep 2
play() { printf '[Thu Apr 25 %s 2002] %s\r\n' "$1" "$2" >> "$LOG"; sleep "${3:-1.5}"; }
play 09:40:12 "You have entered East Highpass."
play 09:41:03 "You slash a cedar wolf for 9 points of damage." 0.2
play 09:41:05 "You have slain a cedar wolf!"
play 09:41:05 "Your faction standing with Guards of Highpass got better." 0.2
play 09:41:06 "You have become better at 1H Slashing! (26)"
play 09:43:30 "You have been slain by a gnoll scout!" 0.2
play 09:44:02 "You have entered Highpass Hold."
play 09:52:41 "You have become better at Bind Wound! (19)" 0.2
play 09:55:10 "You have gained a level! Welcome to level 13!"
sleep 1
import -frame -window "$MAIN" "$HERE/follow-window.png"
xdotool key alt+w
sleep 1

if [ -n "$SHOOT_HELP" ]; then
    xdotool key alt+h
    sleep 1
    HELP=$(xdotool search --onlyvisible --name "^Help$" | head -1)
    import -frame -window "$HELP" "$HERE/help-window.png"
    xdotool windowactivate --sync "$HELP" key alt+F4
    sleep 1
fi
xdotool key alt+x
sleep 1
