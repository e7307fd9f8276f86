// The application object's message loop and help file on Win32.
#include "platform/framework/App.h"

#include <shellapi.h>

#include "platform/win32/Application.h"
#include "platform/win32/Cp932.h"

int CWinApp::Run() {
    int code = 0;
    if (m_pMainWnd) {
        looping = true;
        MSG msg;
        for (;;) {
            // Toolbar buttons follow their update handlers whenever the
            // window thread has handled its messages and is about to wait.
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) platform::RunIdleUpdates();
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                code = static_cast<int>(msg.wParam);
                break;
            }
            if (got < 0) break;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        looping = false;
    }
    const int exitCode = ExitInstance();
    return exitCode != 0 ? exitCode : code;
}

void CWinApp::MainWindowDestroyed(CWnd* wnd) {
    if (m_pMainWnd != wnd) return;
    m_pMainWnd = nullptr;
    // Only a running loop is told to end: a quit message left in the queue
    // would end the next modal loop at once.
    if (looping) ::PostQuitMessage(0);
}

void CWinApp::WinHelp(DWORD_PTR, UINT cmd) {
    if (cmd == HELP_QUIT) return;
    const std::wstring path = platform::FromCp932(m_pszHelpFilePath ? m_pszHelpFilePath : "");
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        platform::ShowMessageBox(L"ヘルプ ファイル \"" + path + L"\" が見つかりません。",
                                 MB_ICONEXCLAMATION);
        return;
    }
    // There is no help engine: the file goes to the program the system
    // opens its type with (the browser for HTML), which runs on its own.
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    const auto opened = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success by a value above 32.
    if (opened <= 32) {
        platform::ShowMessageBox(L"ヘルプ ファイル \"" + path + L"\" を開けません。",
                                 MB_ICONEXCLAMATION);
    }
}
