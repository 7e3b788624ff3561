#!/usr/bin/env bash
# Under Xvfb: "reglaunch DWEN /language=FR" in a folder holding the registration program
# (a stand-in) copies it into the data folder and starts it there in French; its window
# is found by its title and its picture written to the given file.
set -u
reglaunch=$1
standin=$2
shot=$3
picture=$4
work=$(mktemp -d)
export XDG_DATA_HOME=$work/share
data=$XDG_DATA_HOME/kestrane
# The started copy is ended before the X server goes with this script.
trap '[ -f "$data/standin.pid" ] && kill "$(cat "$data/standin.pid")" 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/cd"
cp "$standin" "$work/cd/DWEN"
cd "$work/cd"
"$reglaunch" DWEN /language=FR || { echo "reglaunch answered $?"; exit 1; }
cmp -s "$standin" "$data/DWEN" || { echo "DWEN was not copied into $data"; exit 1; }
mkdir -p "$(dirname "$picture")"
"$shot" "Registration stand-in (FR)" 10 --ppm "$picture" || { echo "the French window did not show"; exit 1; }
[ -f "$data/standin.pid" ] || { echo "the copy did not run in the data folder"; exit 1; }
echo "ok, picture in $picture"
