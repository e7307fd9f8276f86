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

# start_tuner BINARY: starts it and waits until its window is visible; sets
# TUNER_PID, TUNER_WID and LAUNCH_MS (launch to visible window).
start_tuner() {
  local start end
  start=$(now_ns)
  "$1" >/dev/null 2>&1 &
  TUNER_PID=$!
  TUNER_WID=""
  for _ in $(seq 1 1000); do
    TUNER_WID=$(xdotool search --onlyvisible --pid "$TUNER_PID" --name "$TUNER_TITLE" 2>/dev/null | head -n1 || true)
    [ -n "$TUNER_WID" ] && break
    kill -0 "$TUNER_PID" 2>/dev/null || { echo "the tuner ended during start-up" >&2; return 1; }
    sleep 0.005
  done
  end=$(now_ns)
  [ -n "$TUNER_WID" ] || { echo "no tuner window appeared" >&2; return 1; }
  LAUNCH_MS=$(( (end - start) / 1000000 ))
}

# The form's top inside the window: below the menu bar and the toolbar. The
# view's widget is found as the frame's client area under the toolbar, so the
# offset is measured once from the window's height: the frame is 320 pixels
# high and the form (246 pixels) fills its bottom.
click_start_stop() {
  local geometry height form_top
  geometry=$(xdotool getwindowgeometry --shell "$TUNER_WID")
  height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  form_top=$(( height - 246 ))
  [ "$form_top" -ge 0 ] || form_top=0
  xdotool mousemove --window "$TUNER_WID" "$BUTTON_FORM_X" $(( form_top + BUTTON_FORM_Y )) click 1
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
