#!/usr/bin/env bash
# tabrinth-cli export and chart on scratch copies of the sample game folder:
# JSON checked against the schema in docs/, CSV tables, and charts drawn
# without a display.
# Usage: export_test.sh path/to/tabrinth-cli path/to/tests/data path/to/docs
set -u
cli=$1
data=$2
docs=$3
source "$(dirname "$0")/lib.sh"
schema="$docs/export-schema-v2.json"

fresh
cli generate --server 48 --name Thornwick --options clear-log,fishes,kills,faction,time --comment $'Caf\u00e9 crew' \
    --quiet || fail "generate"

# JSON: valid against the schema, with the values the sample log gives.
cli export --server 48 --name Thornwick --format json > "$scratch/out.json" || fail "export json"
python3 - "$schema" "$scratch/out.json" << 'PY' || fail "json check"
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2], encoding="utf-8"))
jsonschema.validate(doc, schema)
c = doc["character"]
assert (c["name"], c["serverNumber"], c["level"], c["zone"]) == ("Thornwick", "48", 12, "Cedar Hollow"), c
assert c["comment"] == "Caf\u00e9 crew", repr(c["comment"])
assert c["fishCaught"] == 2, c
skills = {s["name"]: s for s in doc["skills"]}
assert skills["1H Slashing"] == {"name": "1H Slashing", "value": 25, "rating": "Very Bad", "cap": None,
                                 "classMaximum": None}, skills["1H Slashing"]
assert doc["class"] is None, doc["class"]
# Killed before the log's first level message, "Welcome to level 12": on 11.
assert {"name": "Large Rat", "count": 2, "firstLevel": 11} in doc["kills"], doc["kills"]
assert all(type(k["count"]) is int for k in doc["kills"]), doc["kills"]
h = doc["history"]
assert h[0] == {"kind": "Zone", "time": "Wed Apr 24 20:00:01 2002", "name": "Highpass Hold", "value": 0}, h[0]
assert {"kind": "Level Lost", "time": "Wed Apr 24 21:00:02 2002", "name": "", "value": 11} in h, h
assert {"kind": "Death", "time": "Wed Apr 24 20:25:18 2002", "name": "Sand Giant", "value": 0} in h, h
assert doc["formatVersion"] == 2 and doc["experience"] == [], doc["experience"]
r = doc["deathRecaps"]
assert [d["killer"] for d in r] == ["Sand Giant", "General Death"], r
assert r[0]["lines"] == ["[Wed Apr 24 20:25:17 2002] a sand giant hits YOU for 112 points of damage.",
                         "[Wed Apr 24 20:25:18 2002] You have been slain by a sand giant!"], r[0]
# The validator is no rubber stamp: a document without its version fails.
del doc["formatVersion"]
try:
    jsonschema.validate(doc, schema)
    raise SystemExit("a document without formatVersion passed the schema")
except jsonschema.ValidationError:
    pass
PY
# With the class known, each skill has its cap at the level and the class maximum.
cli skills --server 48 --name Thornwick --class Warrior > /dev/null || fail "skills --class"
cli export --server 48 --name Thornwick --format json > "$scratch/out.json" || fail "export json with a class"
python3 - "$schema" "$scratch/out.json" << 'PY' || fail "json check with a class"
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2], encoding="utf-8"))
jsonschema.validate(doc, schema)
assert doc["class"] == {"name": "Warrior", "source": "set", "levelShown": 0, "capLevel": 12, "ruleset": "classic"}, doc
skills = {s["name"]: s for s in doc["skills"]}
assert (skills["1H Slashing"]["cap"], skills["1H Slashing"]["classMaximum"]) == (65, 250), skills["1H Slashing"]
# Trade skills are told apart; the others carry no such field.
assert skills["Fishing"]["tradeSkill"] is True and "tradeSkill" not in skills["1H Slashing"], skills
PY
cli export --server 48 --name Thornwick --format json --out "$scratch/file.json" > /dev/null || fail "export --out"
cmp -s "$scratch/out.json" "$scratch/file.json" || fail "the file differs from standard output"

# CSV: one UTF-8 file a table, each with its header row, named after the
# character; times as dates a spreadsheet reads.
cli export --server 48 --name Thornwick --format csv --out "$scratch/tables" > "$scratch/said" || fail "export csv"
t="$scratch/tables/Thornwick_48"
expect_eq "$(cd "$scratch/tables" && ls | tr '\n' ' ')" \
    "Thornwick_48_character.csv Thornwick_48_deaths.csv Thornwick_48_experience.csv Thornwick_48_faction.csv Thornwick_48_history.csv Thornwick_48_kills.csv Thornwick_48_levels.csv Thornwick_48_recaps.csv Thornwick_48_skills.csv Thornwick_48_zones.csv " \
    "csv files"
grep -q 'Thornwick_48_skills.csv' "$scratch/said" || fail "the files written are named: $(cat "$scratch/said")"
expect_eq "$(head -c 3 "${t}_skills.csv" | od -An -tx1 | tr -d ' ')" "efbbbf" "byte order mark"
grep -q $'^1H Slashing,25,Very Bad,65,250,\r$' "${t}_skills.csv" || fail "skills.csv: $(cat "${t}_skills.csv")"
grep -q $'^Fishing,9,Awful,65,200,yes\r$' "${t}_skills.csv" || fail "trade skill in skills.csv: $(cat "${t}_skills.csv")"
grep -q $'Caf\xc3\xa9 crew' "${t}_character.csv" || fail "comment not in UTF-8"
expect_eq "$(sed -n 1p "${t}_history.csv" | tr -d '\r\357\273\277')" "kind,time,name,value" "history header"
expect_eq "$(sed -n 2p "${t}_history.csv" | tr -d '\r')" "Zone,2002-04-24 20:00:01,Highpass Hold,0" "ISO time"
expect_eq "$(sed -n 2p "${t}_recaps.csv" | tr -d '\r')" \
    "2002-04-24 20:25:18,Sand Giant,12,[Wed Apr 24 20:25:17 2002] a sand giant hits YOU for 112 points of damage." \
    "a recap line"
grep -q $'^Thornwick,48,Tarren Vale,' "${t}_character.csv" || fail "server name: $(cat "${t}_character.csv")"
cli generate --server 05 --name Mira --quiet || fail "generate Mira"
cli export --name Mira --format csv --out "$scratch/tables" > /dev/null || fail "a second character beside the first"
grep -q $'^Mira,05,05,' "$scratch/tables/Mira_05_character.csv" ||
    fail "an unknown server as its number: $(cat "$scratch/tables/Mira_05_character.csv")"

# Nothing is replaced unasked: the refusal names the file and writes nothing;
# --force replaces.
printf 'mine' > "${t}_kills.csv"
cli export --name Thornwick --format csv --out "$scratch/tables" > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "csv export over an earlier one"
grep -q "Thornwick_48_character.csv, .*Thornwick_48_kills.csv.* are there already; add --force" "$scratch/err" ||
    fail "the refusal: $(cat "$scratch/err")"
expect_eq "$(cat "${t}_kills.csv")" "mine" "a refused export wrote"
cli export --name Thornwick --format csv --out "$scratch/tables" --force > /dev/null || fail "csv --force"
grep -q 'name,count,first level' "${t}_kills.csv" || fail "--force did not replace"
cli export --name Thornwick --format json --out "$scratch/file.json" > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "json export over an earlier one"
grep -q 'file.json is there already; add --force' "$scratch/err" || fail "json refusal: $(cat "$scratch/err")"
cli export --name Thornwick --format json --out "$scratch/tables" > /dev/null || fail "json into a folder"
cmp -s "$scratch/out.json" "$scratch/tables/Thornwick_48.json" || fail "json into a folder is named after the character"
cli export --server 48 --name Thornwick --format csv | grep -q '^# history' || fail "csv to standard output"

# Refusals: an unknown format, a character the list does not show.
cli export --server 48 --name Thornwick --format xml > /dev/null 2>&1
expect_eq "$?" "2" "unknown format"
cli export --server 48 --name Nobody --format json > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "unlisted character"
grep -q '^tabrinth-cli: error: .*no log of Nobody' "$scratch/err" || fail "unlisted: $(cat "$scratch/err")"

# Charts: every kind as a PNG of the chart's size, and as SVG.
for kind in skills levels zones kills experience; do
    cli chart --server 48 --name Thornwick --kind "$kind" --png "$scratch/$kind.png" > /dev/null ||
        fail "chart $kind"
    expect_eq "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(d[:8]==b"\x89PNG\r\n\x1a\n", *struct.unpack(">II", d[16:24]))' "$scratch/$kind.png")" \
        "True 1000 640" "$kind.png"
done
cli chart --server 48 --name Thornwick --kind skills --skills 'Baking,1H Slashing' --svg "$scratch/s.svg" > /dev/null ||
    fail "chart svg"
grep -q '<svg' "$scratch/s.svg" || fail "no SVG written"
cli chart --server 48 --name Thornwick --kind pies --png "$scratch/x.png" > /dev/null 2>&1
expect_eq "$?" "2" "unknown kind"
cli chart --server 48 --name Thornwick --kind zones > /dev/null 2>&1
expect_eq "$?" "2" "chart without a file"
# --axis: the lines over time run along the calendar or the hours played;
# views of totals have no time to run along. Each case: exit status | kind |
# axis | the axis title the SVG holds.
while IFS='|' read -r status kind axis title; do
    rm -f "$scratch/axis.svg"
    cli chart --server 48 --name Thornwick --kind "$kind" --axis "$axis" --svg "$scratch/axis.svg" > /dev/null 2>&1
    expect_eq "$?" "$status" "chart --kind $kind --axis $axis"
    if [ "$status" == 0 ]; then
        grep -q "$title" "$scratch/axis.svg" || fail "chart --kind $kind --axis $axis: no '$title'"
    else
        [ -e "$scratch/axis.svg" ] && fail "chart --kind $kind --axis $axis drew a chart"
    fi
done << 'CASES'
0|skills|play-time|Hours played
0|levels|play-time|Hours played
0|skills|calendar|Game time
2|zones|play-time|
2|kills|play-time|
2|skills|hours|
CASES
# A character without history draws all the same.
cli chart --server 05 --name Mira --kind skills --png "$scratch/mira.png" > /dev/null || fail "chart without history"

[ "$failures" -eq 0 ] && echo "all export and chart checks passed"
exit $((failures > 0))
