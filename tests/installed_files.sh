#!/usr/bin/env bash
# Prints every file an installation holds, relative to its prefix; the panel
# files are every data/*.uir of the source tree.
# Usage: installed_files.sh SOURCE_DIR
set -euo pipefail
src=$1
id=io.varnik.VarnikScope
printf '%s\n' bin/varnik-scope bin/varnik-ctl bin/varnik-sim bin/varnik-monitor
for f in "$src"/data/*.uir; do echo "share/varnik-scope/${f##*/}"; done
printf '%s\n' share/varnik-scope/headlogo.bmp "share/varnik-scope/$id-256.png" \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/$id.png"; done
for program in varnik-scope varnik-ctl varnik-sim varnik-monitor; do echo "share/man/man1/$program.1.gz"; done
printf '%s\n' share/bash-completion/completions/varnik-ctl \
    share/doc/varnik-scope/README.md share/doc/varnik-scope/99-varnik-sensor.rules \
    share/doc/varnik-scope/copyright share/doc/varnik-scope/changelog.Debian.gz
# varnik-monitor's service; installed under /usr, beside it: /lib and /etc.
printf '%s\n' 'lib/systemd/system/varnik-monitor@.service' etc/varnik-monitor/example.conf
