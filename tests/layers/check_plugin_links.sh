#!/usr/bin/env bash
# The game and the registration program link neither FFmpeg nor cairo nor CUPS nor
# libcurl: those load with the movie, print and internet plug-ins, on first use. The
# programs named after --no-sdl (the registration program, whose toolkit is Qt) link no
# SDL either. Prints each library a program names that it should not, and fails when
# there is one.
#
#   check_plugin_links.sh <program>... [--no-sdl <program>...]
set -euo pipefail
plugins='lib(av|sw)[a-z]*\.|libcairo|libcups|libcurl'
status=0
forbidden=$plugins
for program in "$@"; do
    if [ "$program" = --no-sdl ]; then
        forbidden="$plugins|libSDL2"
        continue
    fi
    found=$(readelf -d "$program" | grep NEEDED | grep -E "$forbidden" || true)
    if [ -n "$found" ]; then
        echo "$program links what it should not (a plug-in's library, or SDL beside its toolkit):"
        echo "$found"
        status=1
    fi
done
exit $status
