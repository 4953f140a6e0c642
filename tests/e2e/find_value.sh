#!/usr/bin/env bash
# The real program under a virtual X server: open a document, press Ctrl+F, type "=64" and
# Enter, and check that the first run worth 64 ("cat", line break, "sat") is selected: Edit,
# Copy puts it on the clipboard. Then Escape keeps the selection, typed text replaces it,
# and File, Save writes the result.
# Usage: find_value.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
cp "$binary" "$work/tallymaker"
write_default_rules "$work/rules.txt"
printf 'the cat\nsat on a mat' >"$work/cat.txt"
launch_program "$work"

open_document "$work/cat.txt"

# The keyboard reaches the document window once its menu opens from a key.
open_menu f || fail "no menu opened after Alt+F"
xdotool key Escape Escape

xdotool key --clearmodifiers ctrl+f
xdotool type --delay 40 '=64'
xdotool key Return
# The search runs in the background, and Copy is enabled only once something is
# selected: Edit, Copy again until the clipboard holds the run (Alt+E opens Edit, the
# first of the two menus with that key).
selected=""
for _ in $(seq 20); do
  xdotool key --clearmodifiers alt+e
  wait_menu_key c
  for _ in $(seq 5); do
    selected="$(xclip -o -selection clipboard 2>/dev/null || true)"
    [ "$selected" = "$(printf 'cat\nsat')" ] && break 2
    sleep 0.1
  done
done
[ "$selected" = "$(printf 'cat\nsat')" ] ||
  fail "after Ctrl+F, =64 and Enter the selection is '$selected'"
xdotool key --clearmodifiers Escape
xdotool type --delay 40 'X'

# Up to two seconds for the file to hold the text given.
wait_text() {
  local expected
  expected="$(printf '%s' "$2" | hex)"
  for _ in $(seq 20); do
    [ "$(hex "$1")" = "$expected" ] && return 0
    sleep 0.1
  done
  return 1
}
# File, Save, again until it is done (a key may come before its menu has opened).
for _ in $(seq 10); do
  xdotool key --clearmodifiers alt+f
  wait_menu_key s
  wait_text "$work/cat.txt" 'the X on a mat' && break
done
wait_text "$work/cat.txt" 'the X on a mat' ||
  fail "after Ctrl+F, =64, Enter and typing X, cat.txt holds$(hex "$work/cat.txt")"

exit_program

echo "PASS: Ctrl+F, =64 and Enter selected the run worth 64"
