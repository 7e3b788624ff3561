#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_BUILD_TESTS=OFF -DZM_BUILD_BENCH=OFF
cmake --build "$ROOT/build/release" --target game zmsettings -j "$JOBS"
# As an installer would: the build folder, whose Data folder holds the content pack,
# is the installation source.
"$ROOT/build/release/bin/zmsettings" set machine 'Software\Quorvane\Zelbrin Math\1.0' SourcePath "$ROOT/build/release/"
exec "$ROOT/build/release/bin/game" "$@"
