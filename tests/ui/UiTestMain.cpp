// One toolkit application for the whole test program, with the program's
// resources and its application object, as the program itself has them, and
// the scripted wave-input driver that the program records from.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "tests/support/TunerWindow.h"
#include "tests/ui/UiHarness.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Without a display of its own, the test runs on the offscreen platform
    // (also when ctest lists the tests).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    uitest::Script();
    return testsupport::RunTestsInTheProgram(argc, argv);
}
