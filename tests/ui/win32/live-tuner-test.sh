#!/usr/bin/env bash
# Plays a plucked E2 into the virtual sound source, again and again, while
# the live tuner test runs under Wine; needs the sound server of
# scripts/with-virtual-audio.sh and an X server.
# Usage: live-tuner-test.sh WINE_RUN TEST_EXE [ARGS...]
set -euo pipefail
wine_run=$1
shift
work=$(mktemp -d /tmp/corvane-live-win32.XXXXXX)
player=
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
sox -n -r 44100 -b 16 -c 1 "$work/e2.wav" synth 3 pluck E2
(while :; do paplay "$work/e2.wav"; done) </dev/null >/dev/null 2>&1 &
player=$!
"$wine_run" "$@"
