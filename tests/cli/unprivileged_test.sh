#!/usr/bin/env bash
# Faults that show only for a player whom file modes bind: a log that cannot
# be written to. Started as root (as CI runs), the commands run as "nobody".
# Usage: unprivileged_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"

as_player=()
if [ "$(id -u)" -eq 0 ]; then
    if ! command -v setpriv > /dev/null; then
        echo "SKIP: setpriv is missing"
        exit 0
    fi
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    cp "$cli" "$scratch/tabrinth-cli"
    cli="$scratch/tabrinth-cli"
    chmod 755 "$scratch"
fi
run() { "${as_player[@]}" "$cli" "$@" --eq-dir "$scratch/game" --program-dir "$scratch/program"; }
# The character's lock file is made by any run, and holds nothing.
snapshot() { (cd "$scratch/game" && find . -type f ! -name '*.lck' -exec md5sum {} + | sort); }
give_to_player() { [ ${#as_player[@]} -eq 0 ] || chown -R nobody:nogroup "$scratch/game" "$scratch/program"; }

# A read-only log: Clear Log refuses it before anything changes, and the
# character is not locked out afterwards.
fresh
give_to_player
chmod 444 "$scratch/game/eqlog_48_Thornwick.txt"
before=$(snapshot)
run generate --server 48 --name Thornwick --options clear-log,kills --quiet 2> "$scratch/err"
expect_eq "$?" "1" "Clear Log on a read-only log"
grep -q "eqlog_48_Thornwick.txt: cannot be emptied" "$scratch/err" || fail "the error names the log: $(cat "$scratch/err")"
expect_eq "$(snapshot)" "$before" "files after the refused run"
run generate --server 48 --name Thornwick --options "" --quiet 2> "$scratch/err"
expect_eq "$?" "0" "a run without Clear Log afterwards: $(cat "$scratch/err")"
[ -e "$scratch/game/Tabrinth/Skills_48_Thornwick.jnl" ] && fail "a journal was left"

# A settings folder the player cannot write to, without a server name file:
# listing and displaying only read, so they work and create nothing.
fresh
cli generate --server 48 --name Thornwick --quiet || fail "generate"
rm "$scratch/program/server.dat"
give_to_player
chmod 555 "$scratch/program"
run list > "$scratch/out" 2> "$scratch/err"
expect_eq "$?" "0" "list with a read-only settings folder: $(cat "$scratch/err")"
grep -q $'^Thornwick\t48\t' "$scratch/out" || fail "list: $(cat "$scratch/out")"
run display --name Thornwick > /dev/null 2> "$scratch/err" || fail "display read-only: $(cat "$scratch/err")"
[ -e "$scratch/program/server.dat" ] && fail "reading made the server name file"
chmod 755 "$scratch/program"

echo "$failures failed"
[ "$failures" -eq 0 ]
