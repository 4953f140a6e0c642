#!/usr/bin/env bash
# The real program under a virtual X server, ended by a signal while a report streams into
# "results.txt": each of SIGTERM, SIGHUP, SIGINT and SIGQUIT ends it as that signal does,
# and leaves the old "results.txt" whole and no temporary file beside it. A file-size limit
# ends nothing: the report fails as on a full disk, the program and its windows stay.
# Usage: signal_cleanup.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x

start_window_manager
prepare_long_search
# SIGQUIT dumps core by default: no core file in the folder.
ulimit -c 0

temporaries() { find "$work/doc" -maxdepth 1 -name '.tallymaker-*' | wc -l; }

for signal in TERM HUP INT QUIT; do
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

# Past the file-size limit (100 KB; the Calculate report of long.txt is about 600 KB) the
# write fails: an error box, and nothing else changes. SIGXFSZ itself ends nothing.
ulimit -S -f 100
launch_program "$work/doc"
ulimit -S -f unlimited
open_document "$work/doc/long.txt"
box=""
for _ in $(seq 20); do
  xdotool key --clearmodifiers ctrl+e
  box="$(wait_window '^Tallymaker 1\.0$' 2)"
  [ -n "$box" ] && break
done
[ -n "$box" ] || fail "no error box after Calculate past the file-size limit"
kill -0 "$app" 2>/dev/null || fail "the file-size limit ended the program"
[ "$(temporaries)" -eq 0 ] || fail "the failed report left $(ls -A "$work/doc" | tr '\n' ' ')"
[ "$(hex "$work/doc/results.txt")" = "$(printf 'old report\r\n' | hex)" ] ||
  fail "the failed report changed results.txt"
xdotool windowactivate --sync "$box"
xdotool key Return
wait_window_gone '^Tallymaker 1\.0$' || fail "the error box stayed"
kill -s XFSZ "$app"
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "SIGXFSZ ended the program"
exit_program

echo "PASS: every signal left results.txt whole and no temporary file; a file-size limit ended nothing"
