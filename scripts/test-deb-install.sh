#!/usr/bin/env bash
# Installs the Linux release on a fresh Debian 12 and runs it there: a
# minimal system made with debootstrap in a scratch folder (as root, with
# Debian's archive reachable), then `apt-get install ./tabrinth_*.deb`, which
# must bring every library the programs need. Checks the command line on the
# sample game, that the window starts on an X display (Xvfb, installed into
# the scratch system), and that the settings of the installed window go into
# the user's folder, not beside the program.
#
#   scripts/test-deb-install.sh [dist/tabrinth_<version>_amd64.deb]
#
# Not part of CI: it fetches a Debian system (a few minutes). Made by
# scripts/package-deb.sh, the package is looked for in dist/ by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:-$(ls "$root"/dist/tabrinth_*_amd64.deb | tail -n 1)}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }
command -v debootstrap > /dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap > /dev/null

system=$(mktemp -d)
cleanup() {
    for mount in proc dev/pts dev; do umount "$system/$mount" 2> /dev/null || true; done
    rm -rf --one-file-system "$system"
}
trap cleanup EXIT

echo "== A fresh Debian 12 in $system"
debootstrap --variant=minbase bookworm "$system" "$mirror" > "$system.log" 2>&1 ||
    { tail -n 20 "$system.log"; exit 1; }
rm -f "$system.log"
cp /etc/resolv.conf "$system/etc/resolv.conf"
mount -t proc proc "$system/proc"
mount --bind /dev "$system/dev"
mount --bind /dev/pts "$system/dev/pts"
inside() { chroot "$system" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$system/tmp/" # readable by apt's own user
inside apt-get update -qq
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" > /dev/null

source "$root/scripts/checks.sh"
version=$(dpkg-deb -f "$deb" Version)
check "tabrinth-cli --version" test "$(inside tabrinth-cli --version)" = "tabrinth-cli $version"
cp -r "$root/tests/data/sample-game" "$system/root/game"
cp -r "$root/tests/data/sample-program" "$system/root/program"
check "Generate on the sample" inside tabrinth-cli generate --server 48 --name Thornwick --options spoiler,fishes \
    --quiet --eq-dir /root/game --program-dir /root/program
check "the sheet of that Generate" grep -q '^Level 12' "$system/root/game/Tabrinth/Skills_48_Thornwick.txt"
# The description of follow --json and its schema, where --help says they are.
events_doc=$(inside tabrinth-cli --help | grep -o '/[^ ]*/follow-events-v1\.md' || true)
check "--help names the event description ($events_doc)" test -n "$events_doc"
check "the event description is installed there" test -s "$system$events_doc"
check "its schema beside it" python3 -c 'import json, sys; json.load(open(sys.argv[1]))' \
    "$system$(dirname "$events_doc")/follow-event-schema-v1.json"

# The window: started on Xvfb with the game folder stored in the user's
# settings, it must still be running after a few seconds (a missing library
# or platform plugin ends it at once).
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth > /dev/null
# The settings where earlier versions kept them, one level too deep: the
# first start moves them up.
mkdir -p "$system/root/.config/tabrinth/tabrinth"
cp "$root/tests/data/sample-program/"* "$system/root/.config/tabrinth/tabrinth/"
printf '"/root/game"\r\n0\r\n0\r\n' > "$system/root/.config/tabrinth/tabrinth/tabrinth.cfg"
status=0
inside timeout 8 xvfb-run -a tabrinth > "$system/root/window.log" 2>&1 || status=$?
check "the window starts and keeps running (timeout's 124, got $status)" test "$status" -eq 124
# Settings of the installed programs go into the user's folder, even for
# root, who could write beside them.
inside tabrinth-cli set-server --server 77 --server-name "Test Vale" > /dev/null
check "the earlier settings moved up into ~/.config/tabrinth" grep -q '/root/game' "$system/root/.config/tabrinth/tabrinth.cfg"
check "set-server writes into ~/.config/tabrinth" grep -q 'Test Vale' "$system/root/.config/tabrinth/server.dat"
check "the earlier settings folder is gone" test ! -e "$system/root/.config/tabrinth/tabrinth"
check "nothing written beside the installed programs" test -z "$(ls "$system/usr/bin" | grep -i -e '\.cfg$' -e '\.dat$')"

checks_done "fresh install"
