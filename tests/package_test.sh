#!/usr/bin/env bash
# Checks the Debian package: lintian finds no error, the package lists every
# file an installation holds, and unpacked into a temporary folder it is a
# complete installed tree whose programs run, with a README for use under /usr.
# Usage: package_test.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Errors fail; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

listed=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -E 's:^\./(usr/)?::')
status=0
while read -r f; do
    grep -qxF "$f" <<<"$listed" || { echo "$deb lacks $f"; status=1; }
done < <(bash "$src/tests/installed_files.sh" "$src")
[ $status -eq 0 ] || exit 1

dpkg-deb -x "$deb" "$work"
bash "$src/tests/installed_tree_check.sh" "$work/usr" "$src" /usr
echo "package checked: $deb"
