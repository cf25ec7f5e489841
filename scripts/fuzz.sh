#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 30) on a corpus seeded from the sample game folder and fixtures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${TABRINTH_FUZZ_BUILD_DIR:-$root/build-fuzz}

"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABRINTH_BUILD_FUZZERS=ON -DTABRINTH_SANITIZE=ON -DTABRINTH_BUILD_GUI=OFF -DTABRINTH_BUILD_TESTS=OFF > /dev/null
cmake --build "$build"

corpus=$build/corpus
mkdir -p "$corpus/fuzz_data_files" "$corpus/fuzz_run"
if [ -z "$(ls -A "$corpus/fuzz_data_files")" ]; then
    find "$root/tests/data" -type f -exec cp {} "$corpus/fuzz_data_files/" \; 2> /dev/null || true
    printf '19,"Highpass Hold"\r\n"Main tank.\r\nline two",12\r\n"-- Combat --",0\r\n"Offense", 20 \r\n' > "$corpus/fuzz_data_files/sheet"
    printf '"Orc Centurion","118","6"\r\n"Large Rat","3","Unknown"\r\n' > "$corpus/fuzz_data_files/kills"
    printf '1\r\n0\r\n2\r\n' > "$corpus/fuzz_data_files/options"
fi
if [ -z "$(ls -A "$corpus/fuzz_run")" ]; then
    for log in "$root"/tests/data/sample-game/*.txt; do
        { cat "$log"; printf '\0\0'; printf '11,"Amber Flats"\r\n"",3\r\n"Offense",20\r\n'; printf '\0\0';
          printf '"Large Rat","3","10"\r\n'; printf '\0\0'; printf '"Highpass Hold","1200"\r\n"Amber Flats","300"\r\n';
          printf '\0\0'; printf '"10","7200"\r\n"11","600"\r\n'; } > "$corpus/fuzz_run/$(basename "$log")"
    done
fi

# Each input of fuzz_run is several whole runs with their files on disk:
# a folder in memory keeps the flushes from the disk's pace.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

status=0
for target in fuzz_data_files fuzz_run; do
    echo "== $target: ${seconds}s"
    "$build/tests/fuzz/$target" "$corpus/$target" -max_total_time="$seconds" -timeout=30 -max_len=65536 \
        -print_final_stats=1 2> "$build/$target.log" || status=1
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)|cov:' "$build/$target.log" | tail -n 3
    if [ $status -ne 0 ]; then
        tail -n 40 "$build/$target.log"
        break
    fi
done
exit $status
