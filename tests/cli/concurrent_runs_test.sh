#!/usr/bin/env bash
# Two runs on one character at once (two windows, the window and the command
# line), many times over, with Clear Log and with Keep Log. Each pair either
# takes turns or one of them refuses, changing nothing; afterwards every line
# written to the log has been counted exactly once, its history records are
# there once, and no line is lost from the log and its backup.
# Usage: concurrent_runs_test.sh path/to/tabrinth-cli path/to/tests/data [rounds]
set -u
cli=$1
data=$2
rounds=${3:-20}
source "$(dirname "$0")/lib.sh"
log=$scratch/game/eqlog_48_Thornwick.txt
stem=$scratch/game/Tabrinth/Skills_48_Thornwick
fishes() { awk -F, 'NR == 2 { print $2 + 0 }' "$stem.dat"; }
gen() { cli generate --server 48 --name Thornwick --options "$1,fishes" --quiet; }

for mode in clear-log keep-log; do
    fresh
    gen "$mode" 2> "$scratch/err" || fail "$mode: the first run: $(cat "$scratch/err")"
    start=$(fishes)
    bakings() { grep '"Skill",.*"Baking"' "$stem.hst"; }
    skills_before=$(bakings | wc -l)
    fish=0
    skill=0
    refused=0
    for ((r = 0; r < rounds; r++)); do
        # Enough new lines that the two runs overlap, numbered so that each
        # can be found; every tenth a skill-up, which the history records.
        for ((n = 0; n < 300; n++)); do
            fish=$((fish + 1))
            printf '[Thu Apr 25 10:00:00 2002] You caught a fish! #%d\r\n' "$fish"
            if ((n % 10 == 0)); then
                skill=$((skill + 1))
                printf '[Thu Apr 25 10:00:00 2002] You have become better at Baking! (%d)\r\n' "$skill"
            fi
        done >> "$log"
        gen "$mode" 2> "$scratch/err1" &
        first=$!
        gen "$mode" 2> "$scratch/err2" &
        second=$!
        wait "$first"
        status1=$?
        wait "$second"
        status2=$?
        for run in 1 2; do
            status=status$run
            [ "${!status}" -eq 0 ] && continue
            refused=$((refused + 1))
            grep -q '^tabrinth-cli: error: another run is using this character' "$scratch/err$run" ||
                fail "$mode round $r: run $run failed otherwise: $(cat "$scratch/err$run")"
        done
        [ "$status1" -ne 0 ] && [ "$status2" -ne 0 ] && fail "$mode round $r: both runs refused"
    done
    # What a refused run left for later is counted now.
    gen "$mode" 2> "$scratch/err" || fail "$mode: the last run: $(cat "$scratch/err")"

    expect_eq "$(($(fishes) - start))" "$fish" "$mode: fish counted"
    numbers() { tr -d '\r' < "$1" | grep -o 'You caught a fish! #[0-9]*' | sed 's/.*#//'; }
    if [ "$mode" == clear-log ]; then
        kept=$( (numbers "$scratch/game/eqlog_48_Thornwick.bak"; numbers "$log") | sort -n | uniq -c)
        expect_eq "$(wc -c < "$log")" "0" "$mode: the log emptied"
    else
        kept=$(numbers "$log" | sort -n | uniq -c)
        [ -e "$scratch/game/eqlog_48_Thornwick.bak" ] && fail "$mode: the log was backed up"
    fi
    expect_eq "$(echo "$kept" | awk '$1 != 1' | wc -l)" "0" "$mode: lines found twice in the log and its backup"
    expect_eq "$(echo "$kept" | wc -l)" "$fish" "$mode: lines kept in the log and its backup"
    expect_eq "$(($(bakings | wc -l) - skills_before))" "$skill" "$mode: skill-ups in the history"
    expect_eq "$(($(bakings | sort -u | wc -l) - skills_before))" "$skill" "$mode: distinct skill-ups"
    echo "$mode: $rounds rounds, $fish lines, $refused runs refused"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
