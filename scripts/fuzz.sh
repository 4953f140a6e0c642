#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz and runs them.
#   scripts/fuzz.sh TARGET [libFuzzer options...]   one target (rules_file, valuation, ...)
#   scripts/fuzz.sh all [libFuzzer options...]      every target in turn
#   scripts/fuzz.sh ci                              every target for 20 s, as CI runs them
#   scripts/fuzz.sh --list                          the targets
# By default a target runs for 10 million inputs or 15 minutes, whichever comes first,
# from a working corpus in build-fuzz/corpus/TARGET seeded with tests/fuzz/corpus/TARGET;
# inputs that break a property are kept in build-fuzz/findings/. Copy those into the
# committed corpus once they are fixed, so every build replays them.
# "ci" starts each target from its committed corpus alone, with a seed of its own so that
# a finding comes again the same way; any finding fails it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=(rules_file integer_text word_split valuation search document_codec settings_file)
ci_seconds=20

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 TARGET|all|ci [libFuzzer options...]" >&2
  exit 2
fi
which="$1"
shift

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALLYMAKER_FUZZ=ON \
  -DTALLYMAKER_BENCHMARKS=OFF -DTALLYMAKER_E2E=OFF >/dev/null
cmake --build "$build" --target fuzzers

# run NAME WORKING_CORPUS [libFuzzer options...]
run() {
  local name="$1" corpus="$2"
  shift 2
  # Search is checked against the literal walk from every start, which is quadratic.
  local max_len=4096
  [ "$name" = search ] && max_len=1024
  mkdir -p "$corpus" "$build/findings"
  echo "== $name"
  "$build/tests/fuzz/fuzz_$name" -dict="$root/tests/fuzz/$name.dict" -max_len="$max_len" \
    -runs=10000000 -max_total_time=900 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$@" \
    "$corpus" "$root/tests/fuzz/corpus/$name"
}

case "$which" in
  all)
    for name in "${targets[@]}"; do run "$name" "$build/corpus/$name" "$@"; done
    ;;
  ci)
    failed=()
    for i in "${!targets[@]}"; do
      name="${targets[$i]}"
      seed=$((7001 + i))
      fresh="$(mktemp -d)"
      if ! run "$name" "$fresh" -seed="$seed" -max_total_time="$ci_seconds" "$@"; then
        failed+=("$name")
        echo "FAIL: fuzz_$name (seed $seed) found an input that breaks it, kept in" \
          "$build/findings/; $build/tests/fuzz/fuzz_$name FILE replays it" >&2
      fi
      rm -rf "$fresh"
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "FAIL: fuzzing found inputs that break: ${failed[*]}" >&2
      exit 1
    fi
    echo "fuzzing: every target ran ${ci_seconds} s without a finding"
    ;;
  *)
    run "$which" "$build/corpus/$which" "$@"
    ;;
esac
