#!/usr/bin/env bash
# Keep Log and follow figures: an incremental run (the place at the end of a
# large log, one new line) against a run over a one-line log, and the CPU
# time an idle follow costs. Called by run-benchmarks.sh, or alone:
#   bench/keep-log-benchmarks.sh CLI LOG [RUNS]
# Exit status 1 when the incremental target (at most 1.2) is missed.
set -euo pipefail
export LC_ALL=C
cli=$1
big_log=$2
runs=${3:-5}
scratch=$(mktemp -d "${SCRATCH_DIR:-${TMPDIR:-/tmp}}/tabrinth-keep-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
line='[Wed Apr 24 23:59:59 2002] You have become better at Baking! (42)\r\n'
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
run() { # game folder
    "$cli" generate --server 48 --name Bench --eq-dir "$1" --program-dir "$scratch/program" --quiet \
        --options keep-log,spoiler,fishes,kills,faction,time
}
timed() { # seconds of one run
    local start=$EPOCHREALTIME
    run "$1"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}
mkdir -p "$scratch/big" "$scratch/small" "$scratch/program"
cp "$big_log" "$scratch/big/eqlog_48_Bench.txt"
run "$scratch/big" # the first pass, not timed: it sets the place at the end
ratios=()
big_s=()
small_s=()
for ((i = 0; i < runs; ++i)); do
    printf "$line" >> "$scratch/big/eqlog_48_Bench.txt"
    big=$(timed "$scratch/big")
    rm -rf "$scratch/small/Tabrinth"
    printf "$line" > "$scratch/small/eqlog_48_Bench.txt"
    small=$(timed "$scratch/small")
    big_s+=("$big")
    small_s+=("$small")
    ratios+=("$(awk -v a="$big" -v b="$small" 'BEGIN { print a / b }')")
done
ratio=$(printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }')
verdict=ok
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.2) }' || verdict=MISSED
printf '%-34s %7.3f s   %-10s %7.3f s   ratio %5s  (at most 1.2)  %s\n' "Keep Log, one new line, big log" \
    "$(printf '%s\n' "${big_s[@]}" | median)" "one line" "$(printf '%s\n' "${small_s[@]}" | median)" "$ratio" "$verdict"

# An idle follow: the CPU time it takes in a minute of a game writing nothing.
seconds=${IDLE_SECONDS:-30}
"$cli" follow --server 48 --name Bench --eq-dir "$scratch/big" --program-dir "$scratch/program" > /dev/null &
follower=$!
sleep 3 # past its first look at the log
ticks_before=$(awk '{ print $14 + $15 }' "/proc/$follower/stat")
sleep "$seconds"
ticks_after=$(awk '{ print $14 + $15 }' "/proc/$follower/stat")
kill -INT "$follower"
wait "$follower" || true
awk -v t="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%-34s %7.3f CPU seconds per idle minute (measured over %d s)\n", "follow, idle game", t / hz * 60 / s, s }'
[ "$verdict" = ok ]
