#!/usr/bin/env bash
# Builds everything and runs every test: once in the normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=${JOBS:-$(nproc)}   # JOBS: fewer on a shared machine
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPHOTKIT_SANITIZE=ON -DPHOTKIT_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# Leak detection stays on; the tests that need it off (Xlib) say so.
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")

# Fuzzing, when clang is there: each harness of tests/fuzz runs for
# FUZZ_SECONDS (20 by default) under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, all at once.
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DPHOTKIT_SANITIZE=ON -DPHOTKIT_FUZZ=ON -DPHOTKIT_BENCH=OFF \
     -DFUZZ_SECONDS="${FUZZ_SECONDS:-20}" >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_all
  (cd build-fuzz && UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -L fuzz -j "$jobs")
  # each run's statistics (libFuzzer's -print_final_stats), kept in the log
  grep -hE "^[0-9]+/[0-9]+ Test: fuzz_run|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" \
       build-fuzz/Testing/Temporary/LastTest.log || true
else
  echo "clang not found: fuzzing skipped"
fi
