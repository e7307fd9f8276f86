#include "platform/win32/Wnd.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/framework/Resources.h"
#include "platform/win32/Application.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/internal/Surface.h"
#include "platform/win32/internal/WindowClasses.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The window property that leads from a handle to the layer's object.
constexpr wchar_t kObjectProperty[] = L"Corvane.CWnd";

// The object whose window the calling thread is creating (PrepareToCreate).
thread_local CWnd* creatingWindow = nullptr;
thread_local WNDPROC creatingDefault = nullptr;

std::wstring TextOf(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

}  // namespace

namespace platform {

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd && creatingWindow) {
        wnd = creatingWindow;
        creatingWindow = nullptr;
        wnd->defaultProc = creatingDefault;
        wnd->Bind(hwnd);
    }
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
    if (message == WM_NCDESTROY) {
        const LRESULT result = wnd->DefWindowProc(message, wParam, lParam);
        wnd->Unbind();
        wnd->PostNcDestroy();
        return result;
    }
    return wnd->WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd) return TRUE;
    wnd->FitTemplateFont();
    return wnd->OnInitDialogMessage();
}

}  // namespace platform

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // An object that goes before its window: the window is destroyed
        // without reaching the object again.
        HWND hwnd = m_hWnd;
        Unbind();
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return hwnd ? static_cast<CWnd*>(::GetPropW(hwnd, kObjectProperty)) : nullptr;
}

void CWnd::Bind(HWND hwnd) {
    m_hWnd = hwnd;
    ::SetPropW(hwnd, kObjectProperty, this);
}

void CWnd::Unbind() {
    if (!m_hWnd) return;
    ::RemovePropW(m_hWnd, kObjectProperty);
    m_hWnd = nullptr;
    std::lock_guard lock(childGuard);
    for (auto& [id, child] : madeChildren) child->m_hWnd = nullptr;
    for (auto& [id, child] : boundChildren) child->m_hWnd = nullptr;
    madeChildren.clear();
    boundChildren.clear();
}

void CWnd::PrepareToCreate(WNDPROC systemDefault) {
    creationDone = false;
    creatingWindow = this;
    creatingDefault = systemDefault;
}

void CWnd::EndCreation() {
    creatingWindow = nullptr;
    creatingDefault = nullptr;
}

void CWnd::Attach(HWND hwnd) {
    m_hWnd = hwnd;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ::PostMessageW(m_hWnd, message, wParam, lParam) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ::SendMessageW(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::ShowWindow(int cmdShow) {
    return m_hWnd ? ::ShowWindow(m_hWnd, cmdShow) : FALSE;
}

void CWnd::UpdateWindow() {
    if (m_hWnd) ::UpdateWindow(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return m_hWnd ? ::EnableWindow(m_hWnd, enable) : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd ? ::IsWindowEnabled(m_hWnd) : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd ? ::IsWindowVisible(m_hWnd) : FALSE;
}

void CWnd::SetWindowText(LPCSTR text) {
    if (m_hWnd) ::SetWindowTextW(m_hWnd, platform::FromCp932(text ? text : "").c_str());
}

int CWnd::GetWindowText(CString& text) const {
    text = CString(m_hWnd ? platform::ToCp932(TextOf(m_hWnd)) : std::string());
    return text.GetLength();
}

int CWnd::GetWindowTextLength() const {
    CString text;
    return GetWindowText(text);
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_hWnd) return nullptr;
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (!child) return nullptr;
    if (CWnd* own = FromHandlePermanent(child)) return own;
    std::lock_guard lock(childGuard);
    if (auto bound = boundChildren.find(id); bound != boundChildren.end()) return bound->second;
    auto& made = madeChildren[id];
    if (!made) made = std::make_unique<CWnd>();
    made->m_hWnd = child;
    return made.get();
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (m_hWnd) ::SetDlgItemTextW(m_hWnd, id, platform::FromCp932(text ? text : "").c_str());
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND child = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    text = CString(child ? platform::ToCp932(TextOf(child)) : std::string());
    return text.GetLength();
}

int CWnd::GetDlgCtrlID() const {
    return m_hWnd ? ::GetDlgCtrlID(m_hWnd) : 0;
}

CWnd* CWnd::GetParent() const {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return FromHandlePermanent(parent);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    currentFont = font;
    if (m_hWnd) {
        ::SendMessageW(m_hWnd, WM_SETFONT,
                       reinterpret_cast<WPARAM>(font ? font->Handle() : nullptr),
                       MAKELPARAM(redraw ? TRUE : FALSE, 0));
    }
}

CFont* CWnd::GetFont() const {
    if (CFont* font = currentFont.load()) return font;
    if (!m_hWnd) return nullptr;
    auto handle = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (!handle) return nullptr;
    systemFont.AttachSystemFont(handle);
    return &systemFont;
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (!m_hWnd) return;
    if (!surface) {
        ::InvalidateRect(m_hWnd, rect, erase);
        return;
    }
    if (erase) erasePending = true;
    drawPending = true;
    ShowPicture(rect);
}

void CWnd::ShowPicture(const RECT* part) {
    if (!m_hWnd) return;
    // The labels over the picture are drawn again on top of it.
    constexpr UINT kWithLabels = RDW_INVALIDATE | RDW_ALLCHILDREN;
    if (!part) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, kWithLabels);
        return;
    }
    // The picture's pixels are 1/96 inch; the window's follow the system's DPI.
    const int dpi = platform::SystemDpi();
    RECT onScreen{part->left * dpi / 96, part->top * dpi / 96, (part->right * dpi + 95) / 96,
                  (part->bottom * dpi + 95) / 96};
    ::RedrawWindow(m_hWnd, &onScreen, nullptr, kWithLabels);
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd) ::GetWindowRect(m_hWnd, rect);
}

CDC* CWnd::GetDC() {
    if (!surface) return nullptr;
    return new CDC(this, surface);
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    delete dc;
    return 1;
}

DWORD CWnd::GetStyle() const {
    return m_hWnd ? static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)) : 0;
}

DWORD CWnd::GetExStyle() const {
    return m_hWnd ? static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)) : 0;
}

void CWnd::EnableSurface() {
    if (!surface) surface = std::make_shared<platform::Surface>(::GetSysColor(COLOR_BTNFACE));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    if (defaultProc) return ::CallWindowProcW(defaultProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Menu items and accelerators carry 0 and 1; controls their notification.
    const UINT code = lParam != 0 ? HIWORD(wParam) : CN_COMMAND;
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

namespace {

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

void CWnd::FitTemplateFont() {
    const platform::DialogTemplate* tmpl = std::exchange(layoutTemplate, nullptr);
    auto font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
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
    const int dpi = platform::SystemDpi();
    LOGFONTW at96 = face;
    const LONG em96 = ::MulDiv(-face.lfHeight, 96, dpi);
    at96.lfHeight = -em96;
    CFont measured;
    if (!measured.CreateFromLogFont(at96)) return;
    const LONG line96 = BaseUnits(m_hWnd, measured.Handle()).cy;
    if (line96 <= em96) return;
    at96.lfHeight = -((em96 * em96 * 2 + line96) / (2 * line96));
    CFont fitted96;
    if (!fitted96.CreateFromLogFont(at96)) return;
    const SIZE base96 = BaseUnits(m_hWnd, fitted96.Handle());
    face.lfHeight = -::MulDiv(-at96.lfHeight, dpi, 96);
    fittedFont.DeleteObject();
    if (!fittedFont.CreateFromLogFont(face)) return;
    const auto x = [&](int units) { return ::MulDiv(units, base96.cx * dpi, 4 * 96); };
    const auto y = [&](int units) { return ::MulDiv(units, base96.cy * dpi, 8 * 96); };
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(fittedFont.Handle()), FALSE);
    // The children are in the order of the template's items.
    size_t item = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT), ++item) {
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fittedFont.Handle()), FALSE);
        if (!tmpl || item >= tmpl->items.size()) continue;
        const platform::DialogItem& d = tmpl->items[item];
        ::SetWindowPos(child, nullptr, x(d.x), y(d.y), x(d.cx), y(d.cy),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A form too (a child), so that the frame that holds it finds it at the
    // size it is laid out at.
    if (tmpl) {
        RECT outer{0, 0, x(tmpl->cx), y(tmpl->cy)};
        ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void CWnd::Paint() {
    // OnDraw first, so that what it changes joins the update region that
    // BeginPaint takes.
    if (drawPending.exchange(false)) {
        if (erasePending.exchange(false)) {
            surface->Erase(RECT{0, 0, surface->Width(), surface->Height()});
        }
        CPaintDC dc(this);
        OnDraw(&dc);
    }
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(m_hWnd, &ps);
    if (target) {
        surface->Show(target, ps.rcPaint, platform::SystemDpi());
        ::EndPaint(m_hWnd, &ps);
    }
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (surface) {
        switch (message) {
            case WM_PAINT:
                Paint();
                return TRUE;
            case WM_ERASEBKGND:
                // The picture covers the whole client area.
                *result = 1;
                return TRUE;
            case WM_CTLCOLORSTATIC: {
                // Labels show their text over the picture (a string mark
                // reaches into the label above it); read-only edits, which
                // ask the same, keep their face.
                wchar_t className[16] = L"";
                ::GetClassNameW(reinterpret_cast<HWND>(lParam), className, 16);
                if (::lstrcmpiW(className, L"Static") != 0) break;
                ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
                *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
                return TRUE;
            }
            case WM_SIZE: {
                const int dpi = platform::SystemDpi();
                const int width = (LOWORD(lParam) * 96 + dpi - 1) / dpi;
                const int height = (HIWORD(lParam) * 96 + dpi - 1) / dpi;
                if (width != surface->Width() || height != surface->Height()) {
                    surface->Resize(width, height);
                    drawPending = true;
                }
                break;
            }
            default:
                break;
        }
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
    if (!e) return FALSE;
    switch (e->nSig) {
        case platform::HandlerSig::Create: {
            // The program's handlers see the narrow-text record; they read
            // no text from it.
            CREATESTRUCT cs{};
            std::memcpy(&cs, reinterpret_cast<const void*>(lParam), sizeof cs);
            cs.lpszName = nullptr;
            cs.lpszClass = nullptr;
            *result = (this->*(e->pfn.pfnCreate))(&cs);
            return TRUE;
        }
        case platform::HandlerSig::WndVoid:
            (this->*(e->pfn.pfnWndVoid))();
            return TRUE;
        case platform::HandlerSig::Lresult:
            *result = (this->*(e->pfn.pfnLresult))(wParam, lParam);
            return TRUE;
        default:
            return FALSE;
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return 0;
}

void CWnd::OnDestroy() {
    destroying = true;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnDraw(CDC*) {}
