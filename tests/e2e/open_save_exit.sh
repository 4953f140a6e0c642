#!/usr/bin/env bash
# The real program under a virtual X server with a window manager: open a document
# through File, Open..., save it under another name through File, Save as..., select all
# with Ctrl+A, sort it through Edit, Sort selection, save it through File, Save, leave
# through File, Exit, then check the files the program wrote.
# Usage: open_save_exit.sh <path of the tallymaker binary>
set -euo pipefail

binary="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${2:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/open_save_exit.sh" "$binary" --inside-x
fi

work="$(mktemp -d)"
app=""
wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if command -v import >/dev/null; then
    import -window root "${TMPDIR:-/tmp}/tallymaker-e2e-failure.png" 2>/dev/null &&
      echo "screenshot: ${TMPDIR:-/tmp}/tallymaker-e2e-failure.png" >&2
  fi
  exit 1
}

# Waits up to 20 seconds for a top-level window whose title is exactly $1.
wait_window() {
  timeout 20 xdotool search --sync --name "^$1\$" 2>/dev/null | head -1 || true
}

wait_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

hex() { od -An -tx1 -v | tr -d ' \n'; }

# Waits up to 10 seconds for file $1 to hold exactly the bytes of the printf format $2.
wait_bytes() {
  local expected
  expected="$(printf "$2" | hex)"
  for _ in $(seq 100); do
    [ "$(hex <"$1" 2>/dev/null)" = "$expected" ] && return 0
    sleep 0.1
  done
  return 1
}

# Keyboard input reaches the program only through a window manager.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# The settings file lies beside the executable, so the program runs from a copy.
cp "$binary" "$work/tallymaker"
printf 'first line\nsecond line\r\n\xe9t\xe9\r\nApple\r\nbanana' >"$work/doc.txt"
# Every selection change values the selection; without "rules.txt" it would stop at the
# notice about the missing file.
i=0
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
  i=$((i + 1))
  printf '%s=%d\r\n' "$letter" "$i"
done >"$work/rules.txt"
(cd "$work" && exec ./tallymaker) >"$work/app.log" 2>&1 &
app=$!

frame="$(wait_window 'Tallymaker 1\.1')"
[ -n "$frame" ] || fail "no window titled 'Tallymaker 1.1'"
xdotool windowactivate --sync "$frame"

xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key o
dialog="$(wait_window 'Open')"
[ -n "$dialog" ] || fail "File, Open... showed no dialog"
xdotool type --delay 20 "$work/doc.txt"
xdotool key Return
sleep 1

xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key a
dialog="$(wait_window 'Save As')"
[ -n "$dialog" ] || fail "File, Save as... showed no dialog (was the document opened?)"
xdotool key ctrl+a
xdotool type --delay 20 "$work/copy.txt"
xdotool key Return
wait_file "$work/copy.txt" || fail "Save as wrote no file"
wait_bytes "$work/copy.txt" 'first line\r\nsecond line\r\n\xe9t\xe9\r\nApple\r\nbanana' ||
  fail "copy.txt holds $(hex <"$work/copy.txt") after Save as"

# Select all by its shortcut, then Edit, Sort selection: File by its access key, the next
# menu along is Edit ("&Edit" shares its key with "&Enumeration").
xdotool key --clearmodifiers ctrl+a
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key Right
sleep 0.5
xdotool key s
sleep 0.5
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key s
wait_bytes "$work/copy.txt" 'Apple\r\nbanana\r\n\xe9t\xe9\r\nfirst line\r\nsecond line\r\n' ||
  fail "after Select all, Sort selection and Save, copy.txt holds $(hex <"$work/copy.txt")"

xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "File, Exit did not end the program"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

wait_bytes "$work/copy.txt" 'Apple\r\nbanana\r\n\xe9t\xe9\r\nfirst line\r\nsecond line\r\n' ||
  fail "copy.txt changed after Exit: $(hex <"$work/copy.txt")"

settings="$(od -An -tx1 "$work/tallymaker.INI" 2>/dev/null || true)"
expected="$(printf '[Font]\r\nName=Arial\r\n' | od -An -tx1)"
[ "$settings" = "$expected" ] || fail "tallymaker.INI holds$settings, expected$expected"

echo "PASS: opened, saved as, sorted, saved, exited; settings file written"
