// Setting of the reference frequency of A4 (note 49), 420 to 445 Hz.
#pragma once

#include <cstdint>

#include "Afx.h"
#include "analysis/Settings.h"

class CA49Freq : public CDialog {
    DECLARE_DYNAMIC(CA49Freq)

public:
    static constexpr int kLowest = kLowestA4Frequency;
    static constexpr int kHighest = kHighestA4Frequency;

    // `target` is read now and written on OK.
    explicit CA49Freq(std::int32_t* target, CWnd* parent = nullptr);
    ~CA49Freq() override;

    CString valueText;
    std::int32_t* target;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnChangeValue();

    DECLARE_MESSAGE_MAP()
};
