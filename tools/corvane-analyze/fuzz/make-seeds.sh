#!/usr/bin/env bash
# Regenerates the seed corpus: a few very short recordings in the formats,
# sample types, rates and channel counts the tool converts. One of them (8-bit
# at 11,025 Hz) is just long enough to give one analysis block after
# conversion, so the fuzzer reaches the analyzer from the start.
set -euo pipefail
cd "$(dirname "$0")/corpus"
sox -n -r 44100 -b 16 -c 1 -e signed pcm16-mono.wav synth 0.02 pluck E2
sox -n -r 48000 -b 32 -c 2 -e floating-point float-stereo-48k.wav synth 0.01 pluck A2
sox -n -r 22050 -b 24 -c 1 pcm24-22k.wav synth 0.02 pluck D3
sox -n -r 44100 -b 16 -c 1 mono.flac synth 0.05 pluck G3
sox -n -r 44100 -b 16 -c 2 stereo.aiff synth 0.01 pluck B3
sox -n -r 8000 -b 8 -c 1 -e mu-law ulaw-8k.au synth 0.1 pluck E4
sox -n -r 44100 -c 1 mono.ogg synth 0.1 pluck E2
sox -n -r 44100 -b 16 -c 1 mono.caf synth 0.01 pluck E2
sox -n -r 11025 -b 8 -c 1 -e unsigned u8-11k-one-block.wav synth 0.76 pluck E2
sox -n -r 44100 -b 16 -c 1 mono.w64 synth 0.01 pluck A2
