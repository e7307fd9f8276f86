#!/usr/bin/env bash
# Measures what the running tuner costs, from /proc, under a virtual X server
# with the virtual sound server's input:
#   launch   time from starting the program to its window being visible
#            (median of several launches)
#   ready    time from the click on the big button to the sound server's
#            report that the recording stream runs (median over the runs; it
#            includes xdotool's click and the event's way to pactl, so it is
#            an upper bound)
#   cpu      share of one core while a plucked E2 plays and the tuner runs
#            (the scheduler's run time of all its threads over --seconds,
#            median of --runs runs), and the same per thread
#   wake-ups per second, per thread and in all, over the same time: the
#            times the scheduler ran each thread (schedstat's third field),
#            and of those the voluntary ones (the thread had gone to sleep
#            and something woke it; the rest are preemptions by other load)
#   memory   peak resident set size (VmHWM) at the end of each run (median)
#   mapped   libraries the tuning process must not map: PortAudio, ALSA and
#            its plugins, JACK, codecs, Qt's image-format plugins
# Yardsticks measured in the same run: the bare Qt 6 window
# (bench/cost/BareWindow.cpp) for launch and memory; for cpu, a thread that
# only wakes every 100 ms as the worker does (bench/cost/BarePoll.cpp), the
# sound server's own recorder (pacat) with the tuner's 100 ms fragments, and
# corvane-analyze on the same input (capture and analysis without a window).
# Targets: launch <= 300 ms, ready <= 100 ms, cpu <= 0.20 %, memory <= 40 MB,
# libpulse's main-loop thread <= 11 wake-ups/s, the whole tuner <= 30/s.
#
# With --fine-strip the tuner runs with the fine strip shown ("設定 →
# 精密表示", turned on by keys before the start): its target for cpu is then
# 2 % of one core (the strip's reader and its 30 frames a second included).
#
# Usage: bench/cost/measure.sh [--seconds N] [--runs N] [--launches N] [--fine-strip] [PROGRAM]
#   PROGRAM defaults to build/default/ui/corvane; the bare window, the bare
#   poll and corvane-analyze are taken from the same build.
# Starts its own X server and sound server when it is not already inside
# them (CORVANE_COST_INSIDE set).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

seconds=120
runs=3
launches=5
fine_strip=0
program="$root/build/default/ui/corvane"
while [ $# -gt 0 ]; do
  case "$1" in
    --help)
      sed -n '2,36p' "$0" | sed 's/^# \{0,1\}//'
      exit 0 ;;
    --version) echo "measure.sh (Corvane) 1.0.0.1"; exit 0 ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --launches) launches=${2:?--launches needs a number}; shift 2 ;;
    --fine-strip) fine_strip=1; shift ;;
    -*) echo "measure.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) program=$1; shift ;;
  esac
done
[ -x "$program" ] || { echo "measure.sh: no program at $program (build it first)" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
bare="$(dirname "$(dirname "$program")")/bench/cost/corvane_bare_window"
[ -x "$bare" ] || { echo "measure.sh: no bare window at $bare (build corvane_bare_window)" >&2; exit 1; }
analyze="$(dirname "$(dirname "$program")")/tools/corvane-analyze/corvane-analyze"
[ -x "$analyze" ] || { echo "measure.sh: no corvane-analyze at $analyze (build it)" >&2; exit 1; }
poll="$(dirname "$bare")/corvane_bare_poll"
[ -x "$poll" ] || { echo "measure.sh: no bare poll at $poll (build corvane_bare_poll)" >&2; exit 1; }

if [ -z "${CORVANE_COST_INSIDE:-}" ]; then
  export CORVANE_COST_INSIDE=1
  exec "$root/scripts/with-virtual-audio.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" --seconds "$seconds" --runs "$runs" --launches "$launches" \
    $([ "$fine_strip" = 1 ] && echo --fine-strip) "$program"
fi

# shellcheck source=session.sh
. "$root/bench/cost/session.sh"
work=$(mktemp -d /tmp/corvane-cost.XXXXXX)
stop_yardsticks() {
  local p
  for p in ${YARDSTICK_PIDS:-}; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  YARDSTICK_PIDS=""
}
cleanup() { stop_events; stop_yardsticks; stop_tone; stop_tuner; rm -rf "$work"; }
trap cleanup EXIT
unset QT_QPA_PLATFORM
wait_for_display

# CPU time in nanoseconds from the scheduler's own account (schedstat), exact
# also for threads that wake briefly many times a second, which the 10 ms
# ticks of utime and stime only sample.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# "name nanoseconds runs voluntary" for every thread of process $1 (a name
# may stand more than once): run time, times run, voluntary switches.
thread_ns() {
  local task name
  for task in /proc/"$1"/task/*; do
    [ -r "$task/schedstat" ] || continue
    name=$(tr ' ' '_' < "$task/comm")
    # The window thread is the process's first; the analysis worker is the
    # one other thread that keeps the program's name.
    if [ "${task##*/}" = "$1" ]; then
      name="${name}_(window_thread)"
    elif [ "$name" = corvane ]; then
      name="corvane_(worker)"
    fi
    printf '%s %s %s\n' "$name" "$(awk '{ print $1, $3 }' "$task/schedstat")" \
      "$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status")"
  done
}
# Microseconds of the wall clock, without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }
# Starts listening to the sound server's events, each line stamped with
# now_us as it arrives; stop_events ends it.
watch_events() {
  : > "$work/events"
  rm -f "$work/events.fifo"
  mkfifo "$work/events.fifo"
  while IFS= read -r line; do echo "$(now_us) $line"; done < "$work/events.fifo" >> "$work/events" &
  STAMPER_PID=$!
  pactl subscribe > "$work/events.fifo" 2>/dev/null &
  EVENTS_PID=$!
  sleep 0.5  # subscribed before anything happens
}
# Ends pactl; the stamping loop ends with the stream's end.
stop_events() {
  [ -n "${EVENTS_PID:-}" ] || return 0
  kill "$EVENTS_PID" 2>/dev/null || true
  wait "$EVENTS_PID" "$STAMPER_PID" 2>/dev/null || true
  EVENTS_PID=""
}
# Milliseconds from $1 (us) to the sound server's report that the tuner's
# recording stream runs: the stream is made corked (a 'new' source-output
# event) and the start uncorks it (the first 'change' of that source output).
stream_ready_ms() {
  local start=$1
  for _ in $(seq 1 100); do
    local at
    at=$(awk '
      /Event .new. on source-output #/ { id = $NF }
      id != "" && /Event .change. on source-output #/ && $NF == id { print $1; exit }
    ' "$work/events")
    if [ -n "$at" ]; then
      echo $(( (at - start) / 1000 ))
      return 0
    fi
    sleep 0.05
  done
  echo "measure.sh: no running stream after the click" >&2
  return 1
}

echo "launch: $launches starts each of the tuner and the bare Qt window" >&2
times=()
bare_times=()
bare_hwm=()
for i in $(seq 1 "$launches"); do
  start_tuner "$program"
  times+=("$LAUNCH_MS")
  stop_tuner
  TUNER_TITLE="Bare Qt window" start_tuner "$bare"
  bare_times+=("$LAUNCH_MS")
  sleep 1
  bare_hwm+=("$(hwm_kb "$TUNER_PID")")
  stop_tuner
  echo "  start $i: tuner ${times[-1]} ms, bare window ${bare_times[-1]} ms" >&2
done
launch_ms=$(printf '%s\n' "${times[@]}" | median)
bare_launch_ms=$(printf '%s\n' "${bare_times[@]}" | median)
bare_mem=$(printf '%s\n' "${bare_hwm[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')

make_tone "$work/e2.wav" $(( seconds + 20 ))
cpus=()
mems=()
readies=()
forbidden='libportaudio|libasound|/alsa-lib/|libjack|libavcodec|libavutil|librsvg|/imageformats/'
bad_maps=""
for run in $(seq 1 "$runs"); do
  echo "run $run of $runs: tuner running on a plucked E2 for $seconds s" >&2
  start_tuner "$program"
  if [ "$fine_strip" = 1 ]; then
    show_fine_strip
    FINE_STRIP_PIXELS=56
  fi
  play_tone "$work/e2.wav"
  watch_events
  clicked=$(now_us)
  click_start_stop
  readies+=("$(stream_ready_ms "$clicked")")
  stop_events
  sleep 3  # the first blocks are recorded and analysed
  t0=$(cpu_ns "$TUNER_PID")
  thread_ns "$TUNER_PID" > "$work/threads0"
  for s in $(seq 1 "$seconds"); do
    sleep 1
    [ $(( s % 30 )) -eq 0 ] && echo "  $s s" >&2
  done
  t1=$(cpu_ns "$TUNER_PID")
  thread_ns "$TUNER_PID" > "$work/threads1"
  kill -0 "$TUNER_PID" || { echo "measure.sh: the tuner ended during the run" >&2; exit 1; }
  mems+=("$(hwm_kb "$TUNER_PID")")
  cpus+=("$(awk -v d=$(( t1 - t0 )) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')")
  # Per thread: the growth of each name's time, runs and voluntary switches
  # (threads born meanwhile from 0); "all" sums the process.
  awk -v s="$seconds" -v run="$run" '
    NR == FNR { t0[$1] += $2; r0[$1] += $3; v0[$1] += $4; next }
    { t1[$1] += $2; r1[$1] += $3; v1[$1] += $4 }
    END {
      for (n in t1) {
        printf "%s %s %.3f %.2f %.2f\n", run, n, 100 * (t1[n] - t0[n]) / 1e9 / s,
          (r1[n] - r0[n]) / s, (v1[n] - v0[n]) / s
        runs += r1[n] - r0[n]; vol += v1[n] - v0[n]
      }
      printf "%s all_threads - %.2f %.2f\n", run, runs / s, vol / s
    }
  ' "$work/threads0" "$work/threads1" >> "$work/per-thread"
  bad_maps+=$(grep -E "$forbidden" "/proc/$TUNER_PID/maps" | awk '{ print $6 }' || true)$'\n'
  stop_tone
  stop_tuner
  echo "  cpu ${cpus[-1]} %, peak memory $(( ${mems[-1]} / 1024 )) MB, stream ready ${readies[-1]} ms" >&2
done

echo "yardsticks: a 100 ms poll, pacat (100 ms fragments) and corvane-analyze on the same input for $seconds s" >&2
play_tone "$work/e2.wav"
"$poll" &
poll_pid=$!
pacat --record --latency-msec=100 --format=s16le --rate=44100 --channels=1 > /dev/null &
pacat_pid=$!
"$analyze" --input default > /dev/null &
analyze_pid=$!
YARDSTICK_PIDS="$poll_pid $pacat_pid $analyze_pid"
sleep 3
w0=$(cpu_ns "$poll_pid")
p0=$(cpu_ns "$pacat_pid")
a0=$(cpu_ns "$analyze_pid")
sleep "$seconds"
w1=$(cpu_ns "$poll_pid")
p1=$(cpu_ns "$pacat_pid")
a1=$(cpu_ns "$analyze_pid")
stop_yardsticks
stop_tone
poll_cpu=$(awk -v d=$(( w1 - w0 )) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')
pacat_cpu=$(awk -v d=$(( p1 - p0 )) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')
analyze_cpu=$(awk -v d=$(( a1 - a0 )) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')

cpu=$(printf '%s\n' "${cpus[@]}" | median)
cpu_target=0.20
[ "$fine_strip" = 1 ] && cpu_target=2
mem=$(printf '%s\n' "${mems[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')
ready=$(printf '%s\n' "${readies[@]}" | median)
verdict() { if awk "BEGIN { exit !($1) }"; then echo ok; else echo MISSED; fi; }
echo "conditions: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
printf 'launch  %6s ms   (target <= 300 ms)  %s   bare Qt window %s ms\n' "$launch_ms" \
  "$(verdict "$launch_ms <= 300")" "$bare_launch_ms"
printf 'ready   %6s ms   (target <= 100 ms)  %s\n' "$ready" "$(verdict "$ready <= 100")"
printf 'cpu     %6s %%    (target <= %s %%%s)  %s   runs: %s\n' "$cpu" "$cpu_target" \
  "$([ "$fine_strip" = 1 ] && echo ', fine strip shown')" "$(verdict "$cpu <= $cpu_target")" \
  "${cpus[*]}"
printf 'memory  %6s MB   (target <= 40 MB)   %s   bare Qt window %s MB\n' "$mem" \
  "$(verdict "$mem <= 40")" "$bare_mem"
printf '        yardsticks: 100 ms poll %s %%, pacat --latency-msec=100 %s %%, corvane-analyze --input default %s %%\n' \
  "$poll_cpu" "$pacat_cpu" "$analyze_cpu"
echo "per thread (median of the runs): % of one core, wake-ups/s, of them voluntary, us per wake-up:"
column_median() { awk -v n="$1" -v c="$2" '$2 == n { print $c }' "$work/per-thread" | median; }
for name in $(awk '{ print $2 }' "$work/per-thread" | sort -u); do
  cpu_t=$(column_median "$name" 3)
  runs_t=$(column_median "$name" 4)
  vol_t=$(column_median "$name" 5)
  per_wake=$(awk -v c="$cpu_t" -v r="$runs_t" -v s=1 'BEGIN { if (c == "-" || r == 0) print "-"; else printf "%.0f", c / 100 * 1e6 / r }')
  printf '  %-26s %6s %7s %7s %5s\n' "$name" "$cpu_t" "$runs_t" "$vol_t" "$per_wake"
done
pulse_wakes=$(column_median threaded-ml 4)
all_wakes=$(column_median all_threads 4)
printf 'wake-ups  libpulse main loop %s/s (target <= 11)  %s   whole tuner %s/s (target <= 30)  %s\n' \
  "$pulse_wakes" "$(verdict "${pulse_wakes:-99} <= 11")" "$all_wakes" "$(verdict "${all_wakes:-99} <= 30")"
if [ -n "${bad_maps//$'\n'/}" ]; then
  echo "mapped while tuning (should not be):"
  printf '%s\n' "$bad_maps" | sed '/^$/d' | sort -u | sed 's/^/  /'
else
  echo "mapped while tuning: no PortAudio, ALSA, JACK, codec or image-format plugin library"
fi
