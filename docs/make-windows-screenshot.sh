#!/usr/bin/env bash
# Takes docs/windows.png: the Windows build's window, as Wine draws it with
# its own caption and borders, on a virtual X server with no window manager.
#
#   docs/make-windows-screenshot.sh [BUILD_DIR]   (default build/windows)
#
# The window runs in a Wine prefix of its own beside the build's, set up by
# scripts/wine-run.sh like the tests' (the Japanese font replacements).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
program="$build/ui/corvane.exe"
[ -f "$program" ] || { echo "make-windows-screenshot: no $program (cmake --build --preset windows)" >&2; exit 1; }

export CORVANE_WINEPREFIX
CORVANE_WINEPREFIX=$(realpath -m "$build/wineprefix-screenshot")

# Inside the virtual X server (the script runs itself there).
if [ "${2:-}" = "--on-display" ]; then
  out=docs/windows.png window=""
  ./scripts/wine-run.sh --stop "$build"
  # No window manager answers here: Wine draws the frame itself.
  ./scripts/wine-run.sh reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null
  ./scripts/wine-run.sh "$program" &
  pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name "Corvane" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "make-windows-screenshot: the window did not appear" >&2; kill "$pid"; exit 1; }
  sleep 2  # the first paint, fonts loaded
  import -window "$window" "$out"
  kill "$pid" 2>/dev/null || true
  ./scripts/wine-run.sh --stop "$build"
  exit 0
fi
xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" --on-display
echo "wrote docs/windows.png"
