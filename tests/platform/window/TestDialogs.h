// Two dialogs of the window API for the window layers' contract suite: a
// value dialog and a list dialog as the program writes them.
#pragma once

#include <cstdio>

#include "platform/framework/Afx.h"

namespace testwin {

constexpr UINT kValueDialog = 950;
constexpr UINT kListDialog = 951;
constexpr int IDC_VALUE = 1031;
constexpr int IDC_LIST = 1018;
constexpr int IDC_PREFIXED = 1100;
constexpr int IDC_PLAIN = 1101;

// Registers both dialogs' templates (and the list's icon).
void RegisterDialogs();

// A value dialog as the program writes them: the edit box's text follows
// into `valueText` at every change; OK reads a number from it.
class CValueDlg : public CDialog {
public:
    explicit CValueDlg(int* value) : CDialog(kValueDialog), target(value) {
        valueText.Format("%d", *value);
    }
    CString valueText;
    int* target;
    int changes = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_VALUE, valueText);
    }
    void OnOK() override {
        std::sscanf(valueText, "%d", target);
        CDialog::OnOK();
    }
    afx_msg void OnChange() {
        ++changes;
        UpdateData(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

class CListDlg : public CDialog {
public:
    explicit CListDlg(int* device) : CDialog(kListDialog), selected(device) {}
    CComboBox list;
    int* selected;
    int selectionAfterAdd = 0;
    int outOfRange = 0;
    DWORD_PTR missingData = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_LIST, list);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        list.ResetContent();
        list.AddString("WAVE MAPPER");
        list.SetItemData(0, static_cast<DWORD_PTR>(-1));
        selectionAfterAdd = list.GetCurSel();
        for (int i = 0; i < 2; ++i) {
            CString name;
            name.Format("device %d", i);
            list.SetItemData(list.AddString(name), static_cast<DWORD_PTR>(i));
        }
        outOfRange = list.SetCurSel(7);
        missingData = list.GetItemData(9);
        for (int i = 0; i < list.GetCount(); ++i) {
            if (static_cast<int>(list.GetItemData(i)) == *selected) {
                list.SetCurSel(i);
                break;
            }
        }
        return TRUE;
    }
    void OnOK() override {
        const int sel = list.GetCurSel();
        if (sel != CB_ERR) *selected = static_cast<int>(list.GetItemData(sel));
        CDialog::OnOK();
    }
};

}  // namespace testwin
