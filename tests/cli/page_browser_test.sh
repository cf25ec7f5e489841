#!/usr/bin/env bash
# The character page in headless Chromium: it loads with no console message
# (a script, a style or a fetch the page's policy refused would be one) and
# asks for nothing over the network, and a screenshot shows it. A control
# page that does both shows the checks see them.
# Usage: page_browser_test.sh path/to/tabrinth-cli path/to/tests/data [SCREENSHOT.png]
set -u
cli=$1
data=$2
shot=${3:-}
source "$(dirname "$0")/lib.sh"

browser=$(command -v chromium || command -v chromium-browser) || {
    echo "FAIL: chromium is not installed (scripts/install-deps.sh installs it)"
    exit 1
}

# Runs the browser on a page: its messages in NAME.err, its network log in
# NAME.net.json, a screenshot in NAME.png.
open_page() {
    local page=$1 name=$2
    rm -rf "$scratch/profile-$name"
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync --disable-extensions \
        --user-data-dir="$scratch/profile-$name" --enable-logging=stderr --v=0 \
        --log-net-log="$scratch/$name.net.json" --window-size=1000,2200 --hide-scrollbars \
        --screenshot="$scratch/$name.png" "file://$page" > "$scratch/$name.out" 2> "$scratch/$name.err"
}

# What the page itself did: the console's messages, and each request made for
# it. The browser's own traffic (updates, the clock, accounts), which the
# switches cannot quite silence, comes from no page: its initiator is "not an
# origin".
page_activity() {
    local name=$1
    grep -a ':CONSOLE' "$scratch/$name.err"
    python3 - "$scratch/$name.net.json" << 'PY'
import json, sys
try:
    log = json.load(open(sys.argv[1]))
except ValueError:
    # The browser was stopped before it closed the list: close it.
    text = open(sys.argv[1]).read().rstrip().rstrip(",")
    log = json.loads(text + ("]}" if not text.endswith("}") else ""))
for event in log.get("events", []):
    params = event.get("params", {})
    if "url" in params and "initiator" in params and params["initiator"] != "not an origin":
        print("request:", params["url"])
PY
}

fresh
cli generate --server 48 --name Thornwick --options keep-log,kills,time,faction --comment $'Caf\u00e9 & <crew>' \
    --quiet || fail "generate"
cli skills --server 48 --name Thornwick --class Warrior > /dev/null || fail "skills --class"
cli profile --server 48 --name Thornwick --out "$scratch/Thornwick_48.html" > /dev/null || fail "profile"

open_page "$scratch/Thornwick_48.html" page || fail "chromium did not open the page: $(tail -5 "$scratch/page.err")"
activity=$(page_activity page)
[ -z "$activity" ] || fail "the page made itself heard: $activity"
[ "$(stat -c %s "$scratch/page.png" 2> /dev/null || echo 0)" -gt 20000 ] || fail "no screenshot of the page"

# The control: a script that writes to the console and an image from the
# network, which the checks above must see.
cat > "$scratch/control.html" << 'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>control</title></head>
<body><img src="http://127.0.0.1:9/x.png" alt=""><script>console.error("heard")</script></body></html>
HTML
open_page "$scratch/control.html" control || fail "chromium did not open the control page"
activity=$(page_activity control)
grep -q '"heard"' <<< "$activity" || fail "the console message of the control page not seen: $activity"
grep -q 'request: http://127.0.0.1:9/x.png' <<< "$activity" || fail "the request of the control page not seen: $activity"

if [ -n "$shot" ] && [ "$failures" -eq 0 ]; then
    cp "$scratch/page.png" "$shot" || fail "the screenshot was not copied to $shot"
fi
[ "$failures" -eq 0 ] && echo "the page loads in chromium with no message and no request"
exit $((failures > 0))
