#include "platform/framework/Wnd.h"

#include <utility>
#include <vector>

#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // The native part of an object that goes before its window takes the
    // window with it, without reaching this object again.
    ForgetChildren();
    native.reset();
}

HWND CWnd::GetSafeHwnd() const {
    return native ? native->Handle() : nullptr;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return native && native->Post(message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return native && native->Handle() ? native->Send(message, wParam, lParam) : 0;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!native || !native->Handle() || destroying.load()) return FALSE;
    return native->Destroy() ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int cmdShow) {
    return native && native->Show(cmdShow) ? TRUE : FALSE;
}

void CWnd::UpdateWindow() {
    if (native) native->Update();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return native && native->Enable(enable != FALSE) ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    return native && native->IsEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return native && native->IsVisible() ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCSTR text) {
    if (native) native->SetText(text ? text : "");
}

int CWnd::GetWindowText(CString& text) const {
    text = CString(native ? native->Text() : std::string());
    return text.GetLength();
}

int CWnd::GetWindowTextLength() const {
    CString text;
    return GetWindowText(text);
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!native || !native->Handle()) return nullptr;
    std::lock_guard lock(childGuard);
    if (auto bound = boundChildren.find(id); bound != boundChildren.end()) return bound->second;
    std::unique_ptr<CWnd>& made = madeChildren[id];
    if (!made || !made->GetSafeHwnd()) {
        std::unique_ptr<platform::NativeWindow> control = native->Control(id);
        if (!control) {
            madeChildren.erase(id);
            return nullptr;
        }
        made = std::make_unique<CWnd>();
        platform::LayerAccess::Adopt(*made, std::move(control));
    }
    return made.get();
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (CWnd* child = GetDlgItem(id)) child->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    if (CWnd* child = GetDlgItem(id)) return child->GetWindowText(text);
    text.Empty();
    return 0;
}

int CWnd::GetDlgCtrlID() const {
    return native ? native->ControlId() : 0;
}

CWnd* CWnd::GetParent() const {
    return native ? native->Parent() : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    currentFont.store(font);
    if (native) native->SetFont(font, redraw != FALSE);
}

CFont* CWnd::GetFont() const {
    if (CFont* font = currentFont.load()) return font;
    return native ? native->DefaultFont() : nullptr;
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (native) native->Invalidate(rect, erase != FALSE);
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) return;
    *rect = native ? native->ClientRect() : RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) return;
    *rect = native ? native->WindowRect() : RECT{0, 0, 0, 0};
}

CDC* CWnd::GetDC() {
    std::unique_ptr<platform::NativeCanvas> canvas = native ? native->Canvas() : nullptr;
    if (!canvas) return nullptr;
    return new CDC(this, std::move(canvas));
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc || dc->GetWindow() != this) return 0;
    // The canvas shows what the context changed as it goes: a context that
    // drew nothing (the worker's poll without a new result) or drew the same
    // pixels again (an unchanged meter) costs no repaint at all.
    delete dc;
    return 1;
}

DWORD CWnd::GetStyle() const {
    return native ? native->Style() : 0;
}

DWORD CWnd::GetExStyle() const {
    return native ? native->ExStyle() : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) destroying = true;
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return native ? native->DefaultProc(message, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Menu items and accelerators carry 0 and 1 in the high word; controls
    // their notification, with their own handle in lParam.
    const UINT code = lParam != 0 ? HIWORD(wParam) : CN_COMMAND;
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

// The message map's handler signatures, in one place for every layer.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        // A command that something handled answers 1, so that a sender can
        // tell (RunCommand); the system ignores the value.
        *result = 1;
        return TRUE;
    }
    if (native && native->PreDispatch(message, wParam, lParam, result)) return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
    if (!e) return FALSE;
    switch (e->nSig) {
        case platform::HandlerSig::Create:
            *result = (this->*(e->pfn.pfnCreate))(reinterpret_cast<LPCREATESTRUCT>(lParam));
            return TRUE;
        case platform::HandlerSig::WndVoid:
            (this->*(e->pfn.pfnWndVoid))();
            *result = 0;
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

void CWnd::OnDestroy() {}

void CWnd::PostNcDestroy() {}

void CWnd::OnDraw(CDC*) {}

void CWnd::ForgetChildren() {
    std::map<int, std::unique_ptr<CWnd>> made;
    std::map<int, CWnd*> bound;
    {
        std::lock_guard lock(childGuard);
        made.swap(madeChildren);
        bound.swap(boundChildren);
    }
    // A bound control stands for its window no more; the object is its
    // owner's (a dialog's member) and may be bound again.
    for (auto& [id, child] : bound) {
        if (child->native) child->native->Detach();
    }
}

// ---- the layer's entry points ----

namespace platform {

void LayerAccess::Adopt(CWnd& wnd, std::unique_ptr<NativeWindow> part) {
    wnd.windowMade = false;
    wnd.destroying = false;
    wnd.native = std::move(part);
    if (wnd.native) wnd.native->Adopted(wnd);
}

NativeWindow* LayerAccess::Native(const CWnd& wnd) {
    return wnd.native.get();
}

void LayerAccess::WindowMade(CWnd& wnd) {
    wnd.windowMade = true;
}

void LayerAccess::WindowGone(CWnd& wnd) {
    wnd.ForgetChildren();
    const bool wasMade = std::exchange(wnd.windowMade, false);
    wnd.destroying = false;
    wnd.OnWindowGone();
    if (wasMade) wnd.PostNcDestroy();
}

void LayerAccess::Draw(CWnd& wnd, CDC& dc) {
    wnd.OnDraw(&dc);
}

}  // namespace platform
