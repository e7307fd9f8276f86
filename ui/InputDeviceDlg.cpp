#include "ui/InputDeviceDlg.h"

#include <cstdio>

#include "platform/core/WaveIn.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CInputDeviceDlg, CDialog)
END_MESSAGE_MAP()

namespace {

// Item data holds a device number; WAVE_MAPPER is -1.
DWORD_PTR ToItemData(std::int32_t device) {
    return static_cast<DWORD_PTR>(static_cast<std::intptr_t>(device));
}
std::int32_t FromItemData(DWORD_PTR data) {
    return static_cast<std::int32_t>(static_cast<std::intptr_t>(data));
}

}  // namespace

CInputDeviceDlg::CInputDeviceDlg(std::int32_t* selected, CWnd* ownerWnd)
    : CDialog(IDD_INPUT_DEVICE, ownerWnd), selectedDevice(selected) {}

CInputDeviceDlg::~CInputDeviceDlg() = default;

void CInputDeviceDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DEVICE_LIST, deviceList);
}

// The list is built anew at every opening, so devices plugged in or removed
// since the last time show up. It is not sorted: item i + 1 is device i.
BOOL CInputDeviceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    deviceList.ResetContent();
    const int mapper = deviceList.AddString("WAVE MAPPER");
    deviceList.SetItemData(mapper, ToItemData(static_cast<std::int32_t>(WAVE_MAPPER)));

    const UINT count = waveInGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPS caps{};
        char name[MAXPNAMELEN + 1];
        if (waveInGetDevCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR) {
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(MAXPNAMELEN - 1),
                          caps.szPname);
        } else {
            // Without its capabilities the device is still listed, by number,
            // so that it can be chosen all the same.
            std::snprintf(name, sizeof name, "%u", i);
        }
        const int item = deviceList.AddString(name);
        if (item != CB_ERR) deviceList.SetItemData(item, ToItemData(static_cast<std::int32_t>(i)));
    }

    const int items = deviceList.GetCount();
    for (int i = 0; i < items; ++i) {
        if (FromItemData(deviceList.GetItemData(i)) == *selectedDevice) {
            deviceList.SetCurSel(i);
            break;
        }
    }
    return TRUE;
}

void CInputDeviceDlg::OnOK() {
    const int sel = deviceList.GetCurSel();
    if (sel != CB_ERR) *selectedDevice = FromItemData(deviceList.GetItemData(sel));
    CDialog::OnOK();
}
