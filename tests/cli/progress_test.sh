#!/usr/bin/env bash
# tabrinth-cli progress and deaths on scratch copies of the sample game folder:
# the estimate once the level has enough gains, "not enough data yet" before,
# the recaps of the deaths, the JSON forms and the refusals.
# Usage: progress_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
log="$scratch/game/eqlog_48_Thornwick.txt"
stamp() { printf '[Thu Apr 25 10:%s 2002] %s\r\n' "$1" "$2" >> "$log"; }

fresh
# The sample log has two deaths on level 12; today's game writes shares.
stamp 00:00 "Welcome to EverQuest!"
stamp 00:00 "You have gained a level! Welcome to level 13!"
stamp 01:00 "You gain party experience! (2.000%)"
cli generate --name Thornwick --options keep-log --quiet || fail "generate"
cli progress --name Thornwick > "$scratch/out" || fail "progress"
grep -q '^Level 13$' "$scratch/out" || fail "level: $(cat "$scratch/out")"
grep -q '^Gained on this level: 2.0% (1 gain: 0 solo, 1 group, 0 raid)$' "$scratch/out" || fail "gained: $(cat "$scratch/out")"
grep -q '^Next level: not enough data yet$' "$scratch/out" || fail "too early for an estimate: $(cat "$scratch/out")"

# Four more gains over the next 29 minutes: 10% in half an hour is 20% an
# hour, and 90% to go takes 4 h 30 min.
for minute in 10 20 25 29; do stamp "$minute:00" "You gain party experience! (2.000%)"; done
stamp 30:00 "You have gained an ability point!  You now have 3 ability points."
cli generate --name Thornwick --options keep-log --quiet || fail "generate again"
cli progress --name Thornwick > "$scratch/out" || fail "progress again"
grep -q '^Rate: 20.0% an hour played$' "$scratch/out" || fail "rate: $(cat "$scratch/out")"
grep -q '^To go: 90.0%$' "$scratch/out" || fail "to go: $(cat "$scratch/out")"
grep -q '^Next level: in about 4 h 30 min of play (based on the 5 experience shares' "$scratch/out" ||
    fail "estimate: $(cat "$scratch/out")"
grep -q '^Ability points gained: 1 on this level, 1 in all$' "$scratch/out" || fail "ability points: $(cat "$scratch/out")"
grep -q '^  13: 5 gains, 10.0%, 30 min played$' "$scratch/out" || fail "per level: $(cat "$scratch/out")"
grep -q '^  2002-04-24 21:00:00  General Death (level 12)$' "$scratch/out" || fail "recent deaths: $(cat "$scratch/out")"

cli progress --name Thornwick --json > "$scratch/out.json" || fail "progress --json"
python3 - "$scratch/out.json" << 'PY' || fail "progress json"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert doc["level"] == 13 and doc["estimateBasis"] == "figures", doc
assert abs(doc["percentPerHour"] - 20) < 1e-9 and abs(doc["secondsToNextLevel"] - 16200) < 1e-6, doc
assert [d["killer"] for d in doc["recentDeaths"]] == ["General Death", "Sand Giant"], doc["recentDeaths"]
PY

# The recap of the giant's kill holds the hit before it, the oldest death first.
cli deaths --name Thornwick > "$scratch/out" || fail "deaths"
expect_eq "$(head -3 "$scratch/out")" "2002-04-24 20:25:18  Sand Giant (level 12)
  20:25:17  a sand giant hits YOU for 112 points of damage.
  20:25:18  You have been slain by a sand giant!" "the giant's recap"
cli deaths --name Thornwick --last 1 --json > "$scratch/out.json" || fail "deaths --json"
python3 - "$scratch/out.json" << 'PY' || fail "deaths json"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert len(doc) == 1 and doc[0]["killer"] == "General Death" and doc[0]["time"] == "2002-04-24 21:00:00", doc
assert doc[0]["lines"][-1] == "[Wed Apr 24 21:00:00 2002] You died.", doc
PY

# A character no run has read: nothing is known of it, not even level 1, and
# looking writes nothing into the data folder.
before=$(ls "$scratch/game/Tabrinth")
for command in progress deaths skills; do
    cli $command --name Mira > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "1" "$command of a character never read"
    grep -q 'run tabrinth-cli generate first' "$scratch/err" || fail "$command refusal: $(cat "$scratch/err")"
done
cli overview > /dev/null || fail "overview"
expect_eq "$(ls "$scratch/game/Tabrinth")" "$before" "the data folder after looking"
# Read once without counting: the level is known, nothing was counted.
cli generate --name Mira --options "" --quiet || fail "generate Mira"
cli progress --name Mira > "$scratch/out" || fail "progress of a character never counted"
grep -q '^Next level: not enough data yet$' "$scratch/out" || fail "nothing counted: $(cat "$scratch/out")"
expect_eq "$(cli deaths --name Mira)" "No deaths recorded." "no deaths"

# Refusals.
cli deaths --name Thornwick --last 0 > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "--last 0"
grep -q -- '--last takes a number' "$scratch/err" || fail "--last refusal: $(cat "$scratch/err")"
cli progress --name Nobody > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "unlisted character"
printf '"tabrinth-experience","7"\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.exp"
cli progress --name Thornwick > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "a damaged experience file"
grep -q 'Skills_48_Thornwick.exp, line 1' "$scratch/err" || fail "damaged file: $(cat "$scratch/err")"

[ "$failures" -eq 0 ] && echo "all progress and deaths checks passed"
exit $((failures > 0))
