#!/usr/bin/env bash
# varnik-monitor's systemd unit is one systemd takes without a word (the
# program named as built here), starts the monitor the way its manual page
# says, and is hardened; its example configuration is one the monitor takes.
# Usage: service_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
src=$2
unit="$src/packaging/monitor/varnik-monitor@.service"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

sed "s|/usr/bin/varnik-monitor|$bin/varnik-monitor|" "$unit" >"$work/varnik-monitor@.service"
said=$(cd "$work" && systemd-analyze verify --man=no ./varnik-monitor@line1.service 2>&1) ||
    { echo "systemd-analyze verify failed"; status=1; }
if [[ -n $said ]]; then
    echo "systemd-analyze verify varnik-monitor@line1.service says:"
    echo "$said"
    status=1
fi

expect() { # a line the unit must hold
    grep -qxF "$1" "$unit" || { echo "varnik-monitor@.service lacks: $1"; status=1; }
}
expect "ExecStart=/usr/bin/varnik-monitor --config /etc/varnik-monitor/%i.conf --data-dir /var/lib/varnik-monitor"
for line in User=varnik-monitor SupplementaryGroups=dialout StateDirectory=varnik-monitor \
    Restart=on-failure ProtectSystem=strict ProtectHome=yes PrivateTmp=yes NoNewPrivileges=yes; do
    expect "$line"
done

"$bin/varnik-monitor" --config "$src/packaging/monitor/example.conf" --help >/dev/null ||
    { echo "varnik-monitor refuses packaging/monitor/example.conf"; status=1; }
exit $status
