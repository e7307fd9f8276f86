/*
 * Checks the title, text, icon and buttons of the message boxes the application raises, without
 * showing them. CaptureBoxes installs a hook that copies each box's properties into a Shown record
 * and answers OK; the tests then raise a box, directly, from a worker thread or through the help
 * command, and read that record. The fixture sets a made-up executable path because the title and
 * the default help file are both derived from it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/qt/ApplicationQt.h"
#include "tests/platform/window/TestApp.h"

namespace {

using namespace testwin;

// Holds copies, not a pointer to the box, so it can be read after the box is gone. Each new box
// overwrites the values, and count tells how many came.
struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool onWindowThread = false;
    int count = 0;
};

// Captures message boxes instead of showing them.
class CaptureBoxes {
public:
    CaptureBoxes() {
        previous = platform::SetMessageBoxHook([this](QMessageBox& box) {
            shown.title = box.windowTitle();
            shown.text = box.text();
            shown.icon = box.icon();
            shown.buttons = box.standardButtons();
            shown.onWindowThread = QThread::currentThread() == box.thread();
            ++shown.count;
            return IDOK;
        });
    }
    // The hook points at this object, so it has to be removed when the object goes; the earlier
    // hook is put back.
    ~CaptureBoxes() { platform::SetMessageBoxHook(previous); }
    Shown shown;

private:
    platform::MessageBoxHook previous;
};

class MessageBoxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // No file of this name is created; the name alone is needed.
        platform::SetExecutablePathForTests(dir.filePath("Corvane"));
    }
    void TearDown() override {
        AppTest::TearDown();
        platform::SetExecutablePathForTests(QString());
    }
    QTemporaryDir dir;
};

TEST_F(MessageBoxTest, StringMessageHasTheApplicationsNameAndAWarningIcon) {
    CaptureBoxes boxes;
    // The number selects a text from the string table. Given no flags, the box gets the warning
    // icon and a single OK button.
    EXPECT_EQ(AfxMessageBox(61446), IDOK);
    EXPECT_EQ(boxes.shown.count, 1);
    EXPECT_EQ(boxes.shown.title, "Corvane");
    EXPECT_EQ(boxes.shown.text, QString::fromUtf8("メモリ・アロケートに失敗しました。"));
    EXPECT_EQ(boxes.shown.icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown.buttons, QMessageBox::Ok);
}

TEST_F(MessageBoxTest, MessageFromAnotherThreadIsShownOnTheWindowThread) {
    CaptureBoxes boxes;
    // 0 means not answered yet, which works because IDOK is not 0.
    std::atomic<int> result{0};
    std::thread worker([&] { result = AfxMessageBox(61446, MB_OK); });
    // The worker waits inside AfxMessageBox until this thread has handled the box. Joining before
    // pumping messages would leave each thread waiting for the other.
    platform::PumpMessagesUntil([&] { return result.load() != 0; });
    worker.join();
    EXPECT_EQ(result.load(), IDOK);
    EXPECT_TRUE(boxes.shown.onWindowThread);
    EXPECT_EQ(boxes.shown.title, "Corvane");
}

TEST_F(MessageBoxTest, MissingHelpFileIsReportedByName) {
    CaptureBoxes boxes;
    // The default help path follows the executable path, although SetUp set that after the
    // application had started.
    EXPECT_STREQ(app->m_pszHelpFilePath, QDir(dir.path()).filePath("Corvane.HLP").toUtf8());
    EXPECT_TRUE(frame->RunCommand(ID_HELP_CMD));
    EXPECT_EQ(boxes.shown.count, 1);
    EXPECT_TRUE(boxes.shown.text.contains("Corvane.HLP")) << boxes.shown.text.toStdString();
    EXPECT_TRUE(boxes.shown.text.contains(QString::fromUtf8("見つかりません")));
    EXPECT_EQ(boxes.shown.title, "Corvane");
    EXPECT_EQ(boxes.shown.icon, QMessageBox::Warning);
}

}  // namespace
