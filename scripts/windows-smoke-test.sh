#!/usr/bin/env bash
# Runs the Windows programs under Wine on a scratch copy of the sample game
# folder, in a folder named outside ASCII: the command line lists, generates
# and deletes; the data files and documents are beside the programs, and
# the command line's skills shows the caps from them; the window opens, runs
# Generate on the first character and shows the sheet, and its screenshot
# goes to docs/windows-main-window.png; its Skills tab shows the caps.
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
# What the Linux package installs in /usr/share is beside the programs: the
# data files as they are, the documents and the licence with CR LF.
beside=$(dirname "$cli_exe")
for doc in follow-events-v1.md follow-event-schema-v1.json; do
    check "docs\\$doc beside tabrinth-cli.exe" cmp -s <(sed 's/$/\r/' "$root/docs/$doc") "$beside/docs/$doc"
done
for data in "$root"/data/*.csv; do
    check "data\\$(basename "$data") beside tabrinth-cli.exe" cmp -s "$data" "$beside/data/$(basename "$data")"
done
check "LICENSE.txt beside tabrinth-cli.exe" cmp -s <(sed 's/$/\r/' "$root/LICENSE") "$beside/LICENSE.txt"
check "CHANGELOG.txt beside tabrinth-cli.exe" cmp -s <(sed 's/$/\r/' "$root/CHANGELOG.md") "$beside/CHANGELOG.txt"
check "Qt Charts' licence beside tabrinth-cli.exe" test -s "$beside/licences/QtCharts-GPL-3.0-only.txt"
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
# The skills against the caps of the class, which come from the data folder
# beside the program; the class chosen here is the window's too.
cli skills --name Thornwick --class Warrior | tr -d '\r' > "$scratch/skills.txt" || true
check "tabrinth-cli.exe skills prints the caps" grep -Eq '^Offense +[0-9]+ +[0-9]+ +[0-9]+' "$scratch/skills.txt"
check "tabrinth-cli.exe skills says no missing data" test -z "$(grep -i 'missing' "$scratch/skills.txt")"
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
    # A second start brings this window forward and ends: still one window.
    check "a second start of tabrinth.exe ends at once" timeout 60 wine "$window_exe" \
        --program-dir "$(winepath -w "$scratch/program")"
    sleep 2
    check "a second start opens no second window" \
        test "$(xdotool search --onlyvisible --name "^EverQuest Tabrinth" 2> /dev/null | wc -l)" -eq 1
    import -frame -window "$main" "$scratch/shot.png" 2> /dev/null || import -window root "$scratch/shot.png"
    cp "$scratch/shot.png" "$root/docs/windows-main-window.png"
    # The Skills tab (the next after What Changed): the bars of skills behind
    # their cap and at it are drawn only when the caps are known, in colours
    # nothing else in the window has. A busy machine may need a moment more.
    bars=0
    for wait in 2 4 8; do
        xdotool windowactivate --sync "$main" > /dev/null 2>&1 || true
        xdotool key --window "$main" ctrl+Tab 2> /dev/null || true
        sleep "$wait"
        import -window "$main" "$scratch/skills.png" 2> /dev/null || true
        bars=$(convert "$scratch/skills.png" -fill black +opaque "rgb(200,60,40)" -fill white -opaque "rgb(200,60,40)" \
            -format '%[fx:round(mean*w*h)]' info: 2> /dev/null || echo 0)
        capped=$(convert "$scratch/skills.png" -fill black +opaque "rgb(40,150,60)" -fill white -opaque "rgb(40,150,60)" \
            -format '%[fx:round(mean*w*h)]' info: 2> /dev/null || echo 0)
        bars=$((bars + capped))
        [ "$bars" -gt 100 ] && break
        # Back to What Changed for the next try.
        xdotool key --window "$main" ctrl+shift+Tab 2> /dev/null || true
    done
    check "the window's Skills tab shows the caps ($bars pixels of the bars behind and at the cap)" test "$bars" -gt 100
    cp "$scratch/skills.png" "$root/docs/windows-skills-tab.png" 2> /dev/null || true
    xdotool key --window "$main" ctrl+shift+Tab 2> /dev/null || true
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
