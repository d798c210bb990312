#!/usr/bin/env bash
# Builds the Debian package as scripts/package does and checks it as a packager would: named in
# the Debian form, nothing for lintian to report, the files where Debian keeps them, and, once
# unpacked into a scratch root, a binary that runs (in English and German) and a manual page that
# renders.
# Arguments: the source directory, a build directory of its own, the program's version.
set -euo pipefail
source_dir=$1
build_dir=$2
version=$3
for tool in dpkg-deb dpkg-parsechangelog lintian man; do
  command -v "$tool" >/dev/null || { echo "$tool not found: the package is not checked"; exit 77; }
done
fail() {
  echo "$*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

deb=$("$source_dir/scripts/package" "$build_dir")
revision=$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -S Version)
expected=kasso_${revision}_$(dpkg --print-architecture).deb
[ "$(basename "$deb")" = "$expected" ] || fail "scripts/package printed '$deb', not .../$expected"

# Informational tags as well: what cannot be mended is overridden in the package, with a reason.
findings=$(lintian --display-info "$deb" 2>"$scratch/lintian.err") ||
  fail "lintian failed: $findings$(cat "$scratch/lintian.err")"
[ -z "$findings" ] || fail "lintian reports:"$'\n'"$findings"

root=$scratch/root
dpkg -x "$deb" "$root"
doc=$root/usr/share/doc/kasso
for file in "$root"/usr/share/man/{,de/}man1/kasso.1.gz "$doc/changelog.Debian.gz" "$doc/NEWS.gz"; do
  gzip -t "$file" || fail "$file is not gzip"
done
head -n 1 "$doc/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
cmp "$source_dir/README.md" "$doc/README.md"
cmp "$source_dir/demo/kasso.dat" "$doc/examples/kasso.dat"
cmp "$source_dir/completion/kasso.bash" "$root/usr/share/bash-completion/completions/kasso"

status=0
said=$("$root/usr/bin/kasso" --version 2>&1) || status=$?
[ "$status" -eq 0 ] && [ "$(head -n 1 <<<"$said")" = "kasso $version" ] ||
  fail "the unpacked kasso --version exited $status: $said"

# The messages in German from the package's catalogue, which the binary looks for where the
# package puts it, and in English under the C locale.
mo=usr/share/locale/de/LC_MESSAGES/kasso.mo
[ -f "$root/$mo" ] || fail "the package lacks /$mo"
grep -q "^/${mo%%/de/*}\$" <(strings "$root/usr/bin/kasso") ||
  fail "the unpacked kasso does not look for its translations in /${mo%%/de/*}"
for lang in C.UTF-8 C; do
  said=$(cd "$scratch" && env -u LC_ALL -u LC_MESSAGES LANG=$lang LANGUAGE=de \
    KASSO_LOCALEDIR="$root/usr/share/locale" "$root/usr/bin/kasso" import nix.csv 2>&1) || true
  expected="kasso: nix.csv: Datei nicht gefunden oder keine reguläre Datei"
  [ "$lang" = C.UTF-8 ] || expected="kasso: nix.csv: no such file, or not a regular file"
  [ "$said" = "$expected" ] || fail "the unpacked kasso under LANG=$lang LANGUAGE=de said: $said"
done

for page in man1:NAME de/man1:BEZEICHNUNG; do
  heading=${page#*:} page=${page%:*}
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/$page/kasso.1.gz" 2>"$scratch/man.err")
  [ ! -s "$scratch/man.err" ] || fail "man: $(cat "$scratch/man.err")"
  grep -q "^$heading" <<<"$rendered" && grep -q '^ *kasso - ' <<<"$rendered" ||
    fail "the manual page $page does not render:"$'\n'"$rendered"
done
echo "package ok: $deb"
