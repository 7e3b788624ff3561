#!/usr/bin/env bash
# Under Xvfb: the game opens its window titled "Zelbrin Math" and shows the moving space
# backdrop behind the title, keeps running until SIGTERM and then ends with status 0.
# Windowed (through ZM_WINDOWED) the window is 640 x 480. With "fullscreen" the game
# runs at its defaults on the 1024 x 768 desktop, which has no window manager: it covers
# the whole screen with its picture scaled to it, the title's Quit button grey at the
# bottom centre.
set -u
game=$1
shot=$2
mode=${3:-windowed}
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
# The game is ended and waited for before the X server goes with this script.
trap 'kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT

cd "$work"
if [ "$mode" = fullscreen ]; then
    size=1024x768
    unset ZM_WINDOWED
    "$game" &
else
    size=640x480
    ZM_WINDOWED=1 "$game" &
fi
pid=$!
# The space backdrop behind the title: a dark blue fill over much of the screen and
# bright stars on it. A busy machine may take a while to start the game and draw, so
# pictures are taken until one shows it or 20 seconds have passed.
check() {
    /usr/bin/python3 - "$work/shot.ppm" "$size" <<'PY'
import sys
from collections import Counter
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
if "%dx%d" % (width, height) != sys.argv[2] or len(pixels) != width * height * 3:
    sys.exit("picture of %dx%d" % (width, height))
colours = Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3))
fill, count = colours.most_common(1)[0]
# Scaled up, the fill shares the screen with the in-between colours of the scaling.
if count < width * height // (2 if width == 640 else 3) or fill == b"\0\0\0" or sum(fill) > 100 or fill[2] <= fill[0]:
    sys.exit("no dark blue backdrop: %r over %d pixels" % (fill, count))
bright = sum(n for c, n in colours.items() if max(c) > 200)
if bright < 100:
    sys.exit("no stars: %d bright pixels" % bright)
if width == 1024:
    # The Quit button at (320, 422) of the 640 x 480 picture is 1.6 times that far here.
    def pixel(x, y):
        i = (y * width + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]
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
    "$shot" "Zelbrin Math" 1 --size "$size" --ppm "$work/shot.ppm" >/dev/null 2>&1 || { verdict="window not $size"; continue; }
    verdict=$(check 2>&1) && { verdict=; break; }
done
[ -z "$verdict" ] || { echo "window not shown as expected: $verdict"; exit 1; }
if [ "$mode" = fullscreen ]; then
    geometry=$(xdotool search --name '^Zelbrin Math$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    [ "$geometry" = "X=0 Y=0 WIDTH=1024 HEIGHT=768 " ] || { echo "window at $geometry, not over the whole screen"; exit 1; }
fi
kill -0 $pid || { echo "game ended early"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "game answered $rc after SIGTERM"; exit 1; }
echo ok
