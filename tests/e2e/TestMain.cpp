// The test programs' entry: the toolkit application and the program's
// resources for the whole run, and the program's own application object.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "tests/support/TunerWindow.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // Without a display of its own the program runs on Qt's offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return testsupport::RunTestsInTheProgram(argc, argv);
}
