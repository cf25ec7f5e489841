#!/bin/sh
# Runs a test as an unprivileged user, since root ignores file modes: as
# nobody when started as root and nobody can run the test, else as it is
# (a test that needs the modes then skips itself).
# Usage: as_unprivileged.sh TEST [ARGUMENTS...]
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp XDG_RUNTIME_DIR= "$@"; }
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null && as_nobody test -x "$1"; then
    as_nobody "$@"
    exit $?
fi
exec "$@"
