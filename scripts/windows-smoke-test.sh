#!/usr/bin/env bash
# Runs the Windows programs under Wine on a scratch copy of the sample game
# folder, in a folder named outside ASCII: the command line lists, generates
# and deletes; the window opens, runs Generate on the first character and
# shows the sheet, and its screenshot goes to docs/windows-main-window.png.
# Then a counting run of the command line makes the character's history, the
# command line draws each chart view to PNG and SVG, and the window opens
# each Charts view; the skills view goes to docs/windows-charts-window.png.
# Usage: windows-smoke-test.sh tabrinth.exe tabrinth-cli.exe
# Needs wine, xvfb, xdotool, openbox and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
window_exe=$(realpath "$1")
cli_exe=$(realpath "$2")
if [ -z "${TABRINTH_INSIDE_XVFB:-}" ]; then
    TABRINTH_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export WINEDEBUG=${WINEDEBUG:--all}
# Wine reads the arguments and file names in the locale's encoding.
export LC_ALL=C.UTF-8

scratch=$(mktemp -d)
trap 'wineserver -k 2> /dev/null || true; rm -rf "$scratch"' EXIT
game="$scratch/Spiele Ü Ж/EverQuest"
mkdir -p "$(dirname "$game")"
cp -r "$root/tests/data/sample-game" "$game"
cp -r "$root/tests/data/sample-program" "$scratch/program"
source "$root/scripts/checks.sh"
run_cli() { wine "$cli_exe" "$@" --eq-dir "$(winepath -w "$game")" --program-dir "$(winepath -w "$scratch/program")"; }
# Wine on a busy machine now and then fails to start a program at all
# ("ShellExecuteEx failed: Internal error"): one more try after a pause. Every
# command here is expected to succeed, so a second try hides no failure of ours.
cli() { run_cli "$@" || { sleep 3; run_cli "$@"; }; }
sheet="$game/Tabrinth/Skills_48_Thornwick.txt"
quiet() { "$@" > /dev/null; }

echo "== tabrinth-cli.exe"
check "list in a folder named outside ASCII" test "$(cli list | tr -d '\r' | head -n 1)" = $'Thornwick\t48\tTarren Vale'
check "generate" cli generate --server 48 --name Thornwick --options spoiler,fishes --quiet
check "the sheet" grep -q '^Level 12' "$sheet"
# --help sends the readers of follow --json to docs beside the program.
check "--help names docs\\follow-events-v1.md" grep -qF 'docs\follow-events-v1.md beside tabrinth-cli.exe' \
    <(cli --help | tr -d '\r')
for doc in follow-events-v1.md follow-event-schema-v1.json; do
    check "docs\\$doc beside tabrinth-cli.exe" test -s "$(dirname "$cli_exe")/docs/$doc"
done
check "delete" cli delete --server 48 --name Thornwick --yes
check "deleted" test ! -e "$sheet"

echo "== charts"
check "a counting run" cli generate --server 48 --name Thornwick --options clear-log,kills,time --quiet
for kind in skills levels zones kills experience; do
    check "tabrinth-cli.exe chart --kind $kind --png" quiet cli chart --name Thornwick --kind "$kind" \
        --png "$(winepath -w "$scratch/$kind.png")"
    check "tabrinth-cli.exe chart --kind $kind --svg" quiet cli chart --name Thornwick --kind "$kind" \
        --svg "$(winepath -w "$scratch/$kind.svg")"
    check "$kind.png is a PNG" test "$(head -c 8 "$scratch/$kind.png" 2> /dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a
    check "$kind.svg is an SVG" grep -q '</svg>' "$scratch/$kind.svg"
done
# The window's Generate below writes the sheet anew from these files.
rm -f "$sheet"

echo "== tabrinth.exe"
# The stored game folder, as the directory dialog's OK writes it.
printf '"%s"\r\n0\r\n0\r\n' "$(winepath -w "$game")" > "$scratch/program/tabrinth.cfg"
openbox > /dev/null 2>&1 &
sleep 1
wine "$window_exe" --program-dir "$(winepath -w "$scratch/program")" > "$scratch/window.log" 2>&1 &
main=""
for _ in $(seq 60); do
    main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" 2> /dev/null | head -n 1) || true
    [ -n "$main" ] && break
    sleep 1
done
check "the window opens" test -n "$main"
if [ -n "$main" ]; then
    sleep 2
    xdotool windowactivate --sync "$main" > /dev/null 2>&1 || true
    xdotool key --window "$main" alt+g
    for _ in $(seq 60); do
        [ -s "$sheet" ] && break
        sleep 1
    done
    sleep 2
    check "Generate in the window writes the sheet" grep -q '^Level 12' "$sheet"
    import -frame -window "$main" "$scratch/shot.png" 2> /dev/null || import -window root "$scratch/shot.png"
    cp "$scratch/shot.png" "$root/docs/windows-main-window.png"
fi

charts=""
if [ -n "$main" ]; then
    # Wine may have remade the window's X window since it was found, and a
    # busy machine may miss a key: the window is looked up again for each of
    # three tries.
    for _ in 1 2 3; do
        sleep 2
        main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" 2> /dev/null | head -n 1) || true
        [ -n "$main" ] || continue
        xdotool windowactivate --sync "$main" > /dev/null 2>&1 || true
        xdotool key --window "$main" alt+r 2> /dev/null || true
        for _ in $(seq 20); do
            charts=$(xdotool search --onlyvisible --name "^Charts of Thornwick$" 2> /dev/null | head -n 1) || true
            [ -n "$charts" ] && break
            sleep 1
        done
        [ -n "$charts" ] && break
    done
fi
check "Charts opens the Charts window" test -n "$charts"
if [ -n "$charts" ]; then
    xdotool windowactivate --sync "$charts" > /dev/null 2>&1 || true
    # Each view by its access key; each looks different from the one before.
    previous=""
    # A busy machine may need more than a moment to draw a view: up to three
    # looks, a few seconds apart.
    for view in s:skills l:levels z:zones k:kills x:experience; do
        shown=""
        for wait in 2 4 8; do
            xdotool key --window "$charts" "alt+${view%%:*}" 2> /dev/null || true
            sleep "$wait"
            import -window "$charts" "$scratch/view-${view#*:}.png" 2> /dev/null || true
            shown=$(md5sum < "$scratch/view-${view#*:}.png" 2> /dev/null || true)
            [ -n "$shown" ] && [ "$shown" != "$previous" ] && break
        done
        check "the Charts window shows the ${view#*:} view" test -n "$shown" -a "$shown" != "$previous"
        previous=$shown
    done
    xdotool key --window "$charts" alt+s
    sleep 2
    import -frame -window "$charts" "$scratch/charts.png" 2> /dev/null || import -window root "$scratch/charts.png"
    cp "$scratch/charts.png" "$root/docs/windows-charts-window.png"
    xdotool key --window "$charts" alt+F4 || true
fi
main=$(xdotool search --onlyvisible --name "EverQuest Tabrinth" 2> /dev/null | head -n 1) || true
[ -n "$main" ] && { xdotool key --window "$main" alt+x 2> /dev/null || true; }
checks_done "windows smoke"
