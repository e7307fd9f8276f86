// The Win32 layer's part of views: a window of the layer's view class, or for
// a form view a child dialog of its frame, laid out by the system's dialog
// manager.
#include "platform/framework/Frame.h"
#include "platform/win32/FrameWin32.h"
#include "platform/win32/WindowLayerWin32.h"
#include "platform/win32/WndWin32.h"
#include "platform/win32/internal/DialogTemplateWin32.h"
#include "platform/win32/internal/WindowClassesWin32.h"

namespace platform {

bool Win32WindowLayer::CreateView(CView& view, CWnd& parent, UINT id, const CREATESTRUCT& cs,
                                  const DialogTemplate* form) {
    Win32Window* window = &LayerAccess::AdoptNew<Win32Window>(view);
    window->EnablePicture();
    HWND parentWindow = parent.GetSafeHwnd();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HWND hwnd = nullptr;
    if (form) {
        // A child dialog: the dialog manager makes the controls and sizes the
        // form by its font; WM_CREATE reaches the view before the controls
        // exist. Not WS_CLIPCHILDREN: the picture shows through the labels.
        const std::vector<WORD> words =
            BuildDialogTemplate(*form, static_cast<DWORD>(cs.style) | DS_CONTROL, cs.dwExStyle);
        window->SetLayoutTemplate(form);
        window->PrepareToCreate(::DefDlgProcW);
        hwnd =
            ::CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                         parentWindow, DialogProcedure, 0);
        Win32Window::EndCreation();
        if (hwnd) ::SetWindowLongPtrW(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
    } else {
        window->PrepareToCreate(::DefWindowProcW);
        hwnd = ::CreateWindowExW(cs.dwExStyle, kViewClassName, L"",
                                 static_cast<DWORD>(cs.style) | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 parentWindow, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 instance, nullptr);
        Win32Window::EndCreation();
    }
    if (!hwnd) return false;
    LayerAccess::WindowMade(view);
    // A form comes out of the dialog manager at its template's size, which
    // the frame sizes itself by; any other view has none until the frame
    // lays it out.
    if (auto* frame = dynamic_cast<Win32Frame*>(LayerAccess::Native(parent)); frame && form) {
        RECT made{};
        ::GetWindowRect(hwnd, &made);
        frame->SetFormSize(SIZE{made.right - made.left, made.bottom - made.top});
    }
    // One sunken edge, the view's: the frame gives its own up, as a frame
    // with a view always has.
    if (dynamic_cast<CFrameWnd*>(&parent) && (window->ExStyle() & WS_EX_CLIENTEDGE)) {
        ::SetWindowLongPtrW(parentWindow, GWL_EXSTYLE,
                            static_cast<LONG_PTR>(parent.GetExStyle() & ~DWORD{WS_EX_CLIENTEDGE}));
        ::SetWindowPos(parentWindow, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

}  // namespace platform
