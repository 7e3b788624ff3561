#!/usr/bin/env bash
# Runs a command under its own Xvfb. xvfb-run -a takes the first free display number
# from its start, which races when several start at once: each run starts its search
# at a random number instead.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
