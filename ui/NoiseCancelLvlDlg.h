// Setting of the noise-cancel level, 0 to 100 %: the threshold a band's
// peak must exceed to count in the detection.
#pragma once

#include <cstdint>

#include "Afx.h"
#include "analysis/Settings.h"

class CNoiseCancelLvlDlg : public CDialog {
    DECLARE_DYNAMIC(CNoiseCancelLvlDlg)

public:
    static constexpr int kLowest = kLowestNoiseLevel;
    static constexpr int kHighest = kHighestNoiseLevel;

    // `target` is read now and written on OK.
    explicit CNoiseCancelLvlDlg(std::int32_t* target, CWnd* parent = nullptr);
    ~CNoiseCancelLvlDlg() override;

    CString valueText;
    std::int32_t* target;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnChangeValue();

    DECLARE_MESSAGE_MAP()
};
