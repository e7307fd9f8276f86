/*
 * Runs modal dialogs from templates and moves data between controls and members. OnInitDialog
 * fills the controls through UpdateData(FALSE), and OnOK reads them back through UpdateData(TRUE)
 * before ending the dialog. Both directions go through the same DoDataExchange override, and the
 * flag in CDataExchange decides which way DDX_Text copies.
 */
#include "platform/framework/Dialog.h"

#include "platform/framework/App.h"
#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // DoDataExchange runs on every UpdateData, so a control that already has a window is skipped.
    if (!dx || !dx->m_pDlgWnd || control.GetSafeHwnd()) return;
    CWnd* dialog = dx->m_pDlgWnd;
    platform::NativeWindow* dialogPart = platform::LayerAccess::Native(*dialog);
    if (!dialogPart || !dialogPart->Handle()) return;
    std::unique_ptr<platform::NativeWindow> part = dialogPart->Control(id);
    if (!part) return;
    platform::LayerAccess::Adopt(control, std::move(part));
    std::lock_guard lock(dialog->childGuard);
    dialog->boundChildren[id] = &control;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (!dx || !dx->m_pDlgWnd) return;
    if (dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    } else {
        dx->m_pDlgWnd->SetDlgItemText(id, value);
    }
}

CDialog::CDialog(UINT id, CWnd* parentWindow) : templateId(id), parentWnd(parentWindow) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(templateId);
    // An object whose window exists cannot be run a second time.
    if (!tmpl || GetSafeHwnd()) return -1;
    CWnd* owner = parentWnd ? parentWnd : AfxGetMainWnd();
    // Reset on each run, so the same object can be shown again.
    ended = false;
    result = IDCANCEL;
    return platform::Layer().RunModalDialog(*this, *tmpl, owner);
}

void CDialog::EndDialog(int code) {
    // Recorded before the native part is consulted, so Ended() holds even when there is no handle
    // to end.
    ended = true;
    result = code;
    platform::NativeWindow* part = platform::LayerAccess::Native(*this);
    if (part && part->Handle()) part->EndModal(code);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
