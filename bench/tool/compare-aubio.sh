#!/usr/bin/env bash
# Times corvane-analyze against aubiopitch (aubio-tools, default method) on the
# same 10-minute recording of plucked open strings, 44,100 Hz mono 16-bit.
# Runs alternate between the two tools; prints both medians, the throughput
# ratio and each tool's peak resident memory.
#
# Usage: bench/tool/compare-aubio.sh [CORVANE_ANALYZE] [RUNS]
#   CORVANE_ANALYZE  the built tool (default build/default/tools/corvane-analyze/corvane-analyze)
#   RUNS             runs of each tool (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/default/tools/corvane-analyze/corvane-analyze}
runs=${2:-5}

for need in sox aubiopitch /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "compare-aubio: $need is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "compare-aubio: $tool is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
recording=$work/strings-10min.wav

# Six open strings, 3 s each, repeated to 10 minutes.
echo "compare-aubio: making a 10-minute recording with sox" >&2
parts=()
for note in E2 A2 D3 G3 B3 E4; do
  sox -R -D -r 44100 -n -b 16 -c 1 "$work/$note.wav" synth 3 pluck "$note"
  parts+=("$work/$note.wav")
done
sox -R -D "${parts[@]}" "$work/cycle.wav"
sox -R -D "$work/cycle.wav" "$recording" repeat 33 trim 0 600
echo "compare-aubio: $(soxi -d "$recording") of audio, $(soxi -r "$recording") Hz" >&2

# One timed run: prints "seconds peak-kB".
timed() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
    echo "compare-aubio: '$*' failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(tail -n 1 "$work/rss")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/corvane"
: >"$work/aubio"
for ((i = 1; i <= runs; i++)); do
  echo "compare-aubio: run $i of $runs" >&2
  timed "$tool" --format csv "$recording" >>"$work/corvane"
  timed aubiopitch -i "$recording" >>"$work/aubio"
done

corvane_s=$(cut -d' ' -f1 "$work/corvane" | median)
aubio_s=$(cut -d' ' -f1 "$work/aubio" | median)
corvane_kb=$(cut -d' ' -f2 "$work/corvane" | sort -n | tail -n 1)
aubio_kb=$(cut -d' ' -f2 "$work/aubio" | sort -n | tail -n 1)

awk -v c="$corvane_s" -v a="$aubio_s" -v ck="$corvane_kb" -v ak="$aubio_kb" 'BEGIN {
  printf "corvane-analyze --format csv: median %.3f s (%.0fx real time), peak RSS %.1f MB\n", c, 600 / c, ck / 1024
  printf "aubiopitch -i:                median %.3f s (%.0fx real time), peak RSS %.1f MB\n", a, 600 / a, ak / 1024
  printf "throughput ratio corvane/aubio: %.2f (target: at least 1.5)\n", a / c
}'
