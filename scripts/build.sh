#!/usr/bin/env bash
# Configures and builds Tabrinth into build/ (or $TABRINTH_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TABRINTH_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRINTH_BUILD_TESTS=ON -DTABRINTH_BUILD_BENCHMARKS=ON "$@" > /dev/null
cmake --build "$build"
