#!/usr/bin/env bash
# Under Xvfb, as a new player meets the game: started as run.sh starts it (the build's
# installation, default settings, the shipped pack), the sound through SDL's disk driver
# so that every line takes its real time. The player is named, the opening plays to the
# hub, and each activity of the hub is visited for the first time and left by its Back
# button. In every scene the cursor must come back within the scene's bound, and no line
# or animation may end by its watch (the trace "sent no end"): an end that came by
# itself came within the line's length. The first frame with the cursor of each scene is
# kept as a PNG file in the folder given (their names are printed).
set -u
game=$1
shot=$2
shots=$3
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT
mkdir -p "$shots" "$work/data" "$work/config" "$work/cwd"
rm -f "$shots"/*.png

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
(cd "$work/cwd" && XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config ZM_WINDOWED=1 exec "$game" \
    2> "$work/stderr.txt") &
pid=$!
"$shot" "Zelbrin Math" 20 --size 640x480 > /dev/null || { echo "window not shown"; exit 1; }
window=$(xdotool search --onlyvisible --name "Zelbrin Math" | head -1)

point() { xdotool mousemove --window "$window" "$1" "$2"; }
click() {
    point "$1" "$2"
    sleep 0.3
    xdotool click 1
}

# Whether the game's cursor (a white arrow) is drawn at the pointer: the pointer is put
# at (560, 200) and the picture there must hold far more white than 60 pixels below.
cursor_shown() {
    point 555 195
    sleep 0.1
    point 560 200
    sleep 0.2
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/probe.ppm" > /dev/null || return 1
    /usr/bin/python3 - "$work/probe.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
def white(left, top):
    return sum(min(pixels[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]) > 230
               for y in range(top, top + 20) for x in range(left, left + 12))
sys.exit(0 if white(560, 200) - white(560, 260) >= 25 else 1)
PY
}

# keep <name>: the probe picture as <shots>/<name>.png.
keep() {
    /usr/bin/python3 - "$work/probe.ppm" "$shots/$1.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
raw = b"".join(b"\0" + pixels[y * 1920:(y + 1) * 1920] for y in range(480))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 480, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
    echo "picture: $shots/$1.png"
}

# await <name> <seconds>: the cursor comes back within the bound; its first frame is kept.
await() {
    local end=$((SECONDS + $2))
    while [ $SECONDS -lt $end ]; do
        if cursor_shown; then
            keep "$1"
            echo "$1: the cursor came back"
            return 0
        fi
        sleep 0.3
    done
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/probe.ppm" > /dev/null && keep "$1-held"
    echo "$1: no cursor within $2 s"
    failed=1
    return 1
}

failed=0
# The maker's logo, then the new player's dialog of a first start.
await new_player 15
xdotool type --delay 80 Ann
sleep 0.3
xdotool key Return
# The opening's lines run about a minute.
await hub 90 || exit 1

# Each activity of the hub, reached by its icon: its tutorial question is answered (No at
# x 443, Yes at x 200), the scene must take input after its greeting (or after the
# tutorial), and it is left by the Back button.
answer=${ZM_WALK_ANSWER:-no}
[ "$answer" = yes ] && answer_x=200 || answer_x=443
for visit in "dice 108 118" "place_value 318 98" "quadrello 108 298" "race 318 280"; do
    set -- $visit
    click "$2" "$3"
    await "$1_question" 30 || continue
    click $answer_x 341
    await "$1_$answer" 90 || continue
    click 605 455
    await "hub_after_$1" 30
done

if grep "sent no end" "$work/stderr.txt"; then
    echo "a line or an animation sent no end"
    failed=1
fi
kill -0 $pid || { echo "game ended early"; exit 1; }
[ $failed = 0 ] || exit 1
echo ok
