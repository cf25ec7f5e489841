#!/usr/bin/env bash
# overview: a row per listed character from its files alone, the same rows
# as text and as JSON.
# Usage: overview_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
game=$scratch/game

fresh
cli generate --name Thornwick --options keep-log,kills,time --quiet || fail "generate"
# The log changes afterwards: the overview shows what was counted, not the log.
printf '[Wed Apr 24 23:00:00 2002] You have entered Amber Flats.\r\n' >> "$game/eqlog_48_Thornwick.txt"
cli overview --json > "$scratch/json" 2> "$scratch/err" || fail "overview --json: $(cat "$scratch/err")"
python3 - "$scratch/json" "$game/Tabrinth/Skills_48_Thornwick.kll" << 'PY' || fail "the JSON rows"
import json, sys
rows = {row["name"]: row for row in json.load(open(sys.argv[1], encoding="utf-8"))}
assert set(rows) >= {"Thornwick", "Mira", "Kizant"}, sorted(rows)
t = rows["Thornwick"]
kills = sum(int(line.split('","')[1]) for line in open(sys.argv[2], encoding="latin-1") if line.strip())
assert t["kills"] == kills and kills > 0, (t["kills"], kills)
assert t["server"] == "48" and t["keepLog"] is False, t  # the options file was not changed by --options
assert t["level"] is not None and t["zone"] not in (None, "Amber Flats"), t
assert t["lastPlayedFrom"] == "history" and t["lastPlayed"].startswith("2002-04-2"), t
assert t["problem"] is None, t
m = rows["Mira"]
assert m["level"] is None and m["lastPlayedFrom"] == "log" and m["kills"] == 0, m
PY
cli overview > "$scratch/text" || fail "overview"
expect_eq "$(head -n 1 "$scratch/text" | awk '{ print $1, $2 }')" "Name Server" "the heading"
# The server named once: its name, or its number while the name is unknown.
grep -q '^Thornwick  *Tarren Vale  ' "$scratch/text" || fail "Thornwick's row: $(cat "$scratch/text")"
grep -q '^Mira  *Server 05  ' "$scratch/text" || fail "Mira's row: $(cat "$scratch/text")"
grep -q 'Unknown Server' "$scratch/text" && fail "a server named twice: $(cat "$scratch/text")"
grep -q '^Mira .*(log)' "$scratch/text" || fail "Mira's last play from the log"
expect_eq "$(($(wc -l < "$scratch/text") - 1))" "$(cli list | wc -l)" "one row per listed character"

[ "$failures" -eq 0 ] && echo "overview: ok"
exit $((failures > 0))
