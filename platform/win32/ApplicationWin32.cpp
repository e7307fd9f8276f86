// The Win32 layer's scope and window thread, and the system's services:
// message boxes, the help viewer (the shell), the executable's path.
#include "platform/win32/ApplicationWin32.h"

#include <shellapi.h>
#include <shobjidl.h>

#include <memory>
#include <mutex>

#include "platform/framework/App.h"
#include "platform/framework/AppNames.h"
#include "platform/framework/Frame.h"
#include "platform/framework/Resources.h"
#include "platform/win32/Cp932Win32.h"
#include "platform/win32/GdiWin32.h"
#include "platform/win32/WindowLayerWin32.h"
#include "platform/win32/internal/WindowClassesWin32.h"

namespace platform {

namespace {

std::mutex pathGuard;
std::wstring executablePath;

std::wstring ExecutablePath() {
    std::lock_guard lock(pathGuard);
    if (executablePath.empty()) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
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

int ShowStringMessage(UINT id, UINT type) {
    const std::string* text = ResourceRegistry::FindString(id);
    return ShowMessageBox(FromCp932(text ? *text : std::string()), type);
}

// The program is drawn for 96 pixels per inch and scaled by the layer, so
// it takes the screen's real resolution rather than the system's bitmap
// stretching. The manifest says the same for the program; tests start here.
void BecomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    auto setContext = user32 ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                                   ::GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                             : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)))) {
        ::SetProcessDPIAware();
    }
}

bool looping = false;  // window thread: RunMessageLoop runs

}  // namespace

// ---- the scope ----

ApplicationScope::ApplicationScope(int&, char**) : layer(std::make_unique<Win32WindowLayer>()) {
    InstallWindowLayer(layer.get());
    ApplyExecutableNames();
}

ApplicationScope::~ApplicationScope() {
    InstallWindowLayer(nullptr);
    layer.reset();
}

Win32WindowLayer::Win32WindowLayer() {
    BecomeDpiAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    RegisterWindowClasses();
    const std::string desktopName = DesktopEntryName();
    if (!desktopName.empty()) SetDesktopEntryName(desktopName);
    previousHandler =
        SetMessageBoxHandler([](UINT id, UINT type, UINT) { return ShowStringMessage(id, type); });
}

Win32WindowLayer::~Win32WindowLayer() {
    SetMessageBoxHandler(previousHandler);
}

std::unique_ptr<NativeFont> Win32WindowLayer::CreatePointFont(int tenths,
                                                              const std::string& faceCp932) {
    return MakePointFont(tenths, faceCp932);
}

// ---- the window thread ----

int Win32WindowLayer::RunMessageLoop() {
    int code = 0;
    looping = true;
    MSG msg;
    for (;;) {
        // Toolbar buttons follow their update handlers whenever the window
        // thread has handled its messages and is about to wait.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) RunIdleUpdates();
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
    return code;
}

void Win32WindowLayer::QuitMessageLoop() {
    // Only a running loop is told to end: a quit message left in the queue
    // would end the next modal loop at once.
    if (looping) ::PostQuitMessage(0);
}

void Win32WindowLayer::ProcessEvents() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the message loop that is to end.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void Win32WindowLayer::PumpMessagesUntil(const std::function<bool()>& done) {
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
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (quit) ::PostQuitMessage(quitCode);
        if (done()) break;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kLookAgainMilliseconds,
                                      QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE, 0);
    }
}

// ---- the system ----

int Win32WindowLayer::ShowMessageBox(const std::string& textCp932, UINT type) {
    return platform::ShowMessageBox(FromCp932(textCp932), type);
}

std::string Win32WindowLayer::ExecutableName() {
    const std::wstring path = ExecutablePath();
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    return ToCp932(name);
}

std::string Win32WindowLayer::PathBesideExecutable(const std::string& relativeCp932) {
    const std::wstring path = ExecutablePath();
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring relative = FromCp932(relativeCp932);
    for (wchar_t& c : relative) {
        if (c == L'/') c = L'\\';
    }
    const std::wstring joined = folder + L"\\" + relative;
    // "..\" parts resolved, as the shell and the message show it.
    std::wstring full(MAX_PATH, L'\0');
    const DWORD length =
        ::GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    return ToCp932(length > 0 && length < full.size() ? full.substr(0, length) : joined);
}

bool Win32WindowLayer::IsFile(const std::string& pathCp932) {
    const std::wstring path = FromCp932(pathCp932);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32WindowLayer::OpenWithViewer(const std::string& pathCp932) {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    const auto opened = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        owner, L"open", FromCp932(pathCp932).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success by a value above 32.
    return opened > 32;
}

void Win32WindowLayer::SetDesktopEntryName(const std::string& id) {
    ::SetCurrentProcessExplicitAppUserModelID(FromCp932(id).c_str());
}

// ---- what the layer offers besides ----

int ShowMessageBox(const std::wstring& text, unsigned type) {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    const std::wstring caption = FromCp932(AfxGetAppName());
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void SetExecutablePathForTests(const std::wstring& path) {
    {
        std::lock_guard lock(pathGuard);
        executablePath = path;
    }
    ApplyExecutableNames();
}

int SystemDpi() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

}  // namespace platform
