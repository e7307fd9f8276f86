#!/usr/bin/env bash
# Builds Corvane and passes every test on a fresh Debian 12 machine:
# installs the packages, then builds and tests three configurations
# (release, AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer)
# and runs the tests that need a sound server or an X server; builds the
# Windows programs and runs their tests under Wine, checks that both systems'
# corvane-analyze give the same records, and builds the Windows installer and
# checks it under Wine; then builds the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh

jobs=${CORVANE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1"

step() { echo; echo "=== $* ==="; }

for preset in ci asan tsan; do
  step "build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  step "test $preset"
  ctest --preset "$preset" -j "$jobs"
done

# Tests that need a sound server (each starts one of its own) and, for the
# window, a real X server; on every build, the sanitizers' too. They run one at
# a time: they share the X server and the machine's real-time audio.
for preset in ci asan tsan; do
  if ctest --test-dir "build/$preset" -N -L "audio|x11" | grep -q "Total Tests: [1-9]"; then
    step "audio and X11 tests ($preset)"
    xvfb-run -a -s "-screen 0 1024x768x24" \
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
step "corvane-analyze.exe live input (Wine, virtual sound source)"
./scripts/with-virtual-audio.sh ./scripts/check-windows-live.sh build/windows

# One answer on every system: corvane-analyze.exe under Wine prints what the
# Linux build prints, byte for byte.
step "corvane-analyze: Linux and Windows (Wine) give the same records"
./scripts/check-windows-analyze.sh build/ci build/windows

# The Windows installer and the portable .zip, built by the documented
# command; installed, started and uninstalled silently under Wine.
step "Windows package"
version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
cmake --workflow --preset windows-package
xvfb-run -a -s "-screen 0 1024x768x24" \
  ./scripts/check-windows-installer.sh "build/windows-package/Corvane-${version}-win64.exe"

# The Debian package, built by the documented command, and its checks.
step "Debian package"
cmake --workflow --preset package
./packaging/check-package.sh "build/package/corvane_${version}_$(dpkg --print-architecture).deb" "$version"

step "all tests passed"
