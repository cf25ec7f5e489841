#!/usr/bin/env bash
# follow: events as the game writes, each line counted once, the log never
# changed, Ctrl+C ends it cleanly; --once; what the log held at the start
# told as a summary, or replayed with --replay; every line in the game's
# order; a log the game archives waited for, a folder in its place refused.
# Usage: follow_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
log=$scratch/game/eqlog_48_Thornwick.txt
line() { printf '[Wed Apr 24 21:%02d:%02d 2002] %s\r\n' "$(($1 / 60))" "$(($1 % 60))" "$2"; }
fishes() { awk -F, 'NR == 2 { print $2 + 0 }' "$scratch/game/Tabrinth/Skills_48_Thornwick.dat"; }
# Waits up to 20 s for a file to hold a line matching a pattern.
wait_for() {
    for ((i = 0; i < 200; i++)); do
        grep -q "$2" "$1" 2> /dev/null && return 0
        sleep 0.1
    done
    return 1
}

# --once counts what is new and sums it up; nothing new, nothing told.
fresh
before=$(md5sum < "$log")
cli follow --server 48 --name Thornwick --once > "$scratch/summed" 2> "$scratch/err" || fail "--once: $(cat "$scratch/err")"
expect_eq "$(cat "$scratch/summed")" \
    "Counted 33 earlier lines: 8 skill-ups, 2 levels gained (level 12), 1 level lost, 4 zones, 4 kills, 2 deaths, 4 faction changes, 2 catches" \
    "--once sums up what the log held"
cli follow --server 48 --name Thornwick --once > "$scratch/once2" || fail "--once again"
expect_eq "$(cat "$scratch/once2")" "" "a second --once with nothing new"
# --replay lists what is new, and only once.
fresh
cli follow --server 48 --name Thornwick --once --replay > "$scratch/once1" 2> "$scratch/err" ||
    fail "--once --replay: $(cat "$scratch/err")"
grep -q "Entered Highpass Hold" "$scratch/once1" || fail "--once --replay lists the events of the log"
grep -q "Counted" "$scratch/once1" && fail "--replay sums up: $(cat "$scratch/once1")"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/once2" || fail "--once --replay again"
expect_eq "$(cat "$scratch/once2")" "" "a second --once --replay with nothing new"
expect_eq "$(md5sum < "$log")" "$before" "the log after --once"
# Event lines show the time of day; the date stands on a line of its own
# before the first event of each day, across runs.
expect_eq "$(head -n 2 "$scratch/once1")" $'Wed Apr 24 2002\n20:00:01  Entered Highpass Hold' "the date first"
expect_eq "$(grep '2002$' "$scratch/once1")" $'Wed Apr 24 2002\nThu Apr 25 2002' "one date line a day"
{
    printf '[Wed Apr 24 23:59:59 2002] You have slain a gnoll!\r\n'
    printf '[Thu Apr 25 00:00:05 2002] You have slain a gnoll!\r\n'
} >> "$log"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/once3" || fail "--once over midnight"
expect_eq "$(cat "$scratch/once3")" \
    $'Wed Apr 24 2002\n23:59:59  Killed Gnoll\nThu Apr 25 2002\n00:00:05  Killed Gnoll' "a new day told"
# Experience is one line a minute of game time, never a line a gain; the
# last minute is told when --once ends.
{
    printf '[Thu Apr 25 00:01:01 2002] You gain party experience! (1.000%%)\r\n'
    printf '[Thu Apr 25 00:01:30 2002] You gain party experience! (1.000%%)\r\n'
    printf '[Thu Apr 25 00:01:59 2002] You gain party experience! (1.500%%)\r\n'
    printf '[Thu Apr 25 00:02:10 2002] You gain experience!!\r\n'
} >> "$log"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/once4" || fail "--once over experience"
expect_eq "$(cat "$scratch/once4")" \
    $'Thu Apr 25 2002\n00:01:59  +3.5% in the last minute (3 gains)\n00:02:10  Experience in the last minute (1 gain)' \
    "experience a minute a line"
# Every line in the game's order: a minute of experience is told before
# anything of a later minute, so that each day is told once.
{
    printf '[Thu Apr 25 23:59:30 2002] You gain party experience! (1.000%%)\r\n'
    printf '[Fri Apr 26 00:00:10 2002] You have slain a gnoll!\r\n'
    printf '[Fri Apr 26 00:00:20 2002] You gain party experience! (2.000%%)\r\n'
    printf '[Fri Apr 26 00:01:05 2002] You have slain a gnoll!\r\n'
} >> "$log"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/once5" || fail "--once over two days"
expect_eq "$(cat "$scratch/once5")" \
    $'Thu Apr 25 2002\n23:59:30  Session: +3.5% of a level, 1 skill-up, 3 kills, 0 deaths, less than a minute\n23:59:30  +1.0% in the last minute (1 gain)\nFri Apr 26 2002\n00:00:10  Killed Gnoll\n00:00:20  +2.0% in the last minute (1 gain)\n00:01:05  Killed Gnoll' \
    "lines in the game's order, the session the silence ended told at the line after it"

# Following while the game writes: a writer appends whole lines, some in
# two pieces, every few milliseconds; every one is counted once.
fresh
cli follow --server 48 --name Thornwick --once > /dev/null
start=$(fishes)
# A line the first run sums up tells that following has started.
line 0 "You say, 'ready'" >> "$log"
# Started as itself, not through the cli function, so that the signals reach it.
"$cli" follow --server 48 --name Thornwick --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
wait_for "$scratch/events" "^Counted 1 earlier line$" || fail "the first run: $(cat "$scratch/events" "$scratch/err")"
for ((n = 0; n < 200; n++)); do
    if ((n % 7 == 0)); then
        printf '[Wed Apr 24 21:00:00 2002] You caught ' >> "$log"
        sleep 0.003
        printf 'a fish!\r\n' >> "$log"
    else
        line "$n" "You caught a fish!" >> "$log"
    fi
    sleep 0.005
done
line 300 "You have become better at Baking! (30)" >> "$log"
wait_for "$scratch/events" "Baking 22 -> 30" || fail "the last line written is told"
kill -INT "$follower"
wait "$follower"
expect_eq "$?" "0" "follow ends on Ctrl+C: $(cat "$scratch/err")"
expect_eq "$(head -n 1 "$scratch/err")" "Following Thornwick (server 48); Ctrl+C stops" "the first line"
grep -q Following "$scratch/events" && fail "the first line went to standard output, among the events"
expect_eq "$(grep -c "Caught a fish" "$scratch/events")" "200" "catches told"
expect_eq "$(grep -c '^Wed Apr 24 2002$' "$scratch/events")" "1" "the date once over many runs of one day"
expect_eq "$(fishes)" "$((start + 200))" "fish counted once each"
[ -e "$scratch/game/Tabrinth/Skills_48_Thornwick.jnl" ] && fail "a journal was left"
[ -e "$scratch/game/eqlog_48_Thornwick.bak" ] && fail "following backed the log up"
expect_eq "$(grep -c 'You caught' "$log")" "$(($(grep -c 'You caught' "$data/sample-game/eqlog_48_Thornwick.txt") + 200))" \
    "the log holds every line the game wrote"

# An old log read for the first time is told as one summary line, its last
# minute of experience with it: after the summary come the game's new lines
# alone.
fresh
{
    for ((n = 0; n < 60; n++)); do line "$n" "You have slain a gnoll!"; done
    line 61 "You gain party experience! (3.800%)"
} > "$log"
# Started as itself, not through the cli function, so that the signals reach it.
"$cli" follow --server 48 --name Thornwick --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
wait_for "$scratch/events" "Counted" || fail "a summary of the backlog"
{
    printf '[Thu Apr 25 10:00:00 2002] You gain party experience! (1.000%%)\r\n'
    printf '[Thu Apr 25 10:01:00 2002] You have slain a gnoll!\r\n'
} >> "$log"
wait_for "$scratch/events" "Killed Gnoll" || fail "a new kill after the summary"
kill -TERM "$follower"
wait "$follower"
expect_eq "$?" "0" "follow ends on SIGTERM"
expect_eq "$(cat "$scratch/events")" \
    $'Counted 61 earlier lines: 60 kills, 1 experience gain\nThu Apr 25 2002\n10:00:00  Session: +3.8% of a level, 0 skill-ups, 60 kills, 0 deaths, 1 min\n10:00:00  +1.0% in the last minute (1 gain)\n10:01:00  Killed Gnoll' \
    "the summary, then the new lines alone (the evening before the silence summed up as the feed does)"
# With --replay, the old lines come event by event, their last minute of
# experience at their end, before the game's new lines.
fresh
{
    line 0 "You have slain a gnoll!"
    line 1 "You gain party experience! (3.800%)"
} > "$log"
"$cli" follow --server 48 --name Thornwick --replay --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
wait_for "$scratch/events" "3.8%" || fail "the replayed minute of experience: $(cat "$scratch/events" "$scratch/err")"
line 3 "You have slain a gnoll!" >> "$log"
wait_for "$scratch/events" "21:00:03  Killed Gnoll" || fail "a new kill after the replay"
kill -TERM "$follower"
wait "$follower"
expect_eq "$(cat "$scratch/events")" \
    $'Wed Apr 24 2002\n21:00:00  Killed Gnoll\n21:00:01  +3.8% in the last minute (1 gain)\n21:00:03  Killed Gnoll' \
    "the replay, then the new lines"

# Another run holds the character (the window, a generate): following waits
# for it and goes on, rather than ending.
fresh
cli follow --server 48 --name Thornwick --once > /dev/null
start=$(fishes)
flock "$scratch/game/Tabrinth/Skills_48_Thornwick.lck" -c "touch '$scratch/held'; sleep 3" &
holder=$!
for ((i = 0; i < 100; i++)); do [ -e "$scratch/held" ] && break; sleep 0.1; done
# Started as itself, not through the cli function, so that the signals reach it.
"$cli" follow --server 48 --name Thornwick --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
line 1 "You caught a fish!" >> "$log"
wait_for "$scratch/err" "another run is using this character" || fail "following says it waits"
wait "$holder"
# Its first run, once the other has ended, counts what the log holds then.
wait_for "$scratch/events" "Counted 1 earlier line: 1 catch" || fail "the line written meanwhile is counted"
line 2 "You caught a fish!" >> "$log"
wait_for "$scratch/events" "Caught a fish" || fail "a line written after it is told"
kill -INT "$follower"
wait "$follower"
expect_eq "$?" "0" "follow ends on Ctrl+C after waiting: $(cat "$scratch/err")"
expect_eq "$(fishes)" "$((start + 2))" "the fish caught meanwhile counted once"

# The game archives the log (moves it away) and writes a new one later:
# follow waits for it, counts what the new one holds and goes on.
fresh
cli follow --server 48 --name Thornwick --once > /dev/null
line 0 "You say, 'ready'" >> "$log"
"$cli" follow --server 48 --name Thornwick --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
wait_for "$scratch/events" "^Counted 1 earlier line$" || fail "the first run: $(cat "$scratch/events" "$scratch/err")"
mkdir -p "$scratch/game/Logs"
mv "$log" "$scratch/game/Logs/eqlog_Thornwick_48-04-24-02.txt"
wait_for "$scratch/err" "the log is gone; waiting" || fail "the missing log is told: $(cat "$scratch/err")"
kill -0 "$follower" 2> /dev/null || fail "follow ended when the log was archived: $(cat "$scratch/err")"
line 500 "You have slain a froglok tad!" > "$log"
wait_for "$scratch/events" "Killed Froglok Tad" || fail "a kill in the new log: $(cat "$scratch/events" "$scratch/err")"
line 501 "You have slain a froglok tad!" >> "$log"
for ((i = 0; i < 200; i++)); do [ "$(grep -c "Killed Froglok Tad" "$scratch/events")" == 2 ] && break; sleep 0.1; done
expect_eq "$(grep -c "Killed Froglok Tad" "$scratch/events")" "2" "follow goes on with the new log"
kill -0 "$follower" 2> /dev/null || fail "follow still runs"
kill -INT "$follower"
wait "$follower"
expect_eq "$?" "0" "follow ends on Ctrl+C after the archive: $(cat "$scratch/err")"
grep -q '"Froglok Tad","2"' "$scratch/game/Tabrinth/Skills_48_Thornwick.kll" ||
    fail "both kills counted: $(cat "$scratch/game/Tabrinth/Skills_48_Thornwick.kll")"

# A folder in the log's place is no log to wait for: follow says so and ends.
fresh
cli follow --server 48 --name Thornwick --once > /dev/null
"$cli" follow --server 48 --name Thornwick --eq-dir "$scratch/game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
sleep 1
rm "$log"
mkdir "$log"
for ((i = 0; i < 100; i++)); do kill -0 "$follower" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$follower" 2> /dev/null; then
    fail "follow waits on a folder in the log's place"
    kill -INT "$follower"
fi
wait "$follower"
expect_eq "$?" "1" "follow with a folder for the log"
grep -q '^tabrinth-cli: error: .*eqlog_48_Thornwick.txt.*is not a regular file' "$scratch/err" ||
    fail "the folder is named: $(cat "$scratch/err")"

echo "$failures failed"
[ "$failures" -eq 0 ]
