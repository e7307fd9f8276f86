#include "ui/A49Freq.h"

#include "res/resource.h"
#include "ui/LeadingInt.h"

IMPLEMENT_DYNAMIC(CA49Freq, CDialog)

BEGIN_MESSAGE_MAP(CA49Freq, CDialog)
ON_EN_CHANGE(IDC_A49_EDIT, &CA49Freq::OnChangeValue)
END_MESSAGE_MAP()

CA49Freq::CA49Freq(std::int32_t* value, CWnd* ownerWnd)
    : CDialog(IDD_A49FREQ, ownerWnd), target(value) {
    valueText.Format("%d", *target);
}

CA49Freq::~CA49Freq() = default;

void CA49Freq::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_A49_EDIT, valueText);
}

// valueText follows every change of the edit box at once.
void CA49Freq::OnChangeValue() {
    UpdateData(TRUE);
}

// The box takes typed digits only, but pasted text arrives unfiltered: the
// number at its start counts, and text without one keeps the old value.
void CA49Freq::OnOK() {
    ReadLeadingInt(valueText, *target);
    *target = ClampInt(*target, kLowest, kHighest);
    CDialog::OnOK();
}
