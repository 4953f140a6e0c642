#!/usr/bin/env bash
# Whole-process times of tallymaker-cli reading a generated 9 MB English-like document
# from standard input (a regular file, and for value a pipe too) beside "wc -w" on the
# same input: value under the default rules and under 1,000 rules, calculate, and search
# for 64. Start-up, reading and the end of the process count as much as the engine's
# work, so a change around the engine shows here when no engine benchmark moves. The
# commands of each comparison run in turn, RUNS times, so that a drift in the machine's
# speed touches both; each ratio is the median of the ratios within a turn. wc runs in the
# caller's locale. The load at the start and at the end is printed: figures taken under
# another load do not compare.
#
#   bench/cli_vs_wc.sh [BUILD_DIR] [RUNS]      (defaults: ./build of the project, 15)
#
# Targets: value at most 0.6 x wc -w, value under 1,000 rules at most 1.0 x, calculate at
# most 3 x, search 64 at most 2 x calculate.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-15}"
cli="$build/cli/tallymaker-cli"
make_text="$build/bench/bench_make_text"
for program in "$cli" "$make_text"; do
  [[ -x "$program" ]] || { echo "missing $program: build first (scripts/build.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_text" english 9000000 > doc.txt
"$make_text" rules 1000 > rules1000.txt
# The first use in an empty folder writes the default rules.txt.
"$cli" value x > /dev/null 2>&1 || true
[[ -f rules.txt ]] || { echo "no default rules.txt was written" >&2; exit 1; }

# Nanoseconds that one run of the shell command takes, its output dropped.
elapsed() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" > /dev/null
  end=$(date +%s%N)
  echo $((end - start))
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME TARGET A B: medians of the shell commands A and B and of A / B, turn by turn;
# TARGET may be empty.
compare() {
  local name="$1" target="$2" a="$3" b="$4" ta=() tb=() ratios=() x y
  elapsed "$a" > /dev/null; elapsed "$b" > /dev/null
  for ((i = 0; i < runs; i++)); do
    x=$(elapsed "$a"); y=$(elapsed "$b")
    ta+=("$x") tb+=("$y") ratios+=("$(awk -v a="$x" -v b="$y" 'BEGIN { print a / b }')")
  done
  printf '%-36s %7.1f ms vs %7.1f ms   ratio %.2f  %s\n' "$name" \
    "$(printf '%s\n' "${ta[@]}" | median | awk '{ print $1 / 1e6 }')" \
    "$(printf '%s\n' "${tb[@]}" | median | awk '{ print $1 / 1e6 }')" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "${target:+(target $target)}"
}

# Exec spares the bash that elapsed starts a fork, as the shell does for wc.
c="exec '$cli'"
wc='exec wc -w < doc.txt'
echo "9 MB English-like document, $runs runs each, $(nproc) cores, locale ${LC_ALL:-${LANG:-C}}," \
  "load: $(cut -d' ' -f1-3 /proc/loadavg)"
compare "value < doc / wc -w" 0.6 "$c value < doc.txt" "$wc"
compare "value, 1,000 rules / wc -w" 1.0 "$c value --rules rules1000.txt < doc.txt" "$wc"
compare "cat | value / cat | wc -w" 0.6 "cat doc.txt | $c value" "cat doc.txt | wc -w"
compare "calculate < doc / wc -w" 3 "$c calculate < doc.txt" "$wc"
compare "search 64 < doc / wc -w" "" "$c search 64 < doc.txt" "$wc"
compare "search 64 / calculate, both < doc" 2 "$c search 64 < doc.txt" "$c calculate < doc.txt"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
