# The libraries corvane-analyze links on Windows: libsndfile (with FLAC, Ogg
# Vorbis and Opus) and libsamplerate, built statically from Debian's source
# packages by scripts/build-windows-libs.sh. Configuring builds them the
# first time (several minutes) and finds them ready afterwards; every
# Windows build folder of the tree shares them.
set(CORVANE_WINDOWS_LIBS "${CMAKE_SOURCE_DIR}/build/windows-deps" CACHE PATH
  "Where scripts/build-windows-libs.sh builds the Windows libraries")
set(prefix "${CORVANE_WINDOWS_LIBS}/prefix")
if(NOT EXISTS "${prefix}/lib/cmake/SndFile" OR NOT EXISTS "${prefix}/lib/cmake/SampleRate")
  message(STATUS "Building the Windows libraries into ${CORVANE_WINDOWS_LIBS}")
  execute_process(
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/build-windows-libs.sh" "${CORVANE_WINDOWS_LIBS}"
    RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "scripts/build-windows-libs.sh failed (${built})")
  endif()
endif()
# Searched like the cross compiler's own folder: the toolchain file lets
# find_package look nowhere else.
list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
list(APPEND CMAKE_PREFIX_PATH "${prefix}")
