#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz and runs them.
#   scripts/fuzz.sh TARGET [libFuzzer options...]   one target (rules_file, valuation, ...)
#   scripts/fuzz.sh all [libFuzzer options...]      every target in turn
#   scripts/fuzz.sh --list                          the targets
# By default a target runs for 10 million inputs or 15 minutes, whichever comes first,
# from a working corpus in build-fuzz/corpus/TARGET seeded with tests/fuzz/corpus/TARGET;
# inputs that break a property are kept in build-fuzz/findings/. Copy those into the
# committed corpus once they are fixed, so every build replays them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=(rules_file integer_text word_split valuation search document_codec settings_file)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 TARGET|all [libFuzzer options...]" >&2
  exit 2
fi
which="$1"
shift

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALLYMAKER_FUZZ=ON \
  -DTALLYMAKER_BENCHMARKS=OFF -DTALLYMAKER_E2E=OFF >/dev/null
cmake --build "$build" --target fuzzers

run() {
  local name="$1"
  shift
  # Search is checked against the literal walk from every start, which is quadratic.
  local max_len=4096
  [ "$name" = search ] && max_len=1024
  mkdir -p "$build/corpus/$name" "$build/findings"
  echo "== $name"
  "$build/tests/fuzz/fuzz_$name" -dict="$root/tests/fuzz/$name.dict" -max_len="$max_len" \
    -runs=10000000 -max_total_time=900 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$@" \
    "$build/corpus/$name" "$root/tests/fuzz/corpus/$name"
}

if [ "$which" = "all" ]; then
  for name in "${targets[@]}"; do run "$name" "$@"; done
else
  run "$which" "$@"
fi
