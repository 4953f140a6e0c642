#!/usr/bin/env bash
# The real program under a virtual X server, ended by a signal while a report streams into
# "results.txt": each of SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGXFSZ ends it as that signal
# does, and leaves the old "results.txt" whole and no temporary file beside it.
# Usage: signal_cleanup.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
prepare_long_search
# SIGQUIT and SIGXFSZ dump core by default: no core file in the folder.
ulimit -c 0

temporaries() { find "$work/doc" -maxdepth 1 -name '.tallymaker-*' | wc -l; }

for signal in TERM HUP INT QUIT XFSZ; do
  launch_program "$work/doc"
  open_document "$work/doc/long.txt"
  box="$(menu_dialog a s '^Input Box$')"
  xdotool windowactivate --sync "$box"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 50000
  xdotool key Return
  for _ in $(seq 200); do
    [ "$(temporaries)" -gt 0 ] && break
    sleep 0.1
  done
  [ "$(temporaries)" -eq 1 ] || fail "SIG$signal: no temporary file while the report ran"
  kill -s "$signal" "$app"
  status=0
  wait_exit "$app" || status=$?
  app=""
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] ||
    fail "SIG$signal: the program ended with status $status"
  [ "$(temporaries)" -eq 0 ] || fail "SIG$signal left $(ls -A "$work/doc" | tr '\n' ' ')"
  [ "$(hex "$work/doc/results.txt")" = "$(printf 'old report\r\n' | hex)" ] ||
    fail "SIG$signal: results.txt changed"
  files="$(ls -A "$work/doc" | tr '\n' ' ')"
  [ "$files" = "long.txt results.txt rules.txt " ] || fail "SIG$signal: the folder holds: $files"
done

echo "PASS: every signal left results.txt whole and no temporary file"
