#!/bin/bash
# Takes the screenshots of the window as a player keeps it: the first start
# that finds the game, and the window maximised on a 1920 by 1080 screen, at
# 1x and at 1.5x scaling (with a message that names a log).
#   docs/take-window-screenshots.sh [build-dir]
# Needs xvfb, openbox, xdotool, wmctrl and imagemagick.
set -e
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
if [ -z "$INSIDE_XVFB" ]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$BUILD"
fi

BIN=$BUILD/app/tabrinth
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"; kill $(jobs -p) 2>/dev/null || true' EXIT
openbox 2>/dev/null &
sleep 1

# A home whose Wine prefix holds the game with the sample's logs.
GAME="$SCRATCH/home/.wine/drive_c/Program Files/EverQuest"

shoot() { # shoot SCALE NAME-SUFFIX
    rm -rf "$SCRATCH/home" "$SCRATCH/program"
    mkdir -p "$GAME" "$SCRATCH/program"
    cp -r "$ROOT/tests/data/sample-game/." "$GAME/"
    touch "$GAME/eqgame.exe"
    cp "$ROOT/tests/data/sample-program/server.dat" "$SCRATCH/program/"
    (cd "$SCRATCH" && HOME="$SCRATCH/home" QT_SCALE_FACTOR=$1 "$BIN" --program-dir "$SCRATCH/program" 2>/dev/null &)
    sleep 3
    local box
    box=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
    import -frame -window "$box" "$HERE/first-start$2.png"
    xdotool windowactivate --sync "$box" key Return
    sleep 2
    local main
    main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    sleep 1
    xdotool windowactivate --sync "$main"
    # Kills and Time without counting: the hint says why they stay empty.
    xdotool key alt+k
    sleep 0.3
    xdotool key alt+t
    sleep 0.3
    xdotool key alt+g
    sleep 3
    import -window root "$HERE/main-window-maximised$2.png"
    # The first tick of Clear Log asks, naming the log and its backup.
    xdotool key alt+c
    sleep 2
    local ask
    ask=$(xdotool getactivewindow)
    import -frame -window "$ask" "$HERE/clear-log-question$2.png"
    xdotool key Return
    sleep 0.5
    xdotool windowactivate --sync "$main" key alt+x
    sleep 1
    pkill -f "$BIN" || true
    sleep 1
}
shoot 1 ""
shoot 1.5 "-150"
echo "screenshots in $HERE"
