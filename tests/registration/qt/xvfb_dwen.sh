#!/usr/bin/env bash
# Under Xvfb: the registration program DWEN itself. It starts on our English page script
# and shows page 0 (its picture goes to the output folder), "/language=FR" (DE, IT, ES)
# shows the welcome page in that language (pictures too), Escape and "Yes" end it with
# status L, a new owner who walks the pages and sends by FTP ends it with status T,
# Cancel ends a send by FTP or modem, the modem road logs on to the X.25 network of the
# fake service (given as the fourth argument) and registers with status M, e-mail without
# a mail client saves a file, and
# a language without a script, or a test file that makes no window, ends
# with a message and a non-zero exit code.
set -u
dwen=$1
shot=$2
output=$3
service_program=${4:-}
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pid=
helper=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$helper" ] && kill "$helper" 2>/dev/null; rm -rf "$work"' EXIT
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
# Waits up to $1 tenths of a second for DWEN to end by itself, fails with the message $2
# if it does not, and leaves its exit status in code.
await_end() {
  for _ in $(seq "$1"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$2"
  wait "$pid"
  code=$?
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
# The key goes to the focused wizard as a press and a release of their own: sent as one
# keystroke, its release was sometimes lost, and the held key's repeats opened and
# closed the dialog over and over.
xdotool keydown Escape
sleep 0.1
xdotool keyup Escape
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Registration$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "Escape brought no cancel dialog"
# A busy machine can take a while to lay the dialog out and draw it.
sleep 1.5
# "Yes" is the dialog's first button, at (16, 100) and 100 x 24. The pointer goes there
# first and the press comes after the program has seen it arrive: a press that came with
# the move could reach the default button "No" under a busy machine.
xdotool mousemove --window "$box" 60 112
sleep 0.5
xdotool click 1
await_end 150 "DWEN did not end after Escape and Yes"
[ "$code" -eq 0 ] || fail "DWEN ended with $code after Escape and Yes"
grep -q '"ZLBM"="L ' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
  fail "no status L after Yes: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
[ -f "$XDG_CONFIG_HOME/autostart/kestrane-scheduler.desktop" ] || fail "no reminder entry after Yes"
echo "Escape, Yes -> exit 0, status L"

# The FTP road, as a new owner walks it with the mouse and the keyboard: the age and the
# way of sending on page 1, the name and address on page 4, on through the method and
# contact pages to Register. The upload goes to a loopback server named by the
# deployment's settings; the program ends by itself with 0 and status T.
# The pointer moves, then presses once the program has seen the move.
click() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool click 1; }
page() {
  local window=
  for _ in $(seq "${2:-200}"); do
    window=$(xdotool search --name "^ $1\$" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the page \"$1\" did not show: $(cat "$work/stderr")"; return 1; }
  sleep 0.3
  echo "$window"
}
type_into() { click "$1" "$2" "$3"; xdotool key Home; xdotool type --delay 10 "$4"; }
walk_to_register() {
  local way=$1
  show
  window=$(page Welcome) || fail "$window"
  click "$window" 490 383
  window=$(page "How old are you\\?") || fail "$window"
  type_into "$window" 425 78 34
  xdotool key Tab
  sleep 0.5
  for _ in $(seq "$way"); do xdotool key Down; done
  sleep 0.3
  click "$window" 490 383
  window=$(page "About you") || fail "$window"
  type_into "$window" 390 23 Ann
  type_into "$window" 390 51 Lee
  type_into "$window" 390 79 "1 High St"
  type_into "$window" 390 107 Oslo
  type_into "$window" 340 135 01234
  type_into "$window" 390 292 ann@example.com
  click "$window" 490 383
  window=$(page "Sending your registration") || fail "$window"
  [ "${2:-}" = stop-at-modem ] && return
  for title in "Keeping in touch" "Ready to register"; do
    click "$window" 490 383
    window=$(page "$title") || fail "$window"
  done
}
# Presses Register, then Cancel in the status dialog once it shows; the send must end
# with the owner still on the sending page and the program running.
cancel_send() {
  click "$window" 490 383
  local status=
  for _ in $(seq 100); do
    status=$(xdotool search --onlyvisible --name '^Registration$' 2>/dev/null | head -1)
    [ -n "$status" ] && break
    sleep 0.1
  done
  [ -n "$status" ] || fail "Register brought no status dialog ($1)"
  sleep 1
  "$shot" "Registration" 5 --ppm "$output/dwen-$1-sending.ppm" >/dev/null
  # Cancel is the status dialog's button at (110, 78), 80 x 24.
  click "$status" 140 89
  local gone=
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Registration$' >/dev/null 2>&1 || { gone=1; break; }
    sleep 0.1
  done
  [ -n "$gone" ] || fail "Cancel did not end the $1 send"
  kill -0 "$pid" 2>/dev/null || fail "DWEN ended when the $1 send was cancelled"
  [ -n "$(xdotool search --name '^ Ready to register$' 2>/dev/null)" ] || fail "Cancel left the sending page ($1)"
  stop
}
mkdir -p "$work/ftp/incoming"
coproc server { exec /usr/bin/python3 "$ZM_TEST_SOURCE_DIR/registration/sending/local_ftp_server.py" "$work/ftp" $'127.0.0.1/incoming/\r\n'; }
read -r -u "${server[0]}" _ ftp_port _ http_port || fail "the loopback FTP server did not start"
export XDG_CONFIG_HOME=$work/config-ftp
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
printf '[Software\\Tovarin\\Kestranex]\n"FtpLocation"="http://127.0.0.1:%s/location"\n"FtpPort"="%s"\n' \
  "$http_port" "$ftp_port" > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
walk_to_register 3
click "$window" 490 383
await_end 200 "DWEN did not end after the FTP upload"
exec {server[1]}>&-
[ "$code" -eq 0 ] || fail "DWEN ended with $code after the FTP upload: $(cat "$work/stderr")"
grep -q '"ZLBM"="T' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
  fail "no status T after the upload: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
uploads=("$work"/ftp/incoming/*)
[ "${#uploads[@]}" -eq 1 ] && [ -f "${uploads[0]}" ] || fail "expected one upload, found: ${uploads[*]}"
grep -q 'LNAM:Lee' "${uploads[0]}" || fail "the upload does not hold the typed name"
echo "FTP road -> one upload, exit 0, status T"

# Cancel while sending: the look-up address answers nothing, so the send would wait for
# its time-outs; Cancel in the status dialog ends it at once and leaves the owner on
# the sending page with the program running.
/usr/bin/python3 -u -c '
import socket
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
held = []
while True:
    held.append(listener.accept()[0])
' > "$work/silent-port" &
helper=$!
for _ in $(seq 50); do
  [ -s "$work/silent-port" ] && break
  sleep 0.1
done
silent_port=$(cat "$work/silent-port")
[ -n "$silent_port" ] || fail "the silent server did not start"
export XDG_CONFIG_HOME=$work/config-cancel
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
printf '[Software\\Tovarin\\Kestranex]\n"FtpLocation"="http://127.0.0.1:%s/location"\n"FtpPort"="%s"\n' \
  "$silent_port" "$silent_port" > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
walk_to_register 3
cancel_send ftp
kill "$helper" 2>/dev/null
helper=
echo "Cancel while sending by FTP -> the send ends, the owner stays on the sending page"

# Cancel while a modem call rings: a modem on a pseudo-terminal answers the set-up
# commands and never the call.
/usr/bin/python3 -u -c '
import os, pty, select
master, follower = pty.openpty()
print(os.ttyname(follower), flush=True)
line = b""
while True:
    select.select([master], [], [])
    line += os.read(master, 256)
    while b"\r" in line:
        command, line = line.split(b"\r", 1)
        command = command.strip().upper()
        if command and not command.startswith(b"ATD"):
            os.write(master, command + b"\r\r\nOK\r\n")
' > "$work/modem-device" &
helper=$!
for _ in $(seq 50); do
  [ -s "$work/modem-device" ] && break
  sleep 0.1
done
[ -s "$work/modem-device" ] || fail "the pseudo-terminal modem did not start"
export XDG_CONFIG_HOME=$work/config-modem
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
printf '[Software\\Tovarin\\Kestranex]\n"ModemDevice"="%s"\n' "$(cat "$work/modem-device")" \
  > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
walk_to_register 5
cancel_send modem
kill "$helper" 2>/dev/null
helper=
echo "Cancel while a modem call rings -> the call ends, the owner stays on the sending page"

# The modem road with the X.25 logon: the fake registration service answers as a modem
# on a pseudo-terminal, with the owner's "modem.conf" that reaches it. The owner chooses a
# toll call and types a number behind the network; the logon runs, the three packets go
# out, and the thank-you page closes the program with 0 and status M.
if [ -n "$service_program" ]; then
  export XDG_CONFIG_HOME=$work/config-x25
  mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
  coproc service { exec "$service_program" "$XDG_CONFIG_HOME/zelbrin-math/modem.conf" "$work/bodies"; }
  read -r -u "${service[0]}" device || fail "the fake registration service did not start"
  printf '[Software\\Tovarin\\Kestranex]\n"ModemDevice"="%s"\n' "$device" \
    > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
  walk_to_register 5 stop-at-modem
  # The dialling group: "Call" is a list at (310, 210), the number an edit at (310, 268).
  click "$window" 400 220
  sleep 0.5
  click "$window" 400 243
  sleep 0.5
  click "$window" 400 278
  xdotool key ctrl+a
  xdotool type --delay 10 442075550123
  "$shot" " Sending your registration" 5 --ppm "$output/dwen-modem-page5.ppm" >/dev/null
  for title in "Keeping in touch" "Ready to register"; do
    click "$window" 490 383
    window=$(page "$title") || fail "$window"
  done
  click "$window" 490 383
  # The modem's set-up, the logon and the exchange take their real time.
  window=$(page "Thank you" 900) || fail "$window: $(cat "$work/stderr")"
  grep -q '"ZLBM"="M' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
    fail "no status M after the modem road: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
  click "$window" 490 383
  await_end 100 "DWEN did not end from the thank-you page"
  service_pid=$service_PID
  exec {service[1]}>&-
  wait "$service_pid"
  [ "$code" -eq 0 ] || fail "DWEN ended with $code after the modem road"
  grep -q 'LNAM:Lee' "$work/bodies" || fail "the service did not take the typed name"
  echo "Modem road with the X.25 logon -> three packets, exit 0, status M"
fi

# The e-mail road on a desktop without a mail client: the hand-over command is there but
# fails, so the owner saves the registration into a file, is told where it is, and
# closes the thank-you page; the program ends with 0 and status E.
mkdir -p "$work/bin" "$work/documents"
printf '#!/bin/sh\necho "no method available for opening mail" >&2\nexit 3\n' > "$work/bin/xdg-email"
chmod +x "$work/bin/xdg-email"
export XDG_CONFIG_HOME=$work/config-mail
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
PATH=$work/bin:$PATH walk_to_register 4
click "$window" 490 383
save=
for _ in $(seq 100); do
  save=$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | head -1)
  [ -n "$save" ] && break
  sleep 0.1
done
[ -n "$save" ] || fail "the e-mail road offered no file to save: $(tail -3 "$work/stderr")"
sleep 1
# The file name field has the focus with the proposed name chosen: a whole path replaces it.
xdotool type --delay 10 "$work/documents/registration.txt"
eval "$(xdotool getwindowgeometry --shell "$save")"
"$shot" "Save As" 5 --ppm "$output/dwen-mail-save.ppm" >/dev/null
# Save is the dialog's button beside the file name, 53 pixels from its right and bottom.
click "$save" $((WIDTH - 53)) $((HEIGHT - 53))
for _ in $(seq 100); do
  [ -s "$work/documents/registration.txt" ] && break
  sleep 0.1
done
grep -q 'LNAM:Lee' "$work/documents/registration.txt" 2>/dev/null || fail "the registration was not saved"
# The message box has no title of its own: it is the visible window without a name that
# is not the screen's root.
told=
for _ in $(seq 150); do
  for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')" = 1024x768 ] || told=$id
  done
  [ -n "$told" ] && break
  sleep 0.1
done
[ -n "$told" ] || fail "the owner was not told where the file is"
sleep 0.5
# OK is at the box's bottom right, 52 pixels from its right and 24 from its bottom.
eval "$(xdotool getwindowgeometry --shell "$told")"
click "$told" $((WIDTH - 52)) $((HEIGHT - 24))
window=$(page "Thank you") || fail "$window"
click "$window" 490 383
await_end 100 "DWEN did not end from the thank-you page"
[ "$code" -eq 0 ] || fail "DWEN ended with $code after the saved e-mail"
grep -q '"ZLBM"="E' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
  fail "no status E after the saved e-mail: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
echo "E-mail without a mail client -> the saved file, exit 0, status E"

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
