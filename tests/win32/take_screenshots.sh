#!/usr/bin/env bash
# Takes the README's pictures of quillmate.exe under Wine on a private Xvfb with openbox: the
# completion popup over Wine's notepad and the options dialog.
# Usage: tests/win32/take_screenshots.sh WINDOWS_BUILD_DIR OUT_DIR   (needs Wine, Xvfb,
# openbox, xdotool and ImageMagick's import)
set -euo pipefail
build=$(cd "${1:?Windows build directory}" && pwd)
out=$(mkdir -p "${2:?output directory}" && cd "$2" && pwd)
work=$(mktemp -d -t qm-wine-shots-XXXXXX)
pids=()
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2> /dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
HOME=$work openbox --sm-disable > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done
setxkbmap -option srvrkeys:none  # after openbox, which sets the keyboard up anew
xsetroot -solid '#3a5f8a' 2> /dev/null || true

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i > /dev/null 2>&1
data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Quillmate"
mkdir -p "$data"
printf '%s\r\n' quintessential quinquennial quixotically wonderfully workstation > "$work/words.txt"
wine "$build/qmdict.exe" add --min 3 "Z:$data/noname.qmd" "Z:$work/words.txt" > /dev/null
wine "$build/quillmate.exe" > /dev/null 2>&1 &
pids+=($!)
main=$(xdotool search --sync --name '^Quillmate  \[Ctrl\+Alt\+F7\]$' | head -1)
xdotool windowmove "$main" 40 40

wine notepad > /dev/null 2>&1 &
pids+=($!)
pad=$(xdotool search --sync --name '^Untitled - Notepad$' | head -1)
xdotool windowsize "$pad" 560 300
xdotool windowmove "$pad" 380 300
xdotool windowactivate --sync "$pad"
xdotool key ctrl+alt+F7
xdotool type --delay 60 "The qu"
for _ in $(seq 100); do
  xwininfo -root -children | grep -q '("quillmate.exe" "quillmate.exe") .*[0-9][0-9]x[0-9][0-9]+' && break
  sleep 0.1
done
sleep 0.3  # the popup's first paint
import -window root "$out/popup_over_notepad.png"
xdotool key Escape

xdotool windowactivate --sync "$main"
xdotool key alt+o Return
dialog=$(xdotool search --sync --name '^Quillmate Options$' | head -1)
sleep 0.3
import -window root -crop 760x500+0+0 "$out/options_dialog.png"
xdotool key Escape
