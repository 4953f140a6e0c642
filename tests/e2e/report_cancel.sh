#!/usr/bin/env bash
# The real program under a virtual X server: a Search for numeric whose listing would run
# for a long time shows its progress dialog after a second; Escape cancels it, the old
# "results.txt" stays as it was, nothing else is left in the folder, and File, Exit then
# ends the program without asking anything.
# Usage: report_cancel.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
prepare_long_search
launch_program "$work/doc"
open_document "$work/doc/long.txt"

box="$(menu_dialog a s '^Input Box$')"
[ -n "$box" ] || exit 1
xdotool windowactivate --sync "$box"
# The field offers "93", selected: typing replaces it.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 50000
xdotool key Return
wait_window_gone '^Input Box$' || fail "the input box stayed"

# The progress dialog's caption is the application title.
progress="$(wait_window '^Tallymaker 1\.0$' 20)"
[ -n "$progress" ] || fail "no progress dialog"
# The key goes to the focused window (the dialog, which is modal): a key sent to the
# dialog's own window could find it gone between press and release.
xdotool windowactivate --sync "$progress" 2>/dev/null || true
xdotool key Escape
wait_window_gone '^Tallymaker 1\.0$' || fail "the progress dialog stayed after Escape"

[ "$(hex "$work/doc/results.txt")" = "$(printf 'old report\r\n' | hex)" ] ||
  fail "results.txt changed: $(head -c 100 "$work/doc/results.txt")"
files="$(ls -A "$work/doc" | tr '\n' ' ')"
[ "$files" = "long.txt results.txt rules.txt " ] || fail "the folder holds: $files"

# No result window and nothing edited: Exit asks nothing.
exit_program

echo "PASS: Escape cancelled the report and kept results.txt"
