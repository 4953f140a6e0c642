#!/usr/bin/env bash
# The real program under a virtual X server, started as a file manager's "Open with" starts
# it: with a file (in another folder, its name with a space and a non-ASCII letter) on the
# command line. Ctrl+E must write "results.txt" beside that file, for that file; then File,
# Exit leaves without asking anything.
# Usage: command_line_file.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
cp "$binary" "$work/tallymaker"
mkdir "$work/docs"
write_default_rules "$work/docs/rules.txt"
printf 'the cat\nsat on a mat' >"$work/docs/cat é.txt"
launch_program "$work" "docs/cat é.txt"

# Until the document window has taken the keyboard, Ctrl+E reaches nothing.
for _ in $(seq 20); do
  xdotool key --clearmodifiers ctrl+e
  wait_file "$work/docs/results.txt" 1 && break
done
wait_file "$work/docs/results.txt" 1 || fail "Ctrl+E wrote no docs/results.txt"
[ -e "$work/results.txt" ] && fail "results.txt was written in the starting folder"

expected="$(printf 'the[33] cat[24] [57]\r\nsat[40] on[29] a[1] mat[34] [104]\r\nDocument Total: 161\r\n' | hex)"
actual=""
for _ in $(seq 50); do
  actual="$(hex "$work/docs/results.txt")"
  [ "$actual" = "$expected" ] && break
  sleep 0.1
done
[ "$actual" = "$expected" ] || fail "results.txt holds$actual, expected$expected"

exit_program

echo "PASS: the file named on the command line was open, and Ctrl+E wrote its report"
