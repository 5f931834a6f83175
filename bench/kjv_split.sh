#!/usr/bin/env bash
# The standard split of a long public-domain text for measuring keystroke savings: the King
# James Bible as Debian's bible-kjv-text holds it (read with the bible program of
# bible-kjv), one verse a line without its reference, cut into its first and second half of
# verses. Writes DIR/kjv-first-half.txt and DIR/kjv-second-half.txt.
# Usage: bench/kjv_split.sh DIR
set -euo pipefail
dir=${1:?usage: kjv_split.sh DIR}
if ! command -v bible > /dev/null; then
  echo "kjv_split.sh: the bible program is missing (Debian packages bible-kjv, bible-kjv-text)" >&2
  exit 1
fi
mkdir -p "$dir"
all=$(mktemp)
trap 'rm -f "$all"' EXIT
# -f turns the layout off: one line a verse, its reference ("Ge1:1") first.
bible -f 'gen1:1-rev22:21' | sed 's/^[^ ]* //' > "$all"
verses=$(wc -l < "$all")
half=$((verses / 2))
head -n "$half" "$all" > "$dir/kjv-first-half.txt"
tail -n "+$((half + 1))" "$all" > "$dir/kjv-second-half.txt"
