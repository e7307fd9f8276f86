#!/usr/bin/env bash
# The Wine runner (scripts/wine-run.sh) on a prefix of its own: two cold
# starts at once both run the program (one sets the prefix up, the other
# waits for it), their output reaches its reader and ends (Wine's services,
# started on the way, do not hold it open), and --stop leaves no process of
# the prefix behind.
# Usage: wine-run-test.sh RUNNER PROGRAM.exe   (a GoogleTest program)
set -euo pipefail
runner=$1
program=$2

work=$(mktemp -d /tmp/corvane-wine-run.XXXXXX)
export CORVANE_WINEPREFIX="$work/prefix"
cleanup() {
  "$runner" --stop "$work" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "wine-run-test: $*" >&2
  exit 1
}

# A reader that waits for the end of the output, as ctest does, but not for
# ever: a pipe left open by a Wine service times it out.
for run in a b; do
  mkfifo "$work/$run.fifo"
  # Both streams, as ctest reads them: Wine's processes keep stderr for
  # their debugging output.
  "$runner" "$program" --gtest_list_tests >"$work/$run.fifo" 2>&1 &
  timeout 60 cat "$work/$run.fifo" >"$work/$run.out" &
  readers+=($!)
done
for run in 0 1; do
  wait "${readers[$run]}" || fail "run $run: the output did not end within 60 s"
done
for run in a b; do
  grep -q '^  [A-Za-z]' "$work/$run.out" || fail "run $run listed no tests: $(cat "$work/$run.out")"
done

# Processes of this prefix: Wine's server and services, the desktop.
prefix_processes() {
  local count=0 pid
  for pid in /proc/[0-9]*; do
    if { tr '\0' '\n' <"$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$CORVANE_WINEPREFIX"; then
      count=$((count + 1))
    fi
  done
  echo "$count"
}
[ "$(prefix_processes)" -gt 0 ] || fail "no wine server kept running for the prefix"

"$runner" --stop "$work"
for _ in $(seq 1 100); do
  [ "$(prefix_processes)" -eq 0 ] && exit 0
  sleep 0.1
done
fail "processes of the prefix still run after --stop: $(prefix_processes)"
