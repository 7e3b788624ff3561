#!/usr/bin/env bash
# The movie tool writes the pack's opening movie in its three qualities, the same bytes
# on a second build, and reports each movie's size, length and streams; a file that is
# no movie is refused, and a manifest without a scene line is an error.
set -euo pipefail
tool=$1
manifest=$2
work=$(mktemp -d)
# Fontconfig, through which the canvas draws the title, keeps its fonts to the end of
# the process.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
trap 'rm -rf "$work"' EXIT

"$tool" make "$manifest" "$work/one"
"$tool" make "$manifest" "$work/two"
for movie in Best Better Good; do
    cmp "$work/one/$movie.dat" "$work/two/$movie.dat"
done

"$tool" info "$work/one/Best.dat" "$work/one/Better.dat" "$work/one/Good.dat" > "$work/info.txt"
cat "$work/info.txt"
grep -q '^.*/Best.dat: 320 x 240, 1[0-9]\.[0-9][0-9] s' "$work/info.txt"
grep -q '^.*/Better.dat: 240 x 180, ' "$work/info.txt"
grep -q '^.*/Good.dat: 160 x 120, ' "$work/info.txt"
[ "$(grep -c 'stream 0: video mpeg4' "$work/info.txt")" = 3 ]
[ "$(grep -c 'stream 1: audio mp2, 22050 Hz, 2 channels' "$work/info.txt")" = 3 ]
# From best to good: smaller and fewer bytes.
best=$(stat -c %s "$work/one/Best.dat")
better=$(stat -c %s "$work/one/Better.dat")
good=$(stat -c %s "$work/one/Good.dat")
[ "$best" -gt "$better" ] && [ "$better" -gt "$good" ]

printf 'not a movie' > "$work/Bad.dat"
if "$tool" info "$work/Bad.dat" 2> "$work/error.txt"; then exit 1; fi
grep -q 'not a movie' "$work/error.txt"

grep -v '^scene' "$manifest" > "$work/noscene.txt"
if "$tool" make "$work/noscene.txt" "$work/three" 2> "$work/error.txt"; then exit 1; fi
grep -q 'scene line' "$work/error.txt"
echo "movie tool: ok"
