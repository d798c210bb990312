#!/usr/bin/env bash
# Checks the English and the German manual page as a reader and a packager meet them: each
# renders without a warning from groff or man, has its sections in the same order, and the
# German one names the same commands, options, variables, files and other pages as the English
# one, so a change to one that the other lacks is seen.
# Argument: the source directory.
set -euo pipefail
source_dir=$1
english=$source_dir/doc/kasso.1
german=$source_dir/doc/de/kasso.1
for tool in groff man; do
  command -v "$tool" >/dev/null || { echo "$tool not found: the manual pages are not checked"; exit 77; }
done
fail() {
  echo "$*" >&2
  exit 1
}

# The sections every page has, in their order: the English heading, then the German one.
sections=(
  NAME BEZEICHNUNG
  SYNOPSIS ÜBERSICHT
  DESCRIPTION BESCHREIBUNG
  COMMANDS BEFEHLE
  KEYS TASTEN
  FILES DATEIEN
  ENVIRONMENT UMGEBUNGSVARIABLEN
  "EXIT STATUS" EXIT-STATUS
  EXAMPLES BEISPIELE
  "SEE ALSO" "SIEHE AUCH"
)
expected_english="" expected_german=""
for ((i = 0; i < ${#sections[@]}; i += 2)); do
  expected_english+="${sections[i]}"$'\n'
  expected_german+="${sections[i + 1]}"$'\n'
done

for page in "$english" "$german"; do
  # groff's warnings of every kind, and what man says as lintian runs it.
  warnings=$(groff -ww -k -man -Tutf8 -z "$page" 2>&1) || fail "groff failed on $page: $warnings"
  [ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page:"$'\n'"$warnings"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  headings=$(grep -E '^[^ ].*[^ ]$' <<<"$rendered" | grep -v '^KASSO(1)\|^kasso ' || true)
  expected=$expected_english
  [ "$page" = "$german" ] && expected=$expected_german
  [ "$headings"$'\n' = "$expected" ] ||
    fail "the sections of $page are"$'\n'"$headings"$'\n'"instead of"$'\n'"$expected"
done

# What both pages must name alike: commands, options, variables, paths and other pages.
names() {
  grep -oE '^\.B kasso [a-z]+|\\-\\-[a-z0-9-]+|\<[A-Z][A-Z_]*_[A-Z_]+\>|\<(PATH|TERM|LANG|LANGUAGE|LPDEST|PRINTER)\>|/[A-Za-z0-9/._\\-]+|^\.BR [a-z0-9-]+ \([0-9]\)' "$1" |
    sort -u
}
difference=$(diff <(names "$english") <(names "$german")) ||
  fail "the German page differs from the English one in what it names (< English, > German):"$'\n'"$difference"
echo "manual pages ok"
