#!/usr/bin/env bash
# The desktop program's --help and --version need no display; a wrong argument is a usage
# error (status 2) that opens nothing.
# Usage: program_arguments.sh <path of the tallymaker binary>
set -uo pipefail
binary="$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the arguments given, no display at all; sets out, err and status.
run() {
  local dir
  dir="$(mktemp -d)"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  out="$(cat "$dir/out")"
  err="$(cat "$dir/err")"
  rm -rf "$dir"
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with status $status: $err"
[[ "$out" == "Usage: tallymaker [+LINE] [FILE[:LINE]]..."* ]] || fail "--help printed: $out"

run some.txt --version
[ "$status" -eq 0 ] || fail "--version ended with status $status: $err"
[ "$out" = "$TALLYMAKER_RELEASE_NAME" ] || fail "--version printed: $out"

# Past Qt's start (offscreen), the arguments are checked before any window shows.
for args in "--bogus" "a.txt +3"; do
  # shellcheck disable=SC2086
  QT_QPA_PLATFORM=offscreen timeout 20 "$binary" $args >/dev/null 2>"${TMPDIR:-/tmp}/tallymaker-args.$$"
  status=$?
  err="$(cat "${TMPDIR:-/tmp}/tallymaker-args.$$")"
  rm -f "${TMPDIR:-/tmp}/tallymaker-args.$$"
  [ "$status" -eq 2 ] || fail "'$args' ended with status $status"
  [[ "$err" == *"Usage: tallymaker"* ]] || fail "'$args' said: $err"
done

[ "$failures" -eq 0 ] && echo "PASS: --help, --version and wrong arguments"
exit "$failures"
