// Window calls made from other threads, as the analysis worker and the
// capture layer make them, over every window layer. Also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/PostToWindow.h"
#include "tests/platform/window/TestApp.h"
#include "tests/platform/window/WindowHarness.h"

namespace {

using namespace testwin;
using windowtest::ControlFontPixels;
using windowtest::ControlText;

TEST_F(AppTest, PostedMessagesArriveInOrderOnTheWindowThread) {
    HWND hwnd = view->GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    constexpr int kEach = 500;
    auto post = [hwnd](LPARAM base) {
        for (int i = 0; i < kEach; ++i) {
            ASSERT_TRUE(platform::PostToWindow(hwnd, WM_TEST_POST, 0, base + i));
        }
    };
    std::thread first(post, 0);
    std::thread second(post, 100000);
    platform::PumpMessagesUntil([&] { return view->posted.size() == 2 * kEach; });
    first.join();
    second.join();
    // Each thread's messages come in the order that thread posted them.
    LPARAM lastFirst = -1;
    LPARAM lastSecond = 99999;
    for (LPARAM p : view->posted) {
        LPARAM& last = p < 100000 ? lastFirst : lastSecond;
        EXPECT_EQ(p, last + 1);
        last = p;
    }
    EXPECT_EQ(lastFirst, kEach - 1);
    EXPECT_EQ(lastSecond, 100000 + kEach - 1);
}

TEST_F(AppTest, TextAndFontCallsFromAWorkerReturnOnceHandled) {
    const int formPixels = ControlFontPixels(*view, IDC_GO);
    std::atomic<bool> done{false};
    CString readBack;
    CFont large;
    CFont* before = nullptr;
    CFont* during = nullptr;
    std::thread worker([&] {
        CWnd* button = view->GetDlgItem(IDC_GO);
        large.CreatePointFont(500, "");
        button->SetWindowText("");
        before = button->GetFont();
        button->SetFont(&large);
        during = button->GetFont();
        view->SetDlgItemText(IDC_RESULT, "82.095337 ");
        view->GetDlgItemText(IDC_RESULT, readBack);
        done = true;
    });
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    EXPECT_STREQ(readBack, "82.095337 ");
    EXPECT_EQ(ControlText(*view, IDC_RESULT), "82.095337 ");
    EXPECT_EQ(during, &large);
    EXPECT_NE(before, &large);
    EXPECT_EQ(ControlFontPixels(*view, IDC_GO), 67);  // 50 points at 96 per inch

    // Giving the old font back restores the form's font.
    std::thread restore([&] {
        view->GetDlgItem(IDC_GO)->SetFont(before);
        done = false;
    });
    platform::PumpMessagesUntil([&] { return !done.load(); });
    restore.join();
    EXPECT_EQ(ControlFontPixels(*view, IDC_GO), formPixels);
}

TEST_F(AppTest, TextSetOnTheWindowThreadOutranksAnOlderOneFromAWorker) {
    // The worker's call may wait for the window thread (Win32 sends the
    // text), so the window thread serves it until the call has returned.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        view->SetDlgItemText(IDC_RESULT, "82.095337 ");
        done = true;
    });
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    view->SetDlgItemText(IDC_RESULT, "440.000000");
    platform::ProcessEvents();
    EXPECT_EQ(ControlText(*view, IDC_RESULT), "440.000000");
}

TEST_F(AppTest, TextCallsOnTheWindowThreadTakeEffectAtOnce) {
    view->SetDlgItemText(IDC_RESULT, "440.000000");
    EXPECT_EQ(ControlText(*view, IDC_RESULT), "440.000000");
    CFont font;
    font.CreatePointFont(200, "");
    view->GetDlgItem(IDC_RESULT)->SetFont(&font);
    EXPECT_EQ(ControlFontPixels(*view, IDC_RESULT), 27);  // 20 points at 96 per inch
}

TEST_F(AppTest, TwoDeviceContextsDrawAtOnceWhileTheViewRepaints) {
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    auto draw = [&](int left, COLORREF color) {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(color);
        bool last = false;
        while (!last) {
            last = stop.load();  // one more round after the stop, to end on a drawing
            CDC* dc = view->GetDC();
            CPen* oldPen = dc->SelectObject(&pen);
            CBrush* oldBrush = dc->SelectObject(&brush);
            for (int i = 0; i < 20; ++i) dc->Rectangle(left, 100, left + 40, 140);
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
            view->ReleaseDC(dc);
            ++rounds;
        }
    };
    std::thread a(draw, 50, RGB(255, 0, 0));
    std::thread b(draw, 120, RGB(0, 0, 255));
    // Meanwhile the window thread paints the view again and again with OnDraw.
    const int draws = view->drawCount.load();
    platform::PumpMessagesUntil([&] {
        view->InvalidateRect(nullptr, TRUE);
        return rounds.load() >= 100 && view->drawCount.load() >= draws + 10;
    });
    platform::ProcessEvents();  // the last repaint is done before the last drawings
    stop = true;
    a.join();
    b.join();
    CDC* dc = view->GetDC();
    EXPECT_EQ(dc->GetPixel(70, 120), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(140, 120), RGB(0, 0, 255));
    EXPECT_EQ(dc->GetPixel(50, 100), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(159, 139), RGB(0, 0, 0));
    view->ReleaseDC(dc);
}

TEST_F(AppTest, WaitingHandlerKeepsServingAWorkersCalls) {
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread worker([&] {
        while (!stop.load()) {
            CString text;
            text.Format("%d", passes.load());
            view->SetDlgItemText(IDC_RESULT, text);
            CDC* dc = view->GetDC();
            dc->Rectangle(10, 150, 20, 160);
            view->ReleaseDC(dc);
            ++passes;
        }
    });
    platform::PumpMessagesUntil([&] { return passes.load() >= 50; });
    stop = true;
    platform::PumpMessagesUntil([&] { return true; });
    // The worker may be inside a call that needs this thread: keep serving.
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        worker.join();
        joined = true;
    });
    platform::PumpMessagesUntil([&] { return joined.load(); });
    joiner.join();
    EXPECT_GE(passes.load(), 50);
}

}  // namespace
