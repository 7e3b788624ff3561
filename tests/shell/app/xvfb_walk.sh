#!/usr/bin/env bash
# Under Xvfb, as a child would: the game starts without players, so the new player's
# field asks for a name; "Sam" typed there shows in it. Cancelled, the title menu shows
# the game's own cursor where the pointer is. The credits that follow show nothing of the
# title's buttons. The pictures are kept as PNG files in the folder given (their names
# are printed). The walk goes without page flipping ("NoFlip.txt"); ZM_WALK_FLIPPING=1
# walks with it, as ctest's xvfb.game.walk.flipping does.
set -u
game=$1
shot=$2
shots=$3
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT
mkdir -p "$shots"
rm -f "$shots"/*.png

cd "$work"
[ "${ZM_WALK_FLIPPING:-0}" = 1 ] || touch NoFlip.txt
# A players folder of its own: the game finds no player and asks for a new one.
export XDG_DATA_HOME=$work/data
ZM_WINDOWED=1 "$game" &
pid=$!
# A busy machine may take a while to start the game: its window is looked for until it
# shows or 20 seconds have passed, and the dialog is given a moment to draw.
window=
end=$((SECONDS + 20))
while [ -z "$window" ] && [ $SECONDS -lt $end ]; do
    sleep 0.5
    window=$(xdotool search --onlyvisible --name "Zelbrin Math" 2>/dev/null | head -1)
done
[ -n "$window" ] || { echo "window not shown"; exit 1; }
sleep 2

take() {
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/$1.ppm" || { echo "no picture $1"; exit 1; }
}
point() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.5
}
click() {
    point "$1" "$2"
    xdotool click 1
}

point 560 440
take name_empty
xdotool type --delay 150 Sam
sleep 1
take name_typed
click 200 342  # the dialog's cancel button
sleep 1.5
point 300 250
take title_pointer_a
point 380 250
take title_pointer_b
click 70 246  # credits
sleep 3
take credits

/usr/bin/python3 - "$work" "$shots" <<'PY' || exit 1
import struct, sys, zlib

work, shots = sys.argv[1], sys.argv[2]

def load(name):
    data = open("%s/%s.ppm" % (work, name), "rb").read()
    magic, size, top, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    if (width, height) != (640, 480):
        sys.exit("%s: picture of %dx%d" % (name, width, height))
    raw = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = "%s/%s.png" % (shots, name)
    with open(png, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    print("picture:", png)
    return lambda x, y: pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]

# The field's ink is white on its dark blue face; a hole left by a redraw is black.
def ink(pixel):
    return max(pixel) - min(pixel) < 40 and min(pixel) > 150

# Columns where ink appeared: letters span many, a caret line one.
def inked_columns(before, after, left, top, right, bottom):
    return sum(any(ink(after(x, y)) and not ink(before(x, y)) for y in range(top, bottom))
               for x in range(left, right))

def white(picture, left, top, right, bottom):
    return sum(min(picture(x, y)) > 230 for y in range(top, bottom) for x in range(left, right))

empty, typed = load("name_empty"), load("name_typed")
a, b = load("title_pointer_a"), load("title_pointer_b")
credits = load("credits")
failures = []
# The letters appear in the field, after its face (x 180 to 350).
if inked_columns(empty, typed, 180, 200, 350, 235) < 15:
    failures.append("the typed name does not show in the field")
# The cursor is a white arrow whose point is at the pointer; the list it moves over
# stays still.
if white(a, 300, 250, 316, 274) < 30 or white(b, 380, 250, 396, 274) < 30:
    failures.append("no cursor where the pointer is")
if white(b, 300, 250, 316, 274) >= 30:
    failures.append("the cursor stays where the pointer left")
# The title's Load, Delete and Options buttons (x 490 to 620) are gone: the backdrop is
# dark there but for a few stars.
bright = sum(sum(credits(x, y)) > 300 for y in range(170, 330) for x in range(490, 620))
if bright > 0.1 * 130 * 160:
    failures.append("the credits show the title's buttons (%d bright pixels)" % bright)
if failures:
    sys.exit("; ".join(failures))
PY
kill -0 $pid || { echo "game ended early"; exit 1; }
kill -TERM $pid
wait $pid
echo ok
