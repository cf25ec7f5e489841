#!/usr/bin/env bash
# tabrinth-cli profile on scratch copies of the sample game folder: the page
# of one character to a file or standard output, what is not known of a
# character never counted, replacing only when asked, and --all with its
# index.
# Usage: profile_test.sh path/to/tabrinth-cli path/to/tests/data
set -u
cli=$1
data=$2
source "$(dirname "$0")/lib.sh"

# Pages differ only in the minute they were made at, told in their last line.
without_footer() { grep -v '<footer>' "$1"; }

fresh
cli generate --server 48 --name Thornwick --options keep-log,kills,time --comment $'Caf\u00e9 <crew> & co' --quiet ||
    fail "generate"
cli skills --server 48 --name Thornwick --class Warrior > /dev/null || fail "skills --class"

cli profile --server 48 --name Thornwick --out - > "$scratch/stdout.html" || fail "profile --out -"
python3 - "$scratch/stdout.html" << 'PY' || fail "the page: $(head -c 600 "$scratch/stdout.html")"
import sys
from html.parser import HTMLParser
page = open(sys.argv[1], encoding="utf-8").read()

class Tags(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.metas, self.text = [], [], []
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "meta":
            self.metas.append(dict(attrs))
    def handle_data(self, data):
        self.text.append(data)

p = Tags()
p.feed(page)
text = " ".join(" ".join(p.text).split())
assert "script" not in p.tags and "iframe" not in p.tags, p.tags
csp = [m["content"] for m in p.metas if m.get("http-equiv") == "Content-Security-Policy"]
assert csp and csp[0].startswith("default-src 'none';"), csp
assert p.tags.count("svg") == 1, p.tags.count("svg")  # levels; the sample log writes no shares
assert "Thornwick" in text and "Tarren Vale" in text, text[:300]
assert "Warrior (set by the player)" in text, text[:600]
# The comment as the player wrote it, markup shown as text.
assert "Caf\u00e9 <crew> & co" in text, text
assert "Sand Giant" in text and "Cedar Hollow" in text, text
PY

# To a file, the same page; never replaced without --force.
cli profile --server 48 --name Thornwick --out "$scratch/page.html" > "$scratch/said" || fail "profile --out FILE"
grep -Eq "Wrote the page of Thornwick to .*page.html" "$scratch/said" || fail "said: $(cat "$scratch/said")"
diff <(without_footer "$scratch/stdout.html") <(without_footer "$scratch/page.html") > /dev/null ||
    fail "the file differs from standard output"
echo "kept" > "$scratch/page.html"
cli profile --server 48 --name Thornwick --out "$scratch/page.html" 2> "$scratch/err" > /dev/null
expect_eq "$?" "1" "replacing without --force"
grep -q "there already; add --force" "$scratch/err" || fail "refusal: $(cat "$scratch/err")"
expect_eq "$(cat "$scratch/page.html")" "kept" "the page refused"
cli profile --server 48 --name Thornwick --out "$scratch/page.html" --force > /dev/null || fail "--force"
grep -q '<h1>Thornwick</h1>' "$scratch/page.html" || fail "not replaced with --force"
# A folder gets the page named after the character.
mkdir "$scratch/folder"
cli profile --server 48 --name Thornwick --out "$scratch/folder" > /dev/null || fail "profile into a folder"
[ -s "$scratch/folder/Thornwick_48.html" ] || fail "no Thornwick_48.html in the folder: $(ls "$scratch/folder")"

# Never counted: the page says so rather than show level 1 or empty charts.
cli profile --server 05 --name Mira --out "$scratch/mira.html" > /dev/null || fail "profile of a character never counted"
grep -q "Nothing is known of Mira yet" "$scratch/mira.html" || fail "never counted not said"
grep -q "<svg" "$scratch/mira.html" && fail "a chart on the page of a character never counted"

# Mistakes are told with a pointer to --help.
cli profile --server 48 --name Thornwick > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "no --out"
cli profile --all --name Thornwick --out "$scratch/all" > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "--all with --name"
cli profile --all --out - > /dev/null 2> "$scratch/err"
expect_eq "$?" "2" "--all to standard output"
"$cli" --help | grep -Fq "tabrinth-cli profile ([--server SS] --name NAME --out FILE.html|- | --all --out FOLDER)" ||
    fail "--help lacks profile"

# --all: a page for each character and the index linking them.
cli profile --all --out "$scratch/all" > "$scratch/said" || fail "profile --all"
grep -q "Wrote 3 pages and index.html" "$scratch/said" || fail "said: $(cat "$scratch/said")"
python3 - "$scratch/all" << 'PY' || fail "the index: $(ls "$scratch/all")"
import os, sys, urllib.parse
from html.parser import HTMLParser
folder = sys.argv[1]

class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.cells, self.row = [], [], None
    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.links.append(dict(attrs)["href"])
        if tag == "tr":
            self.row = []
        if tag == "td":
            self.row.append("")
    def handle_endtag(self, tag):
        if tag == "tr" and self.row:
            self.cells.append(self.row)
    def handle_data(self, data):
        if self.row:
            self.row[-1] += data

p = Rows()
p.feed(open(os.path.join(folder, "index.html"), encoding="utf-8").read())
assert sorted(os.listdir(folder)) == sorted(["index.html"] + [urllib.parse.unquote(h) for h in p.links]), p.links
assert len(p.links) == 3, p.links
rows = {r[0]: r for r in p.cells}
assert rows["Thornwick"][1:4] == ["Tarren Vale", "Warrior", "12"], rows["Thornwick"]
assert rows["Mira"][2:4] == ["not known yet", "not known yet"], rows["Mira"]
PY
cli profile --all --out "$scratch/all" > /dev/null 2>&1 && fail "--all replaced its pages without --force"
cli profile --all --out "$scratch/all" --force > /dev/null || fail "--all --force"

[ "$failures" -eq 0 ] && echo "all profile tests passed"
exit $((failures > 0))
