#!/usr/bin/env bash
# Under Xvfb, the workshop met for the first time by a player of a saved game: before the
# start the player's file is written with the shipped record tool, as a family's earlier
# days would have left it (the opening seen, credits to spend, an engine, a hull and wings
# bought and mounted, the hyperdrive bought, the tank full). The player is loaded from the
# title, and the shop, the hangar (its checklist), the blueprint designer, an easy
# asteroid flight (the hangar's projector and its level chooser) and the ending (the
# chooser's hyperdrive) are each visited for the first time. The tutorial questions are
# answered as ZM_WALK_ANSWER says. In every scene the cursor must come back within the
# scene's bound and no line may end by its watch (xvfb_walk_lib.sh).
set -u
game=$1
shot=$2
shots=$3
records=$4
source "$(dirname "$0")/xvfb_walk_lib.sh"
walk_prepare

# The player "Ann": the 'USER' and 'SHIP' records (their layouts: UserRecord.h,
# ShipRecord.h).
players=$work/data/zelbrin-math/Players
mkdir -p "$players"
/usr/bin/python3 - "$work" <<'PY'
import struct, sys
user = bytearray(336)
user[0:3] = b"Ann"
user[256 + 17] = 1                            # the opening seen
user[277:298] = bytes([1]) * 21               # every level 1
struct.pack_into("<i", user, 300, 2000)       # last in the hub
struct.pack_into("<i", user, 304, 5000)       # the player's credits
ship = bytearray(28)
ship[0] = ship[3] = ship[6] = 1               # an engine, a hull, wings
ship[12] = 1                                  # the hyperdrive
ship[13:16] = bytes([1, 1, 1])                # mounted
ship[16] = 6
ship[17:23] = bytes([1, 6, 1, 1, 1, 6])
struct.pack_into("<i", ship, 24, 100)         # a full tank
open(sys.argv[1] + "/user.bin", "wb").write(user)
open(sys.argv[1] + "/ship.bin", "wb").write(ship)
PY
"$records" set "$players/Ann.dat" USER "$work/user.bin" > /dev/null || { echo "USER not written"; exit 1; }
"$records" set "$players/Ann.dat" SHIP "$work/ship.bin" > /dev/null || { echo "SHIP not written"; exit 1; }

# The shop's sign is white below the probe: the reference is left of it.
reference="500 200"
walk_launch
# The title lists the player; Play opens her in the hub.
await title 20 || exit 1
click 555 187
await hub 30 || exit 1

answer=${ZM_WALK_ANSWER:-no}
[ "$answer" = yes ] && answer_x=200 || answer_x=443
# step <name> <x> <y> <seconds>: a click there changes the scene, and the cursor comes
# back within the bound.
step() {
    before
    click "$2" "$3"
    await "$1" "$4" && scene_changed "$1"
}
# visit <name> <x> <y>: a click there opens a scene whose greeting ends in the tutorial
# question; after the answer (and the tutorial) the scene takes input.
visit() {
    step "$1_question" "$2" "$3" 40 && step "$1_$answer" $answer_x 341 120
}

# The shop (the ringed planet), left by Back.
visit shop 500 320 && step hub_after_shop 605 455 30
# The hangar (the rocket): its checklist, its blueprint designer (whose greeting
# "MEBT002" once never ended), the projector's level chooser and an easy flight (whose
# greeting "FL_First_Time.str" once never ended), then the hyperdrive to the ending.
visit hangar 525 110 || walk_finish
step checklist 285 419 30 && step hangar_after_checklist 550 415 30
visit blueprint 405 419 && step hangar_after_blueprint 605 455 30
step level_chooser 488 98 30 && visit flight 130 190 && step hangar_after_flight 605 455 60
step level_chooser_again 488 98 30 || walk_finish
# The ending's take-off, then its credits roll, which a click leaves for the title. The
# flying ship passes the probe's spot, so the title is known by its green Play button
# (the credits hide the cursor; clicks before them go to the ending, which takes none).
click 495 417
sleep 2
"$shot" "Zelbrin Math" 10 --size 640x480 --ppm "$work/probe.ppm" > /dev/null && keep ending
title_shown() {
    /usr/bin/python3 - "$work/probe.ppm" <<'PY'
import sys
pixels = open(sys.argv[1], "rb").read().split(b"\n", 3)[3]
r, g, b = pixels[(180 * 640 + 520) * 3:(180 * 640 + 520) * 3 + 3]
sys.exit(0 if g > r + 40 and g > b + 40 else 1)
PY
}
end=$((SECONDS + 90))
until [ $SECONDS -ge $end ] || { cursor_shown && title_shown; }; do
    click 320 240
    sleep 3
done
if [ $SECONDS -lt $end ]; then
    keep title_after_ending
    echo "title_after_ending: the cursor came back"
else
    keep title_after_ending-held
    echo "title_after_ending: no title with its cursor within 90 s"
    failed=1
fi

walk_finish
