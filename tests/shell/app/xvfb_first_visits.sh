#!/usr/bin/env bash
# Under Xvfb, as a new player meets the game: started as run.sh starts it (the build's
# installation, default settings, the shipped pack), the sound through SDL's disk driver
# so that every line takes its real time. The player is named, the opening plays to the
# hub, and each activity of the hub is visited for the first time and left by its Back
# button. In every scene the cursor must come back within the scene's bound, and no line
# or animation may end by its watch (the trace "sent no end"): an end that came by
# itself came within the line's length. The first frame with the cursor of each scene is
# kept as a PNG file in the folder given (their names are printed).
set -u
game=$1
shot=$2
shots=$3
source "$(dirname "$0")/xvfb_walk_lib.sh"
walk_prepare
walk_launch

# The maker's logo, then the new player's dialog of a first start.
await new_player 15
xdotool type --delay 80 Ann
sleep 0.3
xdotool key Return
# The opening's lines run about a minute.
await hub 90 || exit 1

# Each activity of the hub, reached by its icon: its tutorial question is answered (No at
# x 443, Yes at x 200), the scene must take input after its greeting (or after the
# tutorial), and it is left by the Back button.
answer=${ZM_WALK_ANSWER:-no}
[ "$answer" = yes ] && answer_x=200 || answer_x=443
for visit in "dice 108 118" "place_value 318 98" "quadrello 108 298" "race 318 280"; do
    set -- $visit
    click "$2" "$3"
    await "$1_question" 30 || continue
    click $answer_x 341
    await "$1_$answer" 90 || continue
    click 605 455
    await "hub_after_$1" 30
done

walk_finish
