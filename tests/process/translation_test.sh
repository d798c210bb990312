#!/usr/bin/env bash
# Checks each catalogue of translations, po/LANGUAGE.po, against the sources: every message the
# sources mark for translation is translated (none missing, untranslated or fuzzy), it holds no
# message the sources no longer have, and msgfmt finds its formats sound.
# Argument: the source directory.
set -euo pipefail
source_dir=$1
for tool in xgettext msgcmp msgfmt; do
  command -v "$tool" >/dev/null || { echo "$tool not found: the translations are not checked"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$source_dir/scripts/update-po" --template "$scratch/kasso.pot"
status=0
for po in "$source_dir"/po/*.po; do
  msgfmt --check --output-file=/dev/null "$po" || status=1
  msgcmp "$po" "$scratch/kasso.pot" || status=1
  msgcmp --use-untranslated "$scratch/kasso.pot" "$po" || status=1
done
[ "$status" -eq 0 ] || { echo "scripts/update-po takes the messages anew; then translate them" >&2; exit 1; }
echo "translations ok"
