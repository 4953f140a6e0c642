#!/usr/bin/env bash
# Builds every test suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# -fno-sanitize-recover) into ./build-sanitize and runs them all, the end-to-end tests
# included. Any report, a leak included, fails the test that met it; leaks inside system
# libraries are suppressed by tests/sanitizers/lsan.supp. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-sanitize"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALLYMAKER_SANITIZE=ON \
  -DTALLYMAKER_BENCHMARKS=OFF >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure "$@"
