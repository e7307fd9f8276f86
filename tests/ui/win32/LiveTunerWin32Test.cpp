// End to end under Wine on real audio: the tuner records through winmm from
// the virtual sound source while live-tuner-test.sh plays a plucked E2 into
// it. A click shows "Ｅ", the in-tune segment and the 6E and 4E marks; a
// second click brings the idle picture back. The device dialog lists the
// input devices Wine finds on the sound server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/WaveInDriver.h"
#include "platform/system/SystemWaveIn.h"
#include "tests/ui/win32/WindowPixels.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

namespace {

using namespace win32test;
using uitest::ExpectMarks;
using uitest::ExpectMeter;
using uitest::kAllMarks;
using uitest::kBlack;
using uitest::Picture;
using uitest::Rgb;
using uitest::ToRgb;

// "Ｅ" in code page 932: the button's short note name for E.
constexpr char kFullWidthE[] = "\x82\x64";
constexpr int kInTuneSegment = 3;
constexpr int kGuitar6E = 5;
constexpr int kBass4E = 3;

CString ButtonText() {
    CString text;
    View().GetDlgItemText(IDC_START_STOP, text);
    return text;
}

// The meter with only the in-tune segment lit, and only 6E and 4E lit.
bool ShowsE2(const Picture& s) {
    const CPitchAnalyzer& a = View().analyzer;
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        const RECT& r = a.meterRects[segment];
        const Rgb inside = s.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const Rgb lit = ToRgb(kMeterColours[segment]);
        if (inside != (segment == kInTuneSegment ? lit : kBlack)) return false;
    }
    const auto mark = [&](const RECT& r) {
        return s.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const Rgb green = ToRgb(kMarkGreen);
    for (int i = 0; i < kGuitarStringCount; ++i) {
        if (mark(a.guitarStringRects[i]) != (i == kGuitar6E ? green : kBlack)) return false;
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        if (mark(a.bassStringRects[i]) != (i == kBass4E ? green : kBlack)) return false;
    }
    return true;
}

TEST(Win32LiveTuner, APluckedE2ShowsEAndASecondClickTheIdlePicture) {
    Click();
    ASSERT_EQ(View().running, 1) << "the tuner did not start on the system's wave input";
    // The played plucks repeat; the first blocks arrive 1 to 2.5 s after the start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto last = std::chrono::steady_clock::now();
    bool shown = false;
    platform::PumpMessagesUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return true;
        if (now - last < std::chrono::milliseconds(200)) return false;
        last = now;
        shown = ButtonText() == kFullWidthE && ShowsE2(Shown());
        return shown;
    });
    EXPECT_TRUE(shown) << "button text \"" << ButtonText().GetString() << "\"";
    Click();
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    const Picture s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectMarks(s, View().analyzer, kAllMarks);
}

// The items of the device dialog's list, read by a timer of the window
// thread while the dialog's modal loop runs, which then cancels it.
std::vector<std::wstring> listedDevices;

void CALLBACK ReadDeviceListAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
    // The dialog: the top-level window of this thread that has the list.
    HWND dialog = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            if (!::GetDlgItem(window, IDC_DEVICE_LIST)) return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    HWND list = dialog ? ::GetDlgItem(dialog, IDC_DEVICE_LIST) : nullptr;
    if (!list) return;  // not up yet: the timer comes again
    ::KillTimer(nullptr, timer);
    const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        if (::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256) {
            ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        }
        listedDevices.emplace_back(text);
    }
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Wine's wave input from the sound server: the default source ("PulseAudio")
// and the null sink's monitor, after the mapper, as the system names them.
TEST(Win32LiveTuner, TheDeviceDialogListsWinesInputDevices) {
    listedDevices.clear();
    ::SetTimer(nullptr, 0, 200, &ReadDeviceListAndCancel);
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->RunCommand(ID_INPUT_DEVICE);
    ASSERT_GE(listedDevices.size(), 3u);
    EXPECT_EQ(listedDevices[0], L"WAVE MAPPER");
    bool monitor = false;
    for (const std::wstring& name : listedDevices) {
        if (name.find(L"Monitor of") != std::wstring::npos) monitor = true;
    }
    EXPECT_TRUE(monitor) << "no monitor source among " << listedDevices.size() << " items";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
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
