#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own made afresh:
# silent install (/S) with the folder added to the user's PATH; the installed
# files, the Start-menu shortcut, the Apps & features entry and PATH; the
# programs start from where they were installed (the window program, when the
# package has it, through its shortcut, showing its window on the X server of
# DISPLAY); silent uninstall, then none of it is left.
#
#   scripts/check-windows-installer.sh INSTALLER.exe
set -euo pipefail
installer=$(realpath "$1")
work=$(dirname "$installer")/installer-test
export WINEPREFIX=$work/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# This prefix's own server, and no persistent one: `wineserver -w` waits for
# the uninstaller, which goes on in the background after it returns.
wineserver -k >/dev/null 2>&1 || true
rm -rf "$work"
mkdir -p "$work"
wine wineboot -i </dev/null >"$work/wineboot.log" 2>&1
wineserver -w

drive=$WINEPREFIX/drive_c
dir="$drive/Program Files/Corvane"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Corvane"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
installed=(corvane-analyze.exe README.txt LICENSE.txt manual/ja.html manual/en.html
  manual/manual.css Uninstall.exe)
window_program=false
if cmake -E tar tf "${installer%.exe}.zip" 2>/dev/null | grep -q '/corvane\.exe$'; then
  window_program=true
  installed+=(corvane.exe)
fi

wine "$installer" /S /PATH=user </dev/null >"$work/install.log" 2>&1 || fail "the installer exited with $?"
wineserver -w

for f in "${installed[@]}"; do
  [ -f "$dir/$f" ] || fail "not installed: Program Files/Corvane/$f"
done
[ -f "$menu/Uninstall.lnk" ] || fail "no Start-menu folder with the uninstaller"
if $window_program; then
  [ -f "$menu/Corvane.lnk" ] || fail "no Start-menu shortcut to Corvane"
fi

wine reg query "$key" </dev/null >"$work/entry.txt" 2>&1 || fail "no Apps & features entry"
version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
grep -q "DisplayVersion.*REG_SZ.*$version" "$work/entry.txt" || fail "Apps & features: no version $version"
grep -q "Publisher.*REG_SZ.*Corvane" "$work/entry.txt" || fail "Apps & features: no publisher"
grep -q "UninstallString" "$work/entry.txt" || fail "Apps & features: no uninstaller"

wine reg query 'HKCU\Environment' /v PATH </dev/null >"$work/path.txt" 2>&1 || true
grep -qi 'C:\\Program Files\\Corvane' "$work/path.txt" || fail "the folder is not on the user's PATH"

# The tool runs from the installed folder, found through PATH by a new
# command prompt.
wine cmd /c "corvane-analyze --version" </dev/null >"$work/version.txt" 2>&1 || true
grep -q "^corvane-analyze $version" "$work/version.txt" || fail "corvane-analyze through PATH: $(cat "$work/version.txt")"
wine "C:\\Program Files\\Corvane\\corvane-analyze.exe" --format csv \
  "Z:$(realpath "$(dirname "$0")/../examples/e2-a2.wav")" </dev/null >"$work/records.csv" 2>&1 ||
  fail "the installed corvane-analyze could not analyse the example"
[ "$(wc -l <"$work/records.csv")" -eq 7 ] || fail "the installed corvane-analyze gave no records"

# The shortcut's target starts and shows its window.
if $window_program; then
  if [ -z "${DISPLAY:-}" ]; then
    fail "no X server to show the window on (run under xvfb-run)"
  else
    # The frame's caption (IDR_MAINFRAME's first part).
    title='^Ardentix Corvane$'
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 &&
      fail "a Corvane window was there before the shortcut started"
    # A shortcut to a missing file leaves `start` waiting on an error box.
    grep -aq 'C:\\Program Files\\Corvane\\corvane.exe' "$menu/Corvane.lnk" ||
      fail "the shortcut's target is not C:\\Program Files\\Corvane\\corvane.exe"
    timeout 60 wine start /unix "$menu/Corvane.lnk" </dev/null >"$work/start.log" 2>&1 ||
      fail "starting the shortcut failed or hung"
    shown=false
    for _ in $(seq 1 60); do
      if xdotool search --onlyvisible --name "$title" >"$work/windows.txt" 2>&1; then
        shown=true
        break
      fi
      sleep 0.5
    done
    $shown || fail "the shortcut's target showed no window"
    wine taskkill /f /im corvane.exe </dev/null >/dev/null 2>&1 || true
    wineserver -w
  fi
fi

(cd "$drive" && find . >"$work/installed-files.txt")
wine "$dir/Uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 || fail "the uninstaller exited with $?"
wineserver -w

[ ! -e "$dir" ] || fail "left after uninstalling: $(cd "$drive" && find "Program Files/Corvane" | head -5)"
[ ! -e "$menu" ] || fail "left after uninstalling: the Start-menu folder"
wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "left after uninstalling: the Apps & features entry"
wine reg query 'HKCU\Environment' /v PATH </dev/null >"$work/path-after.txt" 2>&1 || true
grep -q 'PATH' "$work/path-after.txt" && fail "left after uninstalling: the user's PATH"
wineserver -k >/dev/null 2>&1 || true
wineserver -w

echo "check-windows-installer: $failures failures"
[ $failures -eq 0 ]
