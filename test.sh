#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build (each test alone, and each test
# program once as a whole so that state one test leaves behind shows), then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded tests
# alone under ThreadSanitizer, then each libFuzzer target for a few seconds where clang's
# libFuzzer is available.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

run_tests() {
    local dir=$1
    shift
    configure "$dir" "$@"
    cmake --build "$ROOT/$dir" -j "$JOBS" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
    ctest --test-dir "$ROOT/$dir" --output-on-failure -j "$JOBS"
}

run_tests build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_BUILD_TESTS=ON
run_tests build/asan -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON -DZM_BUILD_TESTS=ON
BUILD_TARGET=tsan_tests run_tests build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_TSAN=ON -DZM_BUILD_TESTS=ON
if fuzzer_available; then
    CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_FUZZ=ON \
        -DZM_BUILD_TESTS=OFF -DZM_BUILD_BENCH=OFF
    cmake --build "$ROOT/build/fuzz" -j "$JOBS" --target fuzz_targets
    run_fuzzers build/fuzz
else
    echo "libFuzzer not available: fuzz targets skipped"
fi
echo "All tests passed."
