#!/usr/bin/env bash
# A smoke check of the benchmark tools, for CI: the log generator writes small
# logs, a Generate run goes through them, and each micro-benchmark runs once
# briefly. Timings are not looked at; the targets live in run-benchmarks.sh.
# Usage: bench_smoke.sh tabrinth-loggen tabrinth-cli tabrinth_benchmarks [tabrinth_follow_benchmarks]
set -euo pipefail
loggen=$1
cli=$2
benchmarks=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

run() { # kind options
    rm -rf "$scratch/game" "$scratch/program"
    mkdir -p "$scratch/game" "$scratch/program"
    "$loggen" --size 1M --kind "$1" "$scratch/game/eqlog_48_Bench.txt" || fail "loggen --kind $1"
    cp "$scratch/game/eqlog_48_Bench.txt" "$scratch/log"
    "$cli" generate --server 48 --name Bench --options "$2" --eq-dir "$scratch/game" \
        --program-dir "$scratch/program" > "$scratch/sheet" || fail "generate over the $1 log"
    grep -q '^Total Skills:' "$scratch/sheet" || fail "no sheet for the $1 log"
}

# The same seed gives the same log.
"$loggen" --size 64K "$scratch/a" && "$loggen" --size 64K "$scratch/b"
cmp -s "$scratch/a" "$scratch/b" || fail "the generator is not repeatable"
[ "$(stat -c %s "$scratch/a")" -le 65536 ] || fail "the log is larger than asked"

run realistic clear-log,spoiler,fishes,kills,faction,time
[ -s "$scratch/game/eqlog_48_Bench.txt" ] && fail "the log was not emptied"
expected=$(($(stat -c %s "$scratch/log") + $(head -n 1 "$scratch/game/eqlog_48_Bench.bak" | wc -c)))
[ "$(stat -c %s "$scratch/game/eqlog_48_Bench.bak")" -eq "$expected" ] || fail "the backup does not hold the log"
grep -q 'Monsters killed' "$scratch/sheet" || fail "no kills counted"

run fights keep-log,spoiler,fishes,kills,faction,time
grep -q 'Monsters killed' "$scratch/sheet" || fail "no kills counted in the fight-dense log"

run stress clear-log,kills,faction,time
run stress-control clear-log,kills,faction,time
grep -q 'Monsters killed' "$scratch/sheet" && fail "kills in the log without them"

TABRINTH_BENCH_LOG_MIB=1 "$benchmarks" --benchmark_min_time=0.01 > "$scratch/benchmarks" 2>&1 ||
    { cat "$scratch/benchmarks"; fail "micro-benchmarks"; }
for name in BM_StreamLog BM_HandleLine BM_MessageAtAllPhrases BM_FieldReader BM_WriteSheetSkills; do
    grep -q "^$name" "$scratch/benchmarks" || fail "$name did not run"
done
if [ $# -ge 4 ]; then
    # A small character, and the runs that count bytes and flushes.
    TABRINTH_BENCH_COUNTED_LINES=2000 "$4" --benchmark_filter='OneChatLine|OneKill' > "$scratch/follow" 2>&1 ||
        { cat "$scratch/follow"; fail "follow benchmarks"; }
    grep -q 'BM_KeepLogOneKill/1.*flushes_per_run' "$scratch/follow" || fail "the follow benchmarks did not count"
fi
echo "bench smoke: ok"
