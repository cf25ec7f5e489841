#!/usr/bin/env bash
# A disk that fills up during a run, simulated with a file-size limit, and a
# data folder that cannot be written: the run must fail with a clear error
# and leave every file as it was, the log untouched.
# Usage: full_disk_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2> /dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$here/make_log.sh" 48 > "$work/log"
fresh() {
    rm -rf "$work/game" "$work/program" "$work/before"
    cp -r "$data/sample-game" "$work/game"
    cp -r "$data/sample-program" "$work/program"
    cp "$work/log" "$work/game/eqlog_48_Thornwick.txt"
    # An earlier run, so that there are files to keep.
    gen > /dev/null || fail "the first run failed"
    cp "$work/log" "$work/game/eqlog_48_Thornwick.txt"
    cp -r "$work/game" "$work/before"
}
gen() {
    "$cli" generate --server 48 --name Thornwick --eq-dir "$work/game" --program-dir "$work/program" \
        --options clear-log,spoiler,fishes,kills,faction,time --quiet
}

failed_runs=0
for limit in 2 8 16 32 40 48 56 64 72 80 96 128; do
    fresh
    (ulimit -f "$limit"; trap '' XFSZ; gen) 2> "$work/err"
    status=$?
    [ "$status" -eq 0 ] && continue
    failed_runs=$((failed_runs + 1))
    [ "$status" -eq 1 ] || fail "limit ${limit}K: exit status $status"
    grep -q '^tabrinth-cli: error: .*(is the disk full?)' "$work/err" || fail "limit ${limit}K: message $(cat "$work/err")"
    diff -r "$work/before" "$work/game" > "$work/diff" || { fail "limit ${limit}K: files changed"; head "$work/diff"; }
done
echo "runs stopped by a full disk: $failed_runs"
[ "$failed_runs" -ge 3 ] || fail "too few limits made the run fail"

# A data folder that cannot be written (only meaningful when not root).
if [ "$(id -u)" -ne 0 ]; then
    fresh
    chmod a-w "$work/game/Tabrinth"
    gen 2> "$work/err"
    [ $? -eq 1 ] || fail "read-only data folder: exit status"
    chmod u+w "$work/game/Tabrinth"
    diff -r "$work/before" "$work/game" > /dev/null || fail "read-only data folder: files changed"
fi

[ "$failures" -eq 0 ] && echo "full-disk checks passed"
[ "$failures" -eq 0 ]
