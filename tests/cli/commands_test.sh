#!/usr/bin/env bash
# End-to-end runs of tabrinth-cli display, print, delete and set-server on
# scratch copies of the sample game folder, and names with control bytes on
# the terminal.
# Usage: commands_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"
stem="$scratch/game/Tabrinth/Skills_48_Thornwick"
ten=(dat txt bak kll dth fct cfg lvl zon hst)

# display: nothing before the first run; afterwards the stored sheet, byte for byte.
fresh
cli display --server 48 --name Thornwick > "$scratch/out" 2> "$scratch/err"
expect_eq "$?" "1" "display without a sheet"
expect_eq "$(cat "$scratch/err")" "tabrinth-cli: error: Thornwick (48): No character sheet yet: run tabrinth-cli generate first." "no-sheet message"
[ -s "$scratch/out" ] && fail "display without a sheet printed something"
cli generate --server 48 --name Thornwick --options kills --quiet || fail "generate"
printf 'Edited by hand\r\n' >> "$stem.txt"
cli display --server 48 --name Thornwick > "$scratch/out" || fail "display exit status"
cmp -s "$scratch/out" "$stem.txt" || fail "display differs from the stored sheet"
# A one-digit server number finds the character the list shows as 05.
cli generate --server 05 --name Mira --quiet || fail "generate Mira"
cli display --server 5 --name Mira | grep -q '^Mira' || fail "display --server 5"

# print: the header line, an empty line and the stored sheet, in the printout's fonts.
if command -v pdftotext > /dev/null; then
    cli print --server 48 --name Thornwick --pdf "$scratch/sheet.pdf" > /dev/null 2>&1 || fail "print exit status"
    pdftotext -layout "$scratch/sheet.pdf" "$scratch/sheet.txt" || fail "pdftotext"
    head -n 1 "$scratch/sheet.txt" | grep -Eq '^EverQuest Tabrinth v1\.4 Character -- Thornwick -- .+ .+' ||
        fail "header line: $(head -n 1 "$scratch/sheet.txt")"
    expect_eq "$(sed -n 2,3p "$scratch/sheet.txt" | tr -s '\n')" $'Thornwick\nLevel 12' "sheet under the header"
    # The empty line: the sheet starts two 14-point lines below the header's top,
    # where it would start one line below without it.
    gap=$(pdftotext -bbox "$scratch/sheet.pdf" - |
        awk -F'"' '/<word/ && !h { h = $4 } /<word.*>Thornwick</ && !s && $4 > h { s = $4 } END { print int(s - h) }')
    [ "$gap" -ge 24 ] || fail "no empty line under the header (sheet $gap pt below it)"
    grep -q '^Edited by hand' "$scratch/sheet.txt" || fail "printout is not the stored sheet"
    fonts=$(pdffonts "$scratch/sheet.pdf")
    grep -qi 'garamond' <<< "$fonts" || fail "no Garamond in the printout: $fonts"
    grep -qiE 'mono|courier' <<< "$fonts" || fail "no Courier New stand-in in the printout: $fonts"

    # A long sheet goes over several pages, each line printed once.
    for i in $(seq 1 150); do printf 'Line %03d\r\n' "$i"; done > "$stem.txt"
    cli print --server 48 --name Thornwick --pdf "$scratch/long.pdf" > /dev/null 2>&1 || fail "print long sheet"
    pages=$(pdfinfo "$scratch/long.pdf" | awk '/^Pages:/ { print $2 }')
    [ "$pages" -ge 3 ] || fail "150 lines on $pages page(s)"
    expect_eq "$(pdftotext "$scratch/long.pdf" - | grep -o 'Line [0-9]*' | sort -u | wc -l)" "150" "every line printed"
    expect_eq "$(pdftotext "$scratch/long.pdf" - | grep -c 'Line [0-9]')" "150" "no line printed twice"
    # Every page starts at the same top and left margin. The first word's box
    # follows its font's ascent, which Windows' font metrics put up to a
    # point or two lower for the header's font than for the sheet's.
    margins=$(pdftotext -bbox "$scratch/long.pdf" - |
        awk -F'"' '/<page/ { first = 1 } /<word/ && first { print int($2) "," int($4); first = 0 }' | sort -u)
    lefts=$(cut -d, -f1 <<< "$margins" | sort -u | wc -l)
    tops=$(cut -d, -f2 <<< "$margins" | sort -n | sed -n '1p;$p' | paste -sd' ')
    expect_eq "$lefts" "1" "same left margin on every page: $margins"
    [ $((${tops#* } - ${tops% *})) -le 2 ] || fail "same top margin on every page: $margins"
else
    echo "SKIP: pdftotext not installed, print not checked"
fi
cli print --server 48 --name Thornwick > /dev/null 2>&1
expect_eq "$?" "2" "print without --pdf"
rm "$scratch/game/Tabrinth/Skills_05_Mira.txt"
cli print --server 05 --name Mira --pdf "$scratch/none.pdf" > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "print without a sheet"
grep -q 'No character sheet yet: run tabrinth-cli generate first.' "$scratch/err" || fail "print no-sheet message"
[ -e "$scratch/none.pdf" ] && fail "a PDF written without a sheet"

# delete: refused without --yes; with it the ten files go, the log stays,
# and the character is still listed from its log.
fresh
cli generate --server 48 --name Thornwick --options clear-log,kills,faction,time --quiet || fail "generate"
printf '1\r\n' > "$stem.cfg"
[ -s "$stem.hst" ] || fail "no history after a counting run"
cli delete --server 48 --name Thornwick > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "delete without --yes"
[ -e "$stem.dat" ] || fail "delete without --yes deleted files"
cli delete --server 48 --name Thornwick --yes > /dev/null || fail "delete exit status"
for ext in "${ten[@]}"; do [ -e "$stem.$ext" ] && fail "$ext left after delete"; done
[ -e "$scratch/game/eqlog_48_Thornwick.txt" ] || fail "delete removed the log"
[ -e "$scratch/game/eqlog_48_Thornwick.bak" ] || fail "delete removed the log backup"
cli list | grep -q '^Thornwick' || fail "a character with a log is listed after delete"
# Some of the ten only, and a file that cannot be deleted.
mkdir -p "$stem.txt" && touch "$stem.txt/inside" "$stem.kll"
cli delete --server 48 --name Thornwick --yes > /dev/null 2> "$scratch/err"
expect_eq "$?" "1" "delete with a file that cannot go"
grep -q 'Skills_48_Thornwick.txt' "$scratch/err" || fail "undeletable file not named: $(cat "$scratch/err")"
[ -e "$stem.kll" ] && fail "the deletable file was kept"

# set-server: appends one record; the list names the server from it.
fresh
cli set-server --server 5 --server-name "Mira Shore" > /dev/null || fail "set-server exit status"
expect_eq "$(tail -c 19 "$scratch/program/server.dat" | od -An -c | tr -s ' ')" \
    "$(printf '"05","Mira Shore"\r\n' | od -An -c | tr -s ' ')" "record appended"
cli list | grep -q $'^Mira\t05\tMira Shore$' || fail "list after set-server"
before=$(md5sum < "$scratch/program/server.dat")
cli set-server --server 05 --server-name 'Say "hi"' > /dev/null 2>&1
expect_eq "$?" "1" "server name with a double quote"
cli set-server --server 05 --server-name "" > /dev/null 2>&1
expect_eq "$?" "2" "empty server name"
expect_eq "$(md5sum < "$scratch/program/server.dat")" "$before" "refused names leave the file alone"

# Names holding control bytes (an escape sequence that would retitle the
# terminal) reach the terminal with each control byte as '?', the sheet's CR
# LF line ends kept; the stored sheet keeps its bytes.
fresh
printf '[Wed Apr 24 22:00:00 2002] You have slain a \033]0;pwned\007 \033[2Jrat!\r\n' >> "$scratch/game/eqlog_48_Thornwick.txt"
cli follow --server 48 --name Thornwick --once --replay > "$scratch/followed" || fail "follow with escapes"
cli generate --server 48 --name Thornwick --options clear-log,kills > "$scratch/generated" || fail "generate with escapes"
cli display --server 48 --name Thornwick > "$scratch/out" || fail "display with escapes"
grep -q $'\033' "$stem.txt" || fail "the stored sheet lost the name's bytes"
for shown in followed generated out; do
    expect_eq "$(tr -d '\r\n' < "$scratch/$shown" | LC_ALL=C tr -d ' -~\200-\377' | wc -c)" "0" "control bytes in $shown"
    grep -q ']0;pwned? ?\[2Jrat' "$scratch/$shown" || fail "the name in $shown: $(grep -a pwned "$scratch/$shown")"
done
for shown in generated out; do
    expect_eq "$(tr -d '\n' < "$scratch/$shown" | tr -cd '\r' | wc -c)" "$(wc -l < "$scratch/$shown")" "CR LF in $shown"
done
cmp -s <(tr -c ' -~\200-\377\r\n' '?' < "$stem.txt") "$scratch/out" || fail "display is the sheet, control bytes aside"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all command checks passed"
