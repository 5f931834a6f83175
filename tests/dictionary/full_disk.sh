#!/bin/sh
# qmdict on a small tmpfs without free blocks, then without free inodes: a save that would
# need room fails with exit status 1 and the dictionary stays whole; one that needs no more
# room than the file has is written in place. Usage: full_disk.sh QMDICT. Exit status 77
# (skipped) where a private mount cannot be made (not root, no unshare).
qmdict=$(readlink -f "$1")
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null 2>&1; then exit 77; fi
unshare -m true 2>/dev/null || exit 77
exec unshare -m sh -euc '
qmdict=$(readlink -f "$1")
dir=$(mktemp -d)
err=$(mktemp)   # outside the full file system
mount -t tmpfs -o size=512k,nr_inodes=64 tmpfs "$dir"
cd "$dir"
fail() { echo "full_disk: $*" >&2; exit 1; }
i=0; while [ $i -lt 300 ]; do echo "wordnumber$i"; i=$((i+1)); done > few.txt
i=0; while [ $i -lt 3000 ]; do echo "anotherword$i"; i=$((i+1)); done > more.txt
"$qmdict" add D.qmd few.txt
cp D.qmd before.qmd

# No free blocks.
dd if=/dev/zero of=filler bs=4k 2>/dev/null || true
if "$qmdict" add D.qmd more.txt 2>"$err"; then fail "add on a full disk succeeded"; fi
grep -q "Cannot write file" "$err" || fail "the failure was not said: $(cat "$err")"
cmp -s D.qmd before.qmd || fail "the dictionary changed on a full disk"
ls -a | grep -q "^\.D\.qmd\." && fail "a fresh file was left behind"
rm filler

# No free inodes (and so no new file): only a save that needs no more room is done.
n=0; while touch "inode$n" 2>/dev/null; do n=$((n+1)); done
if "$qmdict" add D.qmd more.txt 2>"$err"; then fail "a longer save in place succeeded"; fi
cmp -s D.qmd before.qmd || fail "the dictionary was torn without inodes"
"$qmdict" subtract D.qmd few.txt || fail "a shorter save in place failed"
[ "$("$qmdict" info D.qmd | grep textBytes)" = "textBytes 0" ] || fail "the shorter save is wrong"
exit 0
' sh "$qmdict"
