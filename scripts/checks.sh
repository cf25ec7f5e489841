# What the release scripts share to check what they built. Source it, run
# `check "what" command...` for each check (it prints "ok: what" or
# "FAIL: what"), and end with `checks_done "name"`, which prints the count
# and fails when any check did.
failures=0
checks=0
check() { # what, then the command that shows it
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
checks_done() { # name
    echo "$1: $((checks - failures)) passed, $failures failed"
    [ $failures -eq 0 ]
}
