#!/usr/bin/env bash
# The HTML manual as the help command finds it: the Japanese page that opens
# and the English one it links to, well-formed, every local link and image
# present in the folder, and both pages with the same sections.
# Usage: manual-test.sh MANUAL_DIR
set -uo pipefail
dir=$1
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

for page in ja.html en.html; do
    [ -f "$dir/$page" ] || { fail "$dir/$page is missing"; continue; }
    xmllint --noout "$dir/$page" || fail "$page is not well-formed"
    # Local targets of href and src: no scheme, no fragment-only link.
    for target in $(grep -oE '(href|src)="[^"#]+' "$dir/$page" | sed -E 's/^(href|src)="//' |
        grep -vE '^[a-z]+:'); do
        [ -f "$dir/$target" ] || fail "$page refers to $target, which is not in $dir"
    done
done
grep -q '<html lang="ja">' "$dir/ja.html" || fail "ja.html is not marked as Japanese"
grep -q '<html lang="en">' "$dir/en.html" || fail "en.html is not marked as English"
grep -q 'href="en.html"' "$dir/ja.html" || fail "ja.html does not link to the English page"
grep -q 'href="ja.html"' "$dir/en.html" || fail "en.html does not link to the Japanese page"

sections() { grep -oE '<h2 id="[^"]+"' "$1" | sort; }
if [ "$(sections "$dir/ja.html")" != "$(sections "$dir/en.html")" ]; then
    fail "the two pages have different sections"
fi
[ -n "$(sections "$dir/ja.html")" ] || fail "ja.html has no section"

[ $status -eq 0 ] && echo "manual in $dir is complete"
exit $status
