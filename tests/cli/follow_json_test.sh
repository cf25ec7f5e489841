#!/usr/bin/env bash
# follow --json and following several characters: JSON Lines alone on
# standard output, what the log held at the start one caught-up line (its
# events with --replay), every event exactly once while the game writes to
# two logs at the same time, --all-playing picks the logs written lately,
# text lines name their character.
# Usage: follow_json_test.sh path/to/tabrinth-cli path/to/tests/data path/to/docs
set -u
cli=$1
data=$2
docs=$3
source "$(dirname "$0")/lib.sh"
game=$scratch/game
# Waits up to 30 s for a file to have at least $2 lines.
wait_lines() {
    for ((i = 0; i < 300; i++)); do
        [ "$(wc -l < "$1" 2> /dev/null || echo 0)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# Every line a JSON object the published schema allows; prints
# "character server time kind name" per line, or fails with the line that
# is not.
events() {
    python3 - "$1" "$docs/follow-event-schema-v1.json" << 'PY'
import json, sys, jsonschema
schema = json.load(open(sys.argv[2], encoding="utf-8"))
for number, text in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    try:
        event = json.loads(text)
        jsonschema.validate(event, schema)
    except (ValueError, jsonschema.ValidationError) as e:
        sys.exit(f"line {number} is not an event: {text!r}: {e}")
    name = {"skill": "skill", "zone": "zone", "kill": "creature", "death": "killer",
            "faction": "group", "fish": "catch", "experience": "share",
            "caught-up": "lines", "session": "seconds"}.get(event["kind"])
    print(event["character"], event["server"], event["time"], event["kind"],
          event[name] if name else event["to"])
PY
}

# A character never counted before, with levels gained in its log: what the
# log held is one caught-up line, which a tool that tells of levels passes
# over; no event of the past.
fresh
cli follow --name Thornwick --json --once > "$scratch/caught" 2> "$scratch/err" ||
    fail "--json --once: $(cat "$scratch/err")"
events "$scratch/caught" > "$scratch/parsed" || fail "not JSON Lines: $(cat "$scratch/parsed")"
expect_eq "$(cat "$scratch/parsed")" "Thornwick 48 2002-04-25T09:30:00 caught-up 33" "one caught-up line"
python3 - "$scratch/caught" << 'PY' || fail "what the caught-up line counted: $(cat "$scratch/caught")"
import json, sys
line = json.loads(open(sys.argv[1], encoding="utf-8").read())
assert line["events"] == {"skill": 8, "level": 3, "level-shown": 0, "zone": 4, "kill": 4, "death": 2,
                          "faction": 4, "fish": 2, "experience": 0}, line
assert line["levelsLost"] == 1, line
PY
if command -v jq > /dev/null; then
    posted=$(jq -c 'select(.kind == "level" and (.lost | not)) | {content: "\(.character) reached level \(.to)"}' \
        "$scratch/caught")
    expect_eq "$posted" "" "the README's webhook filter posts no level of the past"
fi
cli follow --name Thornwick --json --once > "$scratch/caught" || fail "--json --once again"
expect_eq "$(events "$scratch/caught")" "Thornwick 48 None caught-up 0" "nothing new: still the caught-up line"
# --replay gives the old events instead, the levels among them.
fresh
cli follow --name Thornwick --json --once --replay > "$scratch/replayed" || fail "--json --once --replay"
events "$scratch/replayed" > "$scratch/parsed" || fail "not JSON Lines: $(cat "$scratch/parsed")"
grep -q "caught-up" "$scratch/parsed" && fail "a caught-up line with --replay"
expect_eq "$(grep -c ' level ' "$scratch/parsed")" "3" "the old levels, with --replay: $(cat "$scratch/parsed")"
# The evening the next login ended is summed up among them, as the feed does.
expect_eq "$(grep -c ' session ' "$scratch/parsed")" "1" "the session the login ended, with --replay"
expect_eq "$(wc -l < "$scratch/parsed")" "28" "every old event, with --replay"

# --once --replay over two characters on two servers: the events of both
# logs, as JSON.
fresh
printf '[Thu Apr 25 09:00:00 2002] You gain party experience! (8.995%%)\r\n' >> "$scratch/game/eqlog_48_Thornwick.txt"
cli follow --name Thornwick --name Mira --json --once --replay > "$scratch/once" 2> "$scratch/err" ||
    fail "--json --once --replay: $(cat "$scratch/err")"
events "$scratch/once" > "$scratch/parsed" || fail "not JSON Lines: $(cat "$scratch/parsed")"
grep -q '^Thornwick 48 2002-04-24T20:00:01 zone Highpass Hold$' "$scratch/parsed" ||
    fail "Thornwick's zone entry: $(head -n 3 "$scratch/parsed")"
grep -q '^Mira 05 2002-05-03T18:02:00 skill Alchemy$' "$scratch/parsed" || fail "Mira's skill-up"
grep -q '^Thornwick 48 2002-04-25T09:00:00 experience 8.995$' "$scratch/parsed" || fail "the experience gain"
expect_eq "$(cut -d' ' -f4 "$scratch/parsed" | sort -u | tr '\n' ' ')" \
    "death experience faction fish kill level session skill zone " "every kind the logs hold"
expect_eq "$(cat "$scratch/err")" "" "standard error of --json --once"
cli follow --name Thornwick --name Mira --json --once --replay > "$scratch/again" || fail "--once again"
expect_eq "$(cat "$scratch/again")" "" "nothing new"

# Two writers append to the two logs at once; every event comes once.
"$cli" follow --name Thornwick --name Mira --json --eq-dir "$game" --program-dir "$scratch/program" \
    > "$scratch/events" 2> "$scratch/err" &
follower=$!
# Both first runs are over (each says it caught up) before the game writes.
wait_lines "$scratch/events" 2 || fail "the caught-up lines: $(cat "$scratch/events" "$scratch/err")"
writer() { # log creature-prefix
    for ((n = 0; n < 120; n++)); do
        printf '[Sat May 04 10:%02d:%02d 2002] You have slain %s %d!\r\n' $((n / 60)) $((n % 60)) "$2" "$n" >> "$1"
        ((n % 9 == 0)) && printf '[Sat May 04 10:%02d:%02d 2002] You have slain a ' $((n / 60)) $((n % 60)) >> "$1"
        ((n % 9 == 0)) && { sleep 0.004; printf 'rat %d!\r\n' "$n" >> "$1"; }
        sleep 0.01
    done
}
writer "$game/eqlog_48_Thornwick.txt" gnoll &
one=$!
writer "$game/eqlog_5_Mira.txt" orc &
two=$!
wait "$one" "$two"
wait_lines "$scratch/events" 270 || fail "not every event came: $(wc -l < "$scratch/events") lines"
sleep 1 # time for a line too many
kill -INT "$follower"
wait "$follower"
expect_eq "$?" "0" "follow of two ends on Ctrl+C: $(cat "$scratch/err")"
expect_eq "$(head -n 1 "$scratch/err")" "Following Thornwick (server 48) and Mira (server 05); Ctrl+C stops" \
    "the first line, on standard error"
events "$scratch/events" > "$scratch/parsed" || fail "not JSON Lines: $(cat "$scratch/parsed")"
for who in "Thornwick 48 gnoll" "Mira 05 orc"; do
    set -- $who
    expect_eq "$(awk -v c="$1" '$1 == c' "$scratch/parsed" | head -n 1)" "$1 $2 None caught-up 0" \
        "$1's first line: caught up with nothing new"
    expected=$( (for ((n = 0; n < 120; n++)); do
        echo "$1 $2 kill ${3^} $n"
        ((n % 9 == 0)) && echo "$1 $2 kill Rat $n"
    done) | sort)
    got=$(awk -v c="$1" '$1 == c && $4 == "kill" { $3 = ""; print }' "$scratch/parsed" | sed 's/  / /' | sort)
    [ "$got" == "$expected" ] || fail "the kills of $1, each once: $(diff <(echo "$expected") <(echo "$got") | head)"
done

declare -A pids
# Two follows of one character (two command lines, or the window beside
# one) each hear every event once, whichever of them counted its line.
fresh
for k in a b; do
    "$cli" follow --server 48 --name Thornwick --json --eq-dir "$game" --program-dir "$scratch/program" \
        > "$scratch/two-$k" 2> "$scratch/two-err-$k" &
    pids[$k]=$!
done
wait_lines "$scratch/two-a" 1 && wait_lines "$scratch/two-b" 1 || fail "two follows caught up: $(cat "$scratch"/two-*)"
for ((n = 0; n < 6; n++)); do
    printf '[Sat May 04 11:00:%02d 2002] You have slain a gnoll %d!\r\n' "$n" "$n" >> "$game/eqlog_48_Thornwick.txt"
    sleep "0.$((4 + n % 4))"
done
for ((i = 0; i < 200; i++)); do
    [ "$(grep -c '"kind":"kill"' "$scratch/two-a")" -ge 6 ] && [ "$(grep -c '"kind":"kill"' "$scratch/two-b")" -ge 6 ] && break
    sleep 0.1
done
sleep 1 # time for a line too many
kill -INT "${pids[a]}" "${pids[b]}"
wait "${pids[a]}" "${pids[b]}"
for k in a b; do
    expect_eq "$(grep -c '"kind":"kill"' "$scratch/two-$k")" "6" "follow $k of two heard every kill once: $(cat "$scratch/two-err-$k")"
done

# --all-playing: only logs written in the last ten minutes; text lines are
# tagged with the name when several are followed.
fresh
touch -d '1 hour ago' "$game/eqlog_5_Mira.txt"
cli follow --all-playing --once --replay > "$scratch/playing" 2> "$scratch/err" || fail "--all-playing: $(cat "$scratch/err")"
grep -q "Alchemy" "$scratch/playing" && fail "a log not written lately was followed"
grep -q "Entered Highpass Hold" "$scratch/playing" || fail "the log written lately was followed"
touch "$game/eqlog_5_Mira.txt"
cli follow --name Thornwick --name Mira --once --replay > "$scratch/tagged" || fail "text of two"
grep -q "^Mira  18:02:00  Alchemy" "$scratch/tagged" || fail "a tagged event line: $(cat "$scratch/tagged")"
grep -qv '^\(Mira\|Thornwick\)  ' "$scratch/tagged" && fail "an untagged line: $(grep -v '^\(Mira\|Thornwick\)  ' "$scratch/tagged")"
touch -d '1 hour ago' "$game"/eqlog_*.txt "$game"/Logs/*.txt
cli follow --all-playing --once > /dev/null 2> "$scratch/err" && fail "--all-playing with nobody playing"
grep -q "^tabrinth-cli: error: no character's log was written in the last 10 minutes (game folder: " "$scratch/err" || fail "why: $(cat "$scratch/err")"

# A run that fails after its commit (here the second flush of the data
# folder, the one right after the journal is in place) counted its events:
# they are printed all the same, before the error, and never again.
if command -v strace > /dev/null; then
    fresh
    printf '[Wed Apr 24 20:00:00 2002] You have slain a striped zebra!\r\n' >> "$game/eqlog_48_Thornwick.txt"
    strace -f -qq -o /dev/null -P "$game/Tabrinth" -e trace=fsync -e inject=fsync:error=EIO:when=2+ \
        "$cli" follow --server 48 --name Thornwick --once --replay --json --options keep-log,kills \
        --eq-dir "$game" --program-dir "$scratch/program" > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "1" "exit status of a run that failed after its commit"
    grep -q 'could not be written to the disk' "$scratch/err" || fail "the failure after the commit: $(cat "$scratch/err")"
    expect_eq "$(grep -c '"kind":"kill","creature":"Striped Zebra"' "$scratch/out")" "1" "the committed kill, printed"
    cli follow --server 48 --name Thornwick --once --replay --json --options keep-log,kills > "$scratch/out" 2> "$scratch/err" ||
        fail "the run after: $(cat "$scratch/err")"
    expect_eq "$(grep -c '"kind":"kill"' "$scratch/out")" "0" "the committed kill, printed again"
else
    echo "SKIP: strace is missing (a failure after the commit)"
fi

[ "$failures" -eq 0 ] && echo "follow --json: ok"
exit $((failures > 0))
