// The ui tests' harness over the Win32 window layer, under Wine: what the
// tests see is read back with the system's own calls (window texts and
// styles, menu strings, toolbar state, the window's pixels), and what they do
// reaches the controls as the user's input does (keys through the dialog
// manager, characters into the edit box, the clipboard, button clicks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "tests/platform/win32/WindowHarnessWin32.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/Shown.h"

namespace uitest {

namespace {

CMainFrame* RunningFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// The system's pixels per program pixel.
int Scale() {
    return platform::SystemDpi() / 96;
}

}  // namespace

CMainFrame& Frame() {
    if (CMainFrame* frame = RunningFrame()) return *frame;
    if (!platform::StartApplication() || RunningFrame() == nullptr) {
        ADD_FAILURE() << "the application did not start";
        std::abort();
    }
    Settle();
    return *RunningFrame();
}

CBelmiraView& View() {
    auto* view = dynamic_cast<CBelmiraView*>(Frame().GetActiveView());
    if (view == nullptr) {
        ADD_FAILURE() << "the frame has no tuner view";
        std::abort();
    }
    return *view;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        platform::ProcessEvents();
        if (CMainFrame* frame = RunningFrame();
            frame != nullptr && frame->GetSafeHwnd() != nullptr) {
            // Paints whatever is invalid in the frame and its children now.
            ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
}

Picture Grab(CWnd& wnd) {
    Settle();
    return win32test::ProgramPicture(wnd.GetSafeHwnd());
}

WindowLook MainWindow() {
    HWND frame = Frame().GetSafeHwnd();
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_STYLE));
    WindowLook look;
    look.caption = win32test::WindowText(frame);
    look.fixedSize = (style & WS_THICKFRAME) == 0;
    look.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    look.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
    look.statusBar = !windowtest::ChildrenOf(frame, "msctls_statusbar32").empty();
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        auto icon = reinterpret_cast<HICON>(::SendMessageW(frame, WM_GETICON, which, 0));
        const int size = win32test::IconSize(icon);
        if (size > 0) look.iconSizes.push_back(size / Scale());
    }
    return look;
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    HMENU bar = ::GetMenu(Frame().GetSafeHwnd());
    const int count = bar ? ::GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t title[128] = L"";
        ::GetMenuStringW(bar, static_cast<UINT>(i), title, 128, MF_BYPOSITION);
        titles.push_back(win32test::ToUtf8(title));
    }
    return titles;
}

ToolButtonLook ToolButton(int index) {
    HWND bar = Frame().toolBar.GetSafeHwnd();
    ToolButtonLook look;
    TBBUTTON button{};
    if (bar == nullptr || !::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(&button))) {
        ADD_FAILURE() << "no toolbar item " << index;
        return look;
    }
    const auto id = static_cast<WPARAM>(button.idCommand);
    look.raised = (::GetWindowLongPtrW(bar, GWL_STYLE) & TBSTYLE_FLAT) == 0;
    const auto state = static_cast<UINT>(::SendMessageW(bar, TB_GETSTATE, id, 0));
    look.enabled = (state & TBSTATE_ENABLED) != 0;
    look.pressed = (state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    look.tooltip = win32test::ToolTipText(bar, static_cast<UINT>(button.idCommand));
    auto images = reinterpret_cast<HIMAGELIST>(::SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
    int width = 0;
    int height = 0;
    if (images != nullptr && ::ImageList_GetIconSize(images, &width, &height)) {
        look.imageWidth = width / Scale();
        look.imageHeight = height / Scale();
    }
    return look;
}

std::vector<std::string> FormLabels() {
    return windowtest::StaticTextsOf(View().GetSafeHwnd());
}

Size FormSize() {
    RECT client{};
    ::GetClientRect(View().GetSafeHwnd(), &client);
    return {static_cast<int>(client.right) / Scale(), static_cast<int>(client.bottom) / Scale()};
}

}  // namespace uitest
