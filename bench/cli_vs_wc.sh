#!/usr/bin/env bash
# Whole-process time of "tallymaker-cli value" and "tallymaker-cli calculate" (default
# rules) beside "wc -w" on the same generated 9 MB English-like document. The three run in
# turn, RUNS times, so that a drift in the machine's speed touches all of them; each ratio
# is the median of the ratios within a turn. wc runs in the caller's locale.
#
#   bench/cli_vs_wc.sh [BUILD_DIR] [RUNS]      (defaults: ./build of the project, 15)
#
# Targets: value at most 1.5 x wc -w, calculate at most 3 x.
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
# The first use in an empty folder writes the default rules.txt.
"$cli" value x > /dev/null 2>&1 || true
[[ -f rules.txt ]] || { echo "no default rules.txt was written" >&2; exit 1; }

# Nanoseconds that one run of the command takes, its input doc.txt, its output dropped.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" < doc.txt > /dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wc_times=() value_times=() calc_times=() value_ratios=() calc_ratios=()
elapsed wc -w > /dev/null; elapsed "$cli" value > /dev/null; elapsed "$cli" calculate > /dev/null
for ((i = 0; i < runs; i++)); do
  w=$(elapsed wc -w)
  v=$(elapsed "$cli" value)
  c=$(elapsed "$cli" calculate)
  wc_times+=("$w") value_times+=("$v") calc_times+=("$c")
  value_ratios+=("$(awk -v a="$v" -v b="$w" 'BEGIN { print a / b }')")
  calc_ratios+=("$(awk -v a="$c" -v b="$w" 'BEGIN { print a / b }')")
done

ms() { printf '%s\n' "$@" | median | awk '{ printf "%.1f ms", $1 / 1e6 }'; }
ratio() { printf '%s\n' "$@" | median | awk '{ printf "%.2f", $1 }'; }
echo "9 MB English-like document, $runs runs each, locale ${LC_ALL:-${LANG:-C}}"
echo "wc -w                      median $(ms "${wc_times[@]}")"
echo "tallymaker-cli value       median $(ms "${value_times[@]}")   ratio $(ratio "${value_ratios[@]}")  (target 1.5)"
echo "tallymaker-cli calculate   median $(ms "${calc_times[@]}")   ratio $(ratio "${calc_ratios[@]}")  (target 3)"
