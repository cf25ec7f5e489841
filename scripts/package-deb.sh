#!/usr/bin/env bash
# Builds the Linux release, dist/tabrinth_<version>_amd64.deb, with CPack,
# checks its AppStream metainfo and runs lintian on it, then unpacks it into
# a scratch folder and runs the command line from there on the sample game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TABRINTH_DEB_BUILD_DIR:-$root/build-deb}
dist=$root/dist

"$root/scripts/install-deps.sh"
missing=()
for package in dpkg-dev file lintian appstream desktop-file-utils; do
    dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTABRINTH_BUILD_TESTS=OFF -DTABRINTH_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build"
appstreamcli validate --no-net "$build/io.github.tabrinth.Tabrinth.metainfo.xml"
desktop-file-validate "$root/app/resources/tabrinth.desktop"
(cd "$build" && cpack -G DEB > /dev/null)
version=$(sed -n 's/^project(tabrinth VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$dist/tabrinth_${version}_amd64.deb
mkdir -p "$dist"
mv "$build/tabrinth_${version}_amd64.deb" "$deb"
echo "== $deb"
dpkg-deb -f "$deb" Depends

# lintian exits non-zero on errors only; its warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

# The unpacked programs run on their own: --version, and a Generate on a
# scratch copy of the sample game folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
cli=$scratch/root/usr/bin/tabrinth-cli
source "$root/scripts/checks.sh"
out=$("$cli" --version)
check "--version says $version" test "$out" = "tabrinth-cli $version"
# The window answers --version and --help without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/tabrinth" --version 2>&1)
check "the window's --version says $version without a display" test "$out" = "tabrinth $version"
cp -r "$root/tests/data/sample-game" "$scratch/game"
cp -r "$root/tests/data/sample-program" "$scratch/program"
check "Generate on the sample" "$cli" generate --server 48 --name Thornwick --options spoiler,fishes --quiet \
    --eq-dir "$scratch/game" --program-dir "$scratch/program"
check "the sheet of that Generate" grep -q '^Level 12' "$scratch/game/Tabrinth/Skills_48_Thornwick.txt"
# The skill caps from the share folder the package installs them in, as the
# Windows smoke test checks them beside tabrinth-cli.exe.
for data in "$root"/data/*.csv; do
    check "usr/share/tabrinth/data/$(basename "$data")" cmp -s "$data" \
        "$scratch/root/usr/share/tabrinth/data/$(basename "$data")"
done
check "tabrinth-cli skills prints the caps" grep -Eq '^Offense +[0-9]+ +[0-9]+ +[0-9]+' \
    <("$cli" skills --name Thornwick --class Warrior --eq-dir "$scratch/game" --program-dir "$scratch/program")
for file in usr/bin/tabrinth usr/share/applications/tabrinth.desktop usr/share/icons/hicolor/256x256/apps/tabrinth.png \
    usr/share/metainfo/io.github.tabrinth.Tabrinth.metainfo.xml usr/share/doc/tabrinth/copyright \
    usr/share/doc/tabrinth/follow-events-v1.md usr/share/doc/tabrinth/follow-event-schema-v1.json; do
    check "$file" test -s "$scratch/root/$file"
done
# --help sends the readers of follow --json to the installed description.
events_doc=$("$cli" --help | grep -o '/[^ ]*/follow-events-v1\.md' || true)
check "--help names the installed event description ($events_doc)" test "$events_doc" = /usr/share/doc/tabrinth/follow-events-v1.md
checks_done "package"
