#include "ui/BelmiraApp.h"

#include "res/VersionInfo.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/BelmiraDoc.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

BEGIN_MESSAGE_MAP(CBelmiraApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CBelmiraApp::OnAppAbout)
END_MESSAGE_MAP()

// The application's name is the caption of every message box. It is the
// executable's base name as the version resource gives it ("Corvane.EXE"),
// not the installed file's lower-case name `corvane`.
CBelmiraApp::CBelmiraApp() : CWinApp(ProgramVersionInfo().internalName) {}

CBelmiraApp::~CBelmiraApp() = default;

BOOL CBelmiraApp::InitInstance() {
    // "目次" opens the HTML manual. It lies at the same place relative to
    // the program when installed and in the build tree (see ui/install.cmake).
    SetHelpFileBesideExecutable(CORVANE_MANUAL_PAGE);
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
