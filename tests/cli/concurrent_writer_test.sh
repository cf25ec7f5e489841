#!/usr/bin/env bash
# While Clear Log runs follow each other, another process appends lines to the
# log as the game does. Afterwards every appended line must have been handled
# exactly once: none lost, none counted twice.
# Usage: concurrent_writer_test.sh path/to/tabrinth-cli path/to/tests/data [runs]
set -u
cli=$1
data=$2
runs=${3:-25}
work=$(mktemp -d)
trap 'kill "$writer" 2> /dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cp -r "$data/sample-game" "$work/game"
cp -r "$data/sample-program" "$work/program"
log="$work/game/eqlog_48_Thornwick.txt"
fish_before=$(grep -c 'You caught a fish!' "$log")

gen() {
    "$cli" generate --server 48 --name Thornwick --eq-dir "$work/game" --program-dir "$work/program" \
        --options clear-log,fishes --quiet
}

# Each appended line is a fish with its own number, written whole as the game
# writes its lines, many times faster than a game ever does.
(
    i=0
    while [ ! -e "$work/stop" ]; do
        i=$((i + 1))
        printf '[Thu Apr 25 10:00:00 2002] You caught a fish! #%d\r\n' "$i" >> "$log"
        echo "$i" > "$work/appended"
        sleep "${PAUSE:-0.05}"
    done
) &
writer=$!

failed=0
for ((r = 0; r < runs; r++)); do
    gen || failed=$((failed + 1))
done
touch "$work/stop"
wait "$writer"
gen || failed=$((failed + 1))

appended=$(cat "$work/appended")
handled=$(tr -d '\r' < "$work/game/eqlog_48_Thornwick.bak" | grep -c 'You caught a fish! #')
distinct=$(tr -d '\r' < "$work/game/eqlog_48_Thornwick.bak" | grep -o 'You caught a fish! #[0-9]*' | sort -u | wc -l)
left=$(wc -c < "$log")
fish=$(sed -n 2p "$work/game/Tabrinth/Skills_48_Thornwick.dat" | tr -d '\r' | sed 's/.*,//')
echo "lines appended: $appended"
echo "lines handled: $handled ($distinct distinct)"
echo "bytes left in the log: $left"
echo "fish counted: $((fish - fish_before)) (runs failed: $failed)"
[ "$failed" -eq 0 ] && [ "$handled" -eq "$appended" ] && [ "$distinct" -eq "$appended" ] && [ "$left" -eq 0 ] &&
    [ "$((fish - fish_before))" -eq "$appended" ]
