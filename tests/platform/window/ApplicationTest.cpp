// The application's start and end, and frames that cannot be made, over
// every window layer.
#include <gtest/gtest.h>

#include "tests/platform/window/TestApp.h"

namespace {

using namespace testwin;

// Checks how the application ends on the exit command, how a start fails when the frame cannot be
// completed, and how image data is recognised by its signature. The objects are followed through
// static counters that keep counting from test to test, so a count is taken first and compared
// with the one after. The failure flag and the resource registry are shared as well, so the tests
// that upset them put them back at their end.
TEST_F(AppTest, ExitCommandClosesTheMainWindowAndDeletesDocumentAndView) {
    const int docs = CTestDoc::destroyed;
    EXPECT_TRUE(frame->RunCommand(ID_APP_EXIT));
    EXPECT_NE(AfxGetMainWnd(), nullptr);  // posted, not under the command
    platform::ProcessEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(CTestView::current, nullptr);
    EXPECT_EQ(CTestDoc::destroyed, docs + 1);
}

TEST(Application, FailingFrameCreationEndsInitInstanceWithoutLeaks) {
    RegisterResources();
    CTestFrame::failToolbar = true;
    const int docs = CTestDoc::destroyed;
    const int destroys = CTestView::destroyCalls;
    {
        // The application lives only in this block, so the counters below are read after its
        // destructor has run.
        CTestApp app;
        EXPECT_FALSE(platform::StartApplication());
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        platform::ProcessEvents();
    }
    CTestFrame::failToolbar = false;
    EXPECT_EQ(CTestDoc::destroyed, docs + 1);
    EXPECT_EQ(CTestView::destroyCalls, destroys + 1);  // the view was made and went again
    EXPECT_EQ(CTestView::current, nullptr);
}

TEST(Application, MissingFormTemplateFailsTheFrame) {
    // Only the frame's title string is put back after the clearing, so the start gets no form
    // template.
    platform::ResourceRegistry::Clear();
    platform::ResourceRegistry::AddString(kMainResource, "Test Frame");
    const int docs = CTestDoc::destroyed;
    {
        CTestApp app;
        EXPECT_FALSE(platform::StartApplication());
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        platform::ProcessEvents();
    }
    EXPECT_EQ(CTestDoc::destroyed, docs + 1);
    // The registry outlives this test; later tests find the full set again.
    RegisterResources();
}

TEST(ImageFormat, IsToldByTheFilesFirstBytes) {
    struct Case {
        platform::ImageBytes bytes;
        const char* format;
    };
    const Case cases[] = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, "PNG"},
        {{'B', 'M', 0x36, 0}, "BMP"},
        {{0x89, 'P', 'N', 'G'}, nullptr},  // too short for the signature
        {{0, 0, 1, 0}, nullptr},           // an ICO file: left to Qt
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        const char* format = platform::ImageFormatOf(c.bytes);
        if (c.format)
            EXPECT_STREQ(format, c.format);
        else
            EXPECT_EQ(format, nullptr);
    }
}

}  // namespace
