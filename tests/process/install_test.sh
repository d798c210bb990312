#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that what lands there works:
# the binary starts (and refuses a non-terminal with its one line, in English and in German),
# and the man page renders.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/kasso"
man_page="$prefix/share/man/man1/kasso.1.gz"
test -f "$man_page"

# The refusal in English, and in German from the installed translations.
for language in C de; do
  status=0
  output=$(env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE=$language \
    KASSO_LOCALEDIR="$prefix/share/locale" "$prefix/bin/kasso" </dev/null 2>&1) || status=$?
  [ "$status" -eq 2 ] || { echo "installed kasso exited $status: $output"; exit 1; }
  expected="kasso: standard input and output must be a terminal"
  [ "$language" = C ] || expected="kasso: Standardeingabe und -ausgabe müssen ein Terminal sein"
  [ "$output" = "$expected" ] || { echo "unexpected output: $output"; exit 1; }
done

if command -v man >/dev/null; then
  rendered=$(MANWIDTH=80 man -l "$man_page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" <<<"$rendered" || { echo "man page lacks $section"; exit 1; }
  done
  grep -q KASSO_PRINTER <<<"$rendered" || { echo "man page lacks KASSO_PRINTER"; exit 1; }
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/de/man1/kasso.1.gz" 2>/dev/null)
  grep -q '^BEISPIELE' <<<"$rendered" || { echo "the German man page does not render"; exit 1; }
fi
gzip -t "$prefix/share/doc/kasso/NEWS.gz"

# The installed kasso finds its installed PDF module and draws label sheets with it.
drawn=$(cd "$prefix" && printf 'Alien,117,1:57,12\r\n' >films.dat &&
  "$prefix/bin/kasso" labels --pdf films.pdf films.dat && head -c 5 films.pdf)
[ "$drawn" = "%PDF-" ] || { echo "the installed kasso draws no PDF: $drawn"; exit 1; }

# The installed completion, sourced into a bash, completes the installed kasso's commands.
completion=$prefix/share/bash-completion/completions/kasso
offered=$(bash --norc --noprofile -c 'source "$1" && COMP_WORDS=("$2" ex) COMP_CWORD=1 &&
  COMP_LINE="$2 ex" COMP_POINT=${#COMP_LINE} && _kasso && echo "${COMPREPLY[*]}"' _ \
  "$completion" "$prefix/bin/kasso")
[ "$offered" = export ] || { echo "the installed completion offers '$offered' for ex"; exit 1; }
echo "install ok"
