// ヘルプ → 目次 over the Win32 layer: a missing manual is reported by name in
// the system's message box, captioned with the program's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Afx.h"
#include "Application.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/Shown.h"

namespace {

using uitest::Frame;

class HelpCommand : public ::testing::Test {
protected:
    void SetUp() override { Frame(); }  // the program has started and set its help file
    void TearDown() override { platform::SetExecutablePathForTests(std::wstring()); }
};

std::wstring TempFolder() {
    wchar_t path[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, path);
    return path;
}

TEST_F(HelpCommand, MissingManualKeepsTheMessage) {
    // A program folder without the manual beside it.
    const std::wstring folder =
        TempFolder() + L"corvane-no-manual-" + std::to_wstring(::GetCurrentProcessId());
    platform::SetExecutablePathForTests(folder + L"\\corvane.exe");
    std::string title;
    std::vector<std::string> texts;
    bool icon = false;
    uitest::WithModalDialog([] { EXPECT_TRUE(Frame().RunCommand(ID_HELP_CONTENTS)); },
                            [&](uitest::Dialog& box) {
                                title = box.Title();
                                texts = box.StaticTexts();
                                icon = box.ShowsImage();
                                box.ClickButton("OK");
                            });
    EXPECT_EQ(title, "Corvane");
    ASSERT_EQ(texts.size(), 1u);
    const std::string page = win32test::ToUtf8(folder + L"\\manual\\ja.html");
    EXPECT_EQ(texts[0], "ヘルプ ファイル \"" + page + "\" が見つかりません。");
    EXPECT_TRUE(icon) << "no exclamation mark";
}

}  // namespace
