/*
 * Sets up the process for the window program and gives it its names, message boxes and message
 * pumping on Win32. ApplicationScope prepares the system, routes message boxes given by string id
 * to the resource texts, and derives the program name and help path from the executable's path.
 * That path is cached under a mutex, which the functions using it take one after another, not
 * nested. The two pumps dispatch queued messages outside the main loop and put a quit message back
 * for that loop to find.
 */
#include "platform/win32/Application.h"

#include <shobjidl.h>

#include <memory>
#include <mutex>

#include "platform/framework/App.h"
#include "platform/framework/Resources.h"
#include "platform/win32/Cp932.h"
#include "platform/framework/AppNames.h"
#include "platform/win32/internal/WindowClasses.h"

namespace platform {

namespace {

std::mutex namesGuard;
std::wstring executablePath;
std::string executableName;

std::wstring ExecutablePath() {
    std::lock_guard lock(namesGuard);
    if (executablePath.empty()) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            // A result equal to the buffer size means the path was cut off, so the buffer doubles
            // (260, 520, ...) until the path fits. On failure the length is 0; the cache then
            // stays empty and the next call asks again.
            const DWORD length =
                ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        executablePath = path;
    }
    return executablePath;
}

struct ScopeState {
    MessageBoxHandler previousHandler;
};
// Owned by the living ApplicationScope. There is room for one state, so scopes must not overlap.
ScopeState* scopeState = nullptr;

int ShowStringMessage(UINT id, UINT type) {
    // An id without a string still brings up the box, with empty text.
    const std::string* text = ResourceRegistry::FindString(id);
    return ShowMessageBox(FromCp932(text ? *text : std::string()), type);
}

// The program is drawn for 96 pixels per inch and scaled by the layer, so
// it takes the screen's real resolution rather than the system's bitmap
// stretching. The manifest says the same for the program; tests start here.
void BecomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    // Looked up at run time because older Windows versions lack the function; linking to it
    // directly would keep the program from starting there. Those systems get the older call below.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    auto setContext = user32 ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                                   ::GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                             : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)))) {
        ::SetProcessDPIAware();
    }
}

}  // namespace

// The path without folder and last extension: "C:\app\rec.v2.exe" gives "rec.v2". The pointer
// leads into a shared string that the next call rewrites, so copy the text at once, as
// ApplyExecutableNames does.
const char* ExecutableName() {
    const std::wstring path = ExecutablePath();
    // Taken only after ExecutablePath has returned, since that locks the same non-recursive mutex.
    std::lock_guard lock(namesGuard);
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    executableName = ToCp932(name);
    return executableName.c_str();
}

void ApplyExecutableNames() {
    CWinApp* app = AfxGetApp();
    // The application object must exist before the scope is made, or the names are not set there.
    if (!app) return;
    const std::string name = ExecutableName();
    const std::wstring path = ExecutablePath();
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring relative = FromCp932(app->HelpFileBesideExecutable());
    std::wstring help;
    if (relative.empty()) {
        const size_t dot = path.find_last_of(L'.');
        // A dot counts as an extension only within the file name: "C:\app\rec.exe" gives
        // "C:\app\rec.HLP", while "C:\v1.2\rec" keeps its folder and gives "C:\v1.2\rec.HLP". With
        // no slash, slash + 1 wraps to 0 and any dot counts.
        help =
            (dot == std::wstring::npos || dot < slash + 1 ? path : path.substr(0, dot)) + L".HLP";
    } else {
        for (wchar_t& c : relative) {
            if (c == L'/') c = L'\\';
        }
        std::wstring joined = folder + L"\\" + relative;
        // "..\" parts resolved, as the shell and the message show it.
        std::wstring full(MAX_PATH, L'\0');
        const DWORD length = ::GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        // A result of 0 is a failure, and one not below the buffer size is the room needed; in
        // both cases the unresolved path is used.
        help = length > 0 && length < full.size() ? full.substr(0, length) : joined;
    }
    app->SetNames(name, ToCp932(help));
}

void SetDesktopEntryName(const char* id) {
    // Windows groups taskbar buttons by this id. A null id is treated as an empty one.
    const std::wstring name = FromCp932(id ? id : "");
    ::SetCurrentProcessExplicitAppUserModelID(name.c_str());
}

void SetExecutablePathForTests(const std::wstring& path) {
    {
        // The block ends the lock before ApplyExecutableNames, which takes the mutex again and
        // would otherwise deadlock.
        std::lock_guard lock(namesGuard);
        executablePath = path;
    }
    ApplyExecutableNames();
}

int SystemDpi() {
    // Measured once and kept for the whole run. The first call must come after BecomeDpiAware,
    // because Windows tells an unaware process 96 whatever the screen has.
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int ShowMessageBox(const std::wstring& text, unsigned type) {
    CWnd* main = AfxGetMainWnd();
    // With an owner, the main window is disabled while the box is open; without a main window the
    // box stands alone.
    HWND owner = main ? main->m_hWnd : nullptr;
    const std::wstring caption = FromCp932(AfxGetAppName());
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

ApplicationScope::ApplicationScope(int&, char**) {
    // Comes first because the awareness has to be settled before any window is made.
    BecomeDpiAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    RegisterWindowClasses();
    auto state = std::make_unique<ScopeState>();
    state->previousHandler =
        SetMessageBoxHandler([](UINT id, UINT type, UINT) { return ShowStringMessage(id, type); });
    scopeState = state.release();
    ApplyExecutableNames();
}

ApplicationScope::~ApplicationScope() {
    // Takes back the ownership the constructor released, so the state is freed once the earlier
    // handler is in place again.
    std::unique_ptr<ScopeState> state(scopeState);
    scopeState = nullptr;
    SetMessageBoxHandler(state->previousHandler);
}

void ProcessEvents() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has already removed the quit message. Returning right after the repost
        // matters: going on would fetch the same message again without end.
        if (msg.message == WM_QUIT) {
            // Left for the message loop that is to end.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void PumpMessagesUntil(const std::function<bool()>& done) {
    // Posted messages (capture blocks), paint and messages sent from other
    // threads; mouse and keyboard input stays queued.
    constexpr UINT kNoInput = PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE;
    // The worker ends by clearing a flag, not by a message: look again at
    // least this often.
    constexpr DWORD kLookAgainMilliseconds = 5;
    while (!done()) {
        MSG msg;
        bool quit = false;
        int quitCode = 0;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | kNoInput)) {
            // Only noted here, as a repost inside this loop would be picked up again at once. The
            // wait itself ends by the predicate alone, even when the program is to quit.
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (quit) ::PostQuitMessage(quitCode);
        // The messages just handled may have met the condition, which saves a wait of up to 5
        // milliseconds.
        if (done()) break;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kLookAgainMilliseconds,
                                      QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE, 0);
    }
}

bool StartApplication() {
    CWinApp* app = AfxGetApp();
    // False also when there is no application object.
    return app && app->InitInstance();
}

void CloseMainWindow() {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) return;
    ::SendMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
    // The close was sent, so its handler has finished; this handles the messages it left in the
    // queue.
    ProcessEvents();
}

}  // namespace platform
