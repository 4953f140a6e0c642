#!/usr/bin/env bash
# The real program under a virtual X server: text selected from the keyboard is the X
# primary selection that another program (xclip) reads, the new text once the selection
# changed, and a large selection whole, also once its window closed. Edit, Copy by Ctrl+C
# still puts the text on the clipboard as it was, whatever is done to the document after.
# Usage: primary_selection.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

# Up to $2 seconds (default 10) for selection $1 (primary or clipboard) to hold the bytes
# of file $3; the bytes last read stay in $work/read.
wait_selection_file() {
  local tenths=$(( ${2:-10} * 10 ))
  for _ in $(seq "$tenths"); do
    timeout 10 xclip -o -selection "$1" >"$work/read" 2>/dev/null || true
    cmp -s "$work/read" "$3" && return 0
    sleep 0.1
  done
  return 1
}

# As wait_selection_file, for the text $3 given as printf's format.
wait_selection() {
  # shellcheck disable=SC2059
  printf "$3" >"$work/expected"
  wait_selection_file "$1" "$2" "$work/expected"
}

start_window_manager
cp "$binary" "$work/tallymaker"
write_default_rules "$work/rules.txt"
printf 'alpha beta\ngamma delta\nepsilon\n' >"$work/small.txt"
launch_program "$work" small.txt

# The keyboard reaches the document window once its menu opens from a key; until then the
# keys are tried again.
for _ in $(seq 10); do
  open_menu f || fail "no menu opened after Alt+F"
  xdotool key Escape Escape
  xdotool key --clearmodifiers ctrl+Home shift+End
  wait_selection primary 3 'alpha beta' && break
done
wait_selection primary 1 'alpha beta' ||
  fail "after Shift+End the primary selection holds '$(cat "$work/read")'"

xdotool key --clearmodifiers shift+Down shift+End
wait_selection primary 10 'alpha beta\ngamma delta' ||
  fail "after Shift+Down and Shift+End the primary selection holds '$(cat "$work/read")'"

xdotool key --clearmodifiers ctrl+c
wait_selection clipboard 10 'alpha beta\ngamma delta' ||
  fail "after Ctrl+C the clipboard holds '$(cat "$work/read")'"

# Delete takes the selected text away; what is left, selected from the keyboard, is offered.
xdotool key --clearmodifiers Delete ctrl+Home ctrl+shift+End
wait_selection primary 10 '\nepsilon\n' ||
  fail "after Delete and Ctrl+Shift+End the primary selection holds '$(cat "$work/read")'"
wait_selection clipboard 1 'alpha beta\ngamma delta' ||
  fail "the copied text changed with the document: the clipboard holds '$(cat "$work/read")'"

# A selection of about 2 MB goes to xclip in many parts.
seq 40000 | sed 's/.*/line & of a large selection, with words to value/' >"$work/large.txt"
open_document "$work/large.txt"
for _ in $(seq 10); do
  xdotool key --clearmodifiers ctrl+Home ctrl+shift+End
  wait_selection_file primary 5 "$work/large.txt" && break
done
wait_selection_file primary 1 "$work/large.txt" ||
  fail "after Ctrl+Shift+End on large.txt the primary selection holds $(wc -c <"$work/read") bytes, not $(wc -c <"$work/large.txt")"

# Closed with Ctrl+W, the window leaves its selection offered. Ctrl+E then writes the report
# of small.txt, the window left: once it is there, the close has been done.
xdotool key --clearmodifiers ctrl+w ctrl+e
wait_file "$work/results.txt" 20 || fail "Ctrl+W and Ctrl+E wrote no results.txt"
wait_selection_file primary 1 "$work/large.txt" ||
  fail "after its window closed the primary selection holds $(wc -c <"$work/read") bytes, not $(wc -c <"$work/large.txt")"

echo "PASS: the primary selection gave the selected text when asked, also after its window closed, and a copy kept its text"
