#!/usr/bin/env bash
# Builds Tabrinth in Release with the benchmarks, makes the benchmark logs
# (kept in the build folder for the next time), and prints the performance
# targets as measured on this machine: each figure is the median of RUNS
# runs, and the two sides of a ratio run in turn, so that whatever else the
# machine does weighs on both.
#
#   bench/run-benchmarks.sh            # 5 runs of each, 1 GiB log
#   RUNS=9 bench/run-benchmarks.sh
#
# Settings (environment): RUNS (5), LOG_SIZE (1G), STRESS_SIZE (256M),
# TABRINTH_BENCH_BUILD_DIR (build-bench in the source folder), SCRATCH_DIR
# (where the scratch game folder goes, the build folder by default; give a
# memory file system such as /dev/shm to keep the disk out of the figures).
# Exit status 1 when a target is missed.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TABRINTH_BENCH_BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
log_size=${LOG_SIZE:-1G}
stress_size=${STRESS_SIZE:-256M}

# Peak memory comes from GNU time.
if [ ! -x /usr/bin/time ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq time > /dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABRINTH_BUILD_BENCHMARKS=ON \
    -DTABRINTH_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --parallel 2 --target tabrinth-cli tabrinth-loggen > /dev/null
cli=$build/cli/tabrinth-cli
loggen=$build/bench/tabrinth-loggen

# The logs, made again only when the generator changed.
data=$build/bench-data
mkdir -p "$data"
log_file() { # kind size
    local file=$data/$1-$2.txt
    if [ ! -s "$file" ] || [ "$loggen" -nt "$file" ]; then
        echo "Making the $1 log of $2..." >&2
        "$loggen" --size "$2" --kind "$1" "$file.part"
        mv "$file.part" "$file"
    fi
    echo "$file"
}
big_log=$(log_file realistic "$log_size")
small_log=$(log_file realistic 1M)
stress_log=$(log_file stress "$stress_size")
control_log=$(log_file stress-control "$stress_size")

# A scratch game folder; every run starts from a fresh data folder.
scratch=${SCRATCH_DIR:-$build}/tabrinth-bench-scratch
[ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
mkdir -p "$scratch/game" "$scratch/program"
game=$scratch/game
log=$game/eqlog_48_Bench.txt
fresh_game() {
    rm -rf "$game/Tabrinth" "$game/eqlog_48_Bench.bak" "$game/copy.txt"
}

# timed command...: runs it, sets seconds and rss_kib.
seconds=0
rss_kib=0
timed() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$scratch/rss" "$@" > /dev/null 2> "$scratch/err" || {
        cat "$scratch/err" >&2
        exit 1
    }
    end=$EPOCHREALTIME
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    rss_kib=$(tail -n 1 "$scratch/rss")
}
generate=("$cli" generate --server 48 --name Bench --eq-dir "$game" --program-dir "$scratch/program" --quiet --options)
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
max() { sort -g | tail -n 1; }

all_options=spoiler,fishes,kills,faction,time
declare -a wc_s off_s cp_s on_s on_rss small_rss stress_s control_s

echo "Measuring, $runs runs of each..." >&2
# 1. Clear Log off against wc -l of the same file.
fresh_game
cp "$big_log" "$log"
sync
for ((i = 0; i < runs; ++i)); do
    timed wc -l "$log"
    wc_s+=("$seconds")
    fresh_game
    timed "${generate[@]}" "$all_options"
    off_s+=("$seconds")
done

# 2. Clear Log on against the same job done by standard tools: copy the log,
# flush the copy to the disk, empty the log. The log is emptied by each run,
# so it is copied into the game folder again before each side (not timed),
# after what earlier steps wrote is flushed: both sides start from the same
# state.
for ((i = 0; i < runs; ++i)); do
    fresh_game
    sync
    cp "$big_log" "$log"
    timed sh -c 'cp "$1" "$2" && sync "$2" && truncate -s 0 "$1"' sh "$log" "$game/copy.txt"
    cp_s+=("$seconds")
    fresh_game
    sync
    cp "$big_log" "$log"
    timed "${generate[@]}" "clear-log,$all_options"
    on_s+=("$seconds")
    on_rss+=("$rss_kib")
done

# 3. Peak memory on a 1 MiB log, to set against the runs above.
for ((i = 0; i < runs; ++i)); do
    fresh_game
    cp "$small_log" "$log"
    timed "${generate[@]}" "clear-log,$all_options"
    small_rss+=("$rss_kib")
done

# 4. Tens of thousands of creatures, thousands of faction groups and zones,
# against the same log without those messages.
for ((i = 0; i < runs; ++i)); do
    fresh_game
    cp "$control_log" "$log"
    timed "${generate[@]}" "clear-log,kills,faction,time"
    control_s+=("$seconds")
    fresh_game
    cp "$stress_log" "$log"
    timed "${generate[@]}" "clear-log,kills,faction,time"
    stress_s+=("$seconds")
done

# 5. skills (and the start of follow) read the log for the class: a log of
# one 200 MiB line, against the 1 MiB log's generate above.
fresh_game
head -c $((200 << 20)) /dev/zero | tr '\0' 'x' > "$log"
printf '\r\n' >> "$log"
timed "$cli" skills --server 48 --name Bench --eq-dir "$game" --program-dir "$scratch/program"
skills_rss=$rss_kib

# What emptying a log costs when its blocks are on the disk already (a
# real log is): not part of the targets, shown for the record.
fresh_game
cp "$big_log" "$log"
sync
timed truncate -s 0 "$log"
truncate_s=$seconds
[ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"

if [ -n "${VERBOSE:-}" ]; then
    echo "wc -l: ${wc_s[*]}" >&2
    echo "generate, Clear Log off: ${off_s[*]}" >&2
    echo "cp, sync, truncate: ${cp_s[*]}" >&2
    echo "generate, Clear Log on: ${on_s[*]}" >&2
    echo "control: ${control_s[*]}" >&2
    echo "stress: ${stress_s[*]}" >&2
fi
m() { printf '%s\n' "$@" | median; }
wc_m=$(m "${wc_s[@]}")
off_m=$(m "${off_s[@]}")
cp_m=$(m "${cp_s[@]}")
on_m=$(m "${on_s[@]}")
big_rss=$(printf '%s\n' "${on_rss[@]}" | max)
little_rss=$(printf '%s\n' "${small_rss[@]}" | max)
stress_m=$(m "${stress_s[@]}")
control_m=$(m "${control_s[@]}")

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
compiler=$(awk -F= '/^CMAKE_CXX_COMPILER:/ { print $2 }' "$build/CMakeCache.txt")
echo "Machine: $cpu, $(nproc) cores, $memory, $os, $("$compiler" --version | head -n 1)"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Log: $(stat -c %s "$big_log") bytes, $(wc -l < "$big_log") lines; stress logs of $stress_size"
echo "Times: medians of $runs runs; ratios: medians of the $runs ratios of runs made one after the other"
echo

failed=0
verdict() { # value limit
    if awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; then echo "ok"; else echo "MISSED"; failed=1; fi
}
# The two sides of a ratio ran one after the other, so each pair saw the same
# machine: the ratio shown is the median of the pairs' ratios.
pair_ratio() { # "a1 a2 ..." "b1 b2 ..."
    paste <(tr ' ' '\n' <<< "$1") <(tr ' ' '\n' <<< "$2") | awk '{ print $1 / $2 }' | median |
        awk '{ printf "%.2f", $1 }'
}
row() { # label seconds label seconds limit ratio
    printf '%-34s %7.3f s   %-10s %7.3f s   ratio %5s  (at most %s)  %s\n' "$1" "$2" "$3" "$4" "$6" "$5" \
        "$(verdict "$6" "$5")"
}
row "generate, Clear Log off" "$off_m" "wc -l" "$wc_m" 1.5 "$(pair_ratio "${off_s[*]}" "${wc_s[*]}")"
row "generate, Clear Log on" "$on_m" "cp+sync" "$cp_m" 1.5 "$(pair_ratio "${on_s[*]}" "${cp_s[*]}")"
difference=$(awk -v a="$big_rss" -v b="$little_rss" 'BEGIN { printf "%.2f", (a - b) / 1024 }')
printf '%-34s %7.1f MiB %-10s %7.1f MiB difference %s MiB  (at most 4)  %s\n' "peak RSS, Clear Log on, $log_size log" \
    "$(awk -v k="$big_rss" 'BEGIN { print k / 1024 }')" "1M log" "$(awk -v k="$little_rss" 'BEGIN { print k / 1024 }')" \
    "$difference" "$(verdict "$difference" 4)"
difference=$(awk -v a="$skills_rss" -v b="$little_rss" 'BEGIN { printf "%.2f", (a - b) / 1024 }')
printf '%-34s %7.1f MiB %-10s %7.1f MiB difference %s MiB  (at most 16)  %s\n' "peak RSS, skills, one 200 MiB line" \
    "$(awk -v k="$skills_rss" 'BEGIN { print k / 1024 }')" "1M log" "$(awk -v k="$little_rss" 'BEGIN { print k / 1024 }')" \
    "$difference" "$(verdict "$difference" 16)"
row "stress log, Clear Log on" "$stress_m" "control" "$control_m" 3 "$(pair_ratio "${stress_s[*]}" "${control_s[*]}")"
"$root/bench/keep-log-benchmarks.sh" "$cli" "$big_log" "$runs" || failed=1
echo
printf 'For the record: emptying the %s log once its blocks are on the disk: %.3f s (truncate)\n' "$log_size" \
    "$truncate_s"
exit $failed
