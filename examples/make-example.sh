#!/usr/bin/env bash
# Regenerates e2-a2.wav: a plucked E2 then a plucked A2, each exactly three
# analysis blocks long (3 x 32,768 samples, 2.23 s), 16-bit mono 44,100 Hz.
# sox runs in repeatable mode (-R), so the file comes out the same every time.
set -euo pipefail
cd "$(dirname "$0")"
sox -R -r 44100 -n -b 16 -c 1 e2.tmp.wav synth 98304s pluck E2
sox -R -r 44100 -n -b 16 -c 1 a2.tmp.wav synth 98304s pluck A2
sox -R e2.tmp.wav a2.tmp.wav e2-a2.wav
rm -f e2.tmp.wav a2.tmp.wav
