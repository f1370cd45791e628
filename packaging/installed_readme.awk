# The README for installed use, made from README.md: without the passages
# between "<!-- for developers -->" and "<!-- end for developers -->" and
# without the screenshots; the build tree's paths become the installed ones,
# build/bin/ the programs on the PATH and data/udev/ the folder docdir.
# Usage: awk -v docdir=DIR -f installed_readme.awk README.md
/^<!-- for developers -->$/ { skip = 1; next }
/^<!-- end for developers -->$/ { skip = 0; next }
skip || /^!\[.*\]\(.*\)$/ { next }
{
    gsub("build/bin/", "")
    gsub("data/udev/", docdir "/")
    # One blank line where passages were left out.
    if ($0 == "" && blank) next
    blank = $0 == ""
    print
}
