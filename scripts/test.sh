#!/usr/bin/env bash
# Builds Corvane and passes every test on a fresh Debian 12 machine:
# installs the packages, then builds and tests three configurations
# (release, AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer)
# and runs the tests that need a sound server or an X server; builds the
# Windows programs and runs their tests under Wine; then builds the Debian
# package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh

jobs=${CORVANE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

step() { echo; echo "=== $* ==="; }

for preset in default asan tsan; do
  step "build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  step "test $preset"
  ctest --preset "$preset" -j "$jobs"
done

# Tests that need the virtual sound server (real capture through it) and, for
# the window, a real X server. They run one at a time: they share the server.
for preset in default tsan; do
  if ctest --test-dir "build/$preset" -N -L "audio|x11" | grep -q "Total Tests: [1-9]"; then
    step "audio and X11 tests ($preset)"
    ./scripts/with-virtual-audio.sh xvfb-run -a -s "-screen 0 1024x768x24" \
      ctest --test-dir "build/$preset" -L "audio|x11" --output-on-failure
  fi
done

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
if ctest --test-dir build/windows -N -L "audio|x11" | grep -q "Total Tests: [1-9]"; then
  step "audio and X11 tests (windows, Wine)"
  ./scripts/with-virtual-audio.sh xvfb-run -a -s "-screen 0 1024x768x24" \
    ctest --test-dir build/windows -L "audio|x11" --output-on-failure
fi

# The Debian package, built by the documented command, and its checks.
step "Debian package"
cmake --workflow --preset package
version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
./packaging/check-package.sh "build/package/corvane_${version}_$(dpkg --print-architecture).deb" "$version"

step "all tests passed"
