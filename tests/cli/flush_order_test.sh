#!/usr/bin/env bash
# Reads the system calls of a Clear Log run, a run without Clear Log, a
# Delete and a Set Server under strace, and checks that every change is on
# the disk in an order a power cut cannot break (flush_order.py says how).
# Usage: flush_order_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
if ! command -v strace > /dev/null; then
    echo "SKIP: strace is missing"
    exit 0
fi
game=$scratch/game
program=$scratch/program
traced() {
    strace -f -y -qq -o "$scratch/trace" -e trace=open,openat,write,pwrite64,writev,ftruncate,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat \
        "$cli" "$@" --eq-dir "$game" --program-dir "$program" > /dev/null 2> "$scratch/err"
}
check() {
    python3 "$here/flush_order.py" "$scratch/trace" --root "$scratch" "$@" || fail "$what"
}

fresh
what="a Clear Log run"
printf '[Wed Apr 24 20:00:00 2002] You have slain a large rat!\r\n[Wed Apr 24 20:00:01 2002] You have sl' \
    >> "$game/eqlog_48_Thornwick.txt"
traced generate --server 48 --name Thornwick --options clear-log,kills,time || fail "$what: $(cat "$scratch/err")"
check --log "$game/eqlog_48_Thornwick.txt" --backup "$game/eqlog_48_Thornwick.bak" --data "$game/Tabrinth"
expect_eq "$(cat "$game/eqlog_48_Thornwick.txt")" "[Wed Apr 24 20:00:01 2002] You have sl" "the log after $what"

what="a run without Clear Log"
traced generate --server 48 --name Thornwick --options kills || fail "$what: $(cat "$scratch/err")"
check

what="Delete"
traced delete --server 48 --name Thornwick --yes || fail "$what: $(cat "$scratch/err")"
check

what="Set Server"
rm -f "$program/server.dat"
traced set-server --server 77 --server-name "Test Server" || fail "$what: $(cat "$scratch/err")"
check

echo "$failures failed"
[ "$failures" -eq 0 ]
