#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/check-format.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (no benchmarks): a fault that happens to pass above fails here.
SANITIZE_DIR=${SANITIZE_DIR:-build-asan}
cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMAR_SANITIZE=ON -DZELMAR_BUILD_BENCH=OFF
cmake --build "$SANITIZE_DIR" -j "$(nproc)"
# Leaks are not checked: Qt and the sound back ends keep one-time allocations until the process ends.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$SANITIZE_DIR" -j "$(nproc)" --output-on-failure
