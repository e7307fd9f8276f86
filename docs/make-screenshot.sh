#!/usr/bin/env bash
# Takes docs/running.png: the real tuner program under a virtual X server,
# its big button clicked, a plucked E2 played into the virtual sound
# server's input, the window cut out of a screenshot of the whole screen.
# Usage: docs/make-screenshot.sh [PROGRAM [OUTPUT]]
#   PROGRAM defaults to build/default/ui/corvane, OUTPUT to docs/running.png.
#   QT_SCALE_FACTOR=2 in the environment takes the window at twice the size;
#   FINE_STRIP=1 turns on the fine strip ("設定 → 精密表示") before the click.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  --version) echo "make-screenshot.sh (Corvane) 1.0.0.1"; exit 0 ;;
esac
program=${1:-$root/build/default/ui/corvane}
output=${2:-$root/docs/running.png}
[ -x "$program" ] || { echo "make-screenshot.sh: no program at $program (build it first)" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")

if [ -z "${CORVANE_SHOT_INSIDE:-}" ]; then
  export CORVANE_SHOT_INSIDE=1
  exec "$root/scripts/with-virtual-audio.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" "$program" "$output"
fi

# shellcheck source=../bench/cost/session.sh
. "$root/bench/cost/session.sh"
work=$(mktemp -d /tmp/corvane-shot.XXXXXX)
cleanup() { stop_tone; stop_tuner; rm -rf "$work"; }
trap cleanup EXIT
unset QT_QPA_PLATFORM
wait_for_display

make_tone "$work/e2.wav" 20
start_tuner "$program"
if [ "${FINE_STRIP:-0}" = 1 ]; then
  show_fine_strip
  FINE_STRIP_PIXELS=56
fi
click_start_stop
play_tone "$work/e2.wav"
echo "waiting for the tuner to show the note" >&2
sleep 5
import -window root "$work/screen.png"
eval "$(xdotool getwindowgeometry --shell "$TUNER_WID")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "wrote $output" >&2
