// ヘルプ → 目次 over the Win32 layer: the manual's Japanese page beside the
// program, as built, goes to the program the system opens .html files with
// (here the test program itself, standing in, registered for the test), and
// no message shows; a missing manual is reported by name in the system's
// message box, captioned with the program's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/Shown.h"
#include "tests/ui/win32/StandInOpener.h"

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

// The Windows name of a path of the build tree (Wine shows / as drive Z:).
std::wstring BuildTreePath(const char* unixPath) {
    std::wstring path = L"Z:" + win32test::ToWide(unixPath);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

// The messages shown while it lives, each closed at once.
class MessageWatch {
public:
    MessageWatch() {
        watch = this;
        timer = ::SetTimer(nullptr, 0, 20, Look);
    }
    ~MessageWatch() {
        ::KillTimer(nullptr, timer);
        watch = nullptr;
    }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    std::vector<std::string> texts;

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        if (watch == nullptr) return;
        HWND main = AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hwnd, LPARAM mainWindow) -> BOOL {
                if (hwnd == reinterpret_cast<HWND>(mainWindow) || !::IsWindowVisible(hwnd) ||
                    !::IsWindowEnabled(hwnd)) {
                    return TRUE;
                }
                std::string text = win32test::WindowText(hwnd);
                for (HWND c = ::GetWindow(hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                    text += " / " + win32test::WindowText(c);
                }
                watch->texts.push_back(text);
                ::EndDialog(hwnd, IDOK);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(main));
    }
    static MessageWatch* watch;
    UINT_PTR timer = 0;
};
MessageWatch* MessageWatch::watch = nullptr;

TEST_F(HelpCommand, OpensTheJapanesePageOfTheManualBesideTheProgram) {
    const std::wstring program = BuildTreePath(CORVANE_PROGRAM_PATH);
    platform::SetExecutablePathForTests(program);
    const std::wstring page = program.substr(0, program.find_last_of(L'\\')) + L"\\manual\\ja.html";
    ASSERT_NE(::GetFileAttributesW(page.c_str()), INVALID_FILE_ATTRIBUTES)
        << win32test::ToUtf8(page);

    win32test::StandInOpener opener(L".html");
    ASSERT_TRUE(opener.Valid());
    MessageWatch messages;
    EXPECT_TRUE(Frame().RunCommand(ID_HELP_CONTENTS));
    EXPECT_EQ(opener.Opened(5000), win32test::ToUtf8(page));
    uitest::Settle();
    std::string shown;
    for (const std::string& text : messages.texts) shown += text + "\n";
    EXPECT_EQ(shown, "") << "a message showed";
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
