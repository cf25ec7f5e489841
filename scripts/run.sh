#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tabrinth on a scratch copy of the
# bundled sample game folder: the window when there is a display, otherwise
# the command-line front end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TABRINTH_BUILD_DIR:-$root/build}

scratch=${TABRINTH_SAMPLE_DIR:-$build/sample}
rm -rf "$scratch"
mkdir -p "$scratch"
cp -r "$root/tests/data/sample-game" "$scratch/game"
cp -r "$root/tests/data/sample-program" "$scratch/program"
echo "Sample game folder: $scratch/game"

if [ -x "$build/app/tabrinth" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # At the first start the directory dialog opens at the current folder.
    cd "$scratch/game"
    exec "$build/app/tabrinth" --program-dir "$scratch/program"
fi

cli="$build/cli/tabrinth-cli"
echo "No display: using the command-line front end."
echo
echo "\$ tabrinth-cli list"
"$cli" list --eq-dir "$scratch/game" --program-dir "$scratch/program"
echo
echo "\$ tabrinth-cli generate --server 48 --name Thornwick --options clear-log,spoiler,fishes,kills,faction,time"
"$cli" generate --server 48 --name Thornwick --options clear-log,spoiler,fishes,kills,faction,time \
    --eq-dir "$scratch/game" --program-dir "$scratch/program"
