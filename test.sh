#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded tests alone under
# ThreadSanitizer.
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
echo "All tests passed."
