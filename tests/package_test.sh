#!/usr/bin/env bash
# Builds the Debian package as scripts/package does and checks it as a packager would: named in
# the Debian form, nothing for lintian to report, the files where Debian keeps them, and, once
# unpacked into a scratch root, a binary that runs and a manual page that renders.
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
for file in "$root/usr/share/man/man1/kasso.1.gz" "$doc/changelog.Debian.gz"; do
  gzip -t "$file" || fail "$file is not gzip"
done
head -n 1 "$doc/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
cmp "$source_dir/README.md" "$doc/README.md"
cmp "$source_dir/demo/kasso.dat" "$doc/examples/kasso.dat"

status=0
said=$("$root/usr/bin/kasso" --version 2>&1) || status=$?
[ "$status" -eq 0 ] && [ "$(head -n 1 <<<"$said")" = "kasso $version" ] ||
  fail "the unpacked kasso --version exited $status: $said"

rendered=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/kasso.1.gz" 2>"$scratch/man.err")
[ ! -s "$scratch/man.err" ] || fail "man: $(cat "$scratch/man.err")"
grep -q '^NAME' <<<"$rendered" && grep -q '^ *kasso - ' <<<"$rendered" ||
  fail "the manual page does not render:"$'\n'"$rendered"
echo "package ok: $deb"
