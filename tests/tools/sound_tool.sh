#!/usr/bin/env bash
# The sound tool compresses a WAV made by sox with markers, a loop and lip-sync values,
# reports it, and decodes it back to a WAV of the same length and format, both from the
# file and from an archive's entry; a file that is no sound is refused.
set -euo pipefail
tool=$1
archive_tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v sox > /dev/null || { echo "sox is not installed: skipped"; exit 0; }

sox -n -r 16000 -b 16 -c 2 "$work/in.wav" synth 1.5 sine 440 sine 660 vol 0.5
"$tool" encode "$work/in.wav" "$work/Voice.afc" --marker 1 100 "VOL:70" --marker 2 8000 "Wave" \
    --marker 3 20000 "End loop" --loop 2 3 --lips 11223344
"$tool" info "$work/Voice.afc" > "$work/info.txt"
grep -qx 'rate 16000' "$work/info.txt"
grep -qx 'channels 2' "$work/info.txt"
grep -qx 'frames 24000' "$work/info.txt"
grep -qx 'volume 70' "$work/info.txt"
grep -qx 'markers 3' "$work/info.txt"

"$tool" decode "$work/Voice.afc" "$work/out.wav"
[ "$(sox --i -s "$work/out.wav")" = 24000 ]
[ "$(sox --i -r "$work/out.wav")" = 16000 ]
[ "$(sox --i -c "$work/out.wav")" = 2 ]

mkdir -p "$work/pack/SOUN"
cp "$work/Voice.afc" "$work/pack/SOUN/Voice.afc"
"$archive_tool" create "$work/Sounds.dat" "$work/pack"
"$tool" decode "$work/Sounds.dat" SOUN voice.afc "$work/from-archive.wav"
cmp "$work/out.wav" "$work/from-archive.wav"

# Marker ids are positive and each marker's own.
for ids in "0 5" "-3 5" "x 5" "4 4"; do
    set -- $ids
    if "$tool" encode "$work/in.wav" "$work/bad.afc" --marker "$1" 10 "VOL:80" --marker "$2" 20 "Cue" 2>/dev/null; then
        echo "marker ids $ids were taken"; exit 1
    fi
done

# A cut compressed sound is no success: the tool says it is damaged and how much of it
# is whole, and writes nothing.
sox -n -r 22050 -b 16 -c 1 "$work/t.wav" synth 0.5 sine 440
"$tool" encode "$work/t.wav" "$work/t.afc"
head -c -2 "$work/t.afc" > "$work/cut.afc"
if "$tool" decode "$work/cut.afc" "$work/cut.wav" 2> "$work/cut.txt"; then
    echo "a cut sound decoded as a success"; exit 1
fi
grep -q "damaged: only its first 10240 frames are whole" "$work/cut.txt"
[ ! -e "$work/cut.wav" ]

head -c 100 /dev/urandom > "$work/noise.bin"
if "$tool" decode "$work/noise.bin" "$work/x.wav" 2>/dev/null; then exit 1; fi
echo ok
