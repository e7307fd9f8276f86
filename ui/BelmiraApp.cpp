#include "ui/BelmiraApp.h"

#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/BelmiraDoc.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

BEGIN_MESSAGE_MAP(CBelmiraApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CBelmiraApp::OnAppAbout)
END_MESSAGE_MAP()

// No name of its own: the executable's name is the application's name and so
// the caption of every message box.
CBelmiraApp::CBelmiraApp() = default;

CBelmiraApp::~CBelmiraApp() = default;

BOOL CBelmiraApp::InitInstance() {
    AfxEnableControlContainer();

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CBelmiraDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CBelmiraView)));

    // The program has no option of its own: this always opens a new, empty
    // document with its frame and view. Nothing is read at start-up; every
    // run begins with the default settings.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CBelmiraApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
