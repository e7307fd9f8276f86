#!/usr/bin/env bash
# Checks a built Debian package of Corvane: its file list, its control
# fields, lintian, the desktop entry and metainfo validations, the man
# pages, and the programs run from the extracted package.
# Usage: packaging/check-package.sh PACKAGE.deb VERSION
set -uo pipefail
deb=$1
version=$2
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
step() { echo "--- $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "file list"
# Every file the package holds, and nothing else: no build-tree path, no
# test or benchmark program, nothing outside /usr.
expected_files=(
    ./usr/bin/corvane
    ./usr/bin/corvane-analyze
    ./usr/share/applications/org.corvane.Corvane.desktop
    ./usr/share/bash-completion/completions/corvane-analyze
    ./usr/share/corvane/manual/corvane-64.png
    ./usr/share/corvane/manual/en.html
    ./usr/share/corvane/manual/ja.html
    ./usr/share/corvane/manual/manual.css
    ./usr/share/doc/corvane/changelog.gz
    ./usr/share/doc/corvane/copyright
    ./usr/share/doc/corvane/examples/e2-a2.wav
    ./usr/share/icons/hicolor/128x128/apps/corvane.png
    ./usr/share/icons/hicolor/16x16/apps/corvane.png
    ./usr/share/icons/hicolor/32x32/apps/corvane.png
    ./usr/share/icons/hicolor/64x64/apps/corvane.png
    ./usr/share/man/man1/corvane-analyze.1.gz
    ./usr/share/man/man1/corvane.1.gz
    ./usr/share/metainfo/org.corvane.Corvane.metainfo.xml
)
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list $deb"
files=$(echo "$listing" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$files" != "$(printf '%s\n' "${expected_files[@]}" | sort)" ]; then
    fail "the package's files differ from the expected ones:"
    diff <(printf '%s\n' "${expected_files[@]}" | sort) <(echo "$files") >&2
fi
echo "$listing" | awk '{print $2}' | grep -qv '^root/root$' && fail "files not owned by root"
echo "$listing" | awk '$1 ~ /^-/ && $1 !~ /^-rw[x-]r-[x-]r-[x-]$/ {print}' | grep . &&
    fail "files with unusual permissions"

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the programs link (from shlibdeps), the font, and one of the
# capture libraries, which the programs load at run time.
for need in 'libqt6widgets6' 'libqt6gui6' 'libqt6core6' 'libsndfile1' 'libsamplerate0' \
    'libpulse0|libportaudio2' 'fonts-ipafont-gothic' 'libc6'; do
    echo "$depends" | grep -qE "(^|, )($need)( |,|$)" || fail "Depends names no $need"
done
recommends=$(field Recommends)
echo "Recommends: $recommends"
for want in xdg-utils libpulse0 libportaudio2; do
    echo "$recommends" | grep -qE "(^|, )$want( |,|$)" || fail "Recommends names no $want"
done

step "lintian"
# The package needs no override today. Should one become necessary, it goes
# in /usr/share/lintian/overrides/corvane with a comment saying why.
lintian --fail-on error,warning --display-level ">=warning" "$deb" || fail "lintian reports errors or warnings"

step "extracted package"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot extract $deb"
root=$work/root
desktop-file-validate "$root/usr/share/applications/org.corvane.Corvane.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.corvane.Corvane.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.corvane.Corvane.metainfo.xml" ||
    fail "the metainfo's release is not $version"
for page in corvane corvane-analyze; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for program in corvane corvane-analyze; do
    file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    strings -a "$root/usr/bin/$program" | grep -qF "$source_dir" &&
        fail "$program holds paths of the source or build tree"
done
# The help command looks for the manual here, relative to the program.
[ -f "$root/usr/bin/../share/corvane/manual/ja.html" ] || fail "no manual beside the program"

tool=$root/usr/bin/corvane-analyze
[ "$("$tool" --version)" = "corvane-analyze $version" ] || fail "--version prints '$("$tool" --version)'"
# The example recording: three blocks of E2, then three of A2, in tune.
records=$("$tool" --format csv "$root/usr/share/doc/corvane/examples/e2-a2.wav" | tail -n +2 |
    cut -d, -f2,5,7,9)
expected_records='0,20,InTune,E
1,20,InTune,E
2,20,InTune,E
3,25,InTune,A
4,25,InTune,A
5,25,InTune,A'
[ "$records" = "$expected_records" ] || fail "the example recording gives: $records"

# The window program starts and keeps running (offscreen) until stopped.
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/corvane" >"$work/corvane.log" 2>&1
code=$?
[ $code -eq 124 ] || { fail "corvane ended with status $code"; cat "$work/corvane.log" >&2; }

if [ $status -eq 0 ]; then echo "package $deb passed every check"; fi
exit $status
