# Helpers for end-to-end scripts that drive the real program under Xvfb with xdotool.
# Source it and call start_x first: it starts a virtual X server on a display that the
# server itself picks (so parallel runs never share one), sets $work (a temporary folder)
# and cleans everything up when the script ends.

start_x() {
  unset QT_QPA_PLATFORM
  work="$(mktemp -d)"
  app=""
  wm=""
  xserver=""
  trap cleanup_x EXIT
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xserver=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

cleanup_x() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/app.log" ]; then
    echo "--- the program's output (last lines):" >&2
    tail -n 60 "$work/app.log" >&2
  fi
  if command -v import >/dev/null; then
    import -window root "${TMPDIR:-/tmp}/tallymaker-e2e-failure.png" 2>/dev/null &&
      echo "screenshot: ${TMPDIR:-/tmp}/tallymaker-e2e-failure.png" >&2
  fi
  exit 1
}

# Keyboard input reaches the program only through a window manager. Now and then the
# first connection to a fresh server is refused; a window manager that gave up so is
# started again.
start_window_manager() {
  for _ in $(seq 5); do
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
  done
  fail "no window manager: $(tail -n 3 "$work/openbox.log")"
}

# Starts the program copied to $work/tallymaker in the folder $1 with the further
# arguments, its output in $work/app.log; sets app (its process) and frame (its frame
# window, found by the release name and activated), or fails.
launch_program() {
  local folder="$1"
  shift
  (cd "$folder" && exec "$work/tallymaker" "$@") >"$work/app.log" 2>&1 &
  app=$!
  frame="$(wait_window "$(release_caption "$binary")")"
  [ -n "$frame" ] || fail "no window titled '$(release_name "$binary")'"
  xdotool windowactivate --sync "$frame"
}

# Waits up to $2 seconds (default 20) for a top-level window whose title matches the
# regular expression $1; prints its id, or nothing.
# The frame window's caption: the release name, given by the build to the tests' environment,
# or read from the build folder next to the program ($1) for scripts run by hand.
release_name() {
  if [ -n "${TALLYMAKER_RELEASE_NAME:-}" ]; then
    printf '%s' "$TALLYMAKER_RELEASE_NAME"
  else
    head -n1 "$(dirname "$1")/../release-name.txt"
  fi
}

# The release name as a pattern that matches the whole caption and nothing else.
release_caption() { printf '^%s$' "$(release_name "$1" | sed 's/[.[\*^$()+?{|]/\\&/g')"; }

wait_window() {
  timeout "${2:-20}" xdotool search --sync --name "$1" 2>/dev/null | head -1 || true
}

# Waits until a pop-up menu window of the program is mapped, at most $1 tenths of a second
# (six seconds unless given): on a busy machine the first menu of a run can take seconds
# to show, and pressing its key again meanwhile would close it as it comes.
wait_menu() {
  local id types
  for _ in $(seq "${1:-60}"); do
    types=""
    for id in $(xdotool search --onlyvisible --classname "tallymaker" 2>/dev/null || true); do
      types+="$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null || true)"
    done
    case "$types" in *_MENU*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}

# Opens a menu by its key, Alt+$1, pressing it again while none has opened: a key sent
# before the window has the keyboard, or while the machine is busy, is lost. False when no
# menu opened in five tries.
open_menu() {
  for _ in $(seq 5); do
    xdotool windowactivate --sync "$frame" 2>/dev/null || true
    xdotool key --clearmodifiers "alt+$1"
    wait_menu && return 0
  done
  return 1
}

# Presses the access key $1 of a menu that was just asked to open, once a pop-up menu
# window is mapped (or after six seconds).
wait_menu_key() {
  wait_menu || true
  xdotool key "$1"
}

# Opens the menu with Alt+$1 and presses the access key $2 of an item, until a top-level
# window whose title matches $3 shows (the keys may come before the menu has opened);
# prints the window's id.
menu_dialog() {
  local dialog=""
  for _ in $(seq 10); do
    xdotool key --clearmodifiers "alt+$1"
    wait_menu_key "$2"
    dialog="$(wait_window "$3" 5)"
    [ -n "$dialog" ] && break
    xdotool key Escape
  done
  [ -n "$dialog" ] || fail "no window titled $3 after Alt+$1, $2"
  echo "$dialog"
}

# Opens the file $1 through File, Open... of the active window. Keys of a try that came too
# late may stand in the name field: the path is typed over them.
open_document() {
  menu_dialog f o '^Open$' >/dev/null
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window_gone '^Open$' || fail "the Open dialog stayed"
}

# Waits up to 20 seconds until no top-level window's title matches $1.
wait_window_gone() {
  for _ in $(seq 200); do
    [ -z "$(xdotool search --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds (default 10) for file $1 to exist.
wait_file() {
  local tenths=$(( ${2:-10} * 10 ))
  for _ in $(seq "$tenths"); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 10 seconds for process $1 to end; gives its exit status.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && return 124
  local status=0
  wait "$1" || status=$?
  return "$status"
}

# Leaves through File, Exit and checks that the program ends cleanly, asking nothing.
exit_program() {
  xdotool key --clearmodifiers alt+f
  wait_menu_key x
  local status=0
  wait_exit "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || fail "the program did not end cleanly after File, Exit (status $status)"
}

# Hex dump of a file's bytes, or of standard input.
hex() { od -An -tx1 -v "$@" | tr -s ' \n' ' '; }

# Writes the default rules (a=1 ... z=26, CR LF) to $1: every selection change values the
# selection, and without "rules.txt" the program would stop at the notice about it.
write_default_rules() {
  local i=0 letter
  for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
    i=$((i + 1))
    printf '%s=%d\r\n' "$letter" "$i"
  done >"$1"
}

# A folder $work/doc with the program's copy beside it, "rules.txt" a=1, an old
# "results.txt", and long.txt of 100,000 words "a": every start up to the middle has a run
# of 50,000 words, all listed as the same text, so a Search for 50000 runs for a long time.
prepare_long_search() {
  mkdir "$work/doc"
  cp "$binary" "$work/tallymaker"
  printf 'a=1\r\n' >"$work/doc/rules.txt"
  for _ in $(seq 10000); do echo "a a a a a a a a a a"; done >"$work/doc/long.txt"
  printf 'old report\r\n' >"$work/doc/results.txt"
}
