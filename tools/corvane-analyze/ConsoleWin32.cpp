#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "Console.h"
#include "Utf8Paths.h"

namespace {

std::atomic<bool>* stopRequest = nullptr;
std::atomic<int> stopRequests{0};
UINT consoleCodePage = 0;

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI HandleConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            if (stopRequests.fetch_add(1) == 0) {
                stopRequest->store(true);
                return TRUE;
            }
            return FALSE;  // the second one: the default handler ends the process
        default:
            return FALSE;
    }
}

void RestoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

void PrepareStandardStreams() {
    // Text mode would turn "\n" into "\r\n" on the way out and read a WAV on
    // standard input as text.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The console shows the UTF-8 bytes as the characters they encode; its
    // code page is the console's own and outlives the program, so the old
    // one comes back at exit.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreConsoleCodePage);
    }
}

void CatchStopRequests(std::atomic<bool>& stop) {
    stopRequest = &stop;
    SetConsoleCtrlHandler(HandleConsoleEvent, TRUE);
}
