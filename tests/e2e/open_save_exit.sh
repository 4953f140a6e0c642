#!/usr/bin/env bash
# The real program under a virtual X server with a window manager: open a document
# through File, Open..., save it under another name through File, Save as..., select all
# with Ctrl+A, sort it through Edit, Sort selection, save it through File, Save, leave
# through File, Exit, then check the files the program wrote.
# Usage: open_save_exit.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"
start_x
start_window_manager

# Waits up to 10 seconds for file $1 to hold exactly the bytes of the printf format $2.
wait_bytes() {
  local expected
  expected="$(printf "$2" | hex)"
  for _ in $(seq 100); do
    [ "$(hex "$1" 2>/dev/null)" = "$expected" ] && return 0
    sleep 0.1
  done
  return 1
}

# The settings file lies beside the executable, so the program runs from a copy.
cp "$binary" "$work/tallymaker"
printf 'first line\nsecond line\r\n\xe9t\xe9\r\nApple\r\nbanana' >"$work/doc.txt"
write_default_rules "$work/rules.txt"
launch_program "$work"

open_document "$work/doc.txt"

menu_dialog f a '^Save As$' >/dev/null
xdotool key ctrl+a
xdotool type --delay 20 "$work/copy.txt"
xdotool key Return
wait_file "$work/copy.txt" || fail "Save as wrote no file"
wait_bytes "$work/copy.txt" 'first line\r\nsecond line\r\n\xe9t\xe9\r\nApple\r\nbanana' ||
  fail "copy.txt holds $(hex "$work/copy.txt") after Save as"
wait_window_gone '^Save As$' || fail "the Save As dialog stayed"

# Select all by its shortcut, then Edit, Sort selection: File by its access key, the next
# menu along is Edit ("&Edit" shares its key with "&Enumeration"). Then File, Save, again
# until the file holds the sorted lines (a key may come before its menu has opened).
sorted='Apple\r\nbanana\r\n\xe9t\xe9\r\nfirst line\r\nsecond line\r\n'
xdotool key --clearmodifiers ctrl+a
xdotool key --clearmodifiers alt+f
wait_menu_key Right
wait_menu_key s
for _ in $(seq 10); do
  xdotool key --clearmodifiers alt+f
  wait_menu_key s
  wait_bytes "$work/copy.txt" "$sorted" && break
done
wait_bytes "$work/copy.txt" "$sorted" ||
  fail "after Select all, Sort selection and Save, copy.txt holds $(hex "$work/copy.txt")"

exit_program

wait_bytes "$work/copy.txt" "$sorted" || fail "copy.txt changed after Exit: $(hex "$work/copy.txt")"
# Without the frame's layout, written last at every exit.
settings="$(sed '/^\[Layout\]/,$d' "$work/tallymaker.INI" 2>/dev/null | hex || true)"
# The font as before, and the files opened and saved for File, Reopen, the last first.
expected="$(printf '[Font]\r\nName=Arial\r\n[Recent]\r\nFile1=%s\r\nFile2=%s\r\n' \
  "$work/copy.txt" "$work/doc.txt" | hex)"
[ "$settings" = "$expected" ] || fail "tallymaker.INI holds$settings, expected$expected"

echo "PASS: opened, saved as, sorted, saved, exited; settings file written"
