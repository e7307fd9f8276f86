// The application object's message loop and help file on Qt.
#include "platform/framework/App.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "platform/qt/Application.h"
#include "platform/qt/Cp932.h"

int CWinApp::Run() {
    if (m_pMainWnd) {
        looping = true;
        QCoreApplication::exec();
        looping = false;
    }
    return ExitInstance();
}

void CWinApp::MainWindowDestroyed(CWnd* wnd) {
    if (m_pMainWnd != wnd) return;
    m_pMainWnd = nullptr;
    // Only a running loop may be told to end: told before it runs, the
    // toolkit would end every later loop at once, modal dialogs included.
    if (looping) QCoreApplication::exit(0);
}

void CWinApp::WinHelp(DWORD_PTR, UINT cmd) {
    if (cmd == HELP_QUIT) return;
    const QString path = platform::FromCp932(m_pszHelpFilePath ? m_pszHelpFilePath : "");
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        platform::ShowMessageBox(
            QStringLiteral("ヘルプ ファイル \"%1\" が見つかりません。").arg(path),
            MB_ICONEXCLAMATION);
        return;
    }
    // There is no help engine here: the file goes to whatever the desktop
    // opens its type with (a browser for HTML). The viewer runs on its own;
    // closing the program does not close it.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()})) {
        platform::ShowMessageBox(QStringLiteral("ヘルプ ファイル \"%1\" を開けません。").arg(path),
                                 MB_ICONEXCLAMATION);
    }
}
