// The ui tests' program over the Win32 window layer: the layer's scope, the
// program's resources and application object as the program itself has
// them, and the scripted wave-input driver the program records from. The
// program's window starts at the first test that asks for it. The program
// also stands in for the system's page opener (StandInOpener.h).
#include <gtest/gtest.h>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/StandInOpener.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

int main(int argc, char** argv) {
    // Run by the help test as the program that opens the manual.
    if (win32test::RunAsStandInOpener()) return 0;
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery at build time) needs no window
    // and no X server.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    platform::ApplicationScope scope(argc, argv);
    RegisterProgramResources();
    uitest::Script();
    const int result = RUN_ALL_TESTS();
    if (AfxGetMainWnd() != nullptr) platform::CloseMainWindow();
    return result;
}
