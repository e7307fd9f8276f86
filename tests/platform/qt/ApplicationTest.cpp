/*
 * Checks the application frame, its view and document, and the decoding of resource images in the
 * Qt layer. The AppTest cases work on a frame and view that already stand, while the Application
 * cases start a CTestApp themselves and make its start-up fail. Closing goes through posted
 * messages, so a test acts, checks that the main window is still there, and runs ProcessEvents
 * before it expects the window gone. The counters in the test classes and the resource registry
 * are shared by the whole process; tests compare counters with a value read at their start and put
 * back what they changed.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolBar>
#include <fstream>
#include <iterator>
#include <string>

#include "TestWindows.h"
#include "platform/qt/ImageDecodeQt.h"
#include "platform/qt/WndQt.h"

namespace {

using namespace testwin;

TEST_F(AppTest, MainFrameIsFixedAt320By320WithItsTitle) {
    QWidget* w = platform::WidgetOf(*frame);
    EXPECT_TRUE(w->isVisible());
    // The outer frame is 320 x 320; the window inside it cannot change size.
    EXPECT_EQ(w->frameGeometry().size(), QSize(320, 320));
    // Equal minimum and maximum sizes are what fixes a Qt window. size() leaves out the title bar
    // and borders that frameGeometry() includes, so it is compared with itself and not with 320.
    EXPECT_EQ(w->minimumSize(), w->size());
    EXPECT_EQ(w->maximumSize(), w->size());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w->windowTitle(), "Test Frame");
    EXPECT_FALSE(w->windowIcon().isNull());
}

TEST_F(AppTest, ViewStandsBelowMenuAndToolbarWithRoomForTheForm) {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(*frame));
    QWidget* viewWidget = platform::WidgetOf(*view);
    EXPECT_EQ(window->centralWidget(), viewWidget);
    QToolBar* bar = window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. A toolbar at row 20
    // with height 30 ends at row 49, so the view may start at row 50.
    EXPECT_GE(viewWidget->y(), bar->geometry().bottom() + 1);
    EXPECT_GE(viewWidget->width(), 310);
    EXPECT_GE(viewWidget->height(), 246);
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.right, viewWidget->width());
}

// Resource images (the toolbar strip is BMP, icons are PNG) are read by Qt's
// own readers: guessing their format would load every image-format plugin of
// the system to ask each whether it reads them.
TEST(ImageFormat, ResourceImagesDecodeWithoutImageFormatPlugins) {
    struct Case {
        const char* file;
        QSize size;
    };
    for (const Case& c : {Case{"Toolbar.bmp", {128, 15}}, Case{"corvane-16.png", {16, 16}}}) {
        std::ifstream file(std::string(QT_TESTCASE_SOURCEDIR "/../../../res/images/") + c.file,
                           std::ios::binary);
        ASSERT_TRUE(file) << c.file;
        const platform::ImageBytes bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(platform::DecodeImage(bytes).size(), c.size) << c.file;
    }
    // Lists the files mapped into the whole process, so a plugin loaded by an earlier test in the
    // same run fails this check too.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
}

// A null result means the format is not recognised. PNG needs its whole 8-byte signature, so the
// first four bytes alone give null, whereas BMP is told by its two letters; empty input must be
// handled as well.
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

TEST_F(AppTest, ExitCommandClosesTheMainWindowAndDeletesDocumentAndView) {
    const int docs = CTestDoc::destroyed;
    EXPECT_TRUE(frame->RunCommand(ID_APP_EXIT));
    EXPECT_NE(AfxGetMainWnd(), nullptr);  // posted, not under the command
    platform::ProcessEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(CTestView::current, nullptr);
    EXPECT_EQ(CTestDoc::destroyed, docs + 1);
}

TEST_F(AppTest, CloseWaitsWhileAHandlerWaitsForAnotherThread) {
    HWND hwnd = frame->GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    int rounds = 0;
    // The first round posts the close and the condition holds on the 21st call, which leaves the
    // message many rounds in which it could wrongly be handled. The ProcessEvents call after the
    // wait then carries it out.
    platform::PumpMessagesUntil([&] {
        if (rounds == 0) hwnd->PostMessage(WM_CLOSE, 0, 0);
        return ++rounds > 20;
    });
    EXPECT_EQ(AfxGetMainWnd(), frame);  // the close was held back
    platform::ProcessEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// Start-up fails after the document and view exist, so both must be destroyed exactly once.
TEST(Application, FailingFrameCreationEndsInitInstanceWithoutLeaks) {
    RegisterResources();
    CTestFrame::failToolbar = true;
    const int docs = CTestDoc::destroyed;
    const int destroys = CTestView::destroyCalls;
    {
        // The application lives in its own scope so that the counters are read after its
        // destructor has run.
        CTestApp app;
        EXPECT_FALSE(platform::StartApplication());
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        platform::ProcessEvents();
    }
    // The switch is static; left on, it would make later frames fail too.
    CTestFrame::failToolbar = false;
    EXPECT_EQ(CTestDoc::destroyed, docs + 1);
    EXPECT_EQ(CTestView::destroyCalls, destroys + 1);  // the view was made and went again
    EXPECT_EQ(CTestView::current, nullptr);
}

// Only the title string is registered, so the frame cannot build its form. The document made
// before that must still be destroyed.
TEST(Application, MissingFormTemplateFailsTheFrame) {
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
    // Restores the registry emptied above, which later tests rely on.
    RegisterResources();
}

}  // namespace
