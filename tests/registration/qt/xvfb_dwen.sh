#!/usr/bin/env bash
# Under Xvfb: the registration program DWEN itself. It starts on our English page script
# and shows page 0 (its picture goes to the output folder), "/language=FR" (DE, IT, ES)
# shows the welcome page in that language (pictures too), Escape and "Yes" end it with
# status L, a new owner who walks the pages and sends by FTP ends it with status T,
# Cancel ends a send by FTP or modem, the modem road logs on to the X.25 network of the
# fake service (given as the fourth argument) and registers with status M, e-mail without
# a mail client saves a file, and
# a language without a script, or a test file that makes no window, ends
# with a message and a non-zero exit code. A child of 10 walks the pages typing on each,
# and e-mail without a mail client says why before it saves the registration into the
# documents folder (its first message pictured in English and French). The window's
# title is the product and the page, in the page script's language.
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
content=$(dirname "$dwen")/Registration
lang=EN
# The title of page $1 of the page script of $lang, and the window's title then.
page_title() {
  grep -aE '^>(PAGE|METHODPAGE|MODEMPAGE) ' "$content/PAGES$lang.txt" | sed -n "$(($1 + 1))p" |
    cut -d' ' -f8- | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8 | sed 's/^ *//'
}
window_title() { printf 'Zelbrin Math - %s' "$(page_title "$1")"; }
title_pattern() { printf '^%s$' "$(window_title "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')"; }
language_argument() { [ "$lang" = EN ] || echo "/language=$lang"; }
# Waits for a shown window of exactly the title $1 and answers it.
visible_window() {
  local found=
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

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
"$shot" "Zelbrin Math - Welcome" 20 >/dev/null || fail "page 0 did not show under its title"
sleep 1
"$shot" "Zelbrin Math - Welcome" 5 --ppm "$output/dwen-page0.ppm" || fail "no picture of page 0"
grep -q 'ContentPath' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings || fail "the content folder was not recorded"
stop

for welcome in "FR Bienvenue" "DE Willkommen" "IT Benvenuto" "ES Bienvenido"; do
  code=${welcome%% *}
  show /language=$code
  "$shot" "Zelbrin Math - ${welcome#* }" 20 >/dev/null || fail "the $code welcome page did not show"
  sleep 1
  "$shot" "Zelbrin Math - ${welcome#* }" 5 --ppm "$output/dwen-welcome-$code.ppm" || fail "no picture of the $code welcome page"
  stop
done

# Escape, then "Yes" (remind me) in the cancel dialog: the program ends at once with 0,
# the product's status is L, and the reminder's autostart entry is in place. Qt's own
# quit used to close the wizard first, whose close brought the dialog back.
show
"$shot" "Zelbrin Math - Welcome" 20 >/dev/null || fail "page 0 did not show"
# The key goes to the focused wizard as a press and a release of their own: sent as one
# keystroke, its release was sometimes lost, and the held key's repeats opened and
# closed the dialog over and over.
xdotool keydown Escape
sleep 0.1
xdotool keyup Escape
box=$(visible_window '^Registration$')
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
# Waits for page $1 (its index) of the script of $lang and answers its window.
page() {
  local window= pattern
  pattern=$(title_pattern "$1")
  for _ in $(seq "${2:-200}"); do
    window=$(xdotool search --name "$pattern" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the page \"$(window_title "$1")\" did not show: $(cat "$work/stderr")"; return 1; }
  sleep 0.3
  echo "$window"
}
# Clicks into a field and types over whatever it holds.
type_into() { click "$1" "$2" "$3"; xdotool key ctrl+a; xdotool type --delay 10 "$4"; }
walk_to_register() {
  local way=$1
  show $(language_argument)
  window=$(page 0) || fail "$window"
  click "$window" 490 383
  window=$(page 1) || fail "$window"
  type_into "$window" 425 78 34
  xdotool key Tab
  sleep 0.5
  for _ in $(seq "$way"); do xdotool key Down; done
  sleep 0.3
  click "$window" 490 383
  window=$(page 4) || fail "$window"
  type_into "$window" 390 23 Ann
  type_into "$window" 390 51 Lee
  type_into "$window" 390 79 "1 High St"
  # The other languages put the postcode before the town.
  if [ "$lang" = EN ]; then
    type_into "$window" 390 107 Oslo
    type_into "$window" 340 135 01234
  else
    type_into "$window" 340 107 01234
    type_into "$window" 390 135 Oslo
  fi
  type_into "$window" 390 292 ann@example.com
  click "$window" 490 383
  window=$(page 5) || fail "$window"
  [ "${2:-}" = stop-at-modem ] && return
  for index in 6 7; do
    click "$window" 490 383
    window=$(page "$index") || fail "$window"
  done
}
# Presses Register, then Cancel in the status dialog once it shows; the send must end
# with the owner still on the sending page and the program running.
cancel_send() {
  click "$window" 490 383
  local status
  status=$(visible_window '^Registration$')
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
  [ -n "$(xdotool search --name "$(title_pattern 7)" 2>/dev/null)" ] || fail "Cancel left the sending page ($1)"
  stop
}
mkdir -p "$work/ftp/incoming"
coproc server { exec /usr/bin/python3 "$ZM_TEST_SOURCE_DIR/registration/sending/local_ftp_server.py" "$work/ftp" $'127.0.0.1/incoming/\r\n'; }
read -r -u "${server[0]}" _ ftp_port _ http_port || fail "the loopback FTP server did not start"
# The settings are the README's example for a publisher, with the server's ports.
loopback_settings() {
  sed -n '/<!-- loopback-settings -->/,/<!-- end loopback-settings -->/p' "$ZM_TEST_SOURCE_DIR/../README.md" |
    sed '1d;$d;s/^    //' | sed "s/HTTP_PORT/$1/;s/FTP_PORT/$2/"
}
export XDG_CONFIG_HOME=$work/config-ftp
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
loopback_settings "$http_port" "$ftp_port" > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
grep -q "FtpPort\"=\"$ftp_port\"" "$XDG_CONFIG_HOME"/zelbrin-math/user.settings || fail "the README shows no loopback settings"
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
loopback_settings "$silent_port" "$silent_port" > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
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
  "$shot" "$(window_title 5)" 5 --ppm "$output/dwen-modem-page5.ppm" >/dev/null
  for index in 6 7; do
    click "$window" 490 383
    window=$(page "$index") || fail "$window"
  done
  click "$window" 490 383
  # The modem's set-up, the logon and the exchange take their real time.
  window=$(page 8 900) || fail "$window: $(cat "$work/stderr")"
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

# Presses OK, at the message box's bottom right, 52 pixels from its right and 24 from
# its bottom.
press_ok() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  click "$1" $((WIDTH - 52)) $((HEIGHT - 24))
}
# What a field shows while nothing was entered (the phone's mask, the birthday's titles)
# must never be sent or printed as data. The form's own signature lines are underscores
# too, so the mask's template itself is looked for.
no_placeholder() {
  if grep -aE '___-___|/Day/|/Year|Month/' "$1"; then fail "$2 holds a placeholder"; fi
}

# A child of 10 on the shipped pages, typing as a child types on every page of the walk,
# those without a field too: Home, Down, letters, Tab. No key may reach a field of
# another page: the age stays 10, so the personal-data page shows the children's layout
# (the parent's e-mail, not the owner's own), and the printed form that ends the walk
# holds what the child typed and nothing where nothing was typed.
child_keys() {
  xdotool key Home Down
  xdotool type --delay 10 ab
  xdotool key Tab
  xdotool type --delay 10 7
  sleep 0.3
}
export XDG_CONFIG_HOME=$work/config-child
mkdir -p "$XDG_CONFIG_HOME/zelbrin-math"
printf '[Software\\Tovarin\\Kestranex]\n"PrintToFile"="%s"\n' "$work/child-form.pdf" \
  > "$XDG_CONFIG_HOME"/zelbrin-math/user.settings
show
window=$(page 0) || fail "$window"
child_keys
click "$window" 490 383
window=$(page 1) || fail "$window"
child_keys
type_into "$window" 425 78 10
click "$window" 490 383
window=$(page 3) || fail "the child did not reach the page for a parent: $window"
child_keys
click "$window" 490 383
window=$(page 4) || fail "$window"
sleep 0.5
"$shot" "$(window_title 4)" 5 --ppm "$output/dwen-child-page4.ppm" >/dev/null ||
  fail "no picture of the child's personal-data page"
# The owner's own e-mail (its label at (190, 284) and its field at (300, 282)) is
# hidden for a child: both places show the page's plain background, one colour.
for area in 110x20+190+284 180x20+300+282; do
  colours=$(convert "$output/dwen-child-page4.ppm" -crop "$area" +repage -format %k info:)
  [ "$colours" -eq 1 ] || fail "the child's personal-data page shows the owner's own e-mail ($area)"
done
child_keys
type_into "$window" 390 23 Ann
type_into "$window" 390 51 Lee
type_into "$window" 390 79 "1 High St"
type_into "$window" 390 107 Oslo
type_into "$window" 340 135 01234
type_into "$window" 390 266 parent@example.com
click "$window" 490 383
for index in 5 6 7; do
  window=$(page "$index") || fail "$window"
  child_keys
  [ "$index" -lt 7 ] && click "$window" 490 383
done
click "$window" 490 383
window=$(page 8 300) || fail "the child's printed form did not end on the thank-you page: $window"
child_keys
click "$window" 490 383
await_end 100 "DWEN did not end from the child's thank-you page"
[ "$code" -eq 0 ] || fail "DWEN ended with $code after the child's printed form"
grep -q '"ZLBM"="B' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
  fail "no status B after the child's printed form"
pdftotext "$work/child-form.pdf" "$work/child-form.txt" || fail "no printed form of the child"
grep -q 'Lee' "$work/child-form.txt" || fail "the printed form does not hold the child's name"
no_placeholder "$work/child-form.txt" "the child's printed form"
echo "A child of 10 typing on every page -> the children's layout, a printed form without placeholders"

# The e-mail road on a desktop without a mail client: the hand-over command is there but
# fails, so the owner is told so first, in the wizard's language, under the product's
# name; the save dialog (the product's name in its title) proposes the documents folder
# of the desktop, the owner saves there, is told where the file is, and closes the
# thank-you page; the program ends with 0 and status E. In English and in French.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "no method available for opening mail" >&2\nexit 3\n' > "$work/bin/xdg-email"
chmod +x "$work/bin/xdg-email"
for lang in EN FR; do
  export XDG_CONFIG_HOME=$work/config-mail-$lang
  documents=$work/documents-$lang
  mkdir -p "$XDG_CONFIG_HOME/zelbrin-math" "$documents"
  printf 'XDG_DOCUMENTS_DIR="%s"\n' "$documents" > "$XDG_CONFIG_HOME/user-dirs.dirs"
  PATH=$work/bin:$PATH walk_to_register 4
  click "$window" 490 383
  told=$(visible_window '^Zelbrin Math$')
  [ -n "$told" ] || fail "$lang: the owner was not told that no mail program was found: $(tail -3 "$work/stderr")"
  sleep 1
  "$shot" "Zelbrin Math" 5 --ppm "$output/dwen-mail-no-mail-program-$lang.ppm" >/dev/null ||
    fail "$lang: no picture of the first message"
  press_ok "$told"
  if [ "$lang" = EN ]; then save_title="Save your registration"
  else save_title=$(sed -n 's/^TABLE RGWN 15 = //p' "$ZM_TEST_SOURCE_DIR/../content/Registration/Translations/$lang.txt"); fi
  save=$(visible_window "^Zelbrin Math - $save_title\$")
  [ -n "$save" ] || fail "$lang: the e-mail road offered no file to save: $(tail -3 "$work/stderr")"
  sleep 1
  "$shot" "Zelbrin Math - $save_title" 5 --ppm "$output/dwen-mail-save-$lang.ppm" >/dev/null
  # The proposed file in the documents folder is taken as it is.
  xdotool key Return
  for _ in $(seq 100); do
    saved=$(ls "$documents"/*.txt 2>/dev/null | head -1)
    [ -n "$saved" ] && [ -s "$saved" ] && break
    sleep 0.1
  done
  [ -n "$saved" ] || fail "$lang: the registration was not saved in the documents folder"
  grep -q 'LNAM:Lee' "$saved" || fail "$lang: the saved registration does not hold the typed name"
  grep -qx 'PHON:' "$saved" && grep -qx 'BDAY:' "$saved" || fail "$lang: the untouched fields are not kept empty"
  no_placeholder "$saved" "the saved registration ($lang)"
  sleep 0.5
  told=$(visible_window '^Zelbrin Math$')
  [ -n "$told" ] || fail "$lang: the owner was not told where the file is"
  sleep 0.5
  press_ok "$told"
  window=$(page 8) || fail "$window"
  click "$window" 490 383
  await_end 100 "DWEN did not end from the thank-you page ($lang)"
  [ "$code" -eq 0 ] || fail "DWEN ended with $code after the saved e-mail ($lang)"
  grep -q '"ZLBM"="E' "$XDG_CONFIG_HOME"/zelbrin-math/user.settings ||
    fail "$lang: no status E after the saved e-mail: $(grep ZLBM "$XDG_CONFIG_HOME"/zelbrin-math/user.settings)"
  echo "E-mail without a mail client ($lang) -> why first, the documents folder, the saved file, exit 0, status E"
done
lang=EN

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
