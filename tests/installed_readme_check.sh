#!/usr/bin/env bash
# Checks the README of an installation: it is for installed use, with none of
# the build tree's paths, and names the example udev rule where it lies.
# Usage: installed_readme_check.sh README DOCDIR
set -euo pipefail
readme=$1
docdir=$2
status=0
for path in scripts/ build/ docs/screenshots '<!--' '## For developers'; do
    if grep -nF -- "$path" "$readme"; then
        echo "$readme holds $path: mark the passage for developers in README.md"
        status=1
    fi
done
for wanted in "$docdir/99-varnik-sensor.rules" "## Operator's guide" "varnik-sim --link"; do
    grep -qF -- "$wanted" "$readme" || { echo "$readme lacks $wanted"; status=1; }
done
exit $status
