#!/usr/bin/env bash
# Makes the README's pictures again: the real program under a virtual X server, driven
# with xdotool and photographed with ImageMagick. Writes docs/frame.png,
# docs/selection.png, docs/calculate.png, docs/search.png, docs/values.png and
# docs/find.png (each the frame window).
# Usage: scripts/screenshots.sh [tallymaker binary]   (default: build/shell/tallymaker,
# built first when missing)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" imagemagick

binary="${1:-$root/build/shell/tallymaker}"
[ -x "$binary" ] || "$root/scripts/build.sh"
binary="$(readlink -f "$binary")"
out="$root/docs"

. "$root/tests/e2e/x_session.sh"
start_x
start_window_manager

# A copy of its own, so that the settings file lands in the session's folder.
cp "$binary" "$work/tallymaker"
cp "$root/examples/rules/english-ordinal.txt" "$work/rules.txt"
# Three further tables in the user's tables folder, already chosen in the settings file.
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/tallymaker/tables"
shown=(english-reduction english-reverse-ordinal english-sumerian)
for table in "${shown[@]}"; do
  cp "$root/examples/rules/$table.txt" "$XDG_DATA_HOME/tallymaker/tables/"
done
printf '[Tables]\r\nShown=%s\r\n' "$(IFS=/; echo "${shown[*]}")" >"$work/tallymaker.INI"
cat >"$work/sample.txt" <<'EOF'
Every letter has a number: a is one, b is two, and so on up to z.
A word is worth the sum of its letters, a line the sum of its words.
The rules file can give any run of letters a value of its own.
Select some text, and the caption shows what it is worth.
EOF
(cd "$work" && exec ./tallymaker) >"$work/app.log" 2>&1 &
app=$!

frame="$(wait_window "$(release_caption "$binary")")"
[ -n "$frame" ] || fail "no window titled '$(release_name "$binary")'"
xdotool windowsize --sync "$frame" 1000 560
xdotool windowmove --sync "$frame" 40 40
xdotool windowactivate --sync "$frame"

# The frame with its title bar and border, as the window manager draws them.
shoot() {
  local x y width height left right top bottom
  x="$(xwininfo -id "$frame" | sed -n 's/.*Absolute upper-left X: *//p')"
  y="$(xwininfo -id "$frame" | sed -n 's/.*Absolute upper-left Y: *//p')"
  width="$(xwininfo -id "$frame" | sed -n 's/.*Width: *//p')"
  height="$(xwininfo -id "$frame" | sed -n 's/.*Height: *//p')"
  read -r left right top bottom < <(xprop -id "$frame" _NET_FRAME_EXTENTS |
    sed 's/.*= *//; s/,/ /g')
  # Let the last repaint reach the screen.
  sleep 0.5
  import -window root "$work/shot.png"
  convert "$work/shot.png" \
    -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip -define png:exclude-chunks=date,time -colors 256 "PNG8:$out/$1.png"
  echo "wrote docs/$1.png"
}

# Waits for a report command to write results.txt and for its window to show.
wait_report() {
  wait_file "$work/results.txt" 20 || fail "no results.txt"
  sleep 1
}

open_document "$work/sample.txt"
sleep 1
# The document with the Enumeration menu open: Alt+E opens Edit, two menus before it.
xdotool key --clearmodifiers alt+e
wait_menu || fail "the Edit menu did not open"
xdotool key Right Right
shoot frame
xdotool key Escape Escape

# The second line selected: the caption shows its value.
xdotool key --clearmodifiers ctrl+Home Down shift+End
shoot selection

xdotool key --clearmodifiers ctrl+e
wait_report
shoot calculate

# The report window closed (File, Close), Search runs in the document's window again.
xdotool key --clearmodifiers alt+f
wait_menu_key c
rm "$work/results.txt"
menu_dialog a s '^Input Box$' >/dev/null
xdotool type --delay 20 74
xdotool key Return
wait_report
shoot search

# The report window closed again; the line-values margin (Options, Line values) and the
# Values panel (Window, Values) beside the document, its second line selected.
xdotool key --clearmodifiers alt+f
wait_menu_key c
sleep 0.5
xdotool key --clearmodifiers alt+o
wait_menu_key v
xdotool key --clearmodifiers alt+w
wait_menu_key v
xdotool key --clearmodifiers ctrl+Home Down shift+End
sleep 1
shoot values

# The find bar finds two values at once, each in its own colour, and Enter selects the
# first run after the selection.
xdotool key --clearmodifiers ctrl+f
xdotool type --delay 20 '=74,100'
xdotool key Return
sleep 1
shoot find
xdotool key Escape

# Nothing was edited: Exit asks nothing.
exit_program
