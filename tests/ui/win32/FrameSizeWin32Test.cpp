// The tuner's frame under Wine holds its toolbar and the whole form, read
// back from the window as the screen shows it: the caption, borders and menu
// bar that Wine draws (the ui prefixes leave windows unmanaged) take what
// they take, and the form's lowest field still shows its bottom edge. Runs
// at 96 DPI, at 200 %, and in a prefix whose caption is taller than Wine's
// own (CORVANE_TEST_CAPTION_HEIGHT names the height that prefix sets, so
// that the test knows the setting took effect).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"
#include "ui/BelmiraView.h"

namespace {

using uitest::View;

HWND FrameWindow() {
    return ::GetAncestor(View().GetSafeHwnd(), GA_ROOT);
}

// `r` from screen coordinates to those of `window`'s top left corner.
RECT InWindow(HWND window, RECT r) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    ::OffsetRect(&r, -outer.left, -outer.top);
    return r;
}

RECT ScreenRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

RECT ClientOnScreen(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Holds(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// "(left,top)-(right,bottom)". Built with snprintf: GCC 12 warns falsely
// (-Wrestrict) about std::string concatenation inlined at -O3.
std::string Describe(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// The whole window, caption and borders included, as the system shows it, in
// the system's pixels.
struct WindowShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] &
               0xffffffu;
    }
};

WindowShot Shoot(HWND window) {
    platform::ProcessEvents();
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::ProcessEvents();
    const RECT outer = ScreenRect(window);
    WindowShot shot;
    shot.width = outer.right - outer.left;
    shot.height = outer.bottom - outer.top;
    HDC source = ::GetWindowDC(window);
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, shot.width, shot.height, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* shown = static_cast<const std::uint32_t*>(bits);
    shot.pixels.assign(shown, shown + static_cast<std::size_t>(shot.width) *
                                          static_cast<std::size_t>(shot.height));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, source);
    return shot;
}

// The form's result fields, top to bottom: the lowest is the one a frame
// too short cuts first.
constexpr int kFields[] = {IDC_DETECTED_HZ, IDC_REFERENCE_HZ, IDC_NOTE_DETAIL};

// Geometry: the toolbar and the form inside the frame's client area, the
// form right below the toolbar, each of the form's controls inside the
// form's client area, and the frame no larger than what it holds.
TEST(Win32Frame, HoldsTheToolBarAndTheWholeForm) {
    platform::ProcessEvents();
    const HWND frame = FrameWindow();
    const HWND view = View().GetSafeHwnd();
    const HWND bar = ::GetDlgItem(frame, AFX_IDW_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    const RECT client = ClientOnScreen(frame);
    const RECT barRect = ScreenRect(bar);
    const RECT viewRect = ScreenRect(view);
    SCOPED_TRACE(testing::Message()
                 << "frame " << Describe(ScreenRect(frame)) << ", client " << Describe(client)
                 << ", toolbar " << Describe(barRect) << ", form " << Describe(viewRect));
    if (const char* tall = std::getenv("CORVANE_TEST_CAPTION_HEIGHT")) {
        // The prefix's taller caption took effect (its CaptionHeight leaves
        // out the caption's 1-pixel line), above the menu bar.
        const int caption = std::atoi(tall);
        EXPECT_GE(::GetSystemMetrics(SM_CYCAPTION), caption);
        EXPECT_GE(client.top - ScreenRect(frame).top, caption + ::GetSystemMetrics(SM_CYMENU));
    }
    EXPECT_TRUE(Holds(client, barRect));
    EXPECT_TRUE(Holds(client, viewRect));
    EXPECT_EQ(viewRect.top, barRect.bottom);
    // Sized from what it holds: no strip left over below the form or beside it.
    EXPECT_EQ(client.bottom, viewRect.bottom);
    EXPECT_EQ(client.right - client.left, viewRect.right - viewRect.left);

    const RECT form = ClientOnScreen(view);
    const int scale = platform::SystemDpi() / 96;
    // The form's template, 177 x 164 dialog units, is 310 x 246 pixels.
    EXPECT_GE(form.right - form.left, 310 * scale);
    EXPECT_GE(form.bottom - form.top, 246 * scale);
    for (HWND child = ::GetWindow(view, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = ScreenRect(child);
        EXPECT_TRUE(Holds(form, r)) << "control " << ::GetDlgCtrlID(child) << " at " << Describe(r)
                                    << " outside the form " << Describe(form);
    }
}

// Pixels: each result field shows its edge whole, as the screen shows the
// frame: its two outer lines on each side, the top and left ones in the
// colours the field's left side has, the bottom and right ones in those of
// its right side (a sunken edge's shadow and light, or one flat border),
// with the form's background just above and just below it. A field cut by
// the frame shows something else in its bottom rows, or nothing.
TEST(Win32Frame, EveryFieldShowsItsEdgeWhole) {
    const HWND frame = FrameWindow();
    const WindowShot shot = Shoot(frame);
    for (int id : kFields) {
        SCOPED_TRACE(testing::Message() << "field " << id);
        const HWND field = ::GetDlgItem(View().GetSafeHwnd(), id);
        ASSERT_NE(field, nullptr);
        const RECT r = InWindow(frame, ScreenRect(field));
        ASSERT_GE(r.top, 1);
        ASSERT_LT(r.bottom, shot.height) << "the field reaches below the frame " << Describe(r)
                                         << ", frame height " << shot.height;
        const int midY = (r.top + r.bottom) / 2;
        const std::uint32_t background = shot.At(r.left, r.top - 1);
        int wrong = 0;
        for (int x = r.left; x < r.right; ++x) {
            if (shot.At(x, r.top - 1) != background) ++wrong;
            if (shot.At(x, r.bottom) != background) ++wrong;
        }
        for (int depth = 0; depth < 2; ++depth) {
            const std::uint32_t topLeft = shot.At(r.left + depth, midY);
            const std::uint32_t bottomRight = shot.At(r.right - 1 - depth, midY);
            for (int x = r.left + depth; x < r.right - 1 - depth; ++x) {
                if (shot.At(x, r.top + depth) != topLeft) ++wrong;
            }
            for (int y = r.top + depth; y < r.bottom - 1 - depth; ++y) {
                if (shot.At(r.left + depth, y) != topLeft) ++wrong;
            }
            for (int x = r.left + depth; x < r.right - depth; ++x) {
                if (shot.At(x, r.bottom - 1 - depth) != bottomRight) ++wrong;
            }
            for (int y = r.top + depth; y < r.bottom - depth; ++y) {
                if (shot.At(r.right - 1 - depth, y) != bottomRight) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the edge or of the background around it not shown, "
                            << "field at " << Describe(r) << " in a frame of " << shot.width
                            << " x " << shot.height;
    }
}

}  // namespace
