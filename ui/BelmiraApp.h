// The application object: registers the single-document template and opens
// the one tuner window.
#pragma once

#include "Afx.h"

class CBelmiraApp : public CWinApp {
public:
    CBelmiraApp();
    ~CBelmiraApp() override;

    BOOL InitInstance() override;

    afx_msg void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
