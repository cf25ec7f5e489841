#!/usr/bin/env bash
# tabrinth-cli sessions on a scratch copy of the sample game folder: the two
# sessions of the sample log in text and JSON (against its schema), --last,
# an evening added by a later run, and the refusals.
# Usage: sessions_test.sh path/to/tabrinth-cli path/to/tests/data path/to/docs
set -u
cli=$1
data=$2
schema=$3/sessions-schema-v1.json
source "$(dirname "$0")/lib.sh"
log="$scratch/game/eqlog_48_Thornwick.txt"
stamp() { printf '[Thu Apr 25 %s 2002] %s\r\n' "$1" "$2" >> "$log"; }

fresh
cli generate --name Thornwick --options keep-log --quiet || fail "generate"
cli sessions --name Thornwick > "$scratch/out" || fail "sessions"
# Counted by hand from the sample log: the evening (two levels gained at
# 20:06 and 21:30, one lost at 21:00; seven skill-ups, three kills, two
# deaths) and the morning after, ended by nothing yet.
expect_eq "$(cat "$scratch/out")" "2002-04-24 20:00:00 to 2002-04-24 21:45:00  1 h 45 min
  Zones:      Highpass Hold, Amber Flats
  Levels:     2 gained, 1 lost
  Experience: 0 gains
  Skill-ups:  7
  Kills:      3
  Deaths:     2
2002-04-25 09:00:00 to 2002-04-25 09:30:00  30 min
  Zones:      Cedar Hollow
  Levels:     0 gained, 0 lost
  Experience: 0 gains
  Skill-ups:  1
  Kills:      1
  Deaths:     0" "the sample's sessions"

# The evening after, camped; the morning's session ends at its last line.
stamp 19:00:00 "Welcome to EverQuest!"
stamp 19:00:02 "You have entered Amber Flats."
stamp 19:02:00 "You gain party experience! (2.500%)"
stamp 19:04:00 "You gain experience!"
stamp 19:05:00 "You have slain a gnoll!"
stamp 19:50:00 "It will take you about 30 seconds to prepare your camp."
cli generate --name Thornwick --options keep-log --quiet || fail "generate again"
cli sessions --name Thornwick --last 1 > "$scratch/out" || fail "sessions --last 1"
expect_eq "$(cat "$scratch/out")" "2002-04-25 19:00:00 to 2002-04-25 19:50:00  50 min, camped
  Zones:      Amber Flats
  Levels:     0 gained, 0 lost
  Experience: +2.500% of a level, 2 gains
  Skill-ups:  0
  Kills:      1
  Deaths:     0" "the evening after"

cli sessions --name Thornwick --json > "$scratch/out.json" || fail "sessions --json"
python3 - "$schema" "$scratch/out.json" << 'PY' || fail "sessions json"
import json, sys
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2], encoding="utf-8"))
try:
    import jsonschema
    jsonschema.validate(doc, schema)
except ImportError:
    pass
s = doc["sessions"]
assert [x["start"] for x in s] == ["2002-04-24 20:00:00", "2002-04-25 09:00:00", "2002-04-25 19:00:00"], s
assert [x["seconds"] for x in s] == [6300, 1800, 3000], s
assert (s[0]["levelsGained"], s[0]["levelsLost"], s[0]["skillUps"], s[0]["kills"], s[0]["deaths"]) == (2, 1, 7, 3, 2), s[0]
assert s[0]["zones"] == ["Highpass Hold", "Amber Flats"] and s[0]["percentGained"] is None, s[0]
assert (s[2]["percentGained"], s[2]["gains"], s[2]["gainsWithShare"], s[2]["camped"]) == (2.5, 2, 1, True), s[2]
PY
cli sessions --name Thornwick --last 2 --json > "$scratch/out.json" || fail "sessions --last 2 --json"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert len(d["sessions"]) == 2, d' \
    "$scratch/out.json" || fail "--last 2 in JSON"

# A character read without counting has none yet.
cli generate --name Mira --options "" --quiet || fail "generate Mira"
expect_eq "$(cli sessions --name Mira)" \
    "No sessions counted yet (they are counted by runs with Clear Log or Keep Log)." "no sessions"
expect_eq "$(cli sessions --name Mira --json | tr -d ' \n')" '{"sessions":[]}' "no sessions in JSON"

# Refusals.
cli sessions --name Thornwick --last 0 > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "--last 0"
grep -q -- '--last takes a number of sessions' "$scratch/err" || fail "--last refusal: $(cat "$scratch/err")"
printf '"tabrinth-sessions","1"\r\n"zone","Amber Flats"\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.ses"
cli sessions --name Thornwick > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "a damaged sessions file"
grep -q 'Skills_48_Thornwick.ses, line 2' "$scratch/err" || fail "damaged file: $(cat "$scratch/err")"
cli --help | grep -q '^  sessions ' || fail "sessions in --help"

[ "$failures" -eq 0 ] && echo "all sessions checks passed"
exit $((failures > 0))
