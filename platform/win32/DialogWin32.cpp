// The Win32 layer's part of modal dialogs: the system's dialog manager runs
// the dialog from an in-memory template of the layer's dialog class.
#include "platform/framework/Dialog.h"
#include "platform/win32/WindowLayerWin32.h"
#include "platform/win32/WndWin32.h"
#include "platform/win32/internal/DialogTemplateWin32.h"

namespace platform {

INT_PTR Win32WindowLayer::RunModalDialog(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner) {
    Win32Window* window = &LayerAccess::AdoptNew<Win32Window>(dialog);
    const std::vector<WORD> words = BuildDialogTemplate(tmpl);
    window->SetLayoutTemplate(&tmpl);
    window->SetModalDialog(&dialog);
    window->PrepareToCreate(::DefDlgProcW);
    // A dialog that EndDialog ended in WM_INITDIALOG is never shown.
    const INT_PTR code = ::DialogBoxIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
        owner ? owner->GetSafeHwnd() : nullptr, DialogProcedure, 0);
    Win32Window::EndCreation();
    return code;
}

}  // namespace platform
