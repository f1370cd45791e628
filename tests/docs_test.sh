#!/usr/bin/env bash
# The manual pages and the programs' --help cannot drift apart: every option
# that a program's --help names has an entry in its manual page and is in its
# SYNOPSIS, and every option entry of the page is in --help; for varnik-ctl
# the same holds for its commands, and its bash completion offers each of
# them, for varnik-monitor for its configuration keys. varnik-scope's page
# names every file installed beside its panel.
# Usage: docs_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
src=$2
status=0

# The options a text names: words that start with - or -- after a blank, a
# bracket, a bar, a comma or the line's start.
options_named() {
    grep -oE '(^|[][ |,(])--?[a-z][a-z0-9-]*' | sed -E 's/^[][ |,(]//' | sort -u
}

# The options that have an entry (.It Fl ...) in a manual page.
options_documented() {
    sed -n 's/^\.It //p' "$1" | grep -oE '(^| )Fl [^ ]+' | sed -E 's/^ ?Fl /-/; s/=$//' | sort -u
}

# The section of a manual page, such as SYNOPSIS or FILES.
section() {
    sed -n "/^\.Sh $2\$/,/^\.Sh /p" "$1"
}

# The options (Fl ...) a manual page's SYNOPSIS names.
options_in_synopsis() {
    section "$1" SYNOPSIS | grep -oE '(^|[ .])Fl [^ ]+' | sed -E 's/^[ .]?Fl /-/' | sort -u
}

# The commands listed under "Commands:" in varnik-ctl --help.
commands_in_help() {
    awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' | sort -u
}

# Reports each word of the first list that the second lacks.
# missing WORDS_A WORDS_B MESSAGE (each %s in MESSAGE stands for the word)
missing() {
    local word
    for word in $(comm -23 <(echo "$1") <(echo "$2")); do
        echo "${3//%s/$word}"
        status=1
    done
}

check_page() { # program, its --help text
    local program=$1 help=$2 page=docs/man/$1.1
    local named documented
    named=$(options_named <<<"$help")
    documented=$(options_documented "$src/$page")
    missing "$named" "$documented" \
        "$page lacks %s: $program --help names it; add an entry for it to its list of options (.It Fl ...)"
    missing "$documented" "$named" \
        "$program --help lacks %s: $page documents it; add it to the program's help text"
    missing "$named" "$(options_in_synopsis "$src/$page")" \
        "$page's SYNOPSIS lacks %s: $program --help names it; add it there"
}

ctl_help=$("$bin/varnik-ctl" --help)
check_page varnik-ctl "$ctl_help"
check_page varnik-sim "$("$bin/varnik-sim" --help)"
check_page varnik-scope "$(QT_QPA_PLATFORM=offscreen "$bin/varnik-scope" --help)"
monitor_help=$("$bin/varnik-monitor" --help)
check_page varnik-monitor "$monitor_help"

# varnik-monitor's configuration keys: in --help and under CONFIGURATION.
keys=$(awk '/^Configuration keys/ { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' \
    <<<"$monitor_help" | sort -u)
page_keys=$(section "$src/docs/man/varnik-monitor.1" CONFIGURATION | sed -n 's/^\.It Cm \([a-z-]*\).*/\1/p' | sort -u)
missing "$keys" "$page_keys" \
    "docs/man/varnik-monitor.1 lacks the key %s: varnik-monitor --help lists it; add '.It Cm %s' under CONFIGURATION"
missing "$page_keys" "$keys" \
    "varnik-monitor --help lacks the key %s: docs/man/varnik-monitor.1 documents it; add it under Configuration keys:"

# varnik-ctl's commands: in --help, in the page (.It Cm ...) and completed.
commands=$(commands_in_help <<<"$ctl_help")
page_commands=$(sed -n 's/^\.It Cm \([a-z]*\).*/\1/p' "$src/docs/man/varnik-ctl.1" | sort -u)
missing "$commands" "$page_commands" \
    "docs/man/varnik-ctl.1 lacks the command %s: varnik-ctl --help lists it; add an entry '.It Cm %s' to its list of commands"
missing "$page_commands" "$commands" \
    "varnik-ctl --help lacks the command %s: docs/man/varnik-ctl.1 documents it; add it under Commands:"
synopsis_commands=$(section "$src/docs/man/varnik-ctl.1" SYNOPSIS | sed -n 's/^\.Cm \([a-z]*\).*/\1/p' | sort -u)
missing "$commands" "$synopsis_commands" \
    "docs/man/varnik-ctl.1's SYNOPSIS lacks the command %s: varnik-ctl --help lists it; add it there"

# Every file installed beside the panel, named under FILES.
panel_files=$(bash "$src/tests/installed_files.sh" "$src" | sed -n 's:^share/varnik-scope/::p' | sort -u)
files_section=$(section "$src/docs/man/varnik-scope.1" FILES)
for file in $panel_files; do
    grep -qF "$file" <<<"$files_section" ||
        { echo "docs/man/varnik-scope.1 lacks $file under FILES: it is installed beside the panel"; status=1; }
done

# What the completion offers after the given words (the last one is completed).
completed() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _varnik_ctl
             printf "%s\n" "${COMPREPLY[@]}"' _ "$src/data/completion/varnik-ctl" varnik-ctl "$@"
}
completion=data/completion/varnik-ctl
missing "$commands" "$(completed '' | sort -u)" \
    "$completion lacks the command %s: varnik-ctl --help lists it; add it to the commands it offers"
offered=$(completed -)
for command in $commands; do offered+=$'\n'$(completed "$command" -); done
missing "$(options_named <<<"$ctl_help")" "$(sort -u <<<"$offered")" \
    "$completion lacks the option %s: varnik-ctl --help names it; add it to the options of its command"

# Port numbers and the devices present after --port, also as --port=.
ports=$(completed --port '')
device=$(compgen -G '/dev/tty[SUA]*' | grep -m1 -E '/dev/tty(S|USB|ACM)[0-9]+$' || true)
for expected in 1 16 $device; do
    grep -qx "$expected" <<<"$ports" || { echo "$completion: --port does not offer $expected"; status=1; }
done
[[ $(completed --port = 1 | tr '\n' ' ') == "1 10 11 12 13 14 15 16 " ]] ||
    { echo "$completion: --port=1 does not offer 1 and 10 to 16"; status=1; }
[[ $(completed --port 3 get -o '' | head -1) != "" ]] ||
    { echo "$completion: -o offers no file"; status=1; }
exit $status
