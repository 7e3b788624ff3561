#!/usr/bin/env bash
# The registration content tool builds every language's page script and dialogs from the
# English ones and the translators' catalogues: texts replaced, values and codes kept,
# message tables added; a catalogue that misses a text, holds a key no text has, or a
# character the page scripts' code page cannot hold stops the build and names the line.
# The pictures and their contact sheet come with it.
set -euo pipefail
tool=$1
source=$2
sheets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$source" "$work/out"
for code in FR DE IT ES; do
  script="$work/out/PAGES$code.txt"
  # Same statements as the English script, line for line; no stand-in tags left.
  [ "$(wc -l < "$script")" -ge "$(wc -l < "$source/PAGESEN.txt")" ]
  if grep -q '^\[\|\] ' "$script"; then exit 1; fi
  grep -q '^>STRINGTABLE PRVW ENGL$' "$script"
done
# Values after '^' and the language list are the program's, never translated.
grep -q '^>RADIOBUTTON ;FBR 0 0 200 20 2 0 2 Imprimer et faxer^;FMR$' "$work/out/PAGESFR.txt"
grep -q '^Deutsch DE$' "$work/out/PAGESES.txt"
# The address in the countries' order: the postcode's row before the town's.
grep -A3 '^>CAPTION -CZP 190 +28 110 20 PLZ \*$' "$work/out/PAGESDE.txt" | grep -q '^>CAPTION -CCI 190 +28 110 20 Ort \*$'
grep -A3 '^>CAPTION -CCI ' "$source/PAGESEN.txt" | grep -q '^>CAPTION -CZP '

# Windows-1252 bytes in the page scripts ("Zurück"), UTF-8 in the dialog layouts.
grep -q $'^>PUSHBUTTON -BCK 330 370 100 26 1 2007 0 < Zur\xfcck$' "$work/out/PAGESDE.txt"
grep -q '^DIALOG 2722$' "$work/out/Dialogs.txt"
grep -q 'Es wurde kein Modem gefunden.' "$work/out/Dialogs.txt"
# French keeps a non-breaking space before "?" (Windows-1252 0xA0, UTF-8 C2 A0), so
# that the sign never stands alone on a line of the cancel dialog.
LC_ALL=C grep -q $'^>CAPTION -CAG .* Votre \xe2ge (en ann\xe9es)\xa0:$' "$work/out/PAGESFR.txt"
LC_ALL=C grep -q $'rappelle dans deux semaines\xc2\xa0?' "$work/out/Dialogs.txt"
if LC_ALL=C grep -q ' [?!:;]$' "$work/out/PAGESFR.txt"; then exit 1; fi
for picture in WELC INIT DATA MAIL MODM PRNT GLOB THNK NEXTU BACKU DONEU 2027; do
  [ "$(head -c 2 "$work/out/Bitmaps/$picture.bmp")" = BM ]
done
[ "$(head -c 4 "$work/out/ContactSheet.png" | tail -c 3)" = PNG ]
mkdir -p "$sheets"
cp "$work/out/ContactSheet.png" "$sheets/registration_pictures.png"
echo "picture: $sheets/registration_pictures.png"

# The catalogue lists every key with its English text.
"$tool" --catalogue "$source" > "$work/keys.txt"
grep -q '^-MDM -CPM = ' "$work/keys.txt"
grep -q '^DIALOG 2100 CAPTION = Registration$' "$work/keys.txt"

# Broken catalogues: each stops the build with the key or line at fault.
broken() {
  rm -rf "$work/src" "$work/bad"
  cp -r "$source" "$work/src"
  "$1" "$work/src/Translations/${3:-IT}.txt"
  if "$tool" "$work/src" "$work/bad" 2> "$work/error.txt"; then exit 1; fi
  grep -q "$2" "$work/error.txt"
}
drop_key() { sed -i '/^-WEL -TTL = /d' "$1"; }
stale_key() { echo '-OLD -TXT = Vecchio testo' >> "$1"; }
foreign() { echo 'TABLE STAT 9 = Отмена' >> "$1"; }
twice() { echo '-WEL -CAN = Annulla' >> "$1"; }
no_equals() { echo '-WEL -CAN Annulla' >> "$1"; }
broken drop_key 'no translation for -WEL -TTL (Welcome to Zelbrin Math registration)'
broken stale_key 'no English text has the key -OLD -TXT'
broken foreign 'IT.txt:[0-9]*: the text has a character'
broken twice 'the key -WEL -CAN comes twice'
far_rows() { echo 'SWAP -PER -CFN = -CZP' >> "$1"; }
broken far_rows 'SWAP -PER -CFN: the rows do not stand next to each other'
broken no_equals 'IT.txt:[0-9]*: no " = "'
plain_space() { sed -i 's/^-CON -YSN = .*/-CON -YSN = Comment ?/' "$1"; }
broken plain_space 'FR.txt:[0-9]*: a "?", "!", ":" or ";" without a non-breaking space' FR
