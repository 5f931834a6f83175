#!/usr/bin/env bash
# Takes the README's pictures of quillmate on a private Xvfb under openbox: the main window,
# the options dialog, and the completion popup over an xterm.
# Usage: tests/x11/take_screenshots.sh BUILD_DIR OUT_DIR   (needs Xvfb, openbox, xterm,
# xdotool and ImageMagick's import)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
out=$(mkdir -p "${2:?output directory}" && cd "$2" && pwd)
work=$(mktemp -d -t qm-shots-XXXXXX)
pids=()
cleanup() {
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
setxkbmap -option srvrkeys:none
HOME=$work openbox --sm-disable > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done
setxkbmap -option srvrkeys:none  # again: openbox sets the keyboard up anew when it starts
xsetroot -solid '#3a5f8a' 2> /dev/null || true

mkdir -p "$work/data/quillmate"
printf '%s\n' quintessential quinquennial quixotically wonderfully workstation > "$work/words.txt"
"$build/qmdict" add --min 3 "$work/data/quillmate/noname.qmd" "$work/words.txt" > /dev/null
XDG_DATA_HOME=$work/data "$build/quillmate" > /dev/null 2>&1 &
pids+=($!)
main=$(xdotool search --sync --name '^Quillmate  \[Ctrl\+Alt\+F7\]$' | head -1)
xdotool windowmove "$main" 40 40

xterm -T "Notes - xterm" -geometry 70x12+420+300 -e sh -c 'exec cat > /dev/null' &
pids+=($!)
term=$(xdotool search --sync --name '^Notes - xterm$' | head -1)
xdotool windowactivate --sync "$term"
xdotool key ctrl+alt+F7
xdotool type "The qu"
popup=$(xdotool search --sync --name '^Quillmate popup$' | head -1)
import -window root "$out/popup.png"
xdotool key Escape

xdotool windowactivate --sync "$main"
import -window root -crop 700x320+0+0 "$out/main_window.png"
X=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove $((X + 75)) $((Y + 12)) click 1
xdotool key Down Return
dialog=$(xdotool search --sync --name '^Quillmate Options$' | head -1)
xdotool windowactivate --sync "$dialog" 2> /dev/null || true
import -window root -crop 800x520+0+0 "$out/options_dialog.png"
xdotool key Escape
echo "pictures in $out"
