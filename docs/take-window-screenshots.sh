#!/bin/bash
# Takes the screenshots of the window as a player keeps it: the first start
# that finds the game, the window at its first size and the Progress tab at
# the smallest size the window allows, and the window maximised on a 1920 by
# 1080 screen, at 1x and at 1.5x scaling (with a message that names a log).
#   docs/take-window-screenshots.sh [build-dir]
#   docs/take-window-screenshots.sh --windows tabrinth.exe
# The second form takes the same under Wine, in a scratch copy of the Wine
# prefix scripts/build-windows.sh keeps, with the game in its Program Files;
# 1.5x is Windows' own 150 % setting (144 dots per inch), and the pictures are
# named windows-*.png.
# Needs xvfb, openbox, xdotool, wmctrl and imagemagick (and wine for Windows).
. "$(dirname "$0")/screenshot-common.sh"
if [ "$1" = --windows ]; then
    WINDOWS_EXE=$(realpath "$2")
    set -- --windows "$WINDOWS_EXE"
else
    BUILD=$(cd "${1:-$ROOT/build}" && pwd)
    set -- "$BUILD"
fi
in_xvfb 1920x1080 "$@"

start_desktop

if [ -n "$WINDOWS_EXE" ]; then
    CACHE=${TABRINTH_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tabrinth}
    export WINEPREFIX=$SCRATCH/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
    if [ ! -f "$CACHE/wine/drive_c/windows/Fonts/tahoma.ttf" ]; then
        echo "no Wine prefix with its fonts in $CACHE: run scripts/build-windows.sh first" >&2
        exit 1
    fi
    cp -a "$CACHE/wine" "$WINEPREFIX"
    GAME="$WINEPREFIX/drive_c/Program Files/EverQuest"
    OUT_PREFIX=windows-
    start() { # start SCALE
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "$(awk -v s="$1" 'BEGIN { print int(96 * s) }')" /f >/dev/null 2>&1
        wineserver -w
        (cd "$SCRATCH" && wine "$WINDOWS_EXE" --program-dir "$(winepath -w "$SCRATCH/program")" >/dev/null 2>&1 &)
        sleep 6
    }
    stop() { wineserver -k 2>/dev/null || true; }
else
    # A home whose Wine prefix holds the game with the sample's logs.
    GAME="$SCRATCH/home/.wine/drive_c/Program Files/EverQuest"
    OUT_PREFIX=""
    APP_PID=
    start() {
        (cd "$SCRATCH" && HOME="$SCRATCH/home" QT_SCALE_FACTOR=$1 exec "$BUILD/app/tabrinth" \
            --program-dir "$SCRATCH/program" 2>/dev/null) &
        APP_PID=$!
        sleep 3
    }
    # The window this script started, and no other.
    stop() { if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; APP_PID=; fi; }
fi

shoot() { # shoot SCALE NAME-SUFFIX
    rm -rf "$GAME" "$SCRATCH/program"
    mkdir -p "$GAME" "$SCRATCH/program"
    cp -r "$ROOT/tests/data/sample-game/." "$GAME/"
    touch "$GAME/eqgame.exe"
    # Half an hour of group experience, so that Progress has its values, its
    # table of levels and a session to show.
    for i in $(seq 10 40); do
        printf '[Thu Apr 25 10:%02d:00 2002] You gain party experience! (1.%03d%%)\r\n' "$i" $((i * 7)) \
            >> "$GAME/eqlog_48_Thornwick.txt"
    done
    cp "$ROOT/tests/data/sample-program/server.dat" "$SCRATCH/program/"
    start "$1"
    local box
    box=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
    import -frame -window "$box" "$HERE/${OUT_PREFIX}first-start$2.png"
    xdotool windowactivate --sync "$box" key Return
    sleep 2
    local main
    main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
    # The window at the first size of this screen, then at the smallest it
    # allows, on the Progress tab of a Keep Log run: every value whole, the
    # Sessions box below the table of levels.
    import -frame -window "$main" "$HERE/${OUT_PREFIX}main-window-first-size$2.png"
    xdotool windowactivate --sync "$main"
    xdotool key alt+l
    sleep 0.3
    xdotool key alt+g
    sleep 3
    xdotool key ctrl+Tab
    sleep 0.3
    xdotool key ctrl+Tab
    sleep 0.5
    xdotool windowsize --sync "$main" 200 200 || true
    sleep 1
    import -frame -window "$main" "$HERE/${OUT_PREFIX}progress-smallest-size$2.png"
    xdotool key ctrl+shift+Tab
    sleep 0.3
    xdotool key ctrl+shift+Tab
    sleep 0.3
    # Back to a character without counting, as the next shot wants it.
    xdotool key alt+l
    sleep 0.5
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
    import -window root "$HERE/${OUT_PREFIX}main-window-maximised$2.png"
    # The first tick of Clear Log asks, naming the log and its backup.
    xdotool key alt+c
    sleep 2
    local ask
    ask=$(xdotool getactivewindow)
    import -frame -window "$ask" "$HERE/${OUT_PREFIX}clear-log-question$2.png"
    xdotool key Return
    sleep 0.5
    xdotool windowactivate --sync "$main" key alt+x
    sleep 1
    stop
    sleep 1
}
shoot 1 ""
shoot 1.5 "-150"
echo "screenshots in $HERE"
