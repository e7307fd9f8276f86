// The tuner window over the Win32 layer, under Wine on an X server: the idle
// picture read back pixel by pixel from the window as the system shows it,
// the meter and marks as the worker draws them from its own thread, and a
// device that cannot open. At any DPI setting every pixel of the program's
// picture covers SystemDpi() / 96 window pixels each way (run again with
// Wine's LogPixels at 192 for 200 %).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ScriptedWaveIn.h"
#include "tests/ui/win32/WindowPixels.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

namespace {

using namespace win32test;
using uitest::ExpectMarks;
using uitest::ExpectMeter;
using uitest::kAllMarks;
using uitest::Picture;

// Draws through a device context of the view on a thread of its own, as the
// analysis worker does, while the window thread keeps handling messages.
template <typename Draw>
void DrawFromWorker(Draw draw) {
    CBelmiraView& view = View();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        CDC* dc = view.GetDC();
        if (dc) {
            draw(view.analyzer, dc);
            view.ReleaseDC(dc);
        }
        done = true;
    });
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
}

TEST(Win32Window, IdlePicture) {
    const Picture s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectMarks(s, View().analyzer, kAllMarks);
}

TEST(Win32Window, IdlePictureAfterRepaint) {
    // Dark everything first, so that only a repaint can bring the colours back.
    DrawFromWorker([](CPitchAnalyzer& a, CDC* dc) {
        a.DrawMeter(dc, NoNote);
        a.DrawStrings(dc, -1);
    });
    ExpectMarks(Shown(), View().analyzer, {});
    View().InvalidateRect(nullptr, TRUE);
    const Picture s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectMarks(s, View().analyzer, kAllMarks);
}

class MeterState : public testing::TestWithParam<int> {};

TEST_P(MeterState, LightsItsSegmentOnlyFromTheWorker) {
    const int state = GetParam();
    DrawFromWorker([state](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, state); });
    ExpectMeter(Shown(), View().analyzer, state);
}

INSTANTIATE_TEST_SUITE_P(States, MeterState, testing::Range(0, 9));

// The texts the worker sets reach the controls while the window thread waits
// for it (the stop path), and come back as code page 932.
TEST(Win32Window, TextsFromTheWorkerWhileTheWindowThreadWaits) {
    CBelmiraView& view = View();
    // "ド" in code page 932, a text outside ASCII.
    const char kNote[] = "\x83\x68";
    std::atomic<bool> done{false};
    std::thread worker([&] {
        view.SetDlgItemText(IDC_DETECTED_HZ, "82.41");
        view.SetDlgItemText(IDC_NOTE_DETAIL, kNote);
        done = true;
    });
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    CString text;
    view.GetDlgItemText(IDC_DETECTED_HZ, text);
    EXPECT_EQ(text, "82.41");
    view.GetDlgItemText(IDC_NOTE_DETAIL, text);
    EXPECT_EQ(text, kNote);
    wchar_t wide[8] = L"";
    ::GetDlgItemTextW(view.GetSafeHwnd(), IDC_NOTE_DETAIL, wide, 8);
    EXPECT_EQ(std::wstring(wide), L"\u30C9");
    view.SetDlgItemText(IDC_DETECTED_HZ, "");
    view.SetDlgItemText(IDC_NOTE_DETAIL, "");
}

TEST(Win32Window, DeviceThatCannotOpenGives61448AndTheIdleWindow) {
    auto script = platform::WaveInScript::Install();
    script->SetDevices({{"Scripted", true}});
    script->Fail(platform::WaveInScript::Call::Open);
    platform::MessageBoxRecorder boxes;
    Click();
    EXPECT_EQ(boxes.Ids(), std::vector<UINT>{IDP_WAVEIN_OPEN_FAILED});
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    const Picture s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectMarks(s, View().analyzer, kAllMarks);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery at build time) needs no window
    // and no X server.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    platform::ApplicationScope scope(argc, argv);
    RegisterProgramResources();
    if (!platform::StartApplication()) {
        std::fprintf(stderr, "the tuner window could not be made\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    platform::CloseMainWindow();
    return result;
}
