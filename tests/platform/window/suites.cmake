# The window layers' contract suite: the same files over every window layer,
# each built with its layer's harness and main (tests/platform/qt with
# WindowHarnessQt.cpp, tests/platform/win32 with WindowHarnessWin32.cpp). The
# suites see and work windows only through WindowHarness.h.
set(CORVANE_WINDOW_SUITES
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageMapTest.cpp)
# Window calls from other threads; also run under ThreadSanitizer.
set(CORVANE_WINDOW_THREAD_SUITES ${CMAKE_CURRENT_LIST_DIR}/CrossThreadTest.cpp)
# The test application and dialogs the suites work, which need no toolkit.
set(CORVANE_WINDOW_TEST_APP
  ${CMAKE_CURRENT_LIST_DIR}/TestApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestDialogs.cpp)
