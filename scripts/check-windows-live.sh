#!/usr/bin/env bash
# corvane-analyze.exe's live input under Wine, through winmm and Wine's
# PulseAudio driver, from the virtual input of scripts/with-virtual-audio.sh:
# the inputs listed, a plucked recording played and recorded with --save (its
# records equal the saved file's), an input chosen by name and by id, an
# unknown one refused, Ctrl-C ending a run cleanly with a valid file, and a
# run ending by itself when the sound server dies.
#
#   scripts/with-virtual-audio.sh scripts/check-windows-live.sh WINDOWS_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
windows_build=$(realpath "$1")
tool=$windows_build/tools/corvane-analyze/corvane-analyze.exe
work=$windows_build/live-check
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
analyze() {
  ./scripts/wine-run.sh "$tool" "$@"
}
# Records without their first field (the input's or the file's name).
fields() {
  tail -n +2 "$1" | cut -d, -f2-
}
play_after() {
  (sleep "$1" && paplay examples/e2-a2.wav) >/dev/null 2>&1 &
}

analyze --list-inputs </dev/null >"$work/inputs.txt" 2>&1 || fail "--list-inputs exited with $?"
grep -q "Monitor of Null Output" "$work/inputs.txt" || fail "--list-inputs: $(cat "$work/inputs.txt")"

# The default input hears what is played; the saved file holds the same audio.
play_after 1
analyze --input default --duration 4 --format csv --save "$work/live.wav" </dev/null \
  >"$work/live.csv" 2>"$work/live.err" || fail "live run exited with $?: $(cat "$work/live.err")"
wait
grep -q ",Ｅ,E,82.407," "$work/live.csv" || fail "the played E2 was not heard: $(head -3 "$work/live.csv")"
analyze --format csv "$work/live.wav" </dev/null >"$work/saved.csv" 2>&1 || fail "the saved file cannot be read"
cmp -s <(fields "$work/live.csv") <(fields "$work/saved.csv") ||
  fail "live records differ from the saved file's"

# An input by its exact name and by its id.
analyze --input "Monitor of Null Output" --duration 1 --format csv </dev/null >"$work/by-name.csv" 2>&1 ||
  fail "--input by name exited with $?"
analyze --input 1 --duration 1 --format csv </dev/null >"$work/by-id.csv" 2>&1 ||
  fail "--input by id exited with $?"
status=0
analyze --input "No Such Device" --duration 1 </dev/null >"$work/unknown.txt" 2>&1 || status=$?
[ $status -eq 2 ] || fail "an unknown input gave exit status $status, not 2"

# Ctrl-C (Wine turns SIGINT into the console's Ctrl-C event): the run ends at
# its next poll, exit 0, the saved file complete.
play_after 1
./scripts/wine-run.sh "$tool" --input default --format csv --save "$work/stopped.wav" </dev/null \
  >"$work/stopped.csv" 2>"$work/stopped.err" &
run=$!
sleep 6
kill -INT $run
status=0
wait $run || status=$?
wait
[ $status -eq 0 ] || fail "Ctrl-C: exit status $status: $(cat "$work/stopped.err")"
analyze --format csv "$work/stopped.wav" </dev/null >"$work/stopped-saved.csv" 2>&1 ||
  fail "Ctrl-C: the saved file cannot be read"
[ "$(fields "$work/stopped.csv" | wc -l)" -ge 3 ] || fail "Ctrl-C: too few records"
cmp -s <(fields "$work/stopped.csv") <(fields "$work/stopped-saved.csv") ||
  fail "Ctrl-C: live records differ from the saved file's"

# The sound server dies during a run (last: it takes the virtual input with
# it). Wine's driver reports nothing and simply delivers no more audio; the
# run gives up after 5 s of nothing instead of waiting for its 60 s forever.
./scripts/wine-run.sh "$tool" --input default --duration 60 --format csv </dev/null \
  >"$work/dead.csv" 2>"$work/dead.err" &
run=$!
sleep 4
pulseaudio --kill
killed=$(date +%s)
status=0
wait $run || status=$?
waited=$(($(date +%s) - killed))
[ $status -eq 1 ] || fail "dead server: exit status $status, not 1"
[ $waited -lt 20 ] || fail "dead server: the run ended only after $waited s"
grep -q "the input device delivered no audio for 5 s" "$work/dead.err" ||
  fail "dead server: $(cat "$work/dead.err")"

echo "check-windows-live: $failures failures"
[ $failures -eq 0 ]
