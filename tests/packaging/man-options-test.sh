#!/usr/bin/env bash
# The options corvane-analyze(1) documents are exactly those that
# `corvane-analyze --help` lists, so that neither can drift from the other.
# An option is documented by an entry line of the man page's scdoc source
# that starts with it in bold ("*--range* _RANGE_"); --help lists an option
# on an indented line that starts with it.
# Usage: man-options-test.sh TOOL MAN_PAGE_SCD
set -euo pipefail
tool=$1
page=$2

help_options=$("$tool" --help | sed -nE 's/^[[:space:]]+(--[a-z0-9-]+).*/\1/p' | sort -u)
man_options=$(sed -nE 's/^\*(--[a-z0-9-]+)\*.*/\1/p' "$page" | sort -u)

if [ -z "$help_options" ]; then
    echo "FAIL: no option found in $tool --help" >&2
    exit 1
fi
undocumented=$(comm -23 <(echo "$help_options") <(echo "$man_options"))
unknown=$(comm -13 <(echo "$help_options") <(echo "$man_options"))
status=0
if [ -n "$undocumented" ]; then
    echo "FAIL: listed by --help but not in $page:" $undocumented >&2
    status=1
fi
if [ -n "$unknown" ]; then
    echo "FAIL: in $page but not listed by --help:" $unknown >&2
    status=1
fi
[ $status -eq 0 ] && echo "the man page documents the same $(echo "$help_options" | wc -l) options as --help"
exit $status
