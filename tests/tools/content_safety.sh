#!/usr/bin/env bash
# The content build's output folder: nothing in it is lost before the step has checked
# its arguments and sources and built the whole step, and no name from a source leads
# out of it.
set -euo pipefail
zmcontent=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails() { if "$@" 2> "$work/err.txt"; then echo "succeeded: $*"; exit 1; fi; }
kept() { [ "$(cat "$work/p/thesis.txt")" = "my thesis" ] || { echo "the old output was lost: $*"; exit 1; }; }
beside() { ls -A "$work" | grep -v '^\(p\|src\|err.txt\|bad.txt\|deep\)$' || true; }

mkdir -p "$work/p" "$work/src/Main/TEXT"
printf 'my thesis' > "$work/p/thesis.txt"
printf 'hello' > "$work/src/Main/TEXT/hello.txt"

# A mistyped command, a missing source, a source of the wrong kind: refused before the
# output is touched (the first used to print its usage after emptying it, the second
# to succeed with an empty pack).
fails "$zmcontent" textz "$work/src" "$work/p"; kept textz
fails "$zmcontent" texts /no/such "$work/p"; kept missing
grep -q '/no/such' "$work/err.txt"
fails "$zmcontent" art "$work/src" "$work/p"; kept folder-as-manifest
fails "$zmcontent" texts "$work/src" "$work/p" extra; kept extra

# A step that fails midway leaves the old output and nothing beside it.
printf 'palette A.act ramps=#102030\ncursor C.bmc palette=A.act shape=kite\n' > "$work/bad.txt"
fails "$zmcontent" art "$work/bad.txt" "$work/p"; kept failed-step
[ -z "$(beside)" ] || { echo "left beside: $(beside)"; exit 1; }

# A tinted range out of order or beyond the table is refused by name.
for shades in '20-10-15:#ff0000' '100-300-120:#ff0000' '10-20-25:#ff0000' '4-20-10:#ff0000' '10-20-15:red'; do
    printf 'palette A.act ramps=#102030 shades=%s\n' "$shades" > "$work/bad.txt"
    fails "$zmcontent" art "$work/bad.txt" "$work/p"; kept "shades $shades"
    grep -q 'shades wants' "$work/err.txt" || { echo "shades=$shades not named"; cat "$work/err.txt"; exit 1; }
done

# Names that would lead out of the output folder are refused, and nothing is written
# above it or at the absolute path.
mkdir -p "$work/deep/er"
for name in '../../escaped.act' "$work/absolute.act" '../up.act'; do
    printf 'palette %s ramps=#102030\n' "$name" > "$work/bad.txt"
    fails "$zmcontent" art "$work/bad.txt" "$work/deep/er/out"
    grep -q refused "$work/err.txt"
    [ ! -e "$work/escaped.act" ] && [ ! -e "$work/absolute.act" ] && [ ! -e "$work/deep/escaped.act" ] &&
        [ ! -e "$work/deep/up.act" ] && [ ! -e "$work/deep/er/out" ] || { echo "$name was written"; exit 1; }
done

# A step that succeeds replaces the output whole.
"$zmcontent" texts "$work/src" "$work/p"
[ ! -e "$work/p/thesis.txt" ] && [ -f "$work/p/Main/TEXT/hello.txt" ] && [ -d "$work/p/LangCD" ]
[ -z "$(beside)" ] || { echo "left beside: $(beside)"; exit 1; }

# An output path that is a file is not replaced by a folder.
printf 'a file' > "$work/file"
fails "$zmcontent" texts "$work/src" "$work/file"
[ "$(cat "$work/file")" = "a file" ]
echo "content safety passed"
