// The window layers' contract suite over Win32: the layer's scope for the
// whole test program.
#include <gtest/gtest.h>

#include "platform/framework/Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery at build time) needs no window
    // and no X server.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    platform::ApplicationScope scope(argc, argv);
    return RUN_ALL_TESTS();
}
