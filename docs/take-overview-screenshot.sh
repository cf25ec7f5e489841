#!/bin/bash
# Takes the screenshot of the Overview tab: the sample's characters after a
# run each, those whose logs were just written followed.
#   docs/take-overview-screenshot.sh [build-dir]
# Needs xvfb, openbox, xdotool and imagemagick.
. "$(dirname "$0")/screenshot-common.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
in_xvfb 2400x900 "$BUILD"

BIN=$BUILD/app/tabrinth
APP_PID=
stop() { if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi; }
start_desktop
sample_game
# Keep Log with every section, so that the logs stay as they are and the
# tallies count.
for character in 48_Thornwick 05_Mira; do
    printf '0\r\n0\r\n1\r\n1\r\n1\r\n1\r\n1\r\n' > "$GAME/Tabrinth/Skills_$character.cfg"
done
printf '[Thu Apr 25 09:21:00 2002] [12 Warrior] Thornwick (Barbarian) <Wardens of the Pass>\r\n' \
    >> "$GAME/eqlog_48_Thornwick.txt"
printf '[Fri May 03 18:50:00 2002] You have gained a level! Welcome to level 9!\r\n' >> "$GAME/eqlog_5_Mira.txt"
printf '[Fri May 03 18:52:00 2002] You have slain a moss snake!\r\n' >> "$GAME/eqlog_5_Mira.txt"
# A character who played this evening, so that the week has something to show.
stamp() { LC_ALL=C date -d "$1" '+[%a %b %d %H:%M:%S %Y]'; }
{
    printf '%s Welcome to EverQuest!\r\n' "$(stamp '-95 min')"
    printf '%s You have entered Highpass Hold.\r\n' "$(stamp '-95 min')"
    printf '%s You have become better at Defense! (41)\r\n' "$(stamp '-80 min')"
    printf '%s You have slain a gnoll pup!\r\n' "$(stamp '-70 min')"
    printf '%s You have become better at Defense! (42)\r\n' "$(stamp '-60 min')"
    printf '%s You have become better at Piercing! (37)\r\n' "$(stamp '-50 min')"
    printf '%s You have slain a gnoll scout!\r\n' "$(stamp '-40 min')"
    printf '%s You have become better at Defense! (43)\r\n' "$(stamp '-30 min')"
    printf '%s You have entered Kithicor Forest.\r\n' "$(stamp '-20 min')"
    printf '%s You have become better at Sneak! (20)\r\n' "$(stamp '-10 min')"
} > "$GAME/eqlog_48_Ashvale.txt"
printf '0\r\n0\r\n1\r\n1\r\n1\r\n1\r\n1\r\n' > "$GAME/Tabrinth/Skills_48_Ashvale.cfg"
# A run for each character, so that every column has something to show.
for character in "--server 48 --name Thornwick" "--server 48 --name Ashvale" "--server 05 --name Mira" \
    "--name Kizant"; do
    # shellcheck disable=SC2086
    "$BUILD/cli/tabrinth-cli" generate $character --eq-dir "$GAME" --program-dir "$SCRATCH/program" --quiet \
        > /dev/null
done
# Mira last played an hour ago; the others' logs were just written.
touch -d '1 hour ago' "$GAME/eqlog_5_Mira.txt"
printf '[window]\ngeometry=@ByteArray()\n' > "$SCRATCH/program/tabrinth-window.ini"

HOME="$SCRATCH/home" "$BIN" --program-dir "$SCRATCH/program" 2> /dev/null &
APP_PID=$!
sleep 3
main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" | head -1)
# 1600 pixels wide: every column shows without scrolling.
WIDTH=1600
xdotool windowsize --sync "$main" $WIDTH 480
xdotool windowmove --sync "$main" 0 0
xdotool windowactivate --sync "$main"
# The Overview tab, the fourth tab: the tabs stand right of the sheet, which
# keeps its width.
xdotool mousemove --window "$main" 742 38 click 1
sleep 1
# Follow all playing: every log just written (Mira's is an hour old).
xdotool key alt+n
sleep 3
# The tabs alone, down to a little below the last row: the right part of the
# window, below the menu.
import -window "$main" "$SCRATCH/window.png"
/usr/bin/convert "$SCRATCH/window.png" -crop "$((WIDTH - 527))x190+527+20" \
    +repage "$HERE/overview-view.png"
echo "screenshot in $HERE/overview-view.png"
