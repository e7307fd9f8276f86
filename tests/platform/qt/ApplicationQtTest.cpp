// The Qt layer's frame and images: the frame's outer size, the view under
// the toolbar, image files read without Qt's plugins, and a close held back
// while a handler waits.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolBar>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/qt/ImageDecodeQt.h"
#include "platform/qt/WndQt.h"
#include "tests/platform/window/TestApp.h"

namespace {

using namespace testwin;

TEST_F(AppTest, MainFrameIsFixedAt320By320WithItsTitle) {
    QWidget* w = platform::WidgetOf(*frame);
    EXPECT_TRUE(w->isVisible());
    // The outer frame is 320 x 320; the window inside it cannot change size.
    EXPECT_EQ(w->frameGeometry().size(), QSize(320, 320));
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
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
}

TEST_F(AppTest, CloseWaitsWhileAHandlerWaitsForAnotherThread) {
    HWND hwnd = frame->GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    int rounds = 0;
    platform::PumpMessagesUntil([&] {
        if (rounds == 0) hwnd->PostMessage(WM_CLOSE, 0, 0);
        return ++rounds > 20;
    });
    EXPECT_EQ(AfxGetMainWnd(), frame);  // the close was held back
    platform::ProcessEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

}  // namespace
