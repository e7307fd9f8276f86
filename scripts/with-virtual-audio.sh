#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose default input is the
# monitor of a null sink ("vsink"): whatever is played with paplay comes back
# as recorded audio, at real-time speed, to the server's own clients and
# through ALSA's default device alike.
# Usage: scripts/with-virtual-audio.sh COMMAND [ARGS...]
set -euo pipefail

runtime=$(mktemp -d /tmp/corvane-pulse.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
export PULSE_RUNTIME_PATH="$runtime/pulse"
unset PULSE_SERVER

cleanup() {
  pulseaudio --kill >/dev/null 2>&1 || true
  rm -rf "$runtime"
}
trap cleanup EXIT

pulseaudio -D --exit-idle-time=-1 --system=false -n \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=vsink rate=44100" >/dev/null 2>&1 || true

for _ in $(seq 1 50); do
  if pactl info >/dev/null 2>&1; then break; fi
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "with-virtual-audio: sound server did not start" >&2; exit 1; }
pactl set-default-sink vsink
pactl set-default-source vsink.monitor

"$@"
