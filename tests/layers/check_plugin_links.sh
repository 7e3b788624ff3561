#!/usr/bin/env bash
# The game and the registration program link neither FFmpeg nor cairo nor CUPS: those
# load with the movie and print plug-ins, on first use. Prints each library a program
# names that it should not, and fails when there is one.
set -euo pipefail
status=0
for program in "$@"; do
    found=$(readelf -d "$program" | grep NEEDED | grep -E 'lib(av|sw)[a-z]*\.|libcairo|libcups' || true)
    if [ -n "$found" ]; then
        echo "$program links what its plug-ins should load:"
        echo "$found"
        status=1
    fi
done
exit $status
