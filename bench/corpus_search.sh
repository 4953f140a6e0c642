#!/usr/bin/env bash
# Whole-process times of "tallymaker-cli search" over a generated corpus of 60 files of
# 5 MB (default rules, target 64, CSV to /dev/null) beside "cat CORPUS/* | wc -w", and what
# workers, targets and tables cost. The commands of each comparison run in turn, RUNS
# times, so that a drift in the machine's speed touches both; each ratio is the median of
# the ratios within a turn. Peak memory comes from /usr/bin/time -v.
#
#   bench/corpus_search.sh [BUILD_DIR] [RUNS]      (defaults: ./build of the project, 5)
#
# Targets: search at most 1.5 x cat | wc -w on 2 cores; -j 2 at least 1.7 x as fast as
# -j 1; 10 targets at most 2 x one; 8 tables at most 8 x one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
cli="$build/cli/tallymaker-cli"
make_text="$build/bench/bench_make_text"
for program in "$cli" "$make_text" /usr/bin/time; do
  [[ -x "$program" ]] || { echo "missing $program: build first (scripts/build.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir corpus
"$make_text" english 5000000 > corpus/00.txt
for i in $(seq -w 1 59); do cp corpus/00.txt "corpus/$i.txt"; done
"$cli" value x > /dev/null 2>&1 || true
[[ -f rules.txt ]] || { echo "no default rules.txt was written" >&2; exit 1; }
tables=()
for i in 1 2 3 4 5 6 7 8; do cp rules.txt "t$i.txt"; tables+=(--rules "t$i.txt"); done

search=("$cli" search 64 corpus --format csv -o /dev/null)

# Nanoseconds that one run of the command takes.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $((end - start))
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME -- A... -- B...: medians of A and B and of A / B, turn by turn.
compare() {
  local name="$1"; shift; shift
  local a=() b=()
  while [[ "$1" != "--" ]]; do a+=("$1"); shift; done
  shift; b=("$@")
  local ta=() tb=() ratios=()
  elapsed "${a[@]}" > /dev/null; elapsed "${b[@]}" > /dev/null
  for ((i = 0; i < runs; i++)); do
    local x y
    x=$(elapsed "${a[@]}"); y=$(elapsed "${b[@]}")
    ta+=("$x") tb+=("$y") ratios+=("$(awk -v a="$x" -v b="$y" 'BEGIN { print a / b }')")
  done
  printf '%-34s %8.0f ms vs %8.0f ms   ratio %.2f\n' "$name" \
    "$(printf '%s\n' "${ta[@]}" | median | awk '{ print $1 / 1e6 }')" \
    "$(printf '%s\n' "${tb[@]}" | median | awk '{ print $1 / 1e6 }')" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
}

echo "60 files of 5 MB, $runs runs each, $(nproc) cores, load: $(cut -d' ' -f1-3 /proc/loadavg)"
compare "search / cat | wc -w (max 1.5)" -- "${search[@]}" -- sh -c 'cat corpus/* | wc -w'
compare "-j 1 / -j 2 (min 1.7)" -- "${search[@]}" -j 1 -- "${search[@]}" -j 2
compare "10 targets / 1 (max 2)" -- "$cli" search 60,61,62,63,64,65,66,67,68,69 corpus \
  --format csv -o /dev/null -- "${search[@]}"
compare "8 tables / 1 (max 8)" -- "${search[@]}" "${tables[@]}" -- "${search[@]}"
for workers in 1 2; do
  peak=$(/usr/bin/time -v "${search[@]}" -j "$workers" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident/ { print $2 }')
  echo "peak memory -j $workers: $((peak / 1024)) MB (largest file 5 MB)"
done
