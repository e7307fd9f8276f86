// Window calls from other threads, as the Qt layer carries them: a text from
// the worker is handed over without waiting, the newest per control wins.
// Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/qt/WndQt.h"
#include "tests/platform/window/TestApp.h"

namespace {

using namespace testwin;

TEST_F(AppTest, TextFromAWorkerNeedsNoWaitingAndTheNewestIsShown) {
    auto* edit = qobject_cast<QLineEdit*>(platform::WidgetOf(*view->GetDlgItem(IDC_RESULT)));
    ASSERT_NE(edit, nullptr);
    int changes = 0;
    QObject::connect(edit, &QLineEdit::textChanged, [&changes] { ++changes; });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 1000; ++i) {
            CString text;
            text.Format("%d", i);
            view->SetDlgItemText(IDC_RESULT, text);
        }
        done = true;
    });
    // The window thread handles nothing meanwhile: a text call that waited
    // for it would still be waiting.
    for (int i = 0; i < 1000 && !done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool finishedAlone = done.load();
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    platform::ProcessEvents();
    EXPECT_TRUE(finishedAlone);
    EXPECT_EQ(edit->text(), "1000");
    // Texts not yet shown were replaced, not queued one after another.
    EXPECT_EQ(changes, 1);
}

TEST_F(AppTest, AWindowsFaceShowsInItsIPASubstitute) {
    auto* edit = qobject_cast<QLineEdit*>(platform::WidgetOf(*view->GetDlgItem(IDC_RESULT)));
    ASSERT_NE(edit, nullptr);
    CFont font;
    font.CreatePointFont(90, "MS PGothic");
    view->GetDlgItem(IDC_RESULT)->SetFont(&font);
    EXPECT_EQ(QFontInfo(edit->font()).family(), "IPAPGothic");
}

// A text from the worker that the window thread has not shown yet is
// replaced by one the window thread sets later.
TEST_F(AppTest, TextSetOnTheWindowThreadOutranksOneFromAWorkerNotShownYet) {
    std::thread worker([&] { view->SetDlgItemText(IDC_RESULT, "82.095337 "); });
    worker.join();
    view->SetDlgItemText(IDC_RESULT, "440.000000");
    platform::ProcessEvents();
    auto* edit = qobject_cast<QLineEdit*>(platform::WidgetOf(*view->GetDlgItem(IDC_RESULT)));
    EXPECT_EQ(edit->text(), "440.000000");
}

}  // namespace
