#!/usr/bin/env bash
# Under Xvfb, whose 1024 x 768 desktop has no window manager: the game at its defaults
# (full screen) covers the whole screen with its picture scaled to it, the title's
# Quit button grey at the bottom centre, and ends on SIGTERM with status 0.
set -u
game=$1
shot=$2
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT

cd "$work"
unset ZM_WINDOWED
"$game" &
pid=$!
check() {
    /usr/bin/python3 - "$work/shot.ppm" <<'PY'
import sys
from collections import Counter
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
if (width, height) != (1024, 768) or len(pixels) != width * height * 3:
    sys.exit("picture of %dx%d" % (width, height))
def pixel(x, y):
    i = (y * width + x) * 3
    return pixels[i], pixels[i + 1], pixels[i + 2]
colours = Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3))
fill, count = colours.most_common(1)[0]
if count < width * height // 3 or sum(fill) > 100 or fill[2] <= fill[0]:
    sys.exit("no dark blue backdrop: %r over %d pixels" % (fill, count))
# The Quit button at (320, 422) of the 640 x 480 picture is 1.6 times that far here.
band = [pixel(x, y) for x in range(452, 572, 4) for y in range(660, 690, 3)]
grey = sum(1 for r, g, b in band if 50 <= min(r, g, b) and max(r, g, b) - min(r, g, b) < 40)
if grey < len(band) * 2 // 3:
    sys.exit("no grey Quit button at the bottom centre: %d of %d pixels" % (grey, len(band)))
PY
}
verdict="window not shown"
end=$((SECONDS + 20))
while [ $SECONDS -lt $end ]; do
    sleep 0.5
    kill -0 $pid 2>/dev/null || { echo "game ended early"; exit 1; }
    "$shot" "Zelbrin Math" 1 --size 1024x768 --ppm "$work/shot.ppm" >/dev/null 2>&1 || { verdict="window not 1024x768"; continue; }
    verdict=$(check 2>&1) && { verdict=; break; }
done
[ -z "$verdict" ] || { echo "full screen not shown as expected: $verdict"; exit 1; }
geometry=$(xdotool search --name '^Zelbrin Math$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
[ "$geometry" = "X=0 Y=0 WIDTH=1024 HEIGHT=768 " ] || { echo "window at $geometry, not over the whole screen"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "game answered $rc after SIGTERM"; exit 1; }
echo ok
