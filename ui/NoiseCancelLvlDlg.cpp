#include "ui/NoiseCancelLvlDlg.h"

#include "res/resource.h"
#include "ui/LeadingInt.h"

IMPLEMENT_DYNAMIC(CNoiseCancelLvlDlg, CDialog)

BEGIN_MESSAGE_MAP(CNoiseCancelLvlDlg, CDialog)
ON_EN_CHANGE(IDC_NOISE_EDIT, &CNoiseCancelLvlDlg::OnChangeValue)
END_MESSAGE_MAP()

CNoiseCancelLvlDlg::CNoiseCancelLvlDlg(std::int32_t* value, CWnd* ownerWnd)
    : CDialog(IDD_NOISE_CANCEL_LVL, ownerWnd), target(value) {
    valueText.Format("%d", *target);
}

CNoiseCancelLvlDlg::~CNoiseCancelLvlDlg() = default;

void CNoiseCancelLvlDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NOISE_EDIT, valueText);
}

// valueText follows every change of the edit box at once.
void CNoiseCancelLvlDlg::OnChangeValue() {
    UpdateData(TRUE);
}

// Pasted text can bring a sign or letters past the digits-only box: the
// number at its start counts, text without one keeps the old value, and the
// level is held to 0..100, the levels the detection is defined for.
void CNoiseCancelLvlDlg::OnOK() {
    ReadLeadingInt(valueText, *target);
    *target = ClampInt(*target, kLowest, kHighest);
    CDialog::OnOK();
}
