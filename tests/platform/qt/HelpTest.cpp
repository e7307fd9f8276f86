// The help command: the help file goes to the desktop's viewer through
// xdg-open; a missing file or a missing viewer is reported by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include "platform/qt/ApplicationQt.h"
#include "tests/platform/window/TestApp.h"
#include "tests/support/StandInXdgOpen.h"

namespace {

using namespace testwin;
using testsupport::StandInXdgOpen;

// Long enough for a started stand-in to have written its record.
constexpr int kStartWaitMs = 5000;
// How long a test waits to be sure that nothing was started.
constexpr int kNoStartWaitMs = 300;

// Builds a small installation in a temporary folder, with bin for the executable and
// share/test/manual for the help page, and tells the platform layer that the program runs from
// there. Message boxes are collected as texts, not shown.
class HelpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("share/test/manual"));
        platform::SetExecutablePathForTests(dir.filePath("bin/Corvane"));
        // Returning IDOK answers the box at once, so no test waits for a click. The hook captures
        // this fixture, so TearDown has to put the previous one back before the fixture is
        // destroyed.
        previousHook = platform::SetMessageBoxHook([this](QMessageBox& box) {
            messages << box.text();
            return IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHook(previousHook);
        // Drops the help file a test has set, so the next test starts from the default name.
        app->SetHelpFileBesideExecutable(nullptr);
        AppTest::TearDown();
        platform::SetExecutablePathForTests(QString());
    }
    // Makes an empty file and returns its absolute path. Opening a file does not create folders,
    // so its folder has to be one that SetUp made.
    QString Create(const QString& relative) {
        QFile file(dir.filePath(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFileInfo(file).absoluteFilePath();
    }

    QTemporaryDir dir;
    QStringList messages;
    platform::MessageBoxHook previousHook;
};

TEST_F(HelpTest, HelpFileBesideTheExecutableOpensInTheViewer) {
    const QString page = Create("share/test/manual/ja.html");
    // From bin, ".." leads to the temporary folder, so the result is share/test/manual/ja.html
    // below it, the path Create returned.
    app->SetHelpFileBesideExecutable("../share/test/manual/ja.html");
    // The path is resolved against the executable's folder, without "..".
    EXPECT_EQ(QString::fromUtf8(app->m_pszHelpFilePath), page);

    StandInXdgOpen xdgOpen;
    ASSERT_TRUE(xdgOpen.Valid());
    EXPECT_TRUE(frame->RunCommand(ID_HELP_CMD));
    // The viewer is a separate process, so its arguments are waited for. There must be exactly
    // one, the full path.
    EXPECT_EQ(xdgOpen.Arguments(kStartWaitMs), QStringList{page});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(HelpTest, DefaultHelpFileNextToTheExecutableOpensToo) {
    // No help file is set here, so the default applies: the executable's name with .HLP, in the
    // executable's folder.
    const QString file = Create("bin/Corvane.HLP");
    StandInXdgOpen xdgOpen;
    EXPECT_TRUE(frame->RunCommand(ID_HELP_CMD));
    EXPECT_EQ(xdgOpen.Arguments(kStartWaitMs), QStringList{file});
}

TEST_F(HelpTest, MissingHelpFileIsReportedAndNothingIsStarted) {
    app->SetHelpFileBesideExecutable("../share/test/manual/ja.html");
    StandInXdgOpen xdgOpen;
    // The command counts as handled even when the file is missing; the failure is told by the
    // message box.
    EXPECT_TRUE(frame->RunCommand(ID_HELP_CMD));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(dir.filePath("share/test/manual/ja.html")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("見つかりません")));
    EXPECT_TRUE(xdgOpen.Arguments(kNoStartWaitMs).isEmpty());
}

TEST_F(HelpTest, MissingViewerIsReported) {
    // The page exists here, so the check for a missing file passes and the message has to be the
    // other one, that it cannot be opened.
    Create("share/test/manual/ja.html");
    app->SetHelpFileBesideExecutable("../share/test/manual/ja.html");
    StandInXdgOpen noXdgOpen(false);
    EXPECT_TRUE(frame->RunCommand(ID_HELP_CMD));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("ja.html")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("開けません")));
}

}  // namespace
