#!/bin/sh
# Runs "$@" as an unprivileged user when the tests run as root, for whom file permissions
# do not hold. Exit status 77 (the test is skipped) when that user cannot be taken on or
# cannot reach the program and the script.
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
command -v setpriv >/dev/null 2>&1 || exit 77
set -- setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
"$@" --help >/dev/null 2>&1 || exit 77
last=
for argument; do last=$argument; done
setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$last" || exit 77
exec "$@"
