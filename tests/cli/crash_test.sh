#!/usr/bin/env bash
# Kills a Clear Log run at every point where it changes a file, completes it
# with a normal run, and compares every per-character file with one
# uninterrupted run over the same log. Prints the points tried, the
# mismatches, and the log lines lost or counted twice (0 and 0 expected).
# With keep-log as the fourth argument the runs count with Keep Log: then the
# log must also stay byte for byte as the game wrote it. With waiting as the
# fifth, every run starts with a journal that holds an emptying waiting for
# another log of the character, which is missing.
# Usage: crash_test.sh path/to/tabrinth-cli path/to/tests/data [KiB of log] [clear-log|keep-log] [waiting]
set -u
cli=$1
data=$2
kib=${3:-2048}
mode=${4:-clear-log}
waiting=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/make_log.sh" "$kib" > "$work/eqlog_48_Thornwick.txt"
fresh() {
    rm -rf "$work/game" "$work/program"
    cp -r "$data/sample-game" "$work/game"
    cp -r "$data/sample-program" "$work/program"
    cp "$work/eqlog_48_Thornwick.txt" "$work/game/"
    # A partly written last line: it must survive every crash as well.
    printf '[Wed Apr 30 23:59:59 2002] You have slain a' >> "$work/game/eqlog_48_Thornwick.txt"
    if [ -n "$waiting" ]; then
        mkdir -p "$work/game/Tabrinth"
        printf '"tabrinth-journal","2"\r\n"log","eqlog_048_Thornwick.txt","9","0123456789abcdef","",""\r\n' \
            > "$work/game/Tabrinth/Skills_48_Thornwick.jnl"
    fi
}
gen() {
    "$cli" generate --server 48 --name Thornwick --eq-dir "$work/game" --program-dir "$work/program" \
        --options "$mode",spoiler,fishes,kills,faction,time --quiet
}
# The per-character files that must come out exactly as after one clean run:
# everything but the two backups, which may hold a block or lines of an
# interrupted run.
snapshot() {
    local to=$1
    rm -rf "$to"
    mkdir -p "$to"
    for f in "$work/game/Tabrinth"/*; do
        case "$f" in
        *.bak) continue ;;
        # The place names the log's file number, which each fresh copy changes.
        *.plc) cut -d, -f1-3 "$f" > "$to/$(basename "$f")" ;;
        *) cp "$f" "$to/" ;;
        esac
    done
    cp "$work/game/eqlog_48_Thornwick.txt" "$to/log"
}
# Lines of the original log that the log backup does not hold at least as
# often as the log did.
lost_lines() {
    tr -d '\r' < "$work/eqlog_48_Thornwick.txt" | sort | uniq -c > "$work/wanted"
    tr -d '\r' < "$work/game/eqlog_48_Thornwick.bak" | grep -v '^---------- ' | sort | uniq -c > "$work/have"
    awk 'NR == FNR { have[substr($0, 9)] = $1; next }
         { line = substr($0, 9); if (have[line] < $1) lost += $1 - have[line] }
         END { print lost + 0 }' "$work/have" "$work/wanted"
}

fresh
gen || { echo "the reference run failed"; exit 1; }
snapshot "$work/reference"
# The history is compared with the rest: a record kept twice is a mismatch.
[ -s "$work/reference/Skills_48_Thornwick.hst" ] || { echo "the reference run kept no history"; exit 1; }
# So are the experience and the death recaps, which the log's gains and deaths fill.
for kept in exp rcp; do
    [ -s "$work/reference/Skills_48_Thornwick.$kept" ] || { echo "the reference run kept no .$kept file"; exit 1; }
done

points=0
mismatches=0
lost_total=0
doubled_total=0
for ((k = 1; k < 1000; k++)); do
    fresh
    TABRINTH_CRASH_AT=$k gen 2> "$work/crash.err"
    status=$?
    [ "$status" -eq 0 ] && break
    if [ "$status" -ne 137 ]; then
        echo "point $k: the run failed instead of stopping: $(cat "$work/crash.err")"
        mismatches=$((mismatches + 1))
        continue
    fi
    points=$((points + 1))
    where=$(sed 's/^crash test: stopping before //' "$work/crash.err")
    gen 2> "$work/finish.err" || { echo "point $k ($where): the completing run failed: $(cat "$work/finish.err")"; mismatches=$((mismatches + 1)); continue; }
    snapshot "$work/after"
    if ! diff -r "$work/reference" "$work/after" > "$work/diff"; then
        echo "point $k ($where): files differ from the uninterrupted run"
        head -n 20 "$work/diff"
        mismatches=$((mismatches + 1))
        # Counted twice: kills and fish above the reference.
        ref_kills=$(awk -F'"' '{ s += $4 } END { print s + 0 }' "$work/reference/Skills_48_Thornwick.kll")
        got_kills=$(awk -F'"' '{ s += $4 } END { print s + 0 }' "$work/after/Skills_48_Thornwick.kll")
        [ "$got_kills" -gt "$ref_kills" ] && doubled_total=$((doubled_total + got_kills - ref_kills))
    fi
    lost=0
    [ "$mode" = clear-log ] && lost=$(lost_lines)
    if [ "$lost" -ne 0 ]; then
        echo "point $k ($where): $lost log lines lost"
        lost_total=$((lost_total + lost))
    fi
done

echo "crash points tried: $points"
echo "mismatches: $mismatches"
echo "lines lost: $lost_total"
echo "lines counted twice: $doubled_total"
[ "$points" -gt 0 ] && [ "$mismatches" -eq 0 ] && [ "$lost_total" -eq 0 ] && [ "$doubled_total" -eq 0 ]
