// Dialogs on dialog templates, with data exchange between controls and members.
#pragma once

#include "platform/framework/Controls.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;  // TRUE: controls -> members; FALSE: members -> controls
};

// Binds `control` to the dialog's control `id` (once; later calls do
// nothing). The binding ends with the dialog's window.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Copies the text of control `id` into `value`, or `value` into the control.
void DDX_Text(CDataExchange* dx, int id, CString& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog and returns when it ends: IDOK, IDCANCEL, the value
    // given to EndDialog, or -1 when its template cannot be found.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // Called once the controls exist, before the dialog shows; TRUE puts the
    // focus on the first tab stop.
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT TemplateId() const { return templateId; }
    // EndDialog was called since DoModal began (the layer then shows no
    // dialog that OnInitDialog ended).
    bool Ended() const { return ended; }

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();
    DECLARE_MESSAGE_MAP()

private:
    UINT templateId;
    CWnd* parentWnd;
    bool ended = false;
    int result = IDCANCEL;
};
