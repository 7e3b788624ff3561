#!/usr/bin/env bash
# Under Xvfb: a new player's opening plays the opening movie of the quality the
# preferences choose. The installation holds only "Better.dat". With quality 3 the movie
# plays in the middle box over the opening's end frame (two pictures taken during it
# differ in the box and agree around it, and the shop follows it); with quality 1 there
# is no "Best.dat" to play and the shop comes at once.
set -u
game=$1
shot=$2
build=$3
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null && wait $pid; rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT

# An installation of this build's archives with one movie.
mkdir -p "$work/install/Data/Movies" "$work/system"
for archive in MainCD Main LangCD Lang; do
    ln -s "$build/Data/$archive.dat" "$work/install/Data/$archive.dat"
done
ln -s "$build/Data/Movies/Better.dat" "$work/install/Data/Movies/Better.dat"
printf '[Software\\Quorvane\\Zelbrin Math\\1.0]\n"SourcePath"="%s/install/"\n' "$work" > "$work/system/machine.settings"
export ZM_SYSTEM_SETTINGS_DIR=$work/system

# Starts the game for a first player with the movie quality, types the name, and takes
# pictures 4 s and 6 s after (the movie starts about a second after the name) and 15 s
# after (the movie is over).
run() {
    local quality=$1 dir=$work/q$1
    mkdir -p "$dir/data/zelbrin-math/Players" "$dir/config" "$dir/cwd"
    # "Options.sdb" with the one record of the movie quality (id 104, one byte); the
    # others take their defaults.
    printf '\x00\x00\x00\x68\x00\x00\x00\x01'"\\x0$quality" > "$dir/data/zelbrin-math/Players/Options.sdb"
    (cd "$dir/cwd" && XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config ZM_WINDOWED=1 exec "$game") &
    pid=$!
    "$shot" "Zelbrin Math" 20 --size 640x480 > /dev/null || { echo "window not shown"; return 1; }
    # The maker's logo, then the new player's dialog of a first start.
    sleep 8
    xdotool type --delay 80 Ann
    sleep 0.5
    xdotool key Return
    local t0=$SECONDS
    sleep 4
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$dir/during1.ppm" > /dev/null
    sleep 2
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$dir/during2.ppm" > /dev/null
    sleep $((15 - (SECONDS - t0)))
    "$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$dir/after.ppm" > /dev/null
    kill -TERM $pid
    wait $pid
    pid=
}

run 3 || exit 1
run 1 || exit 1
/usr/bin/python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]
def load(path):
    data = open(path, "rb").read()
    magic, size, top, pixels = data.split(b"\n", 3)
    w, h = map(int, size.split())
    assert (w, h) == (640, 480), (w, h)
    return pixels
def box_differs(a, b):
    return sum(1 for y in range(120, 360, 4) for x in range(160, 480, 4)
               if a[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3] != b[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3])
def around_differs(a, b):
    n = 0
    for y in range(0, 480, 4):
        for x in range(0, 640, 4):
            if 160 <= x < 480 and 120 <= y < 360:
                continue
            i = (y * 640 + x) * 3
            n += a[i:i + 3] != b[i:i + 3]
    return n
def brightness(p, x0, y0, x1, y1):
    values = [sum(p[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]) for y in range(y0, y1, 4) for x in range(x0, x1, 4)]
    return sum(values) / len(values)
one, two, after = (load("%s/q3/%s.ppm" % (work, n)) for n in ("during1", "during2", "after"))
if box_differs(one, two) < 500:
    sys.exit("quality 3: the box did not change during the movie")
if around_differs(one, two) > 50:
    sys.exit("quality 3: the end frame around the box changed during the movie")
if brightness(one, 0, 0, 640, 100) > 200:
    sys.exit("quality 3: no dark end frame around the movie")
if brightness(after, 0, 0, 640, 100) < 300:
    sys.exit("quality 3: no shop after the movie")
missing = load("%s/q1/during1.ppm" % work)
if brightness(missing, 0, 0, 640, 100) < 300:
    sys.exit("quality 1: the shop did not come at once without its movie")
PY
echo ok
