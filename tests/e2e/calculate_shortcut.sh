#!/usr/bin/env bash
# The real program under a virtual X server: open a document through File, Open..., press
# Ctrl+E, and check that "results.txt" holds the Calculate report byte for byte; then leave
# through File, Exit without being asked anything.
# Usage: calculate_shortcut.sh <path of the tallymaker binary>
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

# Until the document window has taken the keyboard, Ctrl+E reaches nothing.
for _ in $(seq 20); do
  xdotool key --clearmodifiers ctrl+e
  wait_file "$work/results.txt" 1 && break
done
wait_file "$work/results.txt" 1 || fail "Ctrl+E wrote no results.txt"

expected="$(printf 'the[33] cat[24] [57]\r\nsat[40] on[29] a[1] mat[34] [104]\r\nDocument Total: 161\r\n' | hex)"
actual=""
for _ in $(seq 50); do
  actual="$(hex "$work/results.txt")"
  [ "$actual" = "$expected" ] && break
  sleep 0.1
done
[ "$actual" = "$expected" ] || fail "results.txt holds$actual, expected$expected"

# Nothing was edited, so Exit asks nothing.
exit_program

echo "PASS: Ctrl+E wrote the Calculate report"
