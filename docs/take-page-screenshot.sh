#!/bin/bash
# Takes docs/character-page.png: the sample character's page as headless
# Chromium shows it, by the test that opens the page in the browser.
#   docs/take-page-screenshot.sh [build-dir]
# Needs chromium.
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
exec bash "$ROOT/tests/cli/page_browser_test.sh" "$BUILD/cli/tabrinth-cli" "$ROOT/tests/data" "$HERE/character-page.png"
