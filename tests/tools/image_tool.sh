#!/usr/bin/env bash
# Pictures and animations made from PNG files, packed into an archive, loaded back
# through the engine's converters and drawn into PNG files again show the same pixels.
set -euo pipefail
image=$1
archive=$2
fixtures=$(dirname "$0")/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/BMPC" "$work/src/BMPX" "$work/src/ANMC" "$work/src/PALX"

"$image" palette "$fixtures/sprite.png" "$work/src/PALX/sprite.act"
[ "$(stat -c %s "$work/src/PALX/sprite.act")" = 768 ]
"$image" palette "$fixtures/colours.txt" "$work/src/PALX/colours.act"

"$image" picture "$fixtures/sprite.png" "$work/src/BMPC/sprite.bmc"
"$image" picture "$fixtures/sprite.png" "$work/src/BMPX/sprite.bmc" --raw
"$image" picture "$fixtures/opaque.png" "$work/src/BMPC/opaque.bmc"
"$image" picture "$fixtures/truecolor.png" "$work/src/BMPC/truecolor.bmc" --palette "$work/src/PALX/colours.act"
"$image" animation "$work/src/ANMC/walk.amc" --origin 5,6 \
    "$fixtures/frame0.png" "$fixtures/frame1.png" "$fixtures/frame2.png" "$fixtures/frame3.png"
"$archive" create "$work/images.dat" "$work/src"

check() {  # <type> <name> <expected png> [decode options]
    local type=$1 name=$2 expected=$3
    shift 3
    "$image" decode "$work/images.dat" "$type" "$name" "$work/out.png" "$@"
    "$image" compare "$expected" "$work/out.png" || { echo "$type $name $* differs"; exit 1; }
}
check BMPC sprite.bmc "$fixtures/sprite.png"
check BMPX sprite.bmc "$fixtures/sprite.png" --palette sprite.act
check BMPC opaque.bmc "$fixtures/opaque.png" --palette sprite.act
check BMPC truecolor.bmc "$fixtures/truecolor.png"
for n in 0 1 2 3; do
    check ANMC walk.amc "$fixtures/frame$n.png" --frame $n
done

# The pictures find their colour table by its checksum; a different picture differs.
"$image" decode "$work/images.dat" BMPC sprite.bmc "$work/out.png"
if "$image" compare "$fixtures/opaque.png" "$work/out.png" 2>/dev/null; then exit 1; fi
# A missing entry and a damaged PNG are errors.
if "$image" decode "$work/images.dat" BMPC none.bmc "$work/out.png" 2>/dev/null; then exit 1; fi
printf 'not a png' > "$work/bad.png"
if "$image" picture "$work/bad.png" "$work/bad.bmc" 2>/dev/null; then exit 1; fi
echo ok
