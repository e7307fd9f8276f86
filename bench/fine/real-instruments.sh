#!/usr/bin/env bash
# The note named on real instruments: renders a few notes each of guitar,
# bass, piano, violin, flute and voice from the General MIDI soundfont
# (fluidsynth, FluidR3_GM), reads them with the fine reader and with
# aubiopitch (-p yin and -p yinfft, buffer 4096, hop 512), and prints for
# each the share of steps with a reading and the share of readings that
# name the played note, octave included, from 0.15 s after each onset to the
# note's release. aubio's frequencies are named by the nearest
# equal-tempered note.
#
# Usage: bench/fine/real-instruments.sh [CORVANE_FINE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/default/bench/fine/corvane-fine}
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
for need in fluidsynth sox aubiopitch; do
  command -v "$need" >/dev/null || { echo "real-instruments: $need is missing (apt-get install fluidsynth fluid-soundfont-gm sox aubio-tools)" >&2; exit 1; }
done
[ -f "$font" ] || { echo "real-instruments: $font is missing (apt-get install fluid-soundfont-gm)" >&2; exit 1; }
[ -x "$tool" ] || { echo "real-instruments: $tool is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mid" "$work/wav" "$work/corvane" "$work/yin" "$work/yinfft"
"$tool" instruments "$work/mid"
for midi in "$work"/mid/*.mid; do
  name=$(basename "$midi" .mid)
  echo "real-instruments: rendering and reading $name" >&2
  fluidsynth -ni -g 0.8 -r 44100 -O s16 -T wav -F "$work/$name-stereo.wav" "$font" "$midi" >/dev/null 2>&1
  sox "$work/$name-stereo.wav" -c 1 -b 16 "$work/wav/$name.wav"
  "$tool" read "$work/wav/$name.wav" >"$work/corvane/$name.jsonl"
  for method in yin yinfft; do
    aubiopitch -i "$work/wav/$name.wav" -p "$method" -B 4096 -H 512 -u Hz 2>/dev/null |
      awk '{ end = $1 + 512 / 44100; start = end - 4096 / 44100; if (start < 0) start = 0;
             printf "{\"start\":%.9f,\"end\":%.9f,\"frequency\":%s}\n", start, end, ($2 > 0 ? $2 : "null") }' \
        >"$work/$method/$name.jsonl"
  done
done
for reader in corvane yin yinfft; do
  echo
  echo "$reader:"
  echo
  echo "| instrument | steps with a reading | readings naming the note |"
  echo "|---|---|---|"
  "$tool" score-notes "$work/mid/notes.txt" "$work/$reader"
done
