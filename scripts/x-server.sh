#!/usr/bin/env bash
# A virtual X server of a test group's own, so that groups of window tests,
# which click and read pixels at screen positions, can run beside each other.
#
#   x-server.sh start FILE   start Xvfb on a free display; FILE gets ":N"
#   x-server.sh stop FILE    end the server that FILE names; FILE goes
#
# scripts/wine-run.sh runs a prefix's programs on the display that
# PREFIX.xdisplay names, when that file exists.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 start|stop FILE" >&2; exit 2; }
file=$2

stop() {
  if [ -f "$file.pid" ]; then
    kill "$(cat "$file.pid")" 2>/dev/null || true
  fi
  rm -f "$file" "$file.pid" "$file.number"
}

case "$1" in
  start)
    stop
    # Xvfb picks a free display and writes its number to descriptor 3. Its
    # output goes nowhere: ctest would otherwise wait for it to end.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
      </dev/null >/dev/null 2>&1 3>"$file.number" &
    echo $! >"$file.pid"
    for _ in $(seq 100); do
      if [ -s "$file.number" ]; then
        echo ":$(tr -d '[:space:]' <"$file.number")" >"$file"
        exit 0
      fi
      kill -0 "$(cat "$file.pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "x-server: Xvfb did not start" >&2
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop FILE" >&2; exit 2 ;;
esac
