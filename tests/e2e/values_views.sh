#!/usr/bin/env bash
# The real program under a virtual X server: Options, Line values and Window, Values from
# the keyboard, with a table chosen in the settings file, and that table for the margin;
# File, Exit; the settings file then keeps the choices, the table and the frame's layout,
# and the Font section as it was.
# Usage: values_views.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
cp "$binary" "$work/tallymaker"
write_default_rules "$work/rules.txt"
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/tallymaker/tables"
printf 'a=2\r\n' >"$XDG_DATA_HOME/tallymaker/tables/doubled.txt"
printf '[Font]\r\nName=Arial\r\n[Tables]\r\nShown=doubled\r\n' >"$work/tallymaker.INI"
printf 'abc\nzz' >"$work/doc.txt"
launch_program "$work"
open_document "$work/doc.txt"

settings() { tr -d '\r' <"$work/tallymaker.INI"; }
# Each choice is written when it is made; the menus may open late, so try again.
for _ in $(seq 10); do
  xdotool key --clearmodifiers alt+o
  wait_menu_key v
  for _ in $(seq 10); do settings | grep -qx 'LineValues=1' && break; sleep 0.1; done
  settings | grep -qx 'LineValues=1' && break
  xdotool key Escape
done
settings | grep -qx 'LineValues=1' || fail "Options, Line values kept nothing: $(settings)"
for _ in $(seq 10); do
  xdotool key --clearmodifiers alt+w
  wait_menu_key v
  for _ in $(seq 10); do settings | grep -qx 'ValuesPanel=1' && break; sleep 0.1; done
  settings | grep -qx 'ValuesPanel=1' && break
  xdotool key Escape
done
settings | grep -qx 'ValuesPanel=1' || fail "Window, Values kept nothing: $(settings)"
# Options, Line values table: "rules.txt", then the shown table.
for _ in $(seq 10); do
  xdotool key --clearmodifiers alt+o
  wait_menu_key b
  xdotool key Down Return
  for _ in $(seq 10); do settings | grep -qx 'LineValuesTable=doubled' && break; sleep 0.1; done
  settings | grep -qx 'LineValuesTable=doubled' && break
  xdotool key Escape Escape
done
settings | grep -qx 'LineValuesTable=doubled' || fail "Options, Line values table kept nothing: $(settings)"

exit_program
settings | grep -qx 'Shown=doubled' || fail "the chosen table was lost: $(settings)"
settings | grep -qx 'Name=Arial' || fail "the Font section changed: $(settings)"
settings | grep -q '^Frame=.' || fail "the frame's layout was not kept: $(settings)"
echo "ok"
