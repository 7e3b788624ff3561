#!/usr/bin/env bash
# Under Xvfb: the game opens its window titled "Zelbrin Math" at 640 x 480 (windowed
# through ZM_WINDOWED), shows the back surface cleared to colour 0 of the grey ramp
# (black) and keeps running until SIGTERM.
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
"$shot" "Zelbrin Math" 10 --size 640x480 --solid 000000 --ppm "$work/shot.ppm" || { echo "window not shown as expected"; exit 1; }
kill -0 $pid || { echo "game ended early"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "game answered $rc after SIGTERM"; exit 1; }
echo ok
