// ヘルプ → 目次 opens the manual's Japanese page, found beside the program in
// the build tree as after installing; a missing manual is reported by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include "platform/qt/ApplicationQt.h"
#include "res/resource.h"
#include "tests/support/StandInXdgOpen.h"
#include "tests/ui/UiHarness.h"

namespace {

using testsupport::StandInXdgOpen;
using uitest::Frame;

class HelpCommand : public ::testing::Test {
protected:
    void SetUp() override {
        Frame();  // the program has started and set its help file
        previousHook = platform::SetMessageBoxHook([this](QMessageBox& box) {
            messages << box.text();
            return IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHook(previousHook);
        platform::SetExecutablePathForTests(QString());
    }
    QStringList messages;
    platform::MessageBoxHook previousHook;
};

TEST_F(HelpCommand, OpensTheJapanesePageOfTheManualBesideTheProgram) {
    // The window program as built: the manual is copied beside it.
    platform::SetExecutablePathForTests(QStringLiteral(CORVANE_PROGRAM_PATH));
    const QString page = QDir::cleanPath(QFileInfo(QStringLiteral(CORVANE_PROGRAM_PATH)).path() +
                                         "/../share/corvane/manual/ja.html");
    ASSERT_TRUE(QFileInfo::exists(page)) << page.toStdString();

    StandInXdgOpen xdgOpen;
    ASSERT_TRUE(xdgOpen.Valid());
    EXPECT_TRUE(Frame().RunCommand(ID_HELP_CONTENTS));
    EXPECT_EQ(xdgOpen.Arguments(5000), QStringList{page});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(HelpCommand, MissingManualKeepsTheMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::SetExecutablePathForTests(dir.filePath("bin/corvane"));
    StandInXdgOpen xdgOpen;
    EXPECT_TRUE(Frame().RunCommand(ID_HELP_CONTENTS));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(dir.filePath("share/corvane/manual/ja.html")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("見つかりません")));
    EXPECT_TRUE(xdgOpen.Arguments(300).isEmpty());
}

}  // namespace
