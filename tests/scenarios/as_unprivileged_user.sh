#!/bin/sh
# Runs "$@" (a program and its file arguments) as an unprivileged user when the tests run as
# root, for whom file permissions do not hold. Exit status 77 (the test is skipped) when
# that user cannot be taken on or cannot read the program and its files. The user gets a
# temporary directory of its own (TMPDIR may be one of root's that it cannot write in).
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
command -v setpriv >/dev/null 2>&1 || exit 77
as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
for file; do $as_user test -r "$file" || exit 77; done
own=$(mktemp -d) || exit 1
trap 'rm -rf "$own"' EXIT
chown 65534:65534 "$own" || exit 1
$as_user test -w "$own" || exit 77
TMPDIR=$own $as_user "$@"
