#!/usr/bin/env bash
# Under Xvfb: the game's fatal start-up box (here: no installation source) is open and
# waits for the user; SIGTERM, or SIGINT, still ends the game at once, with a non-zero
# status (the signal used to be ignored until the box was closed by hand).
set -u
game=$1
work=$(mktemp -d)
XDG_RUNTIME_DIR=$work/run
export XDG_RUNTIME_DIR
pid=
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/system" "$work/config" "$work/data" "$XDG_RUNTIME_DIR"

for signal in TERM INT; do
    ZM_SYSTEM_SETTINGS_DIR=$work/system XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
        "$game" 2> "$work/err.txt" &
    pid=$!
    # The message goes to standard error just before the box opens.
    for _ in $(seq 200); do
        grep -q '^error: ' "$work/err.txt" && break
        sleep 0.05
    done
    grep -q '^error: ' "$work/err.txt" || { echo "no fatal message"; exit 1; }
    sleep 0.5
    kill -0 $pid || { echo "the box did not wait"; exit 1; }
    # SDL shows the box from a child process, which must go with the game.
    children=$(cat /proc/$pid/task/$pid/children 2>/dev/null)
    kill -$signal $pid
    for _ in $(seq 100); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 $pid 2>/dev/null; then
        echo "SIG$signal ignored while the box is open"
        exit 1
    fi
    wait $pid
    rc=$?
    pid=
    for child in $children; do
        for _ in $(seq 100); do
            kill -0 $child 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 $child 2>/dev/null; then
            kill -KILL $child
            echo "the box's process outlived the game"
            exit 1
        fi
    done
    [ $rc -ne 0 ] || { echo "SIG$signal: status 0"; exit 1; }
done
echo ok
