#!/usr/bin/env bash
# The game as a process after a failed start-up: without an installation source, and
# without a display, it says why and ends with a non-zero status (it used to end with
# 0, and to run unseen on SDL's dummy driver when no display was named).
set -u
game=$1
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
work=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT
mkdir -p "$work/system" "$work/config" "$work/data"

# No installation source recorded.
ZM_SYSTEM_SETTINGS_DIR=$work/system XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    timeout 20 "$game" 2> "$work/err.txt"
rc=$?
[ $rc -eq 1 ] || { echo "no source: the game answered $rc"; cat "$work/err.txt"; exit 1; }
grep -q '^error: ' "$work/err.txt" || { echo "no source: no message"; exit 1; }

# No display named, no driver asked for.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" 2> "$work/err.txt"
rc=$?
[ $rc -eq 1 ] || { echo "no display: the game answered $rc"; cat "$work/err.txt"; exit 1; }
grep -q 'no display' "$work/err.txt" || { echo "no display: not said"; cat "$work/err.txt"; exit 1; }
echo ok
