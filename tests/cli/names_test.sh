#!/usr/bin/env bash
# Names and texts from outside: hostile character names and servers on every
# command, log file names discovery must pass over, and text the data files
# cannot hold.
# Usage: names_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
game="$scratch/game"
sums() { find "$scratch" -type f ! -name out ! -name err -exec md5sum {} + | sort; }

# Every command takes only a character the list shows; a name or server that
# could reach another file is refused before anything is touched.
fresh
mkdir -p "$game/Tabrinth/Skills_48_x"
echo k > "$game/notes.txt"
echo k > "$game/notes.cfg"
cli generate --server 48 --name Thornwick --quiet || fail "generate Thornwick"
hostile=('x/../../notes' '../notes' 'a:b' 'x\..\..\notes' $'Thorn\twick' 'Bo"b' 'Nobody' '')
before=$(sums)
for name in "${hostile[@]}"; do
    for command in generate display print delete; do
        cli "$command" --server 48 --name "$name" --yes --pdf "$scratch/x.pdf" > "$scratch/out" 2> "$scratch/err"
        status=$?
        if [ -z "$name" ]; then expected=2; else expected=1; fi
        expect_eq "$status" "$expected" "$command --name '$name'"
        grep -q '^Deleted' "$scratch/out" && fail "$command --name '$name' said Deleted"
        [ "$status" -eq 1 ] && ! grep -q '^tabrinth-cli: error: ' "$scratch/err" && fail "$command '$name': no error line"
    done
done
for server in '../48' '4:8' '48/..' $'48\n'; do
    cli delete --server "$server" --name Thornwick --yes > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "1" "delete --server '$server'"
    cli set-server --server "$server" --server-name "Vale" > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "1" "set-server --server '$server'"
done
expect_eq "$(sums)" "$before" "hostile names changed files"
grep -q 'no log of Nobody on server 48' <(cli delete --server 48 --name Nobody --yes 2>&1) ||
    fail "unknown character not named"
grep -q -- '--name cannot hold a path separator' <(cli delete --server 48 --name 'x/../../notes' --yes 2>&1) ||
    fail "path separator not named"

# Logs whose names cannot name a character's files are passed over, each told
# on stderr; the others are listed and can run.
fresh
for name in 'Bo"b' 'a:b' 'x..y' $'Tab\tby' 'back\slash'; do
    cp "$game/eqlog_48_Thornwick.txt" "$game/eqlog_48_$name.txt"
done
cli list > "$scratch/out" 2> "$scratch/err" || fail "list with hostile log names"
expect_eq "$(cut -f1 "$scratch/out" | tr '\n' ' ')" "Thornwick Mira Kizant " "hostile logs listed"
expect_eq "$(grep -c '^tabrinth-cli: passed over .*eqlog_48_.*: the character name cannot hold' "$scratch/err")" \
    "5" "passed-over logs told"
cli generate --server 48 --name Thornwick --quiet || fail "generate beside hostile logs"

# Text the data files cannot hold is refused before the run starts: nothing
# is read, written or emptied.
fresh
printf '[Wed Apr 24 20:00:02 2002] You have slain a large rat!\r\n' >> "$game/eqlog_48_Thornwick.txt"
before=$(sums)
while IFS='|' read -r option text; do
    text=$(printf "$text")
    cli generate --server 48 --name Thornwick --options clear-log,kills "$option" "$text" > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "1" "generate $option '$text'"
    grep -q -- "^tabrinth-cli: error: $option cannot hold\|^tabrinth-cli: error: $option can only hold" "$scratch/err" ||
        fail "$option '$text': $(cat "$scratch/err")"
done << 'CASES'
--comment|a"b
--comment|tab\there
--comment|bell\a
--comment|euro \342\202\254
--server-name|Tarren "Vale"
--server-name|two\nlines
--server-name|two\r\nlines
CASES
cli set-server --server 48 --server-name $'Tab\tVale' > /dev/null 2>&1
expect_eq "$?" "1" "set-server with a tab"
expect_eq "$(sums)" "$before" "refused texts changed files"
# A comment's line breaks, whatever they were, are stored as CR LF.
cli generate --server 48 --name Thornwick --options "" --comment $'one\ntwo\r\nthree' --quiet || fail "comment with lines"
expect_eq "$(od -An -c "$game/Tabrinth/Skills_48_Thornwick.dat" | tr -d ' \n' | grep -o 'one.*three')" \
    'one\r\ntwo\r\nthree' "comment line breaks"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all name checks passed"
