#!/usr/bin/env bash
# Under Xvfb: the registration program DWEN itself. It starts on our English page script
# and shows page 0 (its picture goes to the output folder), "/language=FR" (DE, IT, ES)
# shows the welcome page in that language (pictures too), Escape and "Yes" end it with
# status L, and a language without a script, or a test file that makes no window, ends
# with a message and a non-zero exit code.
set -u
dwen=$1
shot=$2
output=$3
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/here" "$output"
cd "$work/here"
fail() { echo "$1"; exit 1; }

# Waits for the window, lets it paint, and takes its picture.
show() {
  "$dwen" "$@" 2>"$work/stderr" &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

show
"$shot" " Welcome" 20 >/dev/null || fail "page 0 did not show"
sleep 1
"$shot" " Welcome" 5 --ppm "$output/dwen-page0.ppm" || fail "no picture of page 0"
grep -q 'ContentPath' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings || fail "the content folder was not recorded"
stop

for welcome in "FR Bienvenue" "DE Willkommen" "IT Benvenuto" "ES Bienvenido"; do
  code=${welcome%% *}
  show /language=$code
  "$shot" " ${welcome#* }" 20 >/dev/null || fail "the $code welcome page did not show"
  sleep 1
  "$shot" " ${welcome#* }" 5 --ppm "$output/dwen-welcome-$code.ppm" || fail "no picture of the $code welcome page"
  stop
done

# Escape, then "Yes" (remind me) in the cancel dialog: the program ends at once with 0,
# the product's status is L, and the reminder's autostart entry is in place. Qt's own
# quit used to close the wizard first, whose close brought the dialog back.
show
"$shot" " Welcome" 20 >/dev/null || fail "page 0 did not show"
wizard=$(xdotool search --name '^ Welcome$' | head -1)
xdotool windowactivate --sync "$wizard" 2>/dev/null
xdotool key --window "$wizard" Escape
for _ in $(seq 100); do
  box=$(xdotool search --name '^Registration$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "Escape brought no cancel dialog"
sleep 0.5
# "Yes" is the dialog's first button, at (16, 100) and 100 x 24.
xdotool mousemove --window "$box" 60 112 click 1
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "DWEN did not end after Escape and Yes"
fi
wait "$pid"
code=$?
pid=
[ "$code" -eq 0 ] || fail "DWEN ended with $code after Escape and Yes"
grep -q '"ZLBM"="L ' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
  fail "no status L after Yes: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
[ -f "$XDG_CONFIG_HOME/autostart/kestrane-scheduler.desktop" ] || fail "no reminder entry after Yes"
echo "Escape, Yes -> exit 0, status L"

# No script for Dutch: a message box, and after it a non-zero exit.
ends_with_message() {
  "$dwen" "$@" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 100); do
    box=$(xdotool search --name '^Registration$' 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.2
  done
  [ -n "$box" ] || fail "no message for $*: $(cat "$work/stderr")"
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
  wait "$pid"
  code=$?
  pid=
  [ "$code" -ne 0 ] || fail "$* ended with 0"
  echo "$* -> exit $code: $(head -1 "$work/stderr")"
}
ends_with_message /language=NL
printf '>PAGE PAG0 0 0 10 10 0 _\n' > testEN.dat
ends_with_message
echo "ok, pictures in $output"
