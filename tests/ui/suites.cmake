# The ui test suites that run over either window layer, and the part of their
# harness that needs no toolkit. Each layer builds these same files with its
# own harness (UiHarnessQt.cpp here, win32/UiHarnessWin32.cpp for Win32) and
# its own main.
set(CORVANE_UI_SUITES
  ${CMAKE_CURRENT_LIST_DIR}/CommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FineStripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameTest.cpp)
# Dialogs and menus are worked through the window layers' harness, whose
# layer part each build adds (tests/platform/qt/WindowHarnessQt.cpp,
# tests/platform/win32/WindowHarnessWin32.cpp).
set(CORVANE_UI_HARNESS_COMMON ${CMAKE_CURRENT_LIST_DIR}/UiHarness.cpp)
