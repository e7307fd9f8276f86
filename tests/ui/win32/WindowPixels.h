// The tuner window as the Win32 layer shows it under Wine, read back from the
// window's pixels: what the window tests and the live test check, with the
// picture checks of tests/ui/Picture.h.
#pragma once

#include <stdexcept>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "res/resource.h"
#include "tests/ui/Picture.h"
#include "tests/ui/win32/Shown.h"
#include "ui/BelmiraView.h"

namespace win32test {

inline CBelmiraView& View() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* view = frame ? dynamic_cast<CBelmiraView*>(frame->GetActiveView()) : nullptr;
    if (!view) throw std::runtime_error("the tuner window is not up");
    return *view;
}

// Handles what is pending, then the paint that follows, and reads the view
// back from the screen.
inline uitest::Picture Shown() {
    CBelmiraView& view = View();
    platform::ProcessEvents();
    ::UpdateWindow(view.GetSafeHwnd());
    platform::ProcessEvents();
    return ProgramPicture(view.GetSafeHwnd());
}

inline void Click() {
    CBelmiraView& view = View();
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_START_STOP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(view.GetSafeHwnd(), IDC_START_STOP)));
}

}  // namespace win32test
