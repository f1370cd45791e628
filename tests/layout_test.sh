#!/usr/bin/env bash
# The folders are layers: each includes only the layers below it.
#   rte/      includes no other folder of the program
#   link/     the sensor link alone: its own headers and rte/'s headers of
#             the ports, files, settings and timer, none of the panel's; no
#             globals (a connection object holds its state)
#   panel/    includes rte/, and of link/ the connection the window holds and
#             the protocol's sizes (the teach table)
#   view/     includes rte/, panel/ and link/
#   teach/    includes rte/, panel/, link/ and view/
#   command/  includes rte/, panel/, link/, view/ and teach/
#   sim/      speaks the protocol without the panel: link/ only
#   spc/      the control charts' arithmetic and saved baselines, widget-free:
#             spc/, link/ and rte/'s rows of a time chart and file writing only
#   trends/, check/, compare/ include no app/, no ctl/ and not each other
#             (trends/ watches a sensor on the plant bus through bus/);
#             only app/, board/, tests/ and bench/ include them
#   board/    the plant board: includes as trends/ does, and trends/ to open
#             it on a sensor; no check/ or compare/; only app/, tests/ and
#             bench/ include it
#   app/      is included by app/, tests/ and bench/ only
#   ctl/      includes rte/, link/, spc/, bus/ and lending/ only; nothing but ctl/ and tests/
#             includes it
#   bus/      the plant bus (MQTT), widget-free: includes rte/ and link/ only
#   lending/  borrowing a sensor from the monitor: includes nothing of the program
#   monitor/  includes link/, lending/, bus/, spc/ and rte/'s headers the link may include;
#             nothing but monitor/, tests/ and bench/ includes it
set -euo pipefail
cd "$1"
status=0
tell() { # folder, what it must not include, the offending lines
    if [[ -n $3 ]]; then
        echo "$1/ must not include $2:"
        echo "$3"
        status=1
    fi
}
includes() { # folder: its #include lines of the program's folders
    grep -rnE '#include "[a-z]+/' "$1" --include='*.h' --include='*.cpp' || true
}
forbid() { # folder, pattern of forbidden include folders
    tell "$1" "$2/" "$(includes "$1" | grep -E "#include \"($2)/" || true)"
}
only() { # folder, pattern of the only headers it may include
    tell "$1" "anything but $2" "$(includes "$1" | grep -vE "#include \"($2)\"" || true)"
}
forbid rte 'app|panel|link|spc|view|teach|command|sim|ctl|trends|board|check|compare|lending'
forbid panel 'app|spc|view|teach|command|sim|ctl|trends|board|check|compare|lending'
tell panel "link/ but its connection and protocol" "$(includes panel | grep '#include "link/' | grep -vE 'link/(connection|protocol)\.h' || true)"
only spc 'spc/[a-z_]+\.h|link/[a-z_]+\.h|rte/(trend_data|file_write)\.h'
only link 'link/[a-z_]+\.h|rte/(port|serial|arrayfile|file_write|settings|utility)\.h'
# A connection owns what the link knows: link/ keeps no globals of its own.
tell link "globals" "$(grep -rnE 'thread_local|^extern' link/ || true)"
forbid view 'app|command|ctl|trends|board|check|compare|teach'
forbid teach 'app|command|ctl|trends|board|check|compare'
forbid command 'app|ctl|sim|trends|board|check|compare'
forbid sim 'app|panel|spc|view|teach|command|ctl|trends|board|check|compare'
forbid trends 'app|ctl|sim|check|compare|board'
forbid board 'app|ctl|sim|check|compare'
forbid check 'app|ctl|sim|trends|compare|board'
forbid compare 'app|ctl|sim|trends|check|board'
forbid app ctl
forbid bench ctl
forbid ctl 'app|panel|view|teach|command|sim|trends|board|check|compare|monitor'
forbid bus 'app|panel|spc|view|teach|command|sim|ctl|trends|board|check|compare|monitor|lending'
only lending 'lending/[a-z_]+\.h'
only monitor 'monitor/[a-z_]+\.h|link/[a-z_]+\.h|lending/[a-z_]+\.h|bus/[a-z_]+\.h|spc/[a-z_]+\.h|rte/(port|serial|net_address|arrayfile|file_write|settings|utility|build_info|command_line)\.h'
for folder in rte panel link spc view teach command sim trends board check compare app ctl lending bus; do
    forbid "$folder" monitor
done
exit $status
