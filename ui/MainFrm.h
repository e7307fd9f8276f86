// The main frame: a window of fixed size with the menu, the toolbar of ranges
// and notations, and the tuner view below it.
#pragma once

#include "Afx.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CToolBar toolBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);

    DECLARE_MESSAGE_MAP()
};
