#!/usr/bin/env bash
# Each layer includes only what lies below it: platform/ nothing of ours above it, and
# shell/ none of the rooms built on it (the games, the workshop, the game's program).
# Prints every include that breaks the rule and fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

# Our own top folders: every folder of the tree but the build trees and hidden ones.
ours=()
for dir in */; do
    dir=${dir%/}
    case $dir in build* | .*) continue ;; esac
    ours+=("$dir")
done

status=0
# check <folder> <folder it must not include>...
check() {
    local from=$1
    shift
    [ -d "$from" ] || return 0
    local pattern
    pattern=$(IFS='|'; echo "$*")
    local found
    found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$from" || true)
    if [ -n "$found" ]; then
        echo "$from/ includes what lies above it:"
        echo "$found"
        status=1
    fi
}

above_platform=()
for dir in "${ours[@]}"; do
    [ "$dir" = platform ] || above_platform+=("$dir")
done
check platform "${above_platform[@]}"
check shell games workshop game
exit $status
