#!/usr/bin/env bash
# A character and a game folder named beyond ASCII, through list, generate,
# display and delete: names are the file system's own (UTF-8 bytes here,
# UTF-16 on Windows), never through a narrow code page; the sheet holds the
# name in Latin-1.
# Usage: names_beyond_ascii_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
game="$scratch/Spielstände/game"
cli() { "$cli" "$@" --eq-dir "$game" --program-dir "$scratch/program"; }

rm -rf "$scratch/program"
mkdir -p "$(dirname "$game")"
cp -r "$data/sample-game" "$game"
cp -r "$data/sample-program" "$scratch/program"
cp "$game/eqlog_48_Thornwick.txt" "$game/eqlog_48_Zoë.txt"
cli list | tr -d '\r' | grep -q $'^Zoë\t48\tTarren Vale$' || fail "list Zoë"
cli generate --server 48 --name Zoë --options kills > "$scratch/out" 2> "$scratch/err" || fail "generate Zoë: $(cat "$scratch/err")"
[ -e "$game/Tabrinth/Skills_48_Zoë.dat" ] || fail "Zoë's files not named by the file system's own name"
expect_eq "$(head -n 1 "$game/Tabrinth/Skills_48_Zoë.txt" | od -An -tx1 | tr -d ' \n')" "5a6feb0d0a" \
    "sheet name in Latin-1"
cli display --server 48 --name Zoë | cmp -s - "$game/Tabrinth/Skills_48_Zoë.txt" || fail "display Zoë"
cli delete --server 48 --name Zoë --yes > "$scratch/out" || fail "delete Zoë"
# The lock file stays, so that a run waiting for it never takes a new one.
ls "$game/Tabrinth" | grep 'Zo' | grep -qv '\.lck$' && fail "Zoë's files left after delete"
[ -e "$game/eqlog_48_Zoë.txt" ] || fail "delete removed Zoë's log"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all checks of names beyond ASCII passed"
