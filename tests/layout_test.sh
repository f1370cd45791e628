#!/usr/bin/env bash
# The folders are layers: each includes only the layers below it.
#   rte/    includes no other folder of the program
#   panel/  includes rte/ only
#   link/, view/, teach/  include no app/, no ctl/, no trends/, no check/ and
#           no compare/
#   sim/    speaks the protocol without the panel: no app/, panel/, view/,
#           teach/, ctl/, trends/, check/ or compare/
#   trends/, check/, compare/ include no app/, no ctl/ and not each other;
#           only app/, tests/ and bench/ include them
#   app/    is included by app/, tests/ and bench/ only
#   ctl/    includes rte/ and link/ only; nothing but ctl/ and tests/ includes it
set -euo pipefail
cd "$1"
status=0
forbid() { # folder, pattern of forbidden include folders
    local hits
    hits=$(grep -rnE "#include \"($2)/" "$1" --include='*.h' --include='*.cpp' || true)
    if [[ -n $hits ]]; then
        echo "$1/ must not include $2/:"
        echo "$hits"
        status=1
    fi
}
forbid rte 'app|panel|link|view|teach|sim|ctl|trends|check|compare'
forbid panel 'app|link|view|teach|sim|ctl|trends|check|compare'
for folder in link view teach; do forbid "$folder" 'app|ctl|trends|check|compare'; done
forbid sim 'app|panel|view|teach|ctl|trends|check|compare'
forbid trends 'app|ctl|sim|check|compare'
forbid check 'app|ctl|sim|trends|compare'
forbid compare 'app|ctl|sim|trends|check'
forbid app ctl
forbid bench ctl
forbid ctl 'app|panel|view|teach|sim|trends|check|compare'
exit $status
