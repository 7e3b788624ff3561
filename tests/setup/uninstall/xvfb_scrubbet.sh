#!/usr/bin/env bash
# Under Xvfb: the uninstaller tool asks its question in a window of its own; Y answers
# Yes through the keyboard, and the player files go from the game's data folder while
# the other files stay.
set -u
scrubbet=$1
shot=$2
picture=$3
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT

export XDG_DATA_HOME=$work/data
players=$XDG_DATA_HOME/zelbrin-math/Players
mkdir -p "$players" "$work/game"
echo player >"$players/Alice.dat"
echo prefs >"$players/Options.sdb"
echo keep >"$players/notes.txt"
"$scrubbet" "-c$work/game/uninstall.log" </dev/null &
pid=$!
mkdir -p "$(dirname "$picture")"
"$shot" "UnInstall Player Files?" 10 --ppm "$picture" || { echo "the question did not show"; exit 1; }
window=$(xdotool search --name "UnInstall Player Files\?" | head -n 1)
[ -n "$window" ] || { echo "no window to answer"; exit 1; }
xdotool key --window "$window" y
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "scrubbet answered $rc"; exit 1; }
[ ! -e "$players/Alice.dat" ] && [ ! -e "$players/Options.sdb" ] || { echo "player files left"; exit 1; }
[ -f "$players/notes.txt" ] || { echo "notes.txt removed"; exit 1; }
echo "ok, picture in $picture"
