#!/usr/bin/env bash
# The content build: texts become what the game reads, a bad manifest is refused with
# its line, the whole pack built twice from the sources gives the same bytes, and a
# voice line decoded by the sound tool lasts as long as its words (the WAV is kept in
# the test output for a person to listen to).
set -euo pipefail
zmcontent=$1
zmarchive=$2
sources=$3
zmfontgen=$4
zmsound=$5
listening=$6    # where the voice decoded for a listening check goes
zmimage=$7
built_pack=${8:-}   # the build's own Data folder
# Fontconfig (the canvas's text) keeps its fonts to the process's end; not our leak.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Texts: UTF-8 with LF becomes Windows-1252 with CR LF and a final CR LF; string-list
# sources are compiled under their name without ".txt".
mkdir -p "$work/src/Main/TEXT" "$work/src/Lang/STR#"
printf 'Gr\xc3\xbc\xc3\x9fe\nzwei' > "$work/src/Main/TEXT/hello.txt"
printf '"one",\n"tw\xc3\xb6"\n' > "$work/src/Lang/STR#/list.str.txt"
"$zmcontent" texts "$work/src" "$work/texts"
printf 'Gr\xfc\xdfe\r\nzwei\r\n' | cmp - "$work/texts/Main/TEXT/hello.txt"
# count 2, offsets 12 and 16, "one\0", "tw\xf6\0"
printf '\x02\x00\x00\x00\x0c\x00\x00\x00\x10\x00\x00\x00one\x00tw\xf6\x00' | cmp - "$work/texts/Lang/STR#/list.str"
[ -d "$work/texts/MainCD" ] && [ -d "$work/texts/LangCD" ]

# A manifest with a fault names the file and line.
printf 'palette A.act ramps=#102030\nbutton B.amc palette=None.act size=10x10 color=#ffffff\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2' "$work/err.txt"
printf 'palette A.act ramps=#102030\ncursor C.bmc palette=A.act shape=kite\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2.*kite' "$work/err.txt"

# The scene kinds: every line of the fixture draws; a character's mouth frames and an
# animated object's frames differ; the decoded pictures stay in the test output for a
# person to look at.
"$zmcontent" art "$(dirname "$0")/fixtures/scenery.txt" "$work/scenery"
"$zmarchive" create "$work/scenery.dat" "$work/scenery/Main"
sheet="$listening/scenery"
mkdir -p "$sheet"
for name in Hills Sea Room Space Star Planet; do
    "$zmimage" decode "$work/scenery.dat" BMPC "$name.bmc" "$sheet/$name.png"
done
differ() {  # <animation> <frame> <frame>: the two frames are not the same picture
    "$zmimage" decode "$work/scenery.dat" ANMC "$1.amc" "$sheet/$1-$2.png" --frame "$2"
    "$zmimage" decode "$work/scenery.dat" ANMC "$1.amc" "$sheet/$1-$3.png" --frame "$3"
    if "$zmimage" compare "$sheet/$1-$2.png" "$sheet/$1-$3.png" 2>/dev/null; then
        echo "$1: frames $2 and $3 are the same"; exit 1
    fi
}
differ Kid 0 3      # closed, then open (3 x 3 mouths: row 1)
differ Kid 6 8      # wide open, narrow and wide
differ Robot 0 7    # 2 x 4 mouths
differ Critter 1 4
differ Ball 0 1
differ Die 0 5
differ Meteor 0 4
differ Ship 0 1
differ Blob 0 3
if "$zmimage" decode "$work/scenery.dat" ANMC Kid.amc "$work/none.png" --frame 9 2>/dev/null; then
    echo "a 3 x 3 character has 9 frames"; exit 1
fi
printf 'palette A.act ramps=#102030\nobject O.bmc palette=A.act shape=teapot color=#ffffff\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2.*shape' "$work/err.txt"
printf 'palette A.act ramps=#102030\ncharacter K.bmc palette=A.act color=#ffffff\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2' "$work/err.txt"

# A button's label must fit it and stand out from its colour.
printf 'palette A.act ramps=#102030\nbutton B.amc palette=A.act size=40x30 color=#102030 label="Far too long a label"\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2.*does not fit' "$work/err.txt"
printf 'palette A.act ramps=#e04838\nbutton B.amc palette=A.act size=80x30 color=#e04838 label="Go"\n' > "$work/bad.txt"
if "$zmcontent" art "$work/bad.txt" "$work/bad" 2> "$work/err.txt"; then exit 1; fi
grep -q 'bad.txt:2.*stand out' "$work/err.txt"

# Every voice line belongs to one character, whose voice is set once.
mkdir -p "$work/voices"
printf 'AB001 "Hello."\nCD001 "Goodbye."\n' > "$work/voices/Voice.txt"
printf 'character Ann voice=en-us+f3 rate=150 pitch=60 lines="AB"\n' > "$work/voices/Speakers.txt"
if "$zmcontent" voices "$work/voices/Voice.txt" "$work/voices-out" 2> "$work/err.txt"; then exit 1; fi
grep -q 'no character speaks the line CD001' "$work/err.txt"
printf 'character Ann voice=en-us+f3 rate=150 pitch=60 lines="AB C"\ncharacter Bo voice=en-gb+croak rate=140 pitch=30 lines="CD"\n' > "$work/voices/Speakers.txt"
if "$zmcontent" voices "$work/voices/Voice.txt" "$work/voices-out" 2> "$work/err.txt"; then exit 1; fi
grep -q 'CD001 belongs to both Ann and Bo' "$work/err.txt"

# The whole pack built again gives the bytes of the build's own pack (or of a second
# build where the build folder holds none). The steps are independent and run side by side.
build() {
    local out=$1 stage step failed=0
    local steps=()
    "$zmcontent" texts "$sources" "$out/texts" & steps+=($!)
    "$zmcontent" fonts "$sources/fonts.txt" "$out/fonts" "$zmfontgen" & steps+=($!)
    "$zmcontent" voices "$sources/voices/Voice.txt" "$out/voices" & steps+=($!)
    for recipe in "$sources"/sounds/*.txt; do
        "$zmcontent" sounds "$recipe" "$out/sounds-$(basename "$recipe" .txt)" & steps+=($!)
    done
    for manifest in "$sources"/art/*.txt; do
        "$zmcontent" art "$manifest" "$out/art-$(basename "$manifest" .txt)" & steps+=($!)
    done
    for step in "${steps[@]}"; do wait "$step" || failed=1; done
    [ "$failed" -eq 0 ] || { echo "a content step failed"; return 1; }
    # The stages in the build's order (the archive keeps the order it is given).
    for archive in MainCD Main LangCD Lang; do
        folders=()
        for stage in "$out"/texts/ "$out"/art-*/ "$out"/fonts/ "$out"/voices/ "$out"/sounds-*/; do
            folders+=("$stage$archive")
        done
        "$zmarchive" create "$out/$archive.dat" "${folders[@]}"
    done
}
build "$work/first"
reference=$built_pack
if [ ! -f "$reference/Lang.dat" ]; then
    build "$work/second"
    reference=$work/second
fi
for archive in MainCD Main LangCD Lang; do
    cmp "$work/first/$archive.dat" "$reference/$archive.dat"
done
# The listening check: the helper's first line, about 5 seconds of speech.
mkdir -p "$listening"
"$zmsound" decode "$work/first/LangCD.dat" VOIC HRHELP001.afc "$listening/HRHELP001.wav"
bytes=$(stat -c %s "$listening/HRHELP001.wav")
seconds=$(( (bytes - 44) / 44100 ))
[ "$seconds" -ge 3 ] && [ "$seconds" -le 9 ] || { echo "a ${seconds} s voice line"; exit 1; }
echo ok
