# The helpers of the scripted walks through the game under Xvfb, sourced by them with
# game, shot and shots set: the game's program, xwindow_shot and the folder for the
# pictures. walk_prepare makes the game's private folders (the writable data folder is
# $work/data); walk_launch starts the game as run.sh starts it (the build's installation,
# default settings, the shipped pack) with the sound through SDL's disk driver, so that
# every line takes its real time; walk_finish fails the walk when a line or an animation
# ended by its watch (the trace "sent no end") or the game ended early.

walk_prepare() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    work=$(mktemp -d)
    pid=
    failed=0
    trap '[ -n "$pid" ] && kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT
    mkdir -p "$shots" "$work/data" "$work/config" "$work/cwd"
    rm -f "$shots"/*.png
}

walk_launch() {
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
    (cd "$work/cwd" && XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config ZM_WINDOWED=1 exec "$game" \
        2> "$work/stderr.txt") &
    pid=$!
    "$shot" "Zelbrin Math" 20 --size 640x480 > /dev/null || { echo "window not shown"; cat "$work/stderr.txt"; exit 1; }
    window=$(xdotool search --onlyvisible --name "Zelbrin Math" | head -1)
}

point() { xdotool mousemove --window "$window" "$1" "$2"; }
click() {
    point "$1" "$2"
    sleep 0.3
    xdotool click 1
}

# Whether the game's cursor (a white arrow) is drawn at the pointer: the pointer is put
# at (560, 200) and the picture there must hold far more white than at the reference
# spot, 60 pixels below unless the walk chose another (reference="x y") where its
# scenes have no white.
reference="560 260"
cursor_shown() {
    point 555 195
    sleep 0.1
    point 560 200
    sleep 0.2
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/probe.ppm" > /dev/null || return 1
    /usr/bin/python3 - "$work/probe.ppm" $reference <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
def white(left, top):
    return sum(min(pixels[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]) > 230
               for y in range(top, top + 20) for x in range(left, left + 12))
sys.exit(0 if white(560, 200) - white(int(sys.argv[2]), int(sys.argv[3])) >= 25 else 1)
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

# before: the window's picture now, kept for scene_changed.
before() {
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/before.ppm" > /dev/null
}

# scene_changed <name>: the last probe picture differs from the one before by far more
# than a talking character or moving stars (a mean difference above 8 of 255), so the
# click was taken; otherwise the walk fails.
scene_changed() {
    /usr/bin/python3 - "$work/before.ppm" "$work/probe.ppm" <<'PY' && return 0
import sys
a, b = (open(name, "rb").read().split(b"\n", 3)[3] for name in sys.argv[1:3])
mean = sum(abs(x - y) for x, y in zip(a[::7], b[::7])) / len(a[::7])
sys.exit(0 if mean > 8 else 1)
PY
    echo "$1: the scene did not change, the click was not taken"
    failed=1
    return 1
}

walk_finish() {
    if grep "sent no end" "$work/stderr.txt"; then
        echo "a line or an animation sent no end"
        failed=1
    fi
    kill -0 $pid || { echo "game ended early"; exit 1; }
    [ $failed = 0 ] || exit 1
    echo ok
}
