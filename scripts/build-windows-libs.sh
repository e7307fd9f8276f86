#!/usr/bin/env bash
# Builds the libraries that corvane-analyze.exe links, for the mingw-w64
# cross toolchain, from Debian's own source packages: libogg, libvorbis, flac
# and opus first, then libsndfile with all four, and libsamplerate. Debian 12
# packages none of them for mingw.
#
#   scripts/build-windows-libs.sh [DEPS_DIR]     (default: build/windows-deps)
#
# The static libraries, headers, pkg-config files and CMake package files go
# into DEPS_DIR/prefix. The source packages come from the machine's own
# Debian mirrors through a private apt state under DEPS_DIR/apt: the system's
# apt configuration and lists are never changed. A second run reuses what the
# first fetched and built, and does nothing when everything is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "${1:-$root/build/windows-deps}" && cd "${1:-$root/build/windows-deps}" && pwd)
prefix=$deps/prefix
jobs=${CORVANE_JOBS:-2}

# Source package, then the CMake options of its build. Built in this order:
# libsndfile finds the codecs installed before it.
packages=(libogg libvorbis flac opus libsndfile libsamplerate)
declare -A options=(
  [libogg]="-DINSTALL_DOCS=OFF"
  [libvorbis]=""
  # The stack protector would need libssp at every link of a program.
  [flac]="-DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF
          -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON"
  # Opus 1.3.1's release lacks a file its CMakeLists.txt includes: it is
  # built by its configure script, as Debian builds it.
  # Its configure adds _FORTIFY_SOURCE unless it is defined: mingw-w64's
  # fortified memcpy would need libssp at every link too.
  [opus]="configure: --disable-doc --disable-extra-programs --disable-stack-protector CPPFLAGS=-D_FORTIFY_SOURCE=0"
  # FLAC's headers declare its functions as DLL imports unless told that
  # the library is static.
  [libsndfile]="-DCMAKE_C_FLAGS=-DFLAC__NO_DLL -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF
                -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DINSTALL_PKGCONFIG_MODULE=ON"
  [libsamplerate]="-DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON"
)

say() { echo "build-windows-libs: $*"; }

# The unpacked source tree of a source package, if it was fetched before.
source_dir() {
  local dir
  for dir in "$deps/src/$1"-[0-9]*/; do
    [ -f "$dir/debian/control" ] && { echo "${dir%/}"; return 0; }
  done
  return 1
}

# apt-get with a private source list, lists and cache: deb-src entries made
# from the machine's own deb entries, so the mirrors (and any proxy set in
# apt.conf.d) are the ones the machine already uses.
apt_dir=$deps/apt
private_apt() {
  local user=()
  # As root, apt drops to the _apt user to download, which may not write
  # into the build folder; the private folders are root's own.
  [ "$(id -u)" -eq 0 ] && user=(-o APT::Sandbox::User=root)
  apt-get -q "${user[@]}" \
    -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

make_private_sources() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d/"*.sources
  local file found=0
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # Each stanza's Types line names deb (and maybe deb-src): fetch sources only.
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
    found=1
  done
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
    [ -s "$apt_dir/sources.list" ] && found=1
  fi
  if [ "$found" -eq 0 ]; then
    say "no deb entries in /etc/apt/sources.list or /etc/apt/sources.list.d/*.sources" >&2
    exit 1
  fi
}

fetch_sources() {
  local missing=() p
  for p in "${packages[@]}"; do
    source_dir "$p" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v dpkg-source >/dev/null || { say "apt-get source needs dpkg-dev" >&2; exit 1; }
  say "fetching the source packages ${missing[*]}"
  make_private_sources
  private_apt update -qq
  mkdir -p "$deps/src"
  for p in "${missing[@]}"; do
    # A half-unpacked tree from an interrupted run is fetched again.
    rm -rf "${deps:?}/src/$p"-[0-9]*/
    (cd "$deps/src" && private_apt source -qq "$p" >/dev/null)
    source_dir "$p" >/dev/null || { say "apt-get source $p gave no source tree" >&2; exit 1; }
  done
}

# A toolchain file that adds the prefix to the project's own: the libraries
# built later find the ones built before them there (and not the host's).
write_toolchain() {
  mkdir -p "$deps/build"
  cat >"$deps/build/toolchain.cmake" <<EOF
include("$root/cmake/mingw-w64-x86_64.cmake")
list(APPEND CMAKE_FIND_ROOT_PATH "$prefix")
EOF
}

build_package() {
  local p=$1 src build stamp
  src=$(source_dir "$p")
  build=$deps/build/$p
  # Built again when its source version or its options change.
  stamp=$build/installed-$(basename "$src")-$(echo "${options[$p]}" | md5sum | cut -c1-8)
  [ -f "$stamp" ] && return 0
  say "building $(basename "$src")"
  local start=$SECONDS
  if [[ ${options[$p]} == configure:* ]]; then
    build_with_configure "$src" "$build" "${options[$p]#configure:}"
  else
    build_with_cmake "$p" "$src" "$build"
  fi
  touch "$stamp"
  say "built $p in $((SECONDS - start)) s"
}

failed() {
  tail -40 "$2" >&2
  say "$1 failed (log: $2)" >&2
  exit 1
}

build_with_cmake() {
  local p=$1 src=$2 build=$3
  # shellcheck disable=SC2086  # the options are words
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    cmake -S "$src" -B "$build" -G Ninja --log-level=WARNING \
      -DCMAKE_TOOLCHAIN_FILE="$deps/build/toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_PREFIX_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF \
      -DBUILD_TESTING=OFF \
      -DCMAKE_POLICY_DEFAULT_CMP0074=NEW \
      ${options[$p]} >"$build.log" 2>&1 || failed "configuring $p" "$build.log"
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || failed "building $p" "$build.log"
}

build_with_configure() {
  local src=$1 build=$2 cc=x86_64-w64-mingw32-gcc-posix
  [ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] && cc="$CMAKE_C_COMPILER_LAUNCHER $cc"
  rm -rf "$build" && mkdir -p "$build"
  # shellcheck disable=SC2086  # the options are words
  (cd "$build" && "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
    --disable-shared --enable-static CC="$cc" CFLAGS="-O2" $3) >"$build.log" 2>&1 ||
    failed "configuring $(basename "$src")" "$build.log"
  make -C "$build" -j "$jobs" install >>"$build.log" 2>&1 || failed "building $(basename "$src")" "$build.log"
}

# What Opus's CMake build would install and its configure script does not:
# the package file through which libsndfile's own finds it.
write_opus_config() {
  mkdir -p "$prefix/lib/cmake/Opus"
  cat >"$prefix/lib/cmake/Opus/OpusConfig.cmake" <<'EOF_OPUS'
# Opus, built statically by scripts/build-windows-libs.sh.
get_filename_component(_opus_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET Opus::opus)
  add_library(Opus::opus STATIC IMPORTED)
  set_target_properties(Opus::opus PROPERTIES
    IMPORTED_LOCATION "${_opus_prefix}/lib/libopus.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_opus_prefix}/include;${_opus_prefix}/include/opus")
endif()
set(Opus_FOUND TRUE)
EOF_OPUS
}

start=$SECONDS
fetch_sources
write_toolchain
for p in "${packages[@]}"; do
  build_package "$p"
  [ "$p" = opus ] && write_opus_config
done
say "the libraries are in $prefix ($((SECONDS - start)) s)"
