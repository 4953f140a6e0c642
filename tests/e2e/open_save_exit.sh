#!/usr/bin/env bash
# The real program under a virtual X server with a window manager: open a document
# through File, Open..., save it under another name through File, Save as..., leave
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

# Keyboard input reaches the program only through a window manager.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# The settings file lies beside the executable, so the program runs from a copy.
cp "$binary" "$work/tallymaker"
printf 'first line\nsecond line\r\n\xe9t\xe9\r\n' >"$work/doc.txt"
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

expected="$(printf 'first line\r\nsecond line\r\n\xe9t\xe9\r\n' | od -An -tx1)"
actual="$(od -An -tx1 "$work/copy.txt")"
[ "$actual" = "$expected" ] || fail "copy.txt holds$actual, expected$expected"

settings="$(od -An -tx1 "$work/tallymaker.INI" 2>/dev/null || true)"
expected="$(printf '[Font]\r\nName=Arial\r\n' | od -An -tx1)"
[ "$settings" = "$expected" ] || fail "tallymaker.INI holds$settings, expected$expected"

echo "PASS: opened, saved as, exited; settings file written"
