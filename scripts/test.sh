#!/usr/bin/env bash
# Builds Corvane and passes every test on a fresh Debian 12 machine:
# installs the packages, then runs the stages named on the command line, or
# all of them in this order:
#   linux     release, AddressSanitizer + UndefinedBehaviorSanitizer and
#             ThreadSanitizer builds and their tests, the tests that need a
#             sound server or an X server;
#   web       the browser edition (engine in WebAssembly, the site) and its
#             tests in headless Chromium (needs corvane-analyze from linux's
#             build, which it builds when missing);
#   windows   the Windows programs cross-built with mingw-w64 and their tests
#             under Wine, the live input, the same records as on Linux, the
#             installer checked under Wine;
#   packages  the Debian package and its checks.
# Example: ./scripts/test.sh web
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then stages=(linux web windows packages); fi
for s in "${stages[@]}"; do
  case "$s" in
    linux | web | windows | packages) ;;
    *) echo "test.sh: unknown stage '$s' (linux, web, windows, packages)" >&2; exit 2 ;;
  esac
done
./scripts/install-deps.sh

jobs=${CORVANE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1"

step() { echo; echo "=== $* ==="; }

# A virtual X server for the window tests and the installer.
with_x=(xvfb-run -a -s "-screen 0 1024x768x24")

# Tests that need a sound server (each starts one of its own) or an X server,
# of build preset $1 (its test preset "$1-live" selects them; the audio tests
# run three at a time, each x11 test alone, as they share the X server). The
# other arguments wrap the run (the Windows tests' virtual sound source).
live_tests() {
  local preset=$1
  shift
  if ctest --preset "$preset-live" -N | grep -q "Total Tests: [1-9]"; then
    step "audio and X11 tests ($preset)"
    "$@" "${with_x[@]}" ctest --preset "$preset-live"
  fi
}

stage_linux() {
for preset in ci asan tsan; do
  step "build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  step "test $preset"
  ctest --preset "$preset" -j "$jobs"
done

# The ThreadSanitizer build makes only the programs of its tests
# (corvane_thread_checked): it must have every one that the release build has.
total() { ctest --preset "$@" -N | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p'; }
if [ "$(total tsan)" != "$(total ci -L threaded)" ] || [ "$(total tsan-live)" != "$(total ci-live)" ]; then
  echo "test.sh: the tsan build lacks a threaded or live test program: name it with corvane_thread_checked" >&2
  exit 1
fi

# The live tests on every build, the sanitizers' too.
for preset in ci asan tsan; do
  live_tests "$preset"
done
}

# The native corvane-analyze that the web and Windows stages compare with
# (and corvane-fine, which makes the fine reading's synthetic set for them):
# the linux stage's (then nothing is left to build), or built here when that
# stage did not run or its build is older than the sources.
native_analyze() {
  step "build corvane-analyze and corvane-fine (ci)"
  cmake --preset ci >/dev/null
  cmake --build --preset ci -j "$jobs" --target corvane-analyze corvane-fine
}

stage_web() {
  native_analyze
  step "build web"
  cmake --workflow --preset web
  # Test tools from the lock file; browsers are Debian's, never downloaded.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
  step "test web: the server against hostile requests"
  node --test tests/web/serve.test.mjs
  step "test web: the page's rate converter on tones of known pitch"
  node --test tests/web/resample.test.mjs
  step "test web (Chromium: the engine under node, the fake microphone, installability)"
  npx playwright test -c web/playwright.config.mjs
  step "test web (Chromium, Firefox, WebKitGTK: the page, live audio through a sound server, the layout)"
  node --test --test-reporter=spec tests/web/engines/page.test.mjs
  step "web figures (sizes, start times, time per block)"
  node bench/web/bench.mjs
}

stage_windows() {

# The Windows programs, cross-built with mingw-w64, and their tests under
# Wine: first those that need nothing, then those that need the virtual sound
# source or an X server. The tests' Wine prefix and its wine server belong to
# the build folder; the server is ended when the script ends.
step "build windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
trap './scripts/wine-run.sh --stop build/windows' EXIT
step "test windows (Wine)"
ctest --preset windows -j "$jobs"
live_tests windows ./scripts/with-virtual-audio.sh
step "corvane-analyze.exe live input (Wine, virtual sound source)"
./scripts/with-virtual-audio.sh ./scripts/check-windows-live.sh build/windows

# One answer on every system: corvane-analyze.exe under Wine prints what the
# Linux build prints, byte for byte.
step "corvane-analyze: Linux and Windows (Wine) give the same records"
native_analyze
./scripts/check-windows-analyze.sh build/ci build/windows

# The Windows installer and the portable .zip, made by the documented
# command from the build just tested; installed, started and uninstalled
# silently under Wine.
step "Windows package"
cmake --workflow --preset windows-package
"${with_x[@]}" ./scripts/check-windows-installer.sh "build/windows-package/Corvane-${version}-win64.exe"
./scripts/wine-run.sh --stop build/windows
trap - EXIT
}

stage_packages() {

# The Debian package, made by the documented command from the tests' build
# (built here first when the linux stage did not run), and its checks.
step "Debian package"
cmake --workflow --preset package
./packaging/check-package.sh "build/package/corvane_${version}_$(dpkg --print-architecture).deb" "$version"

}

version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
for s in "${stages[@]}"; do "stage_$s"; done

step "all tests passed (${stages[*]})"
