# Shared by bench/cost/measure.sh and docs/make-screenshot.sh: start the tuner
# under the current X display, find its window, click its big button, play a
# tone into the virtual sound server's input. Source it; it defines functions
# and the variables TUNER_PID, TUNER_WID, TONE_PID.

# The tuner window's title and the big button's centre inside the form, in
# pixels (dialog units 4, 4, 96 x 60 at 1.75 x 1.5 pixels per unit).
TUNER_TITLE="Ardentix Corvane"
BUTTON_FORM_X=91
BUTTON_FORM_Y=51

now_ns() { date +%s%N; }

# Waits until the X server takes connections (a fresh Xvfb may refuse the
# first ones for a moment).
wait_for_display() {
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the X server $DISPLAY takes no connections" >&2
  return 1
}

# start_tuner BINARY: starts it and waits until its window is visible; sets
# TUNER_PID, TUNER_WID and LAUNCH_MS (launch to visible window, to within the
# 20 ms between two looks). The program's stderr goes to $TUNER_STDERR if set.
# Xvfb now and then refuses a new client right after another one has gone;
# a start that fails that way is tried again (at most three times).
start_tuner() {
  local attempt
  for attempt in 1 2 3; do
    start_once "$1" && return 0
    [ "$attempt" -lt 3 ] && echo "  the program ended during start-up; starting it again" >&2
    sleep 0.2
  done
  echo "the tuner did not start (see ${TUNER_STDERR:-its stderr})" >&2
  return 1
}

start_once() {
  local start end
  start=$(now_ns)
  "$1" >/dev/null 2>>"${TUNER_STDERR:-/dev/null}" &
  TUNER_PID=$!
  TUNER_WID=""
  for _ in $(seq 1 500); do
    TUNER_WID=$(xdotool search --onlyvisible --pid "$TUNER_PID" --name "$TUNER_TITLE" 2>/dev/null | head -n1 || true)
    [ -n "$TUNER_WID" ] && break
    if ! kill -0 "$TUNER_PID" 2>/dev/null; then
      wait "$TUNER_PID" 2>/dev/null || true
      TUNER_PID=""
      return 1
    fi
    # Every look is a new X connection; looking much more often makes Xvfb
    # refuse connections more often.
    sleep 0.02
  done
  end=$(now_ns)
  [ -n "$TUNER_WID" ] || { echo "no tuner window appeared" >&2; stop_tuner; return 1; }
  LAUNCH_MS=$(( (end - start) / 1000000 ))
}

# The form's top inside the window: below the menu bar and the toolbar. The
# view's widget is found as the frame's client area under the toolbar, so the
# offset is measured once from the window's height: the frame is 320 pixels
# high and the form (246 pixels) fills its bottom; with the fine strip shown
# the frame is FINE_STRIP_PIXELS (56) higher and the strip lies under the form.
# Under QT_SCALE_FACTOR (a whole number) every one of these pixels is that
# many screen pixels.
click_start_stop() {
  local geometry height form_top scale
  scale=${QT_SCALE_FACTOR:-1}
  geometry=$(xdotool getwindowgeometry --shell "$TUNER_WID")
  height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  form_top=$(( height - (246 + ${FINE_STRIP_PIXELS:-0}) * scale ))
  [ "$form_top" -ge 0 ] || form_top=0
  xdotool mousemove --window "$TUNER_WID" $(( BUTTON_FORM_X * scale )) \
    $(( form_top + BUTTON_FORM_Y * scale )) click 1
}

# Turns on the fine strip ("設定 → 精密表示", the last item of the second
# popup) as a user does with the keyboard: a click opens the first popup of
# the menu bar, Right moves to the second, Up wraps to its last item. Waits
# until the window has grown by the strip's 56 pixels.
show_fine_strip() {
  local before after scale
  scale=${QT_SCALE_FACTOR:-1}
  before=$(xdotool getwindowgeometry --shell "$TUNER_WID" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove --window "$TUNER_WID" $(( 12 * scale )) $(( 8 * scale )) click 1
  sleep 0.3
  xdotool key --window "$TUNER_WID" Right
  sleep 0.2
  xdotool key --window "$TUNER_WID" Up
  sleep 0.2
  xdotool key --window "$TUNER_WID" Return
  for _ in $(seq 1 50); do
    after=$(xdotool getwindowgeometry --shell "$TUNER_WID" | sed -n 's/^HEIGHT=//p')
    [ "$after" -eq $(( before + 56 * scale )) ] && return 0
    sleep 0.05
  done
  echo "the fine strip did not appear (window $before -> $after pixels high)" >&2
  return 1
}

# play_tone FILE: plays it into the virtual input; sets TONE_PID.
play_tone() {
  paplay "$1" &
  TONE_PID=$!
}

stop_tone() {
  [ -n "${TONE_PID:-}" ] || return 0
  kill "$TONE_PID" 2>/dev/null || true
  wait "$TONE_PID" 2>/dev/null || true
  TONE_PID=""
}

stop_tuner() {
  [ -n "${TUNER_PID:-}" ] || return 0
  kill "$TUNER_PID" 2>/dev/null || true
  wait "$TUNER_PID" 2>/dev/null || true
  TUNER_PID=""
}

# make_tone FILE SECONDS: a plucked E2 (about 82.4 Hz) struck every 3 s.
make_tone() {
  sox -n -r 44100 -b 16 -c 1 "$1" synth 3 pluck E2 repeat $(( ($2 + 2) / 3 )) 2>/dev/null
}
