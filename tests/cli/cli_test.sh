#!/usr/bin/env bash
# End-to-end runs of tabrinth-cli on scratch copies of the sample game folder.
# Usage: cli_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
gen() { cli generate --server 48 --name Thornwick "$@"; }

# list: one row per log, in catalogue order, prelogin skipped; the game
# folder's logs first, then the Logs folder's, where the archived copy is
# skipped.
fresh
out=$(cli list)
expect_eq "$out" $'Thornwick\t48\tTarren Vale\nMira\t05\tUnknown Server (05)\nKizant\txegony\tXegony' "list"

# Clear Log off, twice: the same sheet, the log untouched, stdout is the stored sheet.
fresh
log_before=$(md5sum < "$scratch/game/eqlog_48_Thornwick.txt")
gen --options spoiler,fishes > "$scratch/first.out" || fail "generate exit status"
cmp -s "$scratch/first.out" "$scratch/game/Tabrinth/Skills_48_Thornwick.txt" || fail "stdout differs from the stored sheet"
cp "$scratch/game/Tabrinth/Skills_48_Thornwick.dat" "$scratch/first.dat"
gen --options spoiler,fishes --quiet > "$scratch/second.out" || fail "second generate"
[ -s "$scratch/second.out" ] && fail "--quiet printed something"
cmp -s "$scratch/first.dat" "$scratch/game/Tabrinth/Skills_48_Thornwick.dat" || fail "second run changed the data file"
expect_eq "$(md5sum < "$scratch/game/eqlog_48_Thornwick.txt")" "$log_before" "log untouched without clear-log"
[ -e "$scratch/game/eqlog_48_Thornwick.bak" ] && fail "log backup written without clear-log"
grep -q '^Level 12' "$scratch/first.out" || fail "sheet lacks the level line"

# Clear Log on: the log is emptied but for its unfinished last line, which the next run sees.
fresh
lines=$(cat "$scratch/game/eqlog_48_Thornwick.txt")
printf '[Thu Apr 25 09:31:00 2002] You caught a fish!' >> "$scratch/game/eqlog_48_Thornwick.txt"
gen --options clear-log,fishes --quiet || fail "clear-log run"
expect_eq "$(cat "$scratch/game/eqlog_48_Thornwick.txt")" '[Thu Apr 25 09:31:00 2002] You caught a fish!' "fragment kept"
head -n 1 "$scratch/game/eqlog_48_Thornwick.bak" | grep -Eq '^---------- .+ .+ ----------'$'\r''$' || fail "log backup header"
expect_eq "$(tail -n +2 "$scratch/game/eqlog_48_Thornwick.bak")" "$lines" "log backup holds the lines"
printf '\r\n' >> "$scratch/game/eqlog_48_Thornwick.txt"
gen --options clear-log,fishes > "$scratch/third.out" || fail "second clear-log run"
grep -q 'fisherman (3 fishes)' "$scratch/third.out" || fail "fish of the finished line not counted once"
expect_eq "$(stat -c %s "$scratch/game/eqlog_48_Thornwick.txt")" "0" "log empty"

# The options file decides when --options is absent.
fresh
mkdir -p "$scratch/game/Tabrinth"
printf '0\r\n0\r\n1\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.cfg"
gen | grep -q 'fisherman' && fail "fishes counted without clear-log"
printf '1\r\n0\r\n1\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.cfg"
gen | grep -q 'Awful fisherman (2 fishes)' || fail "options file not used"

# A one-digit server number: the log the list found is the one generated.
fresh
cli generate --server 05 --name Mira --options clear-log --quiet || fail "Mira"
[ -s "$scratch/game/eqlog_5_Mira.txt" ] && fail "Mira's log not emptied"
[ -e "$scratch/game/Tabrinth/Skills_05_Mira.dat" ] || fail "Mira's data file"

# A character of today's Logs folder, by the server's short name: its files
# carry the short name, its log is emptied and backed up in the Logs folder,
# and today's wordings count.
fresh
logs="$scratch/game/Logs"
kizant_lines=$(cat "$logs/eqlog_Kizant_xegony.txt")
archived_before=$(md5sum < "$logs/eqlog_Kizant_xegony-09-20-25.txt")
cli generate --server xegony --name Kizant --options clear-log,fishes,kills,faction,time > "$scratch/kizant.out" \
    || fail "Kizant"
expect_eq "$(sed -n 3p "$scratch/kizant.out")" $'Xegony\r' "Kizant's server on the sheet"
grep -q 'fisherman (3 fishes)' "$scratch/kizant.out" || fail "Kizant's catches"
expect_eq "$(stat -c %s "$logs/eqlog_Kizant_xegony.txt")" "0" "Kizant's log emptied"
expect_eq "$(tail -n +2 "$logs/eqlog_Kizant_xegony.bak")" "$kizant_lines" "Kizant's log backup in the Logs folder"
expect_eq "$(md5sum < "$logs/eqlog_Kizant_xegony-09-20-25.txt")" "$archived_before" "archived log untouched"
ls "$scratch/game" | grep -q '^eqlog_.*Kizant' && fail "a Kizant file in the game folder"
data_dir="$scratch/game/Tabrinth"
expect_eq "$(head -n 2 "$data_dir/Skills_xegony_Kizant.dat")" $'8,"Grobb"\r\n"",3\r' "Kizant's data file"
expect_eq "$(cat "$data_dir/Skills_xegony_Kizant.fct")" \
    $'"Frogloks of Guk","-1"\r\n"Guktan Elders","-1"\r\n"Da Bashers","1000"\r' "Kizant's factions"
expect_eq "$(cat "$data_dir/Skills_xegony_Kizant.zon")" \
    $'"The Plane of Knowledge","300"\r\n"Innothule Swamp","2700"\r\n"Grobb","120"\r' "Kizant's zone times"
expect_eq "$(cat "$data_dir/Skills_xegony_Kizant.lvl")" $'"7","750"\r\n"8","2370"\r' "Kizant's level times"
cmp -s "$scratch/kizant.out" "$data_dir/Skills_xegony_Kizant.txt" || fail "Kizant's stdout differs from the sheet"

# A malformed sheet data file: exit 1, one clear line, nothing changed.
fresh
mkdir -p "$scratch/game/Tabrinth"
printf '19,"Highpass Hold"\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.dat"
cp -r "$scratch/game" "$scratch/before"
gen --options clear-log > "$scratch/out" 2> "$scratch/err"
expect_eq "$?" "1" "malformed data file exit status"
grep -Eq "^tabrinth-cli: error: Thornwick \(48\): Skills_48_Thornwick\.dat, line [0-9]+: .* \(in $(path_re "$scratch/game/Tabrinth")\)$" "$scratch/err" || fail "error line: $(cat "$scratch/err")"
expect_eq "$(wc -l < "$scratch/err")" "1" "one error line"
# The character's lock file is made by any run, and holds nothing.
diff -r -x '*.lck' "$scratch/before" "$scratch/game" > /dev/null || fail "a failed run changed files"

# Usage errors give 2; a missing game folder setting gives 1.
fresh
cli generate --server 48 --name Thornwick --options clear-log,bogus > /dev/null 2>&1
expect_eq "$?" "2" "unknown option word"
cli generate --server 48 > /dev/null 2>&1
expect_eq "$?" "2" "missing --name"
"$cli" frobnicate > /dev/null 2>&1
expect_eq "$?" "2" "unknown command"
"$cli" list --program-dir "$scratch/program" > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "no stored game folder"
# A list that fails on a settings folder never set up leaves it as it was.
mkdir "$scratch/unset"
"$cli" list --program-dir "$scratch/unset" > /dev/null 2>&1
expect_eq "$?" "1" "no stored game folder in a folder never set up"
expect_eq "$(ls -A "$scratch/unset")" "" "what a failed list left in the settings folder"
"$cli" list --eq-dir "$scratch/nowhere" --program-dir "$scratch/program" > /dev/null 2>&1
expect_eq "$?" "1" "missing game folder"
"$cli" --version | grep -q '^tabrinth-cli ' || fail "--version"
"$cli" --help | grep -q 'tabrinth-cli generate' || fail "--help"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all command-line checks passed"
