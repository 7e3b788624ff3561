#!/usr/bin/env bash
# The archive tool packs a folder laid out by type, lists it, extracts one entry and
# unpacks the whole archive back into the same files.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/TEXT" "$work/src/BMPC" "$work/src/SND"
printf 'hello' > "$work/src/TEXT/greeting.txt"
printf 'second text\r\n' > "$work/src/TEXT/Another.txt"
head -c 3000 /dev/urandom > "$work/src/BMPC/picture.bmc"
: > "$work/src/SND/empty.aif"

"$tool" create "$work/out.dat" "$work/src" --value 7
"$tool" list "$work/out.dat" > "$work/list.txt"
grep -q '^TEXT          5 greeting.txt$' "$work/list.txt" || { cat "$work/list.txt"; exit 1; }
grep -q '^BMPC       3000 picture.bmc$' "$work/list.txt" || { cat "$work/list.txt"; exit 1; }
grep -q '^SND           0 empty.aif$' "$work/list.txt" || { cat "$work/list.txt"; exit 1; }

"$tool" extract "$work/out.dat" text GREETING.TXT "$work/one.txt"
cmp "$work/one.txt" "$work/src/TEXT/greeting.txt"

"$tool" unpack "$work/out.dat" "$work/back"
diff -r "$work/src" "$work/back"

# Packing the unpacked folder gives the same archive, byte for byte.
"$tool" create "$work/again.dat" "$work/back" --value 7
cmp "$work/out.dat" "$work/again.dat"

# A string-list source in "STR#" is compiled into its block, in either form.
mkdir -p "$work/lists/STR#"
printf '"One"\n"Two"\n' > "$work/lists/STR#/Lines.str.txt"
printf '"One", "Two"' > "$work/lists/STR#/Commas.str.TXT"
printf 'raw block' > "$work/lists/STR#/Raw.str"
"$tool" create "$work/lists.dat" "$work/lists"
printf '\002\000\000\000\014\000\000\000\020\000\000\000One\000Two\000' > "$work/expected.str"
"$tool" extract "$work/lists.dat" 'STR#' Lines.str "$work/lines.str"
"$tool" extract "$work/lists.dat" 'STR#' Commas.str "$work/commas.str"
"$tool" extract "$work/lists.dat" 'STR#' Raw.str "$work/raw.str"
cmp "$work/lines.str" "$work/expected.str"
cmp "$work/commas.str" "$work/expected.str"
cmp "$work/raw.str" "$work/lists/STR#/Raw.str"

# A type beyond ASCII is listed in UTF-8 like the names, and what list shows can be
# typed back into extract, in either case.
mkdir -p "$work/odd/DŒŠŸ"
printf 'x' > "$work/odd/DŒŠŸ/één"
"$tool" create "$work/odd.dat" "$work/odd"
"$tool" list "$work/odd.dat" > "$work/odd.txt"
grep -q '^DŒŠŸ          1 één$' "$work/odd.txt" || { cat "$work/odd.txt"; exit 1; }
"$tool" extract "$work/odd.dat" "$(cut -d' ' -f1 "$work/odd.txt")" één "$work/odd.out"
"$tool" extract "$work/odd.dat" dœšÿ ÉÉN "$work/odd2.out"
cmp "$work/odd.out" "$work/odd/DŒŠŸ/één"
cmp "$work/odd2.out" "$work/odd/DŒŠŸ/één"

# Errors: a missing entry, a damaged archive, a bad type folder.
if "$tool" extract "$work/out.dat" TEXT missing.txt "$work/x" 2>/dev/null; then exit 1; fi
head -c 20 "$work/out.dat" > "$work/cut.dat"
if "$tool" list "$work/cut.dat" 2>/dev/null; then exit 1; fi
mkdir -p "$work/bad/TOOLONG"
if "$tool" create "$work/bad.dat" "$work/bad" 2>/dev/null; then exit 1; fi
echo "archive round trip passed"

# Several folders make one archive; two folders giving the same entry are refused.
mkdir -p "$work/more/TEXT"
printf 'more' > "$work/more/TEXT/more.txt"
"$tool" create "$work/two.dat" "$work/src" "$work/more"
"$tool" list "$work/two.dat" | grep -q ' more.txt$'
"$tool" list "$work/two.dat" | grep -q ' greeting.txt$'
printf 'again' > "$work/more/TEXT/greeting.txt"
if "$tool" create "$work/clash.dat" "$work/src" "$work/more" 2>/dev/null; then exit 1; fi
