#!/usr/bin/env bash
# Under Xvfb: the game opens its window titled "Zelbrin Math" at 640 x 480 (windowed
# through ZM_WINDOWED), shows the moving space backdrop behind the title and keeps
# running until SIGTERM.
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
# The space backdrop behind the title: a dark blue fill over most of the screen and
# bright stars on it. A busy machine may take a while to start the game and draw, so
# pictures are taken until one shows it or 20 seconds have passed.
check() {
    /usr/bin/python3 - "$work/shot.ppm" <<'PY'
import sys
from collections import Counter
data = open(sys.argv[1], "rb").read()
magic, size, top, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
if (width, height) != (640, 480) or len(pixels) != width * height * 3:
    sys.exit("picture of %dx%d" % (width, height))
colours = Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3))
fill, count = colours.most_common(1)[0]
if count < width * height // 2 or fill == b"\0\0\0" or sum(fill) > 100 or fill[2] <= fill[0]:
    sys.exit("no dark blue backdrop: %r over %d pixels" % (fill, count))
bright = sum(n for c, n in colours.items() if max(c) > 200)
if bright < 100:
    sys.exit("no stars: %d bright pixels" % bright)
PY
}
verdict="window not shown"
end=$((SECONDS + 20))
while [ $SECONDS -lt $end ]; do
    sleep 0.5
    kill -0 $pid 2>/dev/null || { echo "game ended early"; exit 1; }
    "$shot" "Zelbrin Math" 1 --size 640x480 --ppm "$work/shot.ppm" >/dev/null 2>&1 || continue
    verdict=$(check 2>&1) && { verdict=; break; }
done
[ -z "$verdict" ] || { echo "window not shown as expected: $verdict"; exit 1; }
kill -0 $pid || { echo "game ended early"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "game answered $rc after SIGTERM"; exit 1; }
echo ok
