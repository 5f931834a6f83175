#!/usr/bin/env bash
# The engine's figures of qm_engine_bench counted in instructions under callgrind instead of
# timed: the mean per key over the whole text and the slowest key, engine against the sorted
# vector baseline in the same run. Counts do not move with the load of a shared machine.
# Usage: bench/engine_instructions.sh [BUILD_DIR]   (default: build; needs valgrind)
set -euo pipefail
build=${1:-build}
bench="$build/bench/qm_engine_bench"
[ -x "$bench" ] || { echo "engine_instructions: build $bench first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "engine_instructions: needs valgrind" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" \
  "$bench" --instructions >"$out/stdout" 2>"$out/valgrind" ||
  { cat "$out/valgrind" "$out/stdout" >&2; exit 1; }
keys=$(sed -n 's/^keys: //p' "$out/stdout")

# Each dump names what it counted ("desc: Trigger: Client Request: engine key 105") and
# holds the count ("totals: 7628").
for f in "$out"/cg.*; do
  label=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  [ -n "$label" ] && echo "$label|$(sed -n 's/^totals: //p' "$f")"
done | awk -F'|' -v keys="$keys" '
  $1 == "engine whole text" { ew = $2 }
  $1 == "baseline whole text" { bw = $2 }
  $1 ~ /^engine key / && $2 + 0 > em { em = $2 + 0; ek = substr($1, 12) }
  $1 ~ /^baseline key / && $2 + 0 > bm { bm = $2 + 0 }
  END {
    if (keys == 0 || ew == "" || bw == "" || bm == 0) {
      print "engine_instructions: no counts" > "/dev/stderr"
      exit 1
    }
    printf "engine instructions per key, whole text: %.1f\n", ew / keys
    printf "baseline instructions per key, whole text: %.1f\n", bw / keys
    printf "ratio engine/baseline instructions, whole text: %.3f\n", ew / bw
    printf "engine instructions, slowest key: %d (key %s)\n", em, ek
    printf "baseline instructions, slowest key: %d\n", bm
    printf "ratio engine/baseline instructions, slowest key: %.3f\n", em / bm
  }'
