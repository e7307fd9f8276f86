// Controls of dialog templates. Objects of these classes are bound to a
// template's control by DDX_Control; GetDlgItem gives plain windows.
#pragma once

#include "platform/framework/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    // Selects the characters [start, end); -1 as start selects nothing, -1
    // as end runs to the end of the text.
    void SetSel(int start, int end);
    void ReplaceSel(LPCSTR text);
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    // Items of the list; indexes count from 0. Failures give CB_ERR.
    void ResetContent();
    // Adding to an empty list selects nothing.
    int AddString(LPCSTR text);
    int GetCount() const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The selected item, or CB_ERR when none is.
    int GetCurSel() const;
    // Selects `index` and returns it; -1 clears the selection. CB_ERR for an
    // index outside the list (the selection is then cleared).
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
};
