#!/usr/bin/env bash
# Start-up and resident size of the game and of the registration program DWEN beside
# their minimal peers (a bare SDL2 window filled, a bare Qt 6 Widgets window), started in
# turn on one Xvfb, ROUNDS times each (5 unless set); prints the medians and the ratios.
#
#   bench/startup.sh <build folder> [game program] [DWEN program] [another game] [another DWEN]
#
# Another game or DWEN (an older build's, say) is measured in the same rounds beside them.
# The game runs windowed on this build's content pack; the resident size is read
# SETTLE seconds (2 unless set) after the first picture, at the title.
set -euo pipefail
build=$(cd "$1" && pwd)
game=$(realpath "${2:-$build/bin/game}")
dwen=$(realpath "${3:-$build/bin/DWEN}")
game0=${4:-}
dwen0=${5:-}
rounds=${ROUNDS:-5}
settle=${SETTLE:-2}
probe=$build/bench/startup/startup_probe
[ -x "$probe" ] || probe=$build/bin/startup_probe

work=$(mktemp -d)
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 800x600x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Folders of the run's own; the machine settings name this build as the source.
mkdir -p "$work/system" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Software\\Quorvane\\Zelbrin Math\\1.0]\n"SourcePath"="%s/"\n' "$build" >"$work/system/machine.settings"
export ZM_SYSTEM_SETTINGS_DIR=$work/system XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
       XDG_RUNTIME_DIR=$work/runtime ZM_WINDOWED=1 SDL_AUDIODRIVER=dummy

declare -A times sizes
names=(sdl game qt dwen)
declare -A programs=([sdl]=$build/bin/startup_peer_sdl [game]=$game [qt]=$build/bin/startup_peer_qt [dwen]=$dwen)
[ -n "$game0" ] && names+=(game0) && programs[game0]=$game0
[ -n "$dwen0" ] && names+=(dwen0) && programs[dwen0]=$dwen0
for _ in $(seq "$rounds"); do
    for name in "${names[@]}"; do
        line=$(cd "$work" && "$probe" "$settle" "${programs[$name]}")
        t=${line#first_frame_ms=}; t=${t%% *}
        r=${line#*resident_kb=}
        times[$name]+="$t "
        sizes[$name]+="$r "
        sleep 0.3
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
declare -A mt mr
for name in "${names[@]}"; do
    mt[$name]=$(echo "${times[$name]}" | median)
    mr[$name]=$(echo "${sizes[$name]}" | median)
    printf '%-5s first picture %7.1f ms  resident %6d kB   (times: %s)\n' "$name" "${mt[$name]}" "${mr[$name]}" "${times[$name]}"
done
awk -v g="${mt[game]}" -v s="${mt[sdl]}" -v gr="${mr[game]}" -v sr="${mr[sdl]}" \
    -v d="${mt[dwen]}" -v q="${mt[qt]}" -v dr="${mr[dwen]}" -v qr="${mr[qt]}" 'BEGIN {
    printf "game / SDL peer: time %.2fx, resident %.2fx (%.1f MB)\n", g / s, gr / sr, gr / 1024
    printf "DWEN / Qt peer:  time %.2fx, resident %.2fx (%.1f MB)\n", d / q, dr / qr, dr / 1024
}'
for other in game0 dwen0; do
    [ -n "${mt[$other]:-}" ] || continue
    peer=sdl; [ $other = dwen0 ] && peer=qt
    awk -v a="${mt[$other]}" -v b="${mt[$peer]}" -v ar="${mr[$other]}" -v br="${mr[$peer]}" -v n=$other -v p=$peer \
        'BEGIN { printf "%s / %s peer: time %.2fx, resident %.2fx (%.1f MB)\n", n, p, a / b, ar / br, ar / 1024 }'
done
