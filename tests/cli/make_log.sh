#!/usr/bin/env bash
# Writes a log of about the given size (in KiB) with every message kind the
# run counts, over many days and across a turn of the month.
# Usage: make_log.sh KIB > eqlog_48_Thornwick.txt
set -eu
kib=${1:-1024}
awk -v target=$((kib * 1024)) 'BEGIN {
    ORS = "\r\n"; size = 0; day = 25; hour = 8; minute = 0; second = 0; level = 10; n = 0
    split("Highpass Hold,Amber Flats,Cedar Hollow,Iron Steppes,Salt Mere", zones, ",")
    split("a large rat,an orc centurion,a sand giant,a Cedar wolf,an orc pawn,a skeleton", foes, ",")
    split("Guards of the Gate,Miners,Traders,Iron Oaks", groups, ",")
    split("got better.,got worse.,could not possibly get any better.,could not possibly get any worse.,got better", moods, ",")
    split("Offense,Defense,1H Slashing,Baking,Fishing,Bind Wound,Sense Heading,Tailoring", skills, ",")
    while (size < target) {
        second += 7 + (n % 13)
        while (second >= 60) { second -= 60; minute++ }
        while (minute >= 60) { minute -= 60; hour++ }
        if (hour >= 24) { hour = 8; day++; if (day > 30) day = 1; line("Welcome to EverQuest!") }
        k = n % 40
        if (k == 0) line("You have entered " zones[1 + int(n / 40) % 5] ".")
        else if (k == 3) line("You have slain " foes[1 + n % 6] "!")
        else if (k == 5) line("Your faction standing with " groups[1 + n % 4] " " moods[1 + n % 5])
        else if (k == 7) line("You have become better at " skills[1 + n % 8] "! (" (1 + n % 200) ")")
        else if (k == 11) line("You caught a fish!")
        else if (k == 13 && n % 400 == 13) line("You have been slain by " foes[1 + n % 6] "!")
        else if (k == 17 && n % 800 == 17) line("You died.")
        else if (k == 19 && n % 1200 == 19) { level++; line("You have gained a level! Welcome to level " level "!") }
        else if (k == 23 && n % 2400 == 23) { level--; line("You LOST a level! You are now level " level ".") }
        else if (k == 29 && n % 2400 == 29) { level++; line("You raise a level! Welcome to level " level "!") }
        else if (k == 31) line("You gain party experience! (" (n % 7) "." sprintf("%03d", n % 1000) "%)")
        else if (k == 37 && n % 200 == 37) line("You have gained an ability point!  You now have " (1 + int(n / 200)) " ability points.")
        else if (k % 3 == 1) line("Kelda tells you, '\''You have slain a dragon! No, really.'\''")
        else line("You slash a large rat for " (n % 40) " points of damage.")
        n++
    }
}
function line(message) {
    text = sprintf("[Wed Apr %02d %02d:%02d:%02d 2002] %s", day, hour, minute, second, message)
    print text
    size += length(text) + 2
}'
