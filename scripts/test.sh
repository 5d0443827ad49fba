#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/check-format.sh
# Debug information as line tables only, compressed: enough for a failure's stack trace, and a tenth of the
# disk (the suite links over a hundred test programs; with full debug information the three builds below
# took 16 GB).
LEAN_DEBUG_INFO=(
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -gz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -gz -DNDEBUG"
  -DCMAKE_EXE_LINKER_FLAGS=-gz -DCMAKE_SHARED_LINKER_FLAGS=-gz -DCMAKE_MODULE_LINKER_FLAGS=-gz)
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LEAN_DEBUG_INFO[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (no benchmarks): a fault that happens to pass above fails here. Its folder libraries are shared, so the
# instrumented program is on disk once and not in every test program.
SANITIZE_DIR=${SANITIZE_DIR:-build-asan}
cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMAR_SANITIZE=ON -DZELMAR_BUILD_BENCH=OFF \
  -DZELMAR_SHARED_LIBS=ON "${LEAN_DEBUG_INFO[@]}"
cmake --build "$SANITIZE_DIR" -j "$(nproc)"
# Leaks are not checked: Qt and the sound back ends keep one-time allocations until the process ends.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$SANITIZE_DIR" -j "$(nproc)" --output-on-failure

# The readers' fuzz targets (media files, combinations, the weather answer, the CDDB answer), built as the README's "Fuzzing"
# section says (with the lean debug information above), so that a change to the readers or to the fuzz build is
# caught here and not by the next person who fuzzes.
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZELMAR_FUZZ=ON \
  "${LEAN_DEBUG_INFO[@]}"
cmake --build "$FUZZ_DIR" -j "$(nproc)" --target fuzz_id3 fuzz_mpeg fuzz_wav fuzz_ogg fuzz_wma fuzz_combinations \
  fuzz_weather fuzz_cddb
