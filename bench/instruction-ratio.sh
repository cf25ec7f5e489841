#!/usr/bin/env bash
# Instructions of a Keep Log run and of a Clear Log run (every other option
# on) over the generator's logs, now against an earlier commit, counted by
# callgrind: a count that does not depend on how busy the machine is, unlike
# a time.
#   bench/instruction-ratio.sh COMMIT [LOG_MIB [KIND...]]
# LOG_MIB: 16 unless given. KIND: the generator's mixes to measure, each in
# turn (realistic and fights unless given; see bench/log_generator.h).
# Settings through the environment:
#   TABRINTH_BUILD_DIR  this tree's build (default build/), where the driver
#                       tabrinth-run-once and tabrinth-loggen are built
#   OLD_SOURCE          a checkout of COMMIT to build (default: a worktree
#                       made under SCRATCH_DIR, removed at the end)
#   OLD_BUILD           its build folder (default OLD_SOURCE/build)
#   SCRATCH_DIR         where the logs and game folders go (default /tmp)
# The earlier commit's core is built as this tree's is (RelWithDebInfo, the
# same compiler launcher), and the driver in bench/run_once.cpp is compiled
# against it with the same flags. Prints one line per run and the ratios.
set -euo pipefail
export LC_ALL=C
commit=$1
mib=${2:-16}
kinds=("${@:3}")
[ ${#kinds[@]} -gt 0 ] || kinds=(realistic fights)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TABRINTH_BUILD_DIR:-$root/build}
scratch=$(mktemp -d "${SCRATCH_DIR:-${TMPDIR:-/tmp}}/tabrinth-ratio-XXXXXX")
made_worktree=
cleanup() {
    rm -rf "$scratch"
    if [ -n "$made_worktree" ]; then git -C "$root" worktree remove --force "$made_worktree"; fi
}
trap cleanup EXIT
command -v valgrind > /dev/null || { echo "instruction-ratio: valgrind is needed" >&2; exit 2; }

cmake --build "$build" --target tabrinth-run-once tabrinth-loggen > /dev/null
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")

old_source=${OLD_SOURCE:-}
if [ -z "$old_source" ]; then
    old_source=$scratch/old
    git -C "$root" worktree add --detach "$old_source" "$commit" > /dev/null
    made_worktree=$old_source
fi
old_build=${OLD_BUILD:-$old_source/build}
cmake -S "$old_source" -B "$old_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRINTH_BUILD_TESTS=OFF \
    -DTABRINTH_BUILD_BENCHMARKS=OFF ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} > /dev/null
cmake --build "$old_build" --target tabrinth_core > /dev/null
${launcher:+$launcher} c++ -O2 -g -DNDEBUG -std=c++20 -I "$old_source" "$root/bench/run_once.cpp" \
    "$old_build/libtabrinth_core.a" -pthread -o "$scratch/run-once-old"

log=$scratch/eqlog_48_Bench.txt

# Instructions of one run of driver in mode over a fresh copy of the log.
count() { # driver mode
    local game=$scratch/game-$2
    rm -rf "$game"
    mkdir -p "$game/Tabrinth"
    cp "$log" "$game/eqlog_48_Bench.txt"
    valgrind --tool=callgrind --callgrind-out-file="$scratch/out" "$1" "$game" "$2" 2> /dev/null
    sed -n "s/^\(summary\|totals\): *//p" "$scratch/out" | head -1
}
now_driver=$build/bench/tabrinth-run-once
for kind in "${kinds[@]}"; do
    "$build/bench/tabrinth-loggen" --size "${mib}M" --kind "$kind" "$log"
    printf 'Instructions of one run over a %s MiB %s log, now against %s\n' "$mib" "$kind" "$commit"
    for mode in keep clear; do
        old=$(count "$scratch/run-once-old" "$mode")
        now=$(count "$now_driver" "$mode")
        awk -v m="$mode" -v o="$old" -v n="$now" \
            'BEGIN { printf "%-5s Log run: %6.1f M then, %6.1f M now, ratio %.3f\n", m == "keep" ? "Keep" : "Clear", o / 1e6, n / 1e6, n / o }'
    done
done
