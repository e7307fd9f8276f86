#!/usr/bin/env bash
# Measures what the running tuner costs, from /proc, under a virtual X server
# with the virtual sound server's input:
#   launch   time from starting the program to its window being visible
#            (median of several launches)
#   cpu      share of one core while a plucked E2 plays and the tuner runs,
#            averaged over 30 s (utime + stime of the process)
#   memory   peak resident set size (VmHWM) at the end of that run
# Targets: launch <= 300 ms, cpu <= 1 %, memory < 60 MB.
#
# Usage: bench/cost/measure.sh [--seconds N] [--launches N] [PROGRAM]
#   PROGRAM defaults to build/default/ui/corvane.
# Starts its own X server and sound server when it is not already inside
# them (CORVANE_COST_INSIDE set).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

seconds=30
launches=5
program="$root/build/default/ui/corvane"
while [ $# -gt 0 ]; do
  case "$1" in
    --help)
      sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
      exit 0 ;;
    --version) echo "measure.sh (Corvane) 1.0.0.1"; exit 0 ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --launches) launches=${2:?--launches needs a number}; shift 2 ;;
    -*) echo "measure.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) program=$1; shift ;;
  esac
done
[ -x "$program" ] || { echo "measure.sh: no program at $program (build it first)" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

if [ -z "${CORVANE_COST_INSIDE:-}" ]; then
  export CORVANE_COST_INSIDE=1
  exec "$root/scripts/with-virtual-audio.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" --seconds "$seconds" --launches "$launches" "$program"
fi

# shellcheck source=session.sh
. "$root/bench/cost/session.sh"
work=$(mktemp -d /tmp/corvane-cost.XXXXXX)
cleanup() { stop_tone; stop_tuner; rm -rf "$work"; }
trap cleanup EXIT
unset QT_QPA_PLATFORM
wait_for_display

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

echo "launch: $launches starts" >&2
times=()
for i in $(seq 1 "$launches"); do
  start_tuner "$program"
  times+=("$LAUNCH_MS")
  echo "  start $i: $LAUNCH_MS ms" >&2
  stop_tuner
done
launch_ms=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')

echo "cpu and memory: tuner running on a plucked E2 for $seconds s" >&2
make_tone "$work/e2.wav" $(( seconds + 15 ))
start_tuner "$program"
click_start_stop
play_tone "$work/e2.wav"
sleep 3  # the first blocks are recorded and analysed
t0=$(cpu_ticks "$TUNER_PID")
for s in $(seq 1 "$seconds"); do
  sleep 1
  [ $(( s % 10 )) -eq 0 ] && echo "  $s s" >&2
done
t1=$(cpu_ticks "$TUNER_PID")
hwm=$(hwm_kb "$TUNER_PID")
kill -0 "$TUNER_PID" || { echo "measure.sh: the tuner ended during the run" >&2; exit 1; }

cpu=$(awk -v d=$(( t1 - t0 )) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
mem=$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')
verdict() { if awk "BEGIN { exit !($1) }"; then echo ok; else echo MISSED; fi; }
printf 'launch  %6s ms   (target <= 300 ms)  %s\n' "$launch_ms" "$(verdict "$launch_ms <= 300")"
printf 'cpu     %6s %%    (target <= 1 %%)     %s\n' "$cpu" "$(verdict "$cpu <= 1")"
printf 'memory  %6s MB   (target < 60 MB)    %s\n' "$mem" "$(verdict "$mem < 60")"
