#include "platform/win32/WndWin32.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/framework/Dialog.h"
#include "platform/framework/Wnd.h"
#include "platform/win32/ApplicationWin32.h"
#include "platform/win32/Cp932Win32.h"
#include "platform/win32/GdiWin32.h"
#include "platform/win32/internal/SurfaceWin32.h"
#include "platform/win32/internal/WindowClassesWin32.h"

namespace platform {

namespace {

// The window property that leads from a handle to the layer's part.
constexpr wchar_t kPartProperty[] = L"Corvane.Window";

// The part whose window the calling thread is creating (PrepareToCreate).
thread_local Win32Window* creatingWindow = nullptr;
thread_local WNDPROC creatingDefault = nullptr;

std::wstring TextOf(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// Horizontal and vertical dialog base units of `font`, as the dialog manager
// takes them: the average width of the Latin letters, rounded, and the line
// height. A dialog unit is a quarter of the first and an eighth of the second.
SIZE BaseUnits(HWND window, HFONT font) {
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{0, 0};
    ::GetTextExtentPoint32W(dc, kLetters, 52, &letters);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

}  // namespace

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Window* window = Win32Window::FromHandle(hwnd);
    if (!window && creatingWindow) {
        window = std::exchange(creatingWindow, nullptr);
        window->defaultProc = creatingDefault;
        window->Bind(hwnd);
    }
    CWnd* wnd = window ? window->owner : nullptr;
    if (!wnd) {
        // A window of the layer's classes made without an object: the
        // system's own handling, a dialog's for the dialog class.
        wchar_t className[32] = L"";
        ::GetClassNameW(hwnd, className, 32);
        if (::lstrcmpW(className, kDialogClassName) == 0) {
            return ::DefDlgProcW(hwnd, message, wParam, lParam);
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_CREATE: {
            // The program's handlers see the narrow-text record; they read
            // no text from it.
            CREATESTRUCT record{};
            std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
            record.lpszName = nullptr;
            record.lpszClass = nullptr;
            return wnd->WindowProc(message, wParam, reinterpret_cast<LPARAM>(&record));
        }
        case WM_NCDESTROY: {
            // Wine destroys a window whose WM_CREATE refused, and its children,
            // without WM_DESTROY; the program's handlers count on WM_DESTROY
            // before a window goes, as the Qt layer sends it too.
            if (!wnd->IsBeingDestroyed()) wnd->WindowProc(WM_DESTROY, 0, 0);
            const LRESULT result = window->DefaultProc(message, wParam, lParam);
            window->Unbind();
            LayerAccess::WindowGone(*wnd);  // may delete the object, and this part with it
            return result;
        }
        default:
            return wnd->WindowProc(message, wParam, lParam);
    }
}

INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    Win32Window* window = Win32Window::FromHandle(hwnd);
    if (!window || !window->owner) return TRUE;
    window->FitTemplateFont();
    // A form view's controls are made; a modal dialog is about to show and
    // its OnInitDialog says whether the system puts the focus on the first
    // tab stop.
    if (!window->modalDialog) return FALSE;
    LayerAccess::WindowMade(*window->owner);
    return window->modalDialog->OnInitDialog();
}

Win32Window::Win32Window() = default;

Win32Window::~Win32Window() {
    if (bound) {
        // A part that goes before its window: the window is destroyed
        // without reaching its object again.
        HWND window = systemWindow.load();
        Unbind();
        ::DestroyWindow(window);
    }
}

Win32Window* Win32Window::FromHandle(HWND window) {
    return window ? static_cast<Win32Window*>(::GetPropW(window, kPartProperty)) : nullptr;
}

void Win32Window::Bind(HWND window) {
    systemWindow = window;
    bound = true;
    ::SetPropW(window, kPartProperty, this);
}

void Win32Window::Unbind() {
    HWND window = systemWindow.exchange(nullptr);
    if (window && bound) ::RemovePropW(window, kPartProperty);
    bound = false;
}

void Win32Window::PrepareToCreate(WNDPROC systemDefault) {
    creatingWindow = this;
    creatingDefault = systemDefault;
}

void Win32Window::EndCreation() {
    creatingWindow = nullptr;
    creatingDefault = nullptr;
}

void Win32Window::Attach(HWND window) {
    systemWindow = window;
    bound = false;
}

void Win32Window::Adopted(CWnd& wnd) {
    owner = &wnd;
}

bool Win32Window::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = systemWindow.load();
    return window && ::PostMessageW(window, message, wParam, lParam);
}

LRESULT Win32Window::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = systemWindow.load();
    return window ? ::SendMessageW(window, message, wParam, lParam) : 0;
}

LRESULT Win32Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = systemWindow.load();
    if (!window) return 0;
    if (defaultProc) return ::CallWindowProcW(defaultProc, window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Window::PreDispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!surface) return false;
    switch (message) {
        case WM_PAINT:
            Paint();
            return true;
        case WM_ERASEBKGND:
            // The picture covers the whole client area.
            *result = 1;
            return true;
        case WM_CTLCOLORSTATIC: {
            // Labels show their text over the picture (a string mark
            // reaches into the label above it); read-only edits, which ask
            // the same, keep their face.
            wchar_t className[16] = L"";
            ::GetClassNameW(reinterpret_cast<HWND>(lParam), className, 16);
            if (::lstrcmpiW(className, L"Static") != 0) return false;
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
            return true;
        }
        case WM_SIZE: {
            const int dpi = SystemDpi();
            const int width = (LOWORD(lParam) * 96 + dpi - 1) / dpi;
            const int height = (HIWORD(lParam) * 96 + dpi - 1) / dpi;
            if (width != surface->Width() || height != surface->Height()) {
                surface->Resize(width, height);
                drawPending = true;
            }
            // The program may handle the size too.
            return false;
        }
        default:
            return false;
    }
}

bool Win32Window::Destroy() {
    HWND window = systemWindow.load();
    if (!window) return false;
    if (!bound) {
        // A window the system runs: the object stands for it no more.
        systemWindow = nullptr;
    }
    return ::DestroyWindow(window) != FALSE;
}

void Win32Window::Detach() {
    if (bound) Unbind();
    systemWindow = nullptr;
}

bool Win32Window::Show(int cmdShow) {
    HWND window = systemWindow.load();
    return window && ::ShowWindow(window, cmdShow);
}

void Win32Window::Update() {
    if (HWND window = systemWindow.load()) ::UpdateWindow(window);
}

bool Win32Window::Enable(bool enable) {
    HWND window = systemWindow.load();
    return window && ::EnableWindow(window, enable ? TRUE : FALSE);
}

bool Win32Window::IsEnabled() const {
    HWND window = systemWindow.load();
    return window && ::IsWindowEnabled(window);
}

bool Win32Window::IsVisible() const {
    HWND window = systemWindow.load();
    return window && ::IsWindowVisible(window);
}

DWORD Win32Window::Style() const {
    HWND window = systemWindow.load();
    return window ? static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)) : 0;
}

DWORD Win32Window::ExStyle() const {
    HWND window = systemWindow.load();
    return window ? static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)) : 0;
}

int Win32Window::ControlId() const {
    HWND window = systemWindow.load();
    return window ? ::GetDlgCtrlID(window) : 0;
}

CWnd* Win32Window::Parent() const {
    HWND window = systemWindow.load();
    Win32Window* parent = FromHandle(window ? ::GetParent(window) : nullptr);
    return parent ? parent->owner : nullptr;
}

void Win32Window::SetText(const std::string& cp932) {
    if (HWND window = systemWindow.load()) ::SetWindowTextW(window, FromCp932(cp932).c_str());
}

std::string Win32Window::Text() const {
    HWND window = systemWindow.load();
    return window ? ToCp932(TextOf(window)) : std::string();
}

void Win32Window::SetFont(const CFont* font, bool redraw) {
    HWND window = systemWindow.load();
    if (!window) return;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font ? FontHandle(*font) : nullptr),
                   MAKELPARAM(redraw ? TRUE : FALSE, 0));
}

CFont* Win32Window::DefaultFont() const {
    HWND window = systemWindow.load();
    if (!window) return nullptr;
    auto handle = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    if (!handle) return nullptr;
    AttachSystemFont(systemFont, handle);
    return &systemFont;
}

std::unique_ptr<NativeWindow> Win32Window::Control(int id) const {
    HWND window = systemWindow.load();
    HWND child = window ? ::GetDlgItem(window, id) : nullptr;
    if (!child) return nullptr;
    auto part = std::make_unique<Win32Window>();
    part->Attach(child);
    return part;
}

void Win32Window::EnablePicture() {
    if (!surface) surface = std::make_shared<Surface>(::GetSysColor(COLOR_BTNFACE));
}

void Win32Window::Invalidate(const RECT* rect, bool erase) {
    HWND window = systemWindow.load();
    if (!window) return;
    if (!surface) {
        ::InvalidateRect(window, rect, erase ? TRUE : FALSE);
        return;
    }
    if (erase) erasePending = true;
    drawPending = true;
    ShowPicture(window, rect);
}

void Win32Window::ShowPicture(HWND window, const RECT* part) {
    if (!window) return;
    // The labels over the picture are drawn again on top of it.
    constexpr UINT kWithLabels = RDW_INVALIDATE | RDW_ALLCHILDREN;
    if (!part) {
        ::RedrawWindow(window, nullptr, nullptr, kWithLabels);
        return;
    }
    // The picture's pixels are 1/96 inch; the window's follow the system's DPI.
    const int dpi = SystemDpi();
    RECT onScreen{part->left * dpi / 96, part->top * dpi / 96, (part->right * dpi + 95) / 96,
                  (part->bottom * dpi + 95) / 96};
    ::RedrawWindow(window, &onScreen, nullptr, kWithLabels);
}

RECT Win32Window::ClientRect() const {
    RECT rect{0, 0, 0, 0};
    if (HWND window = systemWindow.load()) ::GetClientRect(window, &rect);
    return rect;
}

RECT Win32Window::WindowRect() const {
    RECT rect{0, 0, 0, 0};
    if (HWND window = systemWindow.load()) ::GetWindowRect(window, &rect);
    return rect;
}

std::unique_ptr<NativeCanvas> Win32Window::Canvas() {
    if (!surface) return nullptr;
    return std::make_unique<Win32Canvas>(surface, systemWindow.load());
}

void Win32Window::EndModal(int result) {
    if (HWND window = systemWindow.load()) ::EndDialog(window, result);
}

void Win32Window::FitTemplateFont() {
    const DialogTemplate* tmpl = std::exchange(layoutTemplate, nullptr);
    HWND window = systemWindow.load();
    auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW face{};
    if (!font || ::GetObjectW(font, sizeof face, &face) == 0 || face.lfHeight >= 0) return;
    // The templates' fonts fill their em with a line (9 points: 12 pixels at
    // 96 DPI). A face that stands in for them under another name (Wine's
    // replacement of "ＭＳ Ｐゴシック" by IPAPGothic) has a taller line and
    // wider letters: the dialog manager then lays the template out larger
    // than its author saw it (a string mark under the label above it), and
    // the statics sized for the original cut its texts ("+40(高い)" needs 54
    // of 51 pixels). Drawn at em / line of its size, rounded, every text of
    // the templates shows whole, and laid out by that font the form has the
    // size it was made for (177 x 164 units: 310 x 246 pixels at 96 DPI).
    // Both are worked out at 96 DPI and scaled, so that at 200 % the form
    // is the same picture at twice the size; a font's letters do not grow
    // in proportion to its size.
    const int dpi = SystemDpi();
    LOGFONTW at96 = face;
    const LONG em96 = ::MulDiv(-face.lfHeight, 96, dpi);
    at96.lfHeight = -em96;
    CFont measured;
    if (!CreateFontFromLogFont(measured, at96)) return;
    const LONG line96 = BaseUnits(window, FontHandle(measured)).cy;
    if (line96 <= em96) return;
    at96.lfHeight = -((em96 * em96 * 2 + line96) / (2 * line96));
    CFont fitted96;
    if (!CreateFontFromLogFont(fitted96, at96)) return;
    const SIZE base96 = BaseUnits(window, FontHandle(fitted96));
    face.lfHeight = -::MulDiv(-at96.lfHeight, dpi, 96);
    fittedFont.DeleteObject();
    if (!CreateFontFromLogFont(fittedFont, face)) return;
    const auto x = [&](int units) { return ::MulDiv(units, base96.cx * dpi, 4 * 96); };
    const auto y = [&](int units) { return ::MulDiv(units, base96.cy * dpi, 8 * 96); };
    const auto fitted = reinterpret_cast<WPARAM>(FontHandle(fittedFont));
    ::SendMessageW(window, WM_SETFONT, fitted, FALSE);
    // The children are in the order of the template's items.
    size_t item = 0;
    for (HWND child = ::GetWindow(window, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT), ++item) {
        ::SendMessageW(child, WM_SETFONT, fitted, FALSE);
        if (!tmpl || item >= tmpl->items.size()) continue;
        const DialogItem& d = tmpl->items[item];
        ::SetWindowPos(child, nullptr, x(d.x), y(d.y), x(d.cx), y(d.cy),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A form too (a child), so that the frame that holds it finds it at the
    // size it is laid out at.
    if (tmpl) {
        RECT outer{0, 0, x(tmpl->cx), y(tmpl->cy)};
        ::AdjustWindowRectEx(&outer, Style(), FALSE, ExStyle());
        ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void Win32Window::Paint() {
    HWND window = systemWindow.load();
    // OnDraw first, so that what it changes joins the update region that
    // BeginPaint takes.
    if (drawPending.exchange(false)) {
        if (erasePending.exchange(false)) {
            surface->Erase(RECT{0, 0, surface->Width(), surface->Height()});
        }
        CDC dc(owner, std::make_unique<Win32Canvas>(surface, window));
        LayerAccess::Draw(*owner, dc);
    }
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(window, &ps);
    if (target) {
        surface->Show(target, ps.rcPaint, SystemDpi());
        ::EndPaint(window, &ps);
    }
}

}  // namespace platform
