/*
 * Registers the window classes that share WindowProcedure, reusing one structure whose fields are
 * changed between the calls, so the dialog class must come last to keep its extra bytes out of the
 * others.
 */
#include "platform/win32/internal/WindowClassesWin32.h"

#include "platform/win32/WndWin32.h"

namespace platform {

extern const wchar_t kFrameClassName[] = L"CorvaneFrame";
extern const wchar_t kViewClassName[] = L"CorvaneView";
extern const wchar_t kDialogClassName[] = L"CorvaneDialog";

void RegisterWindowClasses() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProcedure;
    wc.hInstance = instance;
    // IDC_ARROW, spelt for the wide call.
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // A class names a system colour by its index plus one, which keeps index 0 distinct from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kFrameClassName;
    ::RegisterClassExW(&wc);
    wc.lpszClassName = kViewClassName;
    ::RegisterClassExW(&wc);
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClassName;
    ::RegisterClassExW(&wc);
}

}  // namespace platform
