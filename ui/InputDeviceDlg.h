// Choice of the wave-input device: the platform's choice ("WAVE MAPPER") or
// one of the input devices present when the dialog opens.
#pragma once

#include <cstdint>

#include "Afx.h"

class CInputDeviceDlg : public CDialog {
public:
    // `selectedDevice` is read when the dialog opens and written on OK when an
    // item is selected.
    explicit CInputDeviceDlg(std::int32_t* selectedDevice, CWnd* parent = nullptr);
    ~CInputDeviceDlg() override;

    BOOL OnInitDialog() override;

    CComboBox deviceList;
    std::int32_t* selectedDevice;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
