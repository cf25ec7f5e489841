#!/usr/bin/env bash
# How tabrinth-cli finds the character it is asked for and how it answers a
# mistake: names in any case, the server only when the name needs it, the
# closest names for one that matches none, one line for a usage error, the
# skills a chart can draw, and charts and printing without Qt's runtime
# folder warning.
# Usage: lookup_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"

# Each case: expected exit status | stdout pattern | stderr pattern | arguments.
# A pattern of "-" asks for an empty stream.
check() {
    local status=$1 out=$2 err=$3
    shift 3
    cli "$@" > "$scratch/out" 2> "$scratch/err"
    local got=$?
    local what="$*"
    expect_eq "$got" "$status" "exit status of [$what]: $(cat "$scratch/err")"
    if [ "$out" == "-" ]; then
        [ -s "$scratch/out" ] && fail "[$what] printed: $(head -c 200 "$scratch/out")"
    else
        grep -Eq -- "$out" "$scratch/out" || fail "[$what] stdout lacks /$out/: $(head -c 200 "$scratch/out")"
    fi
    if [ "$err" == "-" ]; then
        [ -s "$scratch/err" ] && fail "[$what] said: $(cat "$scratch/err")"
    else
        grep -Eq -- "$err" "$scratch/err" || fail "[$what] stderr lacks /$err/: $(cat "$scratch/err")"
    fi
}

fresh
cli generate --server 48 --name Thornwick --options clear-log,kills --quiet || fail "generate Thornwick"
cli generate --server 05 --name Mira --quiet || fail "generate Mira"

# One character of each name: the server may be left out, the case may differ.
while IFS='|' read -r status out err args; do
    # shellcheck disable=SC2086
    check "$status" "$out" "$err" $args
done << 'CASES'
0|^Thornwick|-|display --name Thornwick
0|^Thornwick|-|display --name thornwick
0|^Mira|-|display --name MIRA --server 5
0|^Mira|-|display --name mira --server 05
1|-|did you mean Thornwick \(48\)\? tabrinth-cli list|display --name Thornwik
1|-|did you mean Thornwick \(48\)\?|display --name thorn
1|-|no log of Zyxwvut in the game folder; tabrinth-cli list|display --name Zyxwvut
1|-|no log of Thornwick on server 12 .*the list has Thornwick \(48\)|display --name Thornwick --server 12
CASES

# --server takes the server's number, its short name and the name the list
# shows, in any case. Each case: exit status | name | server | stderr pattern.
cli generate --name Kizant --options clear-log --quiet || fail "generate Kizant"
while IFS='|' read -r status name server err; do
    check "$status" "$( [ "$status" == 0 ] && echo "^$name" || echo -)" "$err" display --name "$name" --server "$server"
done << 'CASES'
0|Thornwick|48|-
0|Thornwick|048|-
0|Thornwick|Tarren Vale|-
0|Thornwick|tarren VALE|-
0|Mira|5|-
0|Mira|05|-
0|Kizant|xegony|-
0|Kizant|Xegony|-
0|Kizant|XEGONY|-
1|Kizant|48|no log of Kizant on server 48 .*the list has Kizant \(xegony\)
1|Thornwick|Xegony|no log of Thornwick on server Xegony .*the list has Thornwick \(48\)
1|Thornwick|Tarren|no log of Thornwick on server Tarren .*the list has Thornwick \(48\)
CASES
# set-server names the server by the number or short name its logs carry,
# however --server gave it.
cli set-server --server XEGONY --server-name "The Xegony" > /dev/null || fail "set-server XEGONY"
grep -q '^"xegony","The Xegony"' "$scratch/program/server.dat" || fail "set-server: $(cat "$scratch/program/server.dat")"
check 0 '^Kizant' - display --name Kizant --server 'the xegony'
cli set-server --server 'Tarren Vale' --server-name "Vale" > /dev/null || fail "set-server 'Tarren Vale'"
grep -q '^"48","Vale"' "$scratch/program/server.dat" || fail "set-server: $(cat "$scratch/program/server.dat")"

# Errors tell what went wrong and for which character first, and the folder
# last: the full path of a game folder would push the rest out of sight.
# Each case: stderr pattern | arguments (the folders stand for $scratch/...).
fresh
cli generate --server 48 --name Thornwick --options clear-log --quiet || fail "generate"
printf '19,"Highpass Hold"\r\n' > "$scratch/game/Tabrinth/Skills_48_Thornwick.dat"
while IFS='|' read -r err args; do
    err=${err//GAME\/Tabrinth/$(path_re "$scratch/game/Tabrinth")}
    err=${err//GAME/$(path_re "$scratch/game")}
    err=${err//PROGRAM/$(path_re "$scratch/program")}
    # shellcheck disable=SC2086
    check 1 - "$err" $args
done << 'CASES'
^tabrinth-cli: error: Thornwick \(48\): Skills_48_Thornwick\.dat, line [0-9]+: [^/]* \(in GAME/Tabrinth\)$|progress --name thornwick
^tabrinth-cli: error: Thornwick \(48\): Skills_48_Thornwick\.dat, line [0-9]+: [^/]* \(in GAME/Tabrinth\)$|generate --name Thornwick --quiet
^tabrinth-cli: error: no log of Zyxwvut in the game folder; tabrinth-cli list shows its characters \(game folder: GAME\)$|display --name Zyxwvut
^tabrinth-cli: error: Mira \(05\): No character sheet yet: run tabrinth-cli generate first\.$|display --name Mira
CASES
"$cli" display --name Thornwick --program-dir "$scratch/program" > /dev/null 2> "$scratch/err"
grep -Eq "^tabrinth-cli: error: tabrinth\.cfg: no game folder is stored; give one with --eq-dir \(in $(path_re "$scratch/program")\)$" \
    "$scratch/err" || fail "no game folder stored: $(cat "$scratch/err")"

# The same name on two servers: the server is needed, and the list's servers are named.
cp "$scratch/game/eqlog_48_Thornwick.txt" "$scratch/game/eqlog_12_Thornwick.txt"
check 2 - '^tabrinth-cli: thornwick may be Thornwick \(12\) and Thornwick \(48\): give --server$' display --name thornwick
check 0 '^Thornwick' - display --name Thornwick --server 48
# Names differing in case on one server (where file names keep case): only
# the exact one is taken.
cp "$scratch/game/eqlog_48_Thornwick.txt" "$scratch/game/eqlog_48_THORNWICK.txt"
if [ "$(ls "$scratch/game" | grep -ci '^eqlog_48_thornwick.txt$')" == 2 ]; then
    check 0 '^Thornwick' - display --name Thornwick --server 48
    check 2 - 'thornwick may be THORNWICK \(48\) and Thornwick \(48\): give the name as the list writes it' \
        display --name thornwick --server 48
fi

# A today's log in the game folder and an identical copy in Logs: the list
# writes both alike, so the message names their files and --log picks one.
fresh
mkdir -p "$scratch/game/Logs"
printf '[Wed Apr 24 20:00:00 2002] You have slain a large rat!\r\n' > "$scratch/game/eqlog_Kizant_xegony.txt"
cp "$scratch/game/eqlog_Kizant_xegony.txt" "$scratch/game/Logs/eqlog_Kizant_xegony.txt"
# The folder as the system writes it: Logs/ here, Logs\ on Windows.
check 2 - '^tabrinth-cli: Kizant may be Kizant \(xegony\) from eqlog_Kizant_xegony.txt and Kizant \(xegony\) from Logs[/\]eqlog_Kizant_xegony.txt: give --log with the log or its folder$' \
    generate --name Kizant --quiet
check 0 - - generate --name Kizant --quiet --options clear-log,kills --log Logs
expect_eq "$(wc -c < "$scratch/game/Logs/eqlog_Kizant_xegony.txt")" "0" "the log --log Logs picked, emptied"
expect_eq "$(wc -c < "$scratch/game/eqlog_Kizant_xegony.txt")" "56" "the other log, left alone"
check 0 - - generate --name Kizant --quiet --log "$scratch/game/eqlog_Kizant_xegony.txt" --options clear-log,kills
expect_eq "$(wc -c < "$scratch/game/eqlog_Kizant_xegony.txt")" "0" "the log --log PATH picked, emptied"
check 1 - 'no log of Kizant at Nowhere in the game folder' display --name Kizant --log Nowhere

# A usage error is one line and a pointer to the help, never the whole usage.
fresh
while IFS='|' read -r message args; do
    # shellcheck disable=SC2086
    cli $args > "$scratch/out" 2> "$scratch/err"
    expect_eq "$?" "2" "exit status of [$args]"
    expect_eq "$(cat "$scratch/err")" "tabrinth-cli: $message"$'\n'"see tabrinth-cli --help" "[$args]"
    [ -s "$scratch/out" ] && fail "[$args] printed on standard output"
done << 'CASES'
--pdf is required|print --name Thornwick
--name is required|display --server 48
unknown command 'frobnicate'|frobnicate
unknown command 'progres'; did you mean progress?|progres
unknown command 'Overveiw'; did you mean overview?|Overveiw
Unknown option 'bogus'.|list --bogus
one command at a time|list display
clear-log and keep-log exclude each other|generate --name Thornwick --options clear-log,keep-log
CASES
"$cli" > /dev/null 2> "$scratch/err"
expect_eq "$(cat "$scratch/err")" $'tabrinth-cli: no command given\nsee tabrinth-cli --help' "no command"
"$cli" --help | grep -q '^Usage:' || fail "--help still prints the usage"

# display before the first run speaks of the command line, not of a button.
check 1 - '^tabrinth-cli: error: Thornwick \(48\): No character sheet yet: run tabrinth-cli generate first\.$' display --name Thornwick

# --skills names skills the character has, in any case; another is refused
# with the skills there are.
fresh
cli generate --server 48 --name Thornwick --options clear-log --quiet || fail "generate"
if cli chart --name Thornwick --kind zones --png "$scratch/probe.png" > /dev/null 2>&1; then
    check 0 'Drew the skills chart' - chart --name Thornwick --kind skills --skills 'baking,1H SLASHING' --png "$scratch/s.png"
    check 1 - "has no skill Bakign, Swimmming; the skills of Thornwick: .*1H Slashing.*Baking" \
        chart --name Thornwick --kind skills --skills 'Bakign,Baking,Swimmming' --png "$scratch/bad.png"
    [ -e "$scratch/bad.png" ] && fail "a chart drawn for an unknown skill"
    # An unknown kind is a usage error (a build without charts refuses every
    # chart before it reads the kind).
    check 2 - '^tabrinth-cli: --kind is skills, levels, zones, kills or experience$' chart --name Thornwick --kind pies --png x.png

    # Charts and printing set up the private runtime folder Qt asks for
    # (unset, missing, or open to others), say nothing of it, and leave
    # nothing behind.
    mkdir -p "$scratch/tmp" "$scratch/open"
    chmod 755 "$scratch/open"
    for runtime in unset /nonexistent/runtime "$scratch/open"; do
        for command in "chart --kind levels --png $scratch/r.png" "print --pdf $scratch/r.pdf"; do
            if [ "$runtime" == unset ]; then
                # shellcheck disable=SC2086
                env -u XDG_RUNTIME_DIR TMPDIR="$scratch/tmp" "$cli" $command --name Thornwick \
                    --eq-dir "$scratch/game" --program-dir "$scratch/program" > /dev/null 2> "$scratch/err"
            else
                # shellcheck disable=SC2086
                env XDG_RUNTIME_DIR="$runtime" TMPDIR="$scratch/tmp" "$cli" $command --name Thornwick \
                    --eq-dir "$scratch/game" --program-dir "$scratch/program" > /dev/null 2> "$scratch/err"
            fi
            expect_eq "$?" "0" "[$command] with XDG_RUNTIME_DIR $runtime"
            expect_eq "$(cat "$scratch/err")" "" "[$command] with XDG_RUNTIME_DIR $runtime"
        done
    done
    # Under Wine the folder wine-XXXXXX in TMPDIR is Wine's own: its server's
    # socket and lock, kept after the server ends; anything else is left
    # behind by the program.
    expect_eq "$(ls -A "$scratch/tmp" | grep -v '^wine-[[:alnum:]]\{6\}$')" "" "runtime folders left behind"
else
    echo "SKIP: this build draws no charts"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
