#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_BUILD_TESTS=OFF -DZM_BUILD_BENCH=OFF
cmake --build "$ROOT/build/release" --target game -j "$JOBS"
exec "$ROOT/build/release/bin/game" "$@"
