/*
 * Runs modal dialogs from registered templates and moves values between their controls and the
 * dialog object's members. DoModal blocks until EndDialog is called; in between, OnInitDialog
 * fills the controls through UpdateData(FALSE) and OnOK reads them back through UpdateData(TRUE).
 * Both directions go through the same DoDataExchange, so one list of DDX calls serves for loading
 * and saving.
 */
#include "platform/win32/Dialog.h"

#include "platform/framework/App.h"
#include "platform/win32/internal/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange runs again at each UpdateData; a control that is already attached is left
    // alone.
    if (!dx || !dx->m_pDlgWnd || control.m_hWnd) return;
    CWnd* dialog = dx->m_pDlgWnd;
    HWND child = dialog->m_hWnd ? ::GetDlgItem(dialog->m_hWnd, id) : nullptr;
    if (!child) return;
    control.Attach(child);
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
    // An unknown template or a dialog that is already open gives -1, which no button returns.
    if (!tmpl || m_hWnd) return -1;
    CWnd* owner = parentWnd ? parentWnd : AfxGetMainWnd();
    const std::vector<WORD> words = platform::BuildDialogTemplate(*tmpl);
    ended = false;
    // Clears what an earlier run left, so the same object can be shown again.
    result = IDCANCEL;
    SetLayoutTemplate(tmpl);
    PrepareToCreate(::DefDlgProcW);
    // Returns only once the dialog has ended, so the local template words live long enough.
    const INT_PTR code = ::DialogBoxIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
        owner ? owner->m_hWnd : nullptr, platform::DialogProcedure, 0);
    EndCreation();
    return code;
}

void CDialog::EndDialog(int code) {
    ended = true;
    result = code;
    if (m_hWnd) ::EndDialog(m_hWnd, code);
}

BOOL CDialog::OnInitDialogMessage() {
    return OnInitDialog();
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
    // The values are read while the controls still exist; after DoModal returns, only the members
    // hold them.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
