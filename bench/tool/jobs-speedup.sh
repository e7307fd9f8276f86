#!/usr/bin/env bash
# Times corvane-analyze on ten 5-minute recordings (44,100 Hz mono 16-bit
# plucked open strings, each file a different string order) with --jobs 2
# against --jobs 1. Runs alternate; prints both medians, the speed-up, each
# run's peak resident memory and the machine's load before the first run.
#
# Usage: bench/tool/jobs-speedup.sh [CORVANE_ANALYZE] [RUNS] [JOBS]
#   CORVANE_ANALYZE  the built tool (default build/default/tools/corvane-analyze/corvane-analyze)
#   RUNS             runs of each job count (default 5)
#   JOBS             the parallel job count to compare with 1 (default 2)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/default/tools/corvane-analyze/corvane-analyze}
runs=${2:-5}
jobs=${3:-2}

for need in sox /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "jobs-speedup: $need is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "jobs-speedup: $tool is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "jobs-speedup: making ten 5-minute recordings with sox" >&2
notes=(E2 A2 D3 G3 B3 E4)
for note in "${notes[@]}"; do
  sox -R -D -r 44100 -n -b 16 -c 1 "$work/$note.wav" synth 3 pluck "$note"
done
files=()
for ((f = 0; f < 10; f++)); do
  parts=()
  for ((k = 0; k < 6; k++)); do parts+=("$work/${notes[$(((k + f) % 6))]}.wav"); done
  sox -R -D "${parts[@]}" "$work/cycle$f.wav"
  sox -R -D "$work/cycle$f.wav" "$work/take$f.wav" repeat 16 trim 0 300
  rm "$work/cycle$f.wav"
  files+=("$work/take$f.wav")
done

# One timed run: prints "seconds peak-kB" and keeps the output for comparison.
timed() {
  local out=$1 start end
  shift
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$out" 2>"$work/stderr" || {
    echo "jobs-speedup: '$*' failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(tail -n 1 "$work/rss")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "jobs-speedup: load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)" >&2
: >"$work/one"
: >"$work/many"
for ((i = 1; i <= runs; i++)); do
  echo "jobs-speedup: run $i of $runs" >&2
  timed "$work/one.csv" "$tool" --jobs 1 --format csv "${files[@]}" >>"$work/one"
  timed "$work/many.csv" "$tool" --jobs "$jobs" --format csv "${files[@]}" >>"$work/many"
  cmp -s "$work/one.csv" "$work/many.csv" || { echo "jobs-speedup: --jobs $jobs output differs from --jobs 1" >&2; exit 1; }
done

one_s=$(cut -d' ' -f1 "$work/one" | median)
many_s=$(cut -d' ' -f1 "$work/many" | median)
one_kb=$(cut -d' ' -f2 "$work/one" | sort -n | tail -n 1)
many_kb=$(cut -d' ' -f2 "$work/many" | sort -n | tail -n 1)

awk -v o="$one_s" -v m="$many_s" -v ok="$one_kb" -v mk="$many_kb" -v j="$jobs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "--jobs 1: median %.3f s for 50 minutes of audio, peak RSS %.1f MB\n", o, ok / 1024
  printf "--jobs %d: median %.3f s, peak RSS %.1f MB\n", j, m, mk / 1024
  printf "speed-up: %.2fx (target: at least 1.6 on an idle 2-core machine); load after the runs: %s\n", o / m, load
}'
