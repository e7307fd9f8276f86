#!/usr/bin/env bash
# The fine reading's accuracy report: makes the synthetic truth set, reads
# every file with the fine reader and with aubiopitch (aubio-tools: -p yin
# and -p yinfft, buffer 4096, hop 512), scores all three with the same
# scorer (corvane-fine score) and prints a markdown table.
#
# aubiopitch prints one frequency per hop at the time of the hop's first
# sample; its reading is taken as computed from the 4096 samples that end
# with that hop (start = t + 512 - 4096 samples, end = t + 512 samples), the
# alignment that scores aubio best.
#
# Usage: bench/fine/compare-aubio.sh [CORVANE_FINE] [--small]
#   CORVANE_FINE  the built tool (default build/default/bench/fine/corvane-fine)
#   --small       the tests' small set instead of the full one
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=$root/build/default/bench/fine/corvane-fine
small=()
for arg in "$@"; do
  case $arg in
    --small) small=(--small) ;;
    *) tool=$arg ;;
  esac
done

command -v aubiopitch >/dev/null || { echo "compare-aubio: aubiopitch is missing (aubio-tools, scripts/install-deps.sh)" >&2; exit 1; }
[ -x "$tool" ] || { echo "compare-aubio: $tool is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/set" "$work/corvane" "$work/yin" "$work/yinfft"

echo "compare-aubio: making the set" >&2
"$tool" make "$work/set" "${small[@]}" 2>/dev/null

for wav in "$work"/set/*.wav; do
  name=$(basename "$wav" .wav)
  echo "compare-aubio: reading $name" >&2
  "$tool" read "$wav" >"$work/corvane/$name.jsonl"
  for method in yin yinfft; do
    aubiopitch -i "$wav" -p "$method" -B 4096 -H 512 -u Hz 2>/dev/null |
      awk '{ end = $1 + 512 / 44100; start = end - 4096 / 44100; if (start < 0) start = 0;
             printf "{\"start\":%.9f,\"end\":%.9f,\"frequency\":%s}\n", start, end, ($2 > 0 ? $2 : "null") }' \
        >"$work/$method/$name.jsonl"
  done
done

echo "compare-aubio: scoring" >&2
{
  "$tool" score "$work/set" "$work/corvane" "${small[@]}" --json --label "corvane fine reader" 2>/dev/null
  "$tool" score "$work/set" "$work/yin" "${small[@]}" --json --label "aubiopitch -p yin" 2>/dev/null
  "$tool" score "$work/set" "$work/yinfft" "${small[@]}" --json --label "aubiopitch -p yinfft" 2>/dev/null
} >"$work/scores.jsonl"

notes=$(head -n 1 "$work/scores.jsonl" | sed 's/.*"notes":\([0-9]*\).*/\1/')
echo "| estimator | error median (cents) | error p95 (cents) | gross > 50 c | readings/s | latency median (s) | latency worst (s) | notes never read (of $notes) | noise/silence steps read |"
echo "|---|---|---|---|---|---|---|---|---|"
python3 - "$work/scores.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    s = json.loads(line)
    worst = "never (a note)" if s["latency_max_s"] < 0 else "%.3f" % s["latency_max_s"]
    print("| %s | %.3f | %.3f | %.2f %% | %.1f | %.3f | %s | %d | %.2f %% |" % (
        s["label"], s["median_cents"], s["p95_cents"], s["gross_pct"], s["rate_per_s"],
        s["latency_median_s"], worst, s["never_read"], s["quiet_pct"]))
PY
