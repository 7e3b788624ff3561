#!/usr/bin/env bash
# The font generator renders DejaVu Sans into a stored font of CP1252 characters 32 to
# 255 with ink 255 and coverage levels 1 to 31, and the engine's BlendFont draws a
# sample text with it that matches the golden picture (ZM_UPDATE_GOLDEN=1 rewrites it).
set -euo pipefail
tool=$1
golden=$2
face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" build "$face" 12 "$work/sans12.fnt"

# The byte at an offset, in decimal.
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
[ "$(byte_at "$work/sans12.fnt" 24)" = 32 ]    # first character
[ "$(byte_at "$work/sans12.fnt" 28)" = 255 ]   # last character
# The ellipsis (133) advances: its record's advance byte.
records=$((32 + 2 * 224))
[ "$(byte_at "$work/sans12.fnt" $((records + 16 * (133 - 32) + 4)))" -gt 0 ]
# The bitmaps hold ink and coverage levels only.
od -An -tu1 -v -j $((records + 16 * 224)) "$work/sans12.fnt" | tr -s ' ' '\n' | sed '/^$/d' | sort -un > "$work/values"
grep -qx 255 "$work/values"
grep -qx 16 "$work/values"
awk '$1 > 31 && $1 != 255 { bad = 1 } END { exit bad }' "$work/values"

"$tool" sample "$work/sans12.fnt" 120 34 "Zelbrin Math… 12 + 7 = 19 Größe" "$work/sample.pgm"
if [ "${ZM_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$work/sample.pgm" "$golden"
fi
diff -q "$golden" "$work/sample.pgm"

# Bad input: a missing face, a size out of range, a file that is not a font (cut short,
# or 64 KB of zeros, which used to be taken for a font of one empty character).
if "$tool" build "$work/none.ttf" 12 "$work/x.fnt" 2>/dev/null; then exit 1; fi
if "$tool" build "$face" 200 "$work/x.fnt" 2>/dev/null; then exit 1; fi
head -c 40 "$work/sans12.fnt" > "$work/cut.fnt"
if "$tool" sample "$work/cut.fnt" 10 10 x "$work/x.pgm" 2>/dev/null; then exit 1; fi
head -c 65536 /dev/zero > "$work/zeros.fnt"
rc=0
"$tool" sample "$work/zeros.fnt" 10 10 x "$work/x.pgm" 2> "$work/err.txt" || rc=$?
[ "$rc" = 1 ] && grep -q "zeros.fnt is not a font" "$work/err.txt" && [ ! -e "$work/x.pgm" ] ||
    { echo "a file of zeros was taken for a font (status $rc)"; cat "$work/err.txt"; exit 1; }
echo ok
