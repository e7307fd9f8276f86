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

#include "Afx.h"
#include "Application.h"
#include "analysis/Display.h"
#include "platform/core/ScriptedWaveIn.h"
#include "res/resource.h"
#include "ui/BelmiraApp.h"
#include "ui/BelmiraView.h"

CBelmiraApp theApp;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF ToColorRef(const DisplayColour& c) {
    return RGB(c.red, c.green, c.blue);
}

// Texts built with snprintf: GCC 12 warns falsely (-Wrestrict) about
// std::string concatenation inlined at -O3.
std::string Describe(COLORREF c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

std::string Named(const char* what, int number) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", what, number);
    return text;
}

// The window's pixels as the system shows them, in the program's pixels:
// each is checked to be one colour over its whole block of window pixels.
class Screen {
public:
    explicit Screen(HWND window) : scale(platform::SystemDpi() / 96) {
        RECT client;
        ::GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        HDC source = ::GetDC(window);
        HDC memory = ::CreateCompatibleDC(source);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        ::GdiFlush();
        const auto* p = static_cast<const DWORD*>(bits);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(window, source);
    }

    // The colour of program pixel (x, y); CLR_INVALID when its block is not
    // one colour or lies outside the window.
    COLORREF At(int x, int y) const {
        COLORREF colour = CLR_INVALID;
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
                const int wx = x * scale + dx;
                const int wy = y * scale + dy;
                if (wx < 0 || wy < 0 || wx >= width || wy >= height) return CLR_INVALID;
                const COLORREF c = pixels[static_cast<size_t>(wy * width + wx)];
                if (colour != CLR_INVALID && c != colour) return CLR_INVALID;
                colour = c;
            }
        }
        return colour;
    }

private:
    int scale;
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
};

CBelmiraView& View() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* view = frame ? dynamic_cast<CBelmiraView*>(frame->GetActiveView()) : nullptr;
    if (!view) throw std::runtime_error("the tuner window is not up");
    return *view;
}

// Handles what is pending, then the paint that follows.
Screen Shown() {
    CBelmiraView& view = View();
    platform::ProcessEvents();
    ::UpdateWindow(view.m_hWnd);
    platform::ProcessEvents();
    return Screen(view.m_hWnd);
}

// A drawn rectangle: outline exactly on its edges, `fill` inside, and the
// pixels just right of and below it (right and bottom are exclusive) not
// part of the outline.
void ExpectRectangle(const Screen& s, const RECT& r, COLORREF fill, const std::string& what) {
    SCOPED_TRACE(what);
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    EXPECT_EQ(s.At(r.left, r.top), kBlack) << "top-left corner";
    EXPECT_EQ(s.At(r.right - 1, r.bottom - 1), kBlack) << "bottom-right corner";
    EXPECT_EQ(s.At(midX, r.top), kBlack) << "top edge";
    EXPECT_EQ(s.At(r.left, midY), kBlack) << "left edge";
    EXPECT_EQ(s.At(midX, r.bottom - 1), kBlack) << "bottom edge";
    EXPECT_EQ(s.At(r.right - 1, midY), kBlack) << "right edge";
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (s.At(x, y) != fill) {
                ADD_FAILURE() << "inside pixel " << x << "," << y << " is " << Describe(s.At(x, y))
                              << ", expected " << Describe(fill);
                return;
            }
        }
    }
    EXPECT_NE(s.At(r.right, midY), kBlack) << "pixel right of the rectangle";
    EXPECT_NE(s.At(midX, r.bottom), kBlack) << "pixel below the rectangle";
}

void ExpectMeter(const Screen& s, const CPitchAnalyzer& analyzer, int litState) {
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        const bool lit = litState == MeterIdle || litState == segment + 1;
        ExpectRectangle(s, analyzer.meterRects[segment],
                        lit ? ToColorRef(kMeterColours[segment]) : kBlack,
                        Named("meter segment", segment));
    }
}

void ExpectAllMarks(const Screen& s, const CPitchAnalyzer& analyzer, COLORREF fill) {
    for (int i = 0; i < kGuitarStringCount; ++i) {
        ExpectRectangle(s, analyzer.guitarStringRects[i], fill, Named("guitar string", i + 1));
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        ExpectRectangle(s, analyzer.bassStringRects[i], fill, Named("bass string", i + 1));
    }
}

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

void Click() {
    CBelmiraView& view = View();
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_START_STOP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(view.m_hWnd, IDC_START_STOP)));
}

TEST(Win32Window, IdlePicture) {
    const Screen s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectAllMarks(s, View().analyzer, ToColorRef(kMarkGreen));
}

TEST(Win32Window, IdlePictureAfterRepaint) {
    // Dark everything first, so that only a repaint can bring the colours back.
    DrawFromWorker([](CPitchAnalyzer& a, CDC* dc) {
        a.DrawMeter(dc, NoNote);
        a.DrawStrings(dc, -1);
    });
    ExpectAllMarks(Shown(), View().analyzer, kBlack);
    View().InvalidateRect(nullptr, TRUE);
    const Screen s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectAllMarks(s, View().analyzer, ToColorRef(kMarkGreen));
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
    ::GetDlgItemTextW(view.m_hWnd, IDC_NOTE_DETAIL, wide, 8);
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
    const Screen s = Shown();
    ExpectMeter(s, View().analyzer, MeterIdle);
    ExpectAllMarks(s, View().analyzer, ToColorRef(kMarkGreen));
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
