#!/usr/bin/env bash
# The archive tool with outside data and failures: names in an archive never lead out
# of the unpack folder or through a symbolic link, and a failed create or extract
# leaves the old output as it was, with no partial or temporary file beside it.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails() { if "$@" 2> "$work/err.txt"; then echo "succeeded: $*"; exit 1; fi; [ "$(wc -l < "$work/err.txt")" = 1 ]; }
# The names in a folder, one a line, hidden ones too.
names() { ls -A "$1"; }

mkdir -p "$work/src/TEXT" "$work/src/XX"
printf 'hello' > "$work/src/TEXT/greeting.txt"
printf 'long name' > "$work/src/TEXT/AAAAAAAAAA"
printf 'two' > "$work/src/XX/BBBBBBBBBB"
"$tool" create "$work/good.dat" "$work/src"

# Entry names and a type that would leave the folder (they used to be joined onto it:
# an archive wrote above the folder and into /tmp).
patch() { perl -0777 -pe "$1" "$work/good.dat" > "$work/$2"; }
patch 's/AAAAAAAAAA/..\/..\/evil/' up.dat
patch 's/AAAAAAAAAA/\/tmp\/zmabs/' abs.dat
patch 's/XX  /..  /; s/  XX/  ../' type.dat
patch 's/BBBBBBBBBB/a\/b\/c\/d\/ef/' slashes.dat
for bad in up abs type slashes; do
    mkdir -p "$work/deep/er/$bad"
    fails "$tool" unpack "$work/$bad.dat" "$work/deep/er/$bad/out"
    grep -q "refused" "$work/err.txt"
    [ ! -e "$work/deep/er/$bad/out" ]
    [ "$(names "$work/deep/er/$bad")" = "" ]
done
[ ! -e "$work/deep/evil" ] && [ ! -e /tmp/zmabs ]

# Symbolic links in the folder are not followed: a type folder that is a link is
# refused, a file that is a link is replaced, not written through.
mkdir -p "$work/outside" "$work/linked" "$work/filelink/TEXT"
ln -s "$work/outside" "$work/linked/TEXT"
fails "$tool" unpack "$work/good.dat" "$work/linked"
[ "$(names "$work/outside")" = "" ]
printf 'victim' > "$work/outside/victim"
ln -s "$work/outside/victim" "$work/filelink/TEXT/greeting.txt"
"$tool" unpack "$work/good.dat" "$work/filelink"
[ "$(cat "$work/outside/victim")" = victim ]
[ ! -L "$work/filelink/TEXT/greeting.txt" ] && [ "$(cat "$work/filelink/TEXT/greeting.txt")" = hello ]

# A failed create leaves the old archive whole and nothing beside it (it used to delete
# the old archive first and leave a partial one): a bad type folder, a name the archive
# cannot hold, a source beyond 4 GiB.
cp "$work/good.dat" "$work/keep.dat"
mkdir -p "$work/badtype/TOOLONG" "$work/badname/TEXT" "$work/huge/TEXT"
printf 'x' > "$work/badtype/TOOLONG/a"
printf 'x' > "$work/badname/TEXT/数据"
truncate -s 4294967297 "$work/huge/TEXT/big"
for src in badtype badname huge; do
    fails "$tool" create "$work/keep.dat" "$work/$src"
    cmp "$work/keep.dat" "$work/good.dat"
    [ -z "$(names "$work" | grep '^keep.dat.')" ]
done
rm -f "$work/huge/TEXT/big"

# Extract replaces its output in one step: a file linked under another name keeps its
# old bytes (it used to be cut and rewritten in place), a failed extract leaves it.
printf 'old bytes' > "$work/out.txt"
ln "$work/out.txt" "$work/other-name.txt"
"$tool" extract "$work/good.dat" TEXT greeting.txt "$work/out.txt"
[ "$(cat "$work/out.txt")" = hello ] && [ "$(cat "$work/other-name.txt")" = "old bytes" ]
fails "$tool" extract "$work/good.dat" TEXT missing.txt "$work/other-name.txt"
[ "$(cat "$work/other-name.txt")" = "old bytes" ]
[ -z "$(names "$work" | grep '\.tmp\.')" ]

# Archive errors name the archive and say what the code means.
printf 'not an archive at all' > "$work/junk.dat"
fails "$tool" list "$work/junk.dat"
grep -q "junk.dat" "$work/err.txt" && grep -Eq 'error -[0-9]+ \([a-z]' "$work/err.txt"
echo "archive safety passed"
