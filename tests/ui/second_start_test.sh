#!/usr/bin/env bash
# The window program started twice on one settings folder: the second start
# asks the first forward and ends at once; the first runs on and hears it.
# A start on another settings folder is a window of its own.
# Usage: second_start_test.sh path/to/tabrinth
set -u
window=$1
scratch=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill "$first" 2> /dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir "$scratch/program" "$scratch/other"

# No game folder stored: the first start opens the directory dialog and waits.
"$window" --program-dir "$scratch/program" > /dev/null 2>&1 &
first=$!
for _ in $(seq 100); do
    [ -e "$scratch/program/tabrinth.lock" ] && break
    sleep 0.1
done
[ -e "$scratch/program/tabrinth.lock" ] || fail "the first start holds no lock"

timeout 20 "$window" --program-dir "$scratch/program" > /dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status (124: it did not end)"
kill -0 "$first" 2> /dev/null || fail "the first start did not run on"
# The first reads the second's note within its quarter-second look.
for _ in $(seq 50); do
    [ -e "$scratch/program/tabrinth.forward" ] || break
    sleep 0.1
done
[ ! -e "$scratch/program/tabrinth.forward" ] || fail "the first start never read the second's note"

# Another settings folder: a window of its own, which runs on.
"$window" --program-dir "$scratch/other" > /dev/null 2>&1 &
other=$!
sleep 2
kill -0 "$other" 2> /dev/null || fail "a start on another settings folder ended"
kill "$other" 2> /dev/null

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "second start checks passed"
