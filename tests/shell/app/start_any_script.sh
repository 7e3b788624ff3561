#!/usr/bin/env bash
# The game starts for a user whose folders are named in another script: the home,
# settings and data folders under "/.../дмитрий" and the installation source under a
# folder "数据" (their names used to reach the engine as "?" and could not be opened).
set -u
game=$1
settings_tool=$2
build=$3
work=$(mktemp -d)
home=$work/дмитрий
export XDG_RUNTIME_DIR=$home/run
export XDG_CONFIG_HOME=$home/.config
export XDG_DATA_HOME=$home/.local/share
export ZM_SYSTEM_SETTINGS_DIR=$work/none
pid=
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$XDG_RUNTIME_DIR" "$home/数据"
ln -s "$build/Data" "$home/数据/Data"
"$settings_tool" set machine 'Software\Quorvane\Zelbrin Math\1.0' SourcePath "$home/数据/" || exit 1
[ "$("$settings_tool" get machine 'Software\Quorvane\Zelbrin Math\1.0' SourcePath)" = "$home/数据/" ] ||
    { echo "source path not kept"; exit 1; }

cd "$work"
"$game" 2> "$work/err.txt" &
pid=$!
sleep 1.5
kill -0 $pid || { echo "the game did not start"; cat "$work/err.txt"; exit 1; }
kill -TERM $pid
wait $pid
rc=$?
pid=
[ $rc -eq 0 ] || { echo "the game answered $rc"; cat "$work/err.txt"; exit 1; }
echo ok
