# What the command-line test scripts share. Source it after setting cli (the
# tabrinth-cli to run) and data (tests/data); it makes a scratch folder that
# goes away when the script ends.
failures=0
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2> /dev/null; rm -rf "$scratch"' EXIT

# A path as an extended regular expression that matches it with either
# separator: the Windows programs write their paths with backslashes.
path_re() { local sep='[/\]'; printf '%s' "${1//\//$sep}"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }
# A fresh copy of the sample game folder and program folder.
fresh() {
    rm -rf "$scratch/game" "$scratch/program"
    cp -r "$data/sample-game" "$scratch/game"
    cp -r "$data/sample-program" "$scratch/program"
}
cli() { "$cli" "$@" --eq-dir "$scratch/game" --program-dir "$scratch/program"; }
