#!/usr/bin/env bash
# Installs every package that building, running and testing Corvane needs on
# Debian 12. Safe to run again: apt-get skips what is already installed, and
# nothing is done at all when every package is present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools libgl-dev libpulse-dev portaudio19-dev libasound2-dev libsndfile1-dev libsamplerate0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libfftw3-dev time
  # fonts: IPAPGothic stands in for the form's Japanese proportional font
  fonts-ipafont-gothic fontconfig
  # audio tests: a sound server with a virtual input, tone generation
  pulseaudio pulseaudio-utils alsa-utils libasound2-plugins sox aubio-tools
  # window tests: virtual X server, screenshots, clicks
  xvfb xauth xdotool imagemagick x11-utils
  # packaging: man pages, the Debian package and its checks, the completion
  # and manual tests
  scdoc file dpkg-dev fakeroot lintian appstream desktop-file-utils man-db bash-completion
  libxml2-utils
  # Windows: the cross compiler (POSIX thread model), GoogleTest's sources for
  # it, Wine to run the programs and tests, its fonts, the installer builder
  # (dpkg-dev, above, unpacks the source packages of the Windows libraries)
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine nsis
  # the browser edition: the engine compiled to WebAssembly, the page's build
  # tools from npm, and the three browser engines its tests run in (Firefox
  # driven over WebDriver BiDi, WebKitGTK's MiniBrowser through its WebDriver)
  emscripten nodejs chromium firefox-esr webkit2gtk-driver
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm comes with the machine's Node.js where that is NodeSource's build;
# Debian's own Node.js has it as a package of its own.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
