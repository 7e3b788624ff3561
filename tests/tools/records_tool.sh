#!/usr/bin/env bash
# The records tool writes the 380-byte player file of a 'USER' and a 'SHIP' record,
# lists it and dumps a record, and refuses to save over a damaged file.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The user record: the name "Anna", the rest zero; the ship record: 28 bytes.
{ printf 'Anna'; head -c 332 /dev/zero; } > "$work/user.bin"
{ head -c 16 /dev/zero; printf '\005\001\005\001\001\001\005\000d\000\000\000'; } > "$work/ship.bin"
"$tool" set "$work/Anna.dat" USER "$work/user.bin"
"$tool" set "$work/Anna.dat" SHIP "$work/ship.bin"
[ "$(stat -c %s "$work/Anna.dat")" = 380 ]
[ "$(head -c 8 "$work/Anna.dat" | od -An -tx1 | tr -d ' \n')" = 5553455200000150 ]

"$tool" list "$work/Anna.dat" > "$work/list.txt"
printf "  0  'USER'  336\n  1  'SHIP'  28\n" | diff - "$work/list.txt"

"$tool" dump "$work/Anna.dat" USER > "$work/dump.txt"
[ "$(wc -l < "$work/dump.txt")" = 21 ]
head -1 "$work/dump.txt" | grep -q '^00000000  41 6e 6e 61 00 00 00 00 00 00 00 00 00 00 00 00  |Anna............|$'
"$tool" dump "$work/Anna.dat" SHIP | tail -1 | grep -q '^00000010  05 01 05 01 01 01 05 00 64 00 00 00              |........d...|$'
if "$tool" dump "$work/Anna.dat" SHIP 1 2>/dev/null; then exit 1; fi

# A cut-short file: listed up to the damage, never saved over.
head -c 300 "$work/Anna.dat" > "$work/cut.dat"
cp "$work/cut.dat" "$work/cut-before.dat"
if "$tool" list "$work/cut.dat" > /dev/null 2>&1; then exit 1; fi
if "$tool" set "$work/cut.dat" SHIP "$work/ship.bin" 2>/dev/null; then exit 1; fi
cmp "$work/cut.dat" "$work/cut-before.dat"

# A data path that is a folder, or a file beyond what 32 bits can size, is a one-line
# error (the folder used to abort the tool, the large file was stored cut).
for bad in "$work" "$work/huge.bin"; do
    [ "$bad" = "$work/huge.bin" ] && truncate -s 4294967297 "$work/huge.bin"
    rc=0
    "$tool" set "$work/bad.dat" USER "$bad" 2> "$work/err.txt" || rc=$?
    [ "$rc" = 1 ]
    [ "$(wc -l < "$work/err.txt")" = 1 ]
    [ ! -e "$work/bad.dat" ]
done
rm -f "$work/huge.bin"

# Names in any script are kept (they used to be written as "?????.sdb"); a name that is
# not UTF-8 is refused.
mkdir "$work/数据"
"$tool" set "$work/数据/игрок.sdb" USER "$work/ship.bin"
"$tool" set "$work/Zoë.sdb" USER "$work/ship.bin"
[ "$("$tool" list "$work/数据/игрок.sdb")" = "  0  'USER'  28" ]
[ -e "$work/Zoë.sdb" ]
[ -z "$(ls "$work" "$work/数据" | grep '?')" ]
if "$tool" set "$work/bad$(printf '\377').sdb" USER "$work/ship.bin" 2>/dev/null; then exit 1; fi

# Two writers setting records of one file at once lose none of them.
writer() {
    local i
    for i in $(seq 100 149); do "$tool" set "$work/two.dat" "$1$i" "$work/ship.bin"; done
}
writer A & a=$!
writer B & b=$!
wait $a
wait $b
[ "$("$tool" list "$work/two.dat" | wc -l)" = 100 ]
[ "$(ls "$work" | grep -c '^two')" = 1 ]
echo "records tool passed"
