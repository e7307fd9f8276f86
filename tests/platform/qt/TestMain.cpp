// Test programs of the window layer run inside one toolkit application, on
// the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/framework/Application.h"
#include "platform/qt/WndQt.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform::ApplicationScope scope(argc, argv);
    return RUN_ALL_TESTS();
}
