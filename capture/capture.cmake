# Capture: the buffer pool, the wave-input device, the capture positions and
# the transfer of recorded audio into the analyzer.
add_library(corvane_capture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CapturePosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CaptureTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveBufferPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveInDevice.cpp)
target_link_libraries(corvane_capture PUBLIC corvane_platform_core corvane_waveformat corvane_analysis)
corvane_warnings(corvane_capture)
