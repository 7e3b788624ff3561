#!/usr/bin/env bash
# Under Xvfb: the game opens its window titled "Zelbrin Math" at 640 x 480 (windowed
# through ZM_WINDOWED), shows the back surface cleared to colour 0 of the grey ramp
# (black) and keeps running until SIGTERM. The game draws its own cursor where it
# last saw the pointer, so the picture is black but for one cursor-sized box.
set -u
game=$1
shot=$2
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
# The game is ended and waited for before the X server goes with this script.
trap 'kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT

cd "$work"
ZM_WINDOWED=1 "$game" &
pid=$!
# An all-black picture passes at once; else, once the window has had time to draw, the
# last picture may differ from black only within the cursor's box.
if ! "$shot" "Zelbrin Math" 5 --size 640x480 --solid 000000 >/dev/null 2>&1; then
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/shot.ppm" || { echo "window not shown"; exit 1; }
    /usr/bin/python3 - "$work/shot.ppm" <<'PY' || { echo "window not shown as expected"; exit 1; }
import sys
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
if (width, height) != (640, 480) or len(pixels) != width * height * 3:
    sys.exit("picture of %dx%d" % (width, height))
lit = [(i // 3 % width, i // 3 // width) for i in range(0, len(pixels), 3) if pixels[i:i + 3] != b"\0\0\0"]
if lit and (max(x for x, _ in lit) - min(x for x, _ in lit) >= 32 or max(y for _, y in lit) - min(y for _, y in lit) >= 32):
    sys.exit("more than the cursor is drawn: %d pixels" % len(lit))
PY
fi
kill -0 $pid || { echo "game ended early"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "game answered $rc after SIGTERM"; exit 1; }
echo ok
