#!/usr/bin/env bash
# A leak of ours stays visible under a suppression file: corvane_planted_leak
# opens a recording in each format and each way PcmSource opens one and
# leaves it open; LeakSanitizer, given SUPPRESSIONS, must still report it
# (and abort the program), with the blocks the format's decoder keeps for
# the file, and must report nothing when the file is closed.
# Usage: planted-leak-test.sh SUPPRESSIONS PLANTED_LEAK_PROGRAM
set -euo pipefail
suppressions=$1
program=$2
[ -r "$suppressions" ] || { echo "no suppression file $suppressions" >&2; exit 2; }

# As scripts/test.sh runs the sanitizer builds' tests, with these
# suppressions in place of its own; the allocation stacks both as the fast
# unwinder records them (its default: often only the library's own frame)
# and whole (fast_unwind_on_malloc=0, as the test programs that start
# PortAudio or Qt on X11 record them), where a suppression naming any
# function on the way from our code into the library would match.
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
output=$(mktemp /tmp/corvane-planted-leak.XXXXXX)
trap 'rm -f "$output"' EXIT

# Where each format's decoder allocates what it keeps for an open file.
declare -A decoder_frames=(
  [wav]=""
  [flac]="FLAC__stream_decoder_new"
  [ogg]="ogg_stream_init vorbis_synthesis_init"
)

failures=0
for unwind in fast whole; do
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  if [ "$unwind" = whole ]; then ASAN_OPTIONS+=":fast_unwind_on_malloc=0"; fi
  for format in wav flac ogg; do
    for open in fd memory; do
      for end in close leak; do
        status=0
        "$program" "$format" "$open" "$end" >"$output" 2>&1 || status=$?
        reported=false
        if grep -q "ERROR: LeakSanitizer: detected memory leaks" "$output"; then reported=true; fi
        # Whole stacks lead back to the function that leaks, and the blocks
        # that the format's decoder keeps for the open file are reported with
        # it (a suppression may take out one block, never the decoder's all).
        if [ "$unwind" = whole ] && [ "$end" = leak ]; then
          for frame in OpenRecording ${decoder_frames[$format]}; do
            if ! grep -q " in $frame " "$output"; then
              echo "($unwind stacks) $format by $open: no leak reported under $frame" >&2
              reported=false
            fi
          done
        fi
        case "$end/$status/$reported" in
          close/0/false) ;;
          # A report aborts the program (abort_on_error): never exit status
          # 0 or 2, the program's own failure.
          leak/0/* | leak/2/* | leak/*/false)
            echo "FAIL ($unwind stacks): $format opened by $open and never closed:" \
              "exit $status, not reported in full" >&2
            cat "$output" >&2
            failures=$((failures + 1)) ;;
          leak/*/true) ;;
          *)
            echo "FAIL ($unwind stacks): $format opened by $open and closed:" \
              "exit $status, report: $reported" >&2
            cat "$output" >&2
            failures=$((failures + 1)) ;;
        esac
      done
    done
  done
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed with $suppressions" >&2; exit 1; }
echo "every planted leak reported with $suppressions"
