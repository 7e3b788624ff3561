#!/usr/bin/env bash
# Every tool's output under the one replace rule, and every tool's bad input: a device
# node or FIFO at an output path is refused and stays what it was, a symbolic link is
# replaced and never written through, a full disk leaves the old output whole and says
# so, a temporary name fits whatever the output's name, stale temporary files of killed
# runs go, a FIFO given as input is refused at once, and bad input ends every tool with
# one line and exit status 1, never an abort.
set -euo pipefail
zmarchive=$1
zmrecords=$2
zmimage=$3
zmsound=$4
zmfontgen=$5
zmregcontent=$6
zmsettings=$7
zmmovie=$8
fixtures=$(dirname "$0")/fixtures
face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A tool that hangs fails the test instead of holding it.
run() { timeout 20 "$@"; }
# Fails with one line of error and status 1 (an abort is 134, a hang 124).
fails() {
    local rc=0
    run "$@" 2> "$work/err.txt" || rc=$?
    [ "$rc" = 1 ] || { echo "status $rc: $*"; cat "$work/err.txt"; exit 1; }
    [ "$(wc -l < "$work/err.txt")" = 1 ] || { echo "not one line: $*"; cat "$work/err.txt"; exit 1; }
}
no_temps() { [ -z "$(find "$work" -name '*.tmp.*')" ] || { echo "temporary files left:"; find "$work" -name '*.tmp.*'; exit 1; }; }

# Inputs: an archive, a record's data, a WAV (mono, 8 bits, 8000 Hz, 4000 samples), a
# colour table, a font.
mkdir -p "$work/src/TEXT"
mkdir -p "$work/src/BMPC"
printf 'hello' > "$work/src/TEXT/greeting.txt"
"$zmimage" picture "$fixtures/sprite.png" "$work/src/BMPC/sprite.bmc"
"$zmarchive" create "$work/in.dat" "$work/src"
printf 'record data' > "$work/data.bin"
{ printf 'RIFF\xc4\x0f\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\xa0\x0f\x00\x00'
  head -c 4000 /dev/urandom; } > "$work/in.wav"
"$zmsound" encode "$work/in.wav" "$work/in.afc"
"$zmimage" palette "$fixtures/colours.txt" "$work/in.act"
"$zmfontgen" build "$face" 12 "$work/in.fnt"

# Each writer as "<command with OUT for the output>".
writers=(
    "$zmarchive create OUT $work/src"
    "$zmarchive extract $work/in.dat TEXT greeting.txt OUT"
    "$zmrecords set OUT USER $work/data.bin"
    "$zmimage picture $fixtures/sprite.png OUT"
    "$zmimage palette $fixtures/colours.txt OUT"
    "$zmimage decode $work/in.dat BMPC sprite.bmc OUT"
    "$zmsound encode $work/in.wav OUT"
    "$zmsound decode $work/in.afc OUT"
    "$zmfontgen build $face 12 OUT"
    "$zmfontgen sample $work/in.fnt 40 20 Hi OUT"
)
# The words of writer $1 with $2 for its output (the paths here hold no blanks).
writer() { local command=${writers[$1]}; echo "${command//OUT/$2}"; }

for i in "${!writers[@]}"; do
    echo "${writers[$i]}" | cut -c1-80
    out=$work/out$i
    mkdir -p "$out"
    # A device node made here (the same device as /dev/null) and a FIFO are refused
    # and stay what they were; /dev/null used to become a plain file.
    mknod "$out/node" c 1 3
    mkfifo "$out/fifo"
    fails $(writer "$i" "$out/node")
    [ -c "$out/node" ] || { echo "the node was replaced"; exit 1; }
    fails $(writer "$i" "$out/fifo")
    [ -p "$out/fifo" ] || { echo "the FIFO was replaced"; exit 1; }
    # A symbolic link is replaced itself; what it points to (an empty file, which the
    # record tool reads as a file of no records) stays as it was.
    : > "$out/victim"
    ln -s "$out/victim" "$out/link"
    run $(writer "$i" "$out/link")
    [ ! -s "$out/victim" ] && [ ! -L "$out/link" ] && [ -s "$out/link" ] ||
        { echo "written through the link"; exit 1; }
    # A full disk (no room for one byte) leaves the old output and says what happened;
    # some tools used to succeed with an empty file, others to cut the old one first.
    run $(writer "$i" "$out/old")
    cp "$out/old" "$out/kept"
    # (Its error goes through a pipe, which the limit does not hold back.)
    set +e
    ( trap '' XFSZ; ulimit -f 0; exec timeout 20 $(writer "$i" "$out/old") ) 2>&1 >/dev/null | cat > "$work/err.txt"
    status=${PIPESTATUS[0]}
    set -e
    [ "$status" = 1 ] && [ "$(wc -l < "$work/err.txt")" = 1 ] || { echo "status $status:"; cat "$work/err.txt"; exit 1; }
    grep -Eq 'File too large|disk full' "$work/err.txt" || { echo "no reason given:"; cat "$work/err.txt"; exit 1; }
    cmp -s "$out/old" "$out/kept" || { echo "the old output was lost"; exit 1; }
    no_temps
done

# A temporary name fits whatever the output's name: an entry of 255 characters unpacks
# (it used to fail with "File name too long").
long=$(printf 'n%.0s' $(seq 255))
mkdir -p "$work/longsrc/TEXT"
printf 'long' > "$work/longsrc/TEXT/$long"
"$zmarchive" create "$work/long.dat" "$work/longsrc"
"$zmarchive" unpack "$work/long.dat" "$work/unpacked"
[ "$(cat "$work/unpacked/TEXT/$long")" = long ]
"$zmarchive" extract "$work/long.dat" TEXT "$long" "$work/unpacked/$long"
no_temps

# Stale temporary files of a killed create go on the next run: only those of the
# output's own pattern, and only once they are a minute old.
printf 'x' > "$work/stale.dat.tmp.abc123"
printf 'x' > "$work/stale.dat.tmp.def456"
printf 'x' > "$work/stale.dat.tmp.notours"
printf 'x' > "$work/other.dat.tmp.abc123"
touch -d '2 minutes ago' "$work/stale.dat.tmp.abc123" "$work/stale.dat.tmp.notours" "$work/other.dat.tmp.abc123"
"$zmarchive" create "$work/stale.dat" "$work/src"
[ ! -e "$work/stale.dat.tmp.abc123" ] && [ -e "$work/stale.dat.tmp.def456" ] &&
    [ -e "$work/stale.dat.tmp.notours" ] && [ -e "$work/other.dat.tmp.abc123" ] ||
    { echo "stale temporary files:"; ls "$work"; exit 1; }
rm -f "$work"/*.tmp.*

# A FIFO given where a file is read whole is refused at once (it used to wait forever).
mkfifo "$work/input"
fails "$zmarchive" list "$work/input"
fails "$zmrecords" list "$work/input"
fails "$zmrecords" set "$work/x.sdb" USER "$work/input"
fails "$zmimage" picture "$work/input" "$work/x.bmc"
fails "$zmimage" palette "$work/input" "$work/x.act"
fails "$zmimage" decode "$work/input" TEXT greeting.txt "$work/x.png"
fails "$zmsound" decode "$work/input" "$work/x.wav"
fails "$zmfontgen" build "$work/input" 12 "$work/x.fnt"
fails "$zmfontgen" sample "$work/input" 40 20 Hi "$work/x.pgm"
fails "$zmmovie" info "$work/input"
# A settings file that is a FIFO held get and set until they were killed.
mkdir -p "$work/config/zelbrin-math"
mkfifo "$work/config/zelbrin-math/user.settings"
export XDG_CONFIG_HOME=$work/config
fails "$zmsettings" get user Key Name
fails "$zmsettings" set user Key Name value
[ -p "$work/config/zelbrin-math/user.settings" ] || { echo "the FIFO was replaced"; exit 1; }
rm "$work/config/zelbrin-math/user.settings"
# A value that is not UTF-8 used to be stored changed ("caf" and U+FFFD).
fails "$zmsettings" set user Key Name "$(printf 'caf\351')"
grep -q 'not UTF-8' "$work/err.txt"
[ ! -e "$work/config/zelbrin-math/user.settings" ] || { echo "a changed value was stored"; exit 1; }
unset XDG_CONFIG_HOME

# An input past what the engine stores in 32 bits is "too large (N bytes)" in every
# tool (three said "error -9999 (failure)"). The file is sparse: it takes no room.
truncate -s 5G "$work/big.bin"
for command in "$zmarchive list" "$zmrecords list" "$zmimage decode" "$zmsound decode"; do
    case $command in
    *decode) fails $command "$work/big.bin" TEXT greeting.txt "$work/x.out" ;;
    *) fails $command "$work/big.bin" ;;
    esac
    grep -q 'too large (5368709120 bytes)' "$work/err.txt" || { echo "$command:"; cat "$work/err.txt"; exit 1; }
done
rm "$work/big.bin"

# Messages say what happened: an existing archive whose name is not UTF-8 is not
# "file not found".
bad=$work/$(printf 'caf\351').dat
cp "$work/in.dat" "$bad"
fails "$zmarchive" list "$bad"
grep -q 'not UTF-8' "$work/err.txt"
fails "$zmimage" decode "$bad" TEXT greeting.txt "$work/x.png"
grep -q 'not UTF-8' "$work/err.txt"

# Bad input: a picture claiming 1,000,000 x 1,000,000 pixels or 30,000 x 30,000 from
# 69 bytes (it used to abort or take gigabytes), a pixel past the palette (an abort),
# a missing source folder, a damaged animation (only "no frame 0"), a sound that
# cannot be read ("cannot write").
fails "$zmimage" picture "$fixtures/huge.png" "$work/x.bmc"
fails "$zmimage" picture "$fixtures/wide.png" "$work/x.bmc" --palette "$work/in.act"
grep -q 'damaged' "$work/err.txt"
fails "$zmimage" picture "$fixtures/pastpalette.png" "$work/x.bmc"
grep -q 'past the palette' "$work/err.txt"
# A text chunk claiming 841 MB in a file of 171 bytes took seconds to be refused.
fails "$zmimage" picture "$fixtures/longchunk.png" "$work/x.bmc"
grep -q 'runs past the end' "$work/err.txt"
fails "$zmimage" picture "$(dirname "$0")/../../fuzz/corpus/png_import/cutchunk.png" "$work/x.bmc"
grep -q 'runs past the end' "$work/err.txt"
fails "$zmimage" animation "$work/x.amc" "$fixtures/pastpalette.png"
fails "$zmregcontent" /nonexistent "$work/reg"
mkdir -p "$work/anim/ANMC"
printf 'not an animation at all, not at all' > "$work/anim/ANMC/Bad.amc"
"$zmarchive" create "$work/anim.dat" "$work/anim"
fails "$zmimage" decode "$work/anim.dat" ANMC Bad.amc "$work/x.png"
grep -q 'Bad.amc' "$work/err.txt" && ! grep -q 'no frame' "$work/err.txt"
fails "$zmimage" decode "$work/anim.dat" ANMC Missing.amc "$work/x.png"
! grep -q 'no frame' "$work/err.txt"
printf 'RIFF\x24\x00\x00\x00WAVEjunk' > "$work/bad.wav"
fails "$zmsound" decode "$work/bad.wav" "$work/x.wav"
! grep -q 'cannot write' "$work/err.txt"

# A size whose advances do not fit the font's bytes is refused (96 px used to be
# stored with its advances cut to 127).
fails "$zmfontgen" build "$face" 96 "$work/x.fnt"
grep -q 'smaller size' "$work/err.txt"
[ ! -e "$work/x.fnt" ]
echo "tool safety passed"
