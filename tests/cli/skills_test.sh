#!/usr/bin/env bash
# tabrinth-cli skills on scratch copies of the sample game folder: the class
# set on the command line, /who winning over it, caps at the level, marks, and
# the JSON form.
# Usage: skills_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
log="$scratch/game/eqlog_48_Thornwick.txt"
stamp() { printf '[Thu Apr 25 09:%s:00 2002] %s\r\n' "$1" "$2" >> "$log"; }

fresh
# The sample character reaches level 12; a cap at the level and the class
# maximum, one skill at its cap, one at the class maximum.
stamp 20 "You have become better at Offense! (65)"
stamp 21 "You have become better at Sense Heading! (200)"
cli generate --server 48 --name Thornwick --options keep-log --quiet || fail "generate"

# No class yet: values, no caps.
cli skills --server 48 --name Thornwick > "$scratch/out" || fail "skills"
grep -q "class unknown" "$scratch/out" || fail "unknown class not said: $(cat "$scratch/out")"
grep -Eq '^1H Slashing +25 +- +-$' "$scratch/out" || fail "a cap shown without a class: $(cat "$scratch/out")"

# The player sets Warrior: caps at level 12 (5 x 13 = 65) and the marks.
cli skills --server 48 --name Thornwick --class Warrior > "$scratch/out" || fail "skills --class"
grep -q "^Thornwick: Warrior, level 12 (class set by the player" "$scratch/out" || fail "header: $(head -1 "$scratch/out")"
grep -Eq '^1H Slashing +25 +65 +250  behind$' "$scratch/out" || fail "behind: $(cat "$scratch/out")"
grep -Eq '^Offense +65 +65 +252  capped$' "$scratch/out" || fail "capped: $(cat "$scratch/out")"
grep -Eq '^Sense Heading +200 +65 +200  maxed$' "$scratch/out" || fail "maxed: $(cat "$scratch/out")"
# Trade skills in a table of their own, never behind: Fishing 9 of 65 is no failing.
sed -n '/^Trade skill/,$p' "$scratch/out" | grep -Eq '^Fishing +9 +65 +200$' || fail "trade skills: $(cat "$scratch/out")"
# The choice is kept for the next time.
cli skills --server 48 --name Thornwick | grep -q "^Thornwick: Warrior" || fail "the set class was not kept"

# The log's own /who wins over the choice, with its level; another
# character's entry and an anonymous one say nothing.
stamp 30 "[13 Cleric] Mira (Human)"
stamp 31 "[ANONYMOUS] Thornwick"
stamp 32 "[13 Shaman] Thornwick (Barbarian) <Wardens of the Pass> ZONE: highpass"
cli skills --server 48 --name Thornwick --class Warrior --json > "$scratch/out.json" 2> "$scratch/err" \
    || fail "skills --json"
grep -q "wins over --class" "$scratch/err" || fail "no note that /who wins: $(cat "$scratch/err")"
python3 - "$scratch/out.json" << 'PY' || fail "json check"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert (doc["name"], doc["class"], doc["classSource"], doc["level"]) == ("Thornwick", "Shaman", "who", 13), doc
skills = {s["name"]: s for s in doc["skills"]}
# Shaman 1H Slashing is not in the data: no cap, never a guess.
assert skills["1H Slashing"] == {"name": "1H Slashing", "value": 25, "cap": None, "classMaximum": None}, skills
# Offense for a Shaman: 65 at level 13 in the game's table, 200 at most.
assert skills["Offense"] == {"name": "Offense", "value": 65, "cap": 65, "classMaximum": 200, "mark": "capped"}, skills
# Trade skills apart, never behind, whatever their cap.
trade = {s["name"]: s for s in doc["tradeSkills"]}
assert "Fishing" in trade and "Fishing" not in skills, doc
assert all(s.get("mark") != "behind" for s in doc["tradeSkills"]), doc["tradeSkills"]
assert all(type(s["value"]) is int for s in doc["skills"]), doc["skills"]
PY

# Following: a skill-up that reaches the cap of the level says so, once.
stamp 40 "You have become better at Defense! (64)"
stamp 41 "You have become better at Defense! (65)"
stamp 42 "You have become better at Defense! (66)"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/feed" 2> /dev/null || fail "follow --once"
expect_eq "$(grep -c "capped for level" "$scratch/feed")" "1" "cap notes in: $(cat "$scratch/feed")"
grep -q "^09:41:00  Defense 65: capped for level 13$" "$scratch/feed" || fail "cap note: $(cat "$scratch/feed")"

# Today's game (a named server, levels past 65): no classic caps at all.
todays="$scratch/game/Logs/eqlog_Kizant_xegony.txt"
printf '[Sat Sep 20 10:00:00 2025] [105 Huntmaster (Ranger)] Kizant (Halfling)\r\n' >> "$todays"
printf '[Sat Sep 20 10:01:00 2025] You have become better at Archery! (401)\r\n' >> "$todays"
cli generate --server xegony --name Kizant --options keep-log --quiet || fail "generate today's"
cli skills --server xegony --name Kizant --json > "$scratch/today.json" || fail "skills today's"
python3 - "$scratch/today.json" << 'PY' || fail "today's caps: $(cat "$scratch/today.json")"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert (doc["class"], doc["ruleset"]) == ("Ranger", "today"), doc
archery = {s["name"]: s for s in doc["skills"]}["Archery"]
assert archery == {"name": "Archery", "value": 401, "cap": None, "classMaximum": None}, archery
PY
cli skills --server xegony --name Kizant | head -1 | grep -q "(class from /who; no caps are known for today's game)$" ||
    fail "today's heading: $(cli skills --server xegony --name Kizant)"

# Refusals: a class the game does not have.
cli skills --server 48 --name Thornwick --class Necro > /dev/null 2>&1
expect_eq "$?" "2" "unknown class"

[ "$failures" -eq 0 ] && echo "all skills checks passed"
exit $((failures > 0))
