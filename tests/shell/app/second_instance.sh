#!/usr/bin/env bash
# The game as a process: a second copy ends at once with 0 while the first runs, and
# SIGTERM ends the first cleanly.
set -u
game=$1
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'kill $first 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT

"$game" &
first=$!
for _ in $(seq 100); do
    [ -e "$XDG_RUNTIME_DIR/VelkinMutex.lock" ] && break
    sleep 0.05
done
sleep 0.3
kill -0 $first || { echo "first copy ended early"; exit 1; }

timeout 10 "$game"
rc=$?
[ $rc -eq 0 ] || { echo "second copy answered $rc"; exit 1; }
kill -0 $first || { echo "first copy ended when the second started"; exit 1; }

kill -TERM $first
for _ in $(seq 100); do
    kill -0 $first 2>/dev/null || break
    sleep 0.05
done
if kill -0 $first 2>/dev/null; then
    echo "first copy ignored SIGTERM"
    exit 1
fi
wait $first
rc=$?
[ $rc -eq 0 ] || { echo "first copy answered $rc after SIGTERM"; exit 1; }
echo ok
