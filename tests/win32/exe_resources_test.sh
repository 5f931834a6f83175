#!/usr/bin/env bash
# quillmate.exe carries what Windows reads from it before it runs: a version resource
# (type 16) and a manifest (type 24) that asks for the controls of version 6, names Windows
# 10 and 11, makes the program aware of each monitor's DPI and of long paths.
# Usage: tests/win32/exe_resources_test.sh WINDOWS_BUILD_DIR   (exit 77: skipped)
set -euo pipefail
exe="${1:?Windows build directory}/quillmate.exe"
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ ! -f "$exe" ] || [ -z "$objdump" ]; then
  echo "skipped: no $exe or no x86_64-w64-mingw32-objdump (the Windows build, MinGW-w64)"
  exit 77
fi
failed=0
check() {  # what, then the command that must succeed
  local what=$1
  shift
  if "$@" > /dev/null; then echo "ok: $what"; else echo "MISSING: $what"; failed=1; fi
}
# The resource directory's first level lists the types.
types=$("$objdump" -p "$exe" | sed -n '/The .rsrc Resource Directory/,/String table/p' |
        grep -E '^[0-9a-f]+   Entry: ID:' || true)
check "resource type 16, the version" grep -q 'ID: 0x000010' <<< "$types"
check "resource type 24, the manifest" grep -q 'ID: 0x000018' <<< "$types"
for text in 'PerMonitorV2' 'true/pm' '<longPathAware' 'Microsoft.Windows.Common-Controls' \
            '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  check "the manifest's $text" grep -aqF "$text" "$exe"
done
# The version's strings are UTF-16 in the file.
check "the version's product name" bash -c "strings -el '$exe' | grep -qx 'Quillmate'"
check "the version's file description" bash -c "strings -el '$exe' | grep -q 'Quillmate word completion'"
exit $failed
