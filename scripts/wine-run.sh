#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build's own, and is the
# Windows build's CMAKE_CROSSCOMPILING_EMULATOR (test discovery, ctest).
#
#   wine-run.sh PROGRAM.exe [ARGS...]   run, setting the prefix up first
#   wine-run.sh --stop BUILD_DIR         end the prefix's wine server
#
# The prefix is BUILD_DIR/wineprefix, BUILD_DIR being the build folder that
# holds the program (the nearest folder above it with a CMakeCache.txt);
# CORVANE_WINEPREFIX names another.
#
# The first run creates the prefix (about 10 s): Japanese font replacements,
# the font link for captions, and the fonts Wine does not load by itself. It
# also starts a persistent wine server for the prefix, so that every later
# run starts in about 0.15 s instead of 2 s. Runs may come concurrently (ctest
# -j): a lock makes one of them do the set-up while the others wait.
#
# Wine's first process in a server's life starts Wine's services, and they
# inherit its standard output and error. Were that process a test, whatever
# reads the test's output (ctest, a pipe) would wait for the services to end,
# and with a persistent server they never do. So the server and the services
# are started here with their output on /dev/null, before any program runs.
set -euo pipefail

usage() {
  echo "usage: $0 PROGRAM [ARGS...] | $0 --stop BUILD_DIR" >&2
  exit 2
}
[ $# -ge 1 ] || usage

build_dir_of() {
  local dir
  dir=$(dirname "$(realpath -m "$1")")
  while [ "$dir" != / ] && [ ! -e "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" != / ] || { echo "wine-run: $1 is in no build folder" >&2; exit 2; }
  echo "$dir"
}

stop=false
if [ "$1" = "--stop" ]; then
  [ $# -eq 2 ] || usage
  stop=true
  prefix=${CORVANE_WINEPREFIX:-$(realpath -m "$2")/wineprefix}
else
  prefix=${CORVANE_WINEPREFIX:-$(build_dir_of "$1")/wineprefix}
fi
prefix=$(realpath -m "$prefix")

export WINEPREFIX="$prefix"
# A test group's own X server (scripts/x-server.sh), where it has one.
if ! $stop && [ -f "$prefix.xdisplay" ]; then
  DISPLAY=$(cat "$prefix.xdisplay")
  export DISPLAY
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Mono or Gecko; no menu entries for the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# `wine reg add` takes its arguments in the locale's encoding.
export LC_ALL=C.UTF-8

# The wine server of this prefix holds a POSIX lock on the "lock" file of its
# directory while it runs; /proc/locks shows it. The directory is
# /tmp/wine-XXXXXX/server-DEV-INODE (Debian's Wine keeps the random part in
# the prefix's file "wineserver"; upstream's is /tmp/.wine-UID), DEV and
# INODE being the prefix folder's, in hexadecimal.
server_running() {
  [ -d "$prefix" ] || return 1
  local base=/tmp/.wine-$(id -u) name lock inode
  if [ -f "$prefix/wineserver" ]; then base=/tmp/$(cat "$prefix/wineserver"); fi
  name=server-$(stat -c '%D' "$prefix" | sed 's/^0*//')-$(printf '%x' "$(stat -c '%i' "$prefix")")
  lock="$base/$name/lock"
  [ -e "$lock" ] || return 1
  inode=$(stat -c '%i' "$lock")
  grep -Eq "POSIX +ADVISORY +WRITE +[0-9]+ +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks
}

if $stop; then
  if server_running; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
  exit 0
fi

start_server() {
  # Exits with 2, doing nothing, when a server already runs.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine wineboot </dev/null >/dev/null 2>&1
  if [ ! -e "$prefix/.corvane-ready" ]; then
    set_up_prefix </dev/null >/dev/null 2>&1
    touch "$prefix/.corvane-ready"
  fi
  # The desktop process (explorer.exe /desktop) is otherwise started by the
  # first program that makes a window, with that program's output, and ends
  # a few seconds after the last program, to be started again by the next.
  # Started here it stays, held by its starter; rundll32 makes a window
  # before it calls anything, and so waits until the desktop is up.
  wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

# Without an X server (DISPLAY unset) the desktop runs on Wine's null
# display driver instead of failing and being tried again by every program
# that makes a window, a second each time.
# Japanese text: the form's font and the menus' fall-back font come from
# IPAPGothic; captions in Tahoma Bold find Japanese glyphs through the font
# link; the caption buttons need Marlett.
set_up_prefix() {
  local fonts=/usr/share/wine/fonts
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f
  local replacements='HKCU\Software\Wine\Fonts\Replacements'
  wine reg add "$replacements" /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f
  wine reg add "$replacements" /v 'MS UI Gothic' /d IPAPGothic /f
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v 'Tahoma Bold' /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp "$fonts/marlett.ttf" "$fonts/tahoma.ttf" "$fonts/tahomabd.ttf" "$prefix/drive_c/windows/Fonts/"
}

# Wine's desktop process, started with the services, meets the X server that
# DISPLAY named then; a run under another X server (each xvfb-run has its
# own) starts the wine server and its services anew.
display_file="$prefix.display"
ready() {
  server_running && [ "$(cat "$display_file" 2>/dev/null)" = "${DISPLAY:-}" ]
}

if ! ready; then
  mkdir -p "$prefix"
  (
    flock 9
    if ! ready; then
      if server_running; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
      fi
      # The descriptor of the lock must not live on in the server.
      start_server 9>&-
      echo "${DISPLAY:-}" >"$display_file"
    fi
  ) 9>"$prefix.lock"
fi

exec wine "$@"
