# What the screenshot scripts share; each sources it first:
#   . "$(dirname "$0")/screenshot-common.sh"
# It sets HERE (docs/) and ROOT, stops at the first failing command, and gives
#   in_xvfb WxH ARG...   run the script again under Xvfb on a W by H screen
#   start_desktop        SCRATCH, a folder removed at the end, and openbox
#   sample_game          GAME, a copy of the sample game folder, and a
#                        program folder whose settings file names it
#   stop                 called at the end: a script that starts the window
#                        redefines it to end the window
set -e
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")

in_xvfb() {
    local size=$1
    shift
    if [ -z "$INSIDE_XVFB" ]; then
        INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$@"
    fi
}

stop() { :; }

start_desktop() {
    SCRATCH=$(mktemp -d)
    trap 'stop; rm -rf "$SCRATCH"; kill $(jobs -p) 2>/dev/null || true' EXIT
    openbox 2>/dev/null &
    sleep 1
}

sample_game() {
    GAME="$SCRATCH/game"
    mkdir -p "$GAME/Tabrinth" "$SCRATCH/program"
    cp -r "$ROOT/tests/data/sample-game/." "$GAME/"
    cp "$ROOT/tests/data/sample-program/server.dat" "$SCRATCH/program/"
    printf '"%s"\r\n' "$GAME" > "$SCRATCH/program/tabrinth.cfg"
}
