#include "platform/win32/Frame.h"

#include <algorithm>
#include <functional>

#include "platform/framework/App.h"
#include "platform/framework/Resources.h"
#include "platform/win32/Application.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/ImageDecode.h"
#include "platform/win32/internal/WindowClasses.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Frames alive on the window thread, for the idle updates of their toolbars.
std::vector<CFrameWnd*>& LiveFrames() {
    static std::vector<CFrameWnd*> frames;
    return frames;
}

void Forget(CFrameWnd* frame) {
    auto& live = LiveFrames();
    live.erase(std::remove(live.begin(), live.end(), frame), live.end());
}

// Toolbar images use light grey as their background, which shows the
// button's own face.
constexpr COLORREF kToolbarBackground = RGB(192, 192, 192);
// Buttons are the image plus a 7-pixel border, as the framework makes them.
constexpr int kButtonBorder = 7;

int Scaled(int pixels) {
    return ::MulDiv(pixels, platform::SystemDpi(), 96);
}

// The outer size of a window of `style` whose client area is `client`, with
// the system's caption, borders and one line of menu bar at the window's own
// DPI where the system can say it (Windows 10 1607 and later, and Wine), as
// the program is aware of each monitor's DPI.
RECT OuterRect(HWND window, RECT client, DWORD style, bool hasMenu, DWORD exStyle) {
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    using DpiForWindow = UINT(WINAPI*)(HWND);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto find = [user32](const char* name) {
        return user32 ? reinterpret_cast<void*>(::GetProcAddress(user32, name)) : nullptr;
    };
    const auto adjust = reinterpret_cast<AdjustForDpi>(find("AdjustWindowRectExForDpi"));
    const auto dpiOf = reinterpret_cast<DpiForWindow>(find("GetDpiForWindow"));
    const UINT dpi = dpiOf ? dpiOf(window) : 0;
    if (!adjust || dpi == 0 || !adjust(&client, style, hasMenu, exStyle, dpi)) {
        ::AdjustWindowRectEx(&client, style, hasMenu, exStyle);
    }
    return client;
}

// `count` images of `width` x `height` from the strip, each pixel drawn as a
// block at the system's DPI, with the light grey background masked out.
HIMAGELIST MakeImageList(HBITMAP strip, int count, int width, int height) {
    const int w = Scaled(width);
    const int h = Scaled(height);
    HIMAGELIST list = ::ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, count, 0);
    if (!list) return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC source = ::CreateCompatibleDC(screen);
    HDC target = ::CreateCompatibleDC(screen);
    HBITMAP scaled = ::CreateCompatibleBitmap(screen, w * count, h);
    HGDIOBJ oldSource = ::SelectObject(source, strip);
    HGDIOBJ oldTarget = ::SelectObject(target, scaled);
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchBlt(target, 0, 0, w * count, h, source, 0, 0, width * count, height, SRCCOPY);
    ::SelectObject(target, oldTarget);
    ::SelectObject(source, oldSource);
    ::DeleteDC(target);
    ::DeleteDC(source);
    ::ReleaseDC(nullptr, screen);
    ::ImageList_AddMasked(list, scaled, kToolbarBackground);
    ::DeleteObject(scaled);
    return list;
}

}  // namespace

namespace platform {

void RunIdleUpdates() {
    const std::vector<CFrameWnd*> frames = LiveFrames();
    for (CFrameWnd* frame : frames) {
        auto& live = LiveFrames();
        if (std::find(live.begin(), live.end(), frame) == live.end()) continue;
        if (!frame->IsBeingDestroyed()) frame->UpdateControlBars();
    }
}

}  // namespace platform

// ---- CToolBar ----

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    if (frame) {
        auto& bars = frame->toolBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
    if (imageList) ::ImageList_Destroy(imageList);
}

BOOL CToolBar::CreateEx(CWnd* parentWnd, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
    auto* owner = dynamic_cast<CFrameWnd*>(parentWnd);
    if (!owner || !owner->m_hWnd || m_hWnd) return FALSE;
    DWORD barStyle = WS_CHILD | CCS_TOP | CCS_NODIVIDER | (ctrlStyle & TBSTYLE_FLAT);
    if (style & WS_VISIBLE) barStyle |= WS_VISIBLE;
    // The bar asks its frame for each tooltip (TTN_GETDISPINFO).
    if (style & CBRS_TOOLTIPS) barStyle |= TBSTYLE_TOOLTIPS;
    HWND hwnd = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, barStyle, 0, 0, 0, 0,
                                  owner->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return FALSE;
    Attach(hwnd);
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    frame = owner;
    owner->toolBars.push_back(this);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    if (!m_hWnd || !frame) return FALSE;
    const platform::ToolBarTemplate* tmpl = platform::ResourceRegistry::FindToolBar(id);
    const platform::ImageBytes* bitmap = platform::ResourceRegistry::FindBitmap(id);
    if (!tmpl || !bitmap || tmpl->width == 0 || tmpl->height == 0) return FALSE;
    HBITMAP strip = platform::DecodeBitmap(*bitmap);
    if (!strip) return FALSE;
    const auto count = static_cast<int>(
        std::count_if(tmpl->items.begin(), tmpl->items.end(), [](WORD item) { return item != 0; }));
    BITMAP info{};
    ::GetObjectW(strip, sizeof info, &info);
    if (info.bmWidth < count * tmpl->width || info.bmHeight < tmpl->height) {
        ::DeleteObject(strip);
        return FALSE;
    }
    HIMAGELIST list = MakeImageList(strip, count, tmpl->width, tmpl->height);
    ::DeleteObject(strip);
    if (!list) return FALSE;

    while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
    buttons.clear();
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    if (imageList) ::ImageList_Destroy(imageList);
    imageList = list;
    std::vector<TBBUTTON> items;
    int image = 0;
    for (WORD item : tmpl->items) {
        TBBUTTON button{};
        if (item == 0) {
            button.fsStyle = BTNS_SEP;
            buttons.push_back({0, TBBS_SEPARATOR});
        } else {
            button.iBitmap = image++;
            button.idCommand = item;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            button.iString = -1;
            buttons.push_back({item, TBBS_BUTTON});
        }
        items.push_back(button);
    }
    SendMessage(TB_ADDBUTTONSW, items.size(), reinterpret_cast<LPARAM>(items.data()));
    SendMessage(
        TB_SETBUTTONSIZE, 0,
        MAKELPARAM(Scaled(tmpl->width + kButtonBorder), Scaled(tmpl->height + kButtonBorder)));
    SendMessage(TB_AUTOSIZE);
    frame->LayOut();
    return TRUE;
}

int CToolBar::GetCount() const {
    return static_cast<int>(buttons.size());
}

UINT CToolBar::GetItemID(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return buttons[static_cast<size_t>(index)].id;
}

UINT CToolBar::GetButtonStyle(int index) const {
    if (index < 0 || index >= GetCount() || !m_hWnd) return 0;
    const Button& b = buttons[static_cast<size_t>(index)];
    UINT style = b.style & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (b.id == 0) return style;
    const auto state = static_cast<UINT>(::SendMessageW(m_hWnd, TB_GETSTATE, b.id, 0));
    if (state & TBSTATE_CHECKED) style |= TBBS_CHECKED;
    if (!(state & TBSTATE_ENABLED)) style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount() || !m_hWnd) return;
    Button& b = buttons[static_cast<size_t>(index)];
    if (b.id == 0) return;
    b.style = style & ~(TBBS_CHECKED | TBBS_DISABLED);
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_STATE;
    info.fsStyle = BTNS_BUTTON;
    if (style & TBBS_CHECKBOX) info.fsStyle |= BTNS_CHECK;
    if (style & TBBS_GROUP) info.fsStyle |= BTNS_GROUP;
    info.fsState = 0;
    if (style & TBBS_CHECKED) info.fsState |= TBSTATE_CHECKED;
    if (!(style & TBBS_DISABLED)) info.fsState |= TBSTATE_ENABLED;
    SendMessage(TB_SETBUTTONINFOW, b.id, reinterpret_cast<LPARAM>(&info));
}

void CToolBar::UpdateButtons(CCmdTarget* target) {
    if (!target || !m_hWnd) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (b.id == 0) continue;
        CCmdUI ui;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        bool enabled = true;
        bool checkSet = false;
        bool checked = false;
        if (target->OnCmdMsg(b.id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr)) {
            enabled = ui.enableSet ? ui.enabled : true;
            checkSet = ui.checkSet;
            checked = ui.checkState == 1;
        } else {
            AFX_CMDHANDLERINFO info{};
            enabled = target->OnCmdMsg(b.id, static_cast<int>(CN_COMMAND), nullptr, &info) != FALSE;
        }
        // Only changes are sent: each one repaints the button.
        const auto state = static_cast<UINT>(SendMessage(TB_GETSTATE, b.id));
        if (((state & TBSTATE_ENABLED) != 0) != enabled) {
            SendMessage(TB_ENABLEBUTTON, b.id, MAKELPARAM(enabled ? TRUE : FALSE, 0));
        }
        if (checkSet && ((state & TBSTATE_CHECKED) != 0) != checked) {
            // A checked button shows pressed, whatever its own style.
            SendMessage(TB_CHECKBUTTON, b.id, MAKELPARAM(checked ? TRUE : FALSE, 0));
        }
    }
}

int CToolBar::Height() const {
    RECT r{0, 0, 0, 0};
    // The bar's own style, not IsWindowVisible: the frame is laid out and
    // sized while it is still hidden, and a hidden frame hides its bar too.
    if (m_hWnd && (GetStyle() & WS_VISIBLE)) ::GetWindowRect(m_hWnd, &r);
    return r.bottom - r.top;
}

std::wstring CToolBar::TooltipFor(UINT id) {
    // A command's string is "prompt\ntooltip"; the tooltip runs from the
    // first line feed to the next one, if any.
    CString text;
    if (!text.LoadString(id)) return {};
    const std::string& bytes = text.Bytes();
    const size_t first = bytes.find('\n');
    if (first == std::string::npos) return {};
    const size_t second = bytes.find('\n', first + 1);
    const size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
    return platform::FromCp932(bytes.substr(first + 1, length));
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    Forget(this);
    if (bigIcon) ::DestroyIcon(bigIcon);
    if (smallIcon) ::DestroyIcon(smallIcon);
    for (CToolBar* bar : toolBars) bar->frame = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parentWnd, CCreateContext* context) {
    CString text;
    text.LoadString(id);
    const std::string& bytes = text.Bytes();
    title = CString(bytes.substr(0, bytes.find('\n')));

    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    cs.hwndParent = parentWnd ? parentWnd->m_hWnd : nullptr;
    cs.lpszName = title;
    cs.x = CW_USEDEFAULT;
    cs.y = CW_USEDEFAULT;
    cs.cx = CW_USEDEFAULT;
    cs.cy = CW_USEDEFAULT;
    if (!PreCreateWindow(cs)) return FALSE;
    frameStyle = static_cast<DWORD>(cs.style);
    // The program gives its sizes at 96 pixels per inch.
    const int width = cs.cx == CW_USEDEFAULT ? CW_USEDEFAULT : Scaled(cs.cx);
    const int height = cs.cy == CW_USEDEFAULT ? CW_USEDEFAULT : Scaled(cs.cy);

    createContext = context;
    if (context) document = context->m_pCurrentDoc;
    LiveFrames().push_back(this);
    BuildMenu(id);
    PrepareToCreate(::DefWindowProcW);
    HWND hwnd = ::CreateWindowExW(cs.dwExStyle, platform::kFrameClassName,
                                  platform::FromCp932(title.Bytes()).c_str(),
                                  frameStyle & ~FWS_ADDTOTITLE, cs.x, cs.y, width, height,
                                  cs.hwndParent, menu, ::GetModuleHandleW(nullptr), nullptr);
    EndCreation();
    createContext = nullptr;
    if (!hwnd) {
        // The system has destroyed the menu with the window, or it is ours.
        if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
        menu = nullptr;
        Forget(this);
        activeView = nullptr;
        return FALSE;
    }
    creationDone = true;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Each size loaded on its own: a shared icon (LR_SHARED) is the one
    // first loaded from the same image, so at 200 % both sizes, drawn from
    // the 32-pixel image, would be the big one.
    const auto icon = [&](HICON& loaded, int metric) {
        loaded = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                 ::GetSystemMetrics(metric),
                                                 ::GetSystemMetrics(metric), LR_DEFAULTCOLOR));
        return reinterpret_cast<LPARAM>(loaded);
    };
    SendMessage(WM_SETICON, ICON_BIG, icon(bigIcon, SM_CXICON));
    SendMessage(WM_SETICON, ICON_SMALL, icon(smallIcon, SM_CXSMICON));
    FitToForm();
    LayOut();
    return TRUE;
}

void CFrameWnd::BuildMenu(UINT id) {
    menu = nullptr;
    const platform::MenuTemplate* tmpl = platform::ResourceRegistry::FindMenu(id);
    if (!tmpl) return;
    std::function<void(HMENU, const std::vector<platform::MenuItem>&)> fill =
        [&](HMENU target, const std::vector<platform::MenuItem>& items) {
            for (const platform::MenuItem& item : items) {
                const std::wstring text = platform::FromCp932(item.text);
                switch (item.type) {
                    case platform::MenuItem::Type::Separator:
                        ::AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
                        break;
                    case platform::MenuItem::Type::Popup: {
                        HMENU popup = ::CreatePopupMenu();
                        fill(popup, item.children);
                        ::AppendMenuW(target, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                                      text.c_str());
                        break;
                    }
                    case platform::MenuItem::Type::Command:
                        ::AppendMenuW(target,
                                      MF_STRING | (item.checked ? MF_CHECKED : 0) |
                                          (item.grayed ? MF_GRAYED : 0),
                                      item.id, text.c_str());
                        break;
                }
            }
        };
    menu = ::CreateMenu();
    fill(menu, tmpl->items);
}

void CFrameWnd::UpdateMenu(HMENU popup) {
    // Check marks and enabled states come from the update handlers, asked
    // each time the popup opens.
    const int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(popup, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        const CommandState state = QueryCommandState(id);
        ::EnableMenuItem(popup, static_cast<UINT>(i),
                         MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        if (state.checkSet) {
            ::CheckMenuItem(popup, static_cast<UINT>(i),
                            MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        }
    }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    return OnCreateClient(cs, createContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (!context || !context->m_pNewViewClass) return TRUE;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return FALSE;
    }
    if (!view->Create(this, AFX_IDW_PANE_FIRST, context)) {
        // A view whose window existed has gone with it (PostNcDestroy).
        if (!view->creationDone) delete view;
        return FALSE;
    }
    activeView = view;
    // A form comes out of the dialog manager at its template's size; any
    // other view has none until the frame lays it out.
    RECT made{};
    ::GetWindowRect(view->m_hWnd, &made);
    formSize = SIZE{made.right - made.left, made.bottom - made.top};
    // One sunken edge, the view's: the frame gives its own up, as a frame
    // with a view always has.
    if (view->GetExStyle() & WS_EX_CLIENTEDGE) {
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE,
                            static_cast<LONG_PTR>(GetExStyle() & ~DWORD{WS_EX_CLIENTEDGE}));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    if (doc) document = doc;
    if ((frameStyle & FWS_ADDTOTITLE) && document && m_hWnd) {
        const CString& docTitle = document->GetTitle();
        const std::string name = docTitle.IsEmpty() ? std::string("Untitled") : docTitle.Bytes();
        ::SetWindowTextW(m_hWnd, platform::FromCp932(name + " - " + title.Bytes()).c_str());
    }
    if (activeView) activeView->OnInitialUpdate();
    if (makeVisible) ShowWindow(SW_SHOW);
}

void CFrameWnd::LayOut() {
    if (!m_hWnd) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int top = 0;
    for (CToolBar* bar : toolBars) {
        bar->SendMessage(TB_AUTOSIZE);
        top += bar->Height();
    }
    if (activeView && activeView->m_hWnd) {
        ::MoveWindow(activeView->m_hWnd, 0, top, client.right, std::max(0L, client.bottom - top),
                     TRUE);
    }
}

void CFrameWnd::FitToForm() {
    // The program asks for an outer size that held the form with the
    // caption, borders and menu bar of the system it was written on; a
    // taller caption (Windows 10's, a theme's, the user's own setting) cuts
    // the form's lowest row. The size comes from what the frame holds.
    if (!m_hWnd || formSize.cx <= 0 || formSize.cy <= 0) return;
    int bars = 0;
    for (CToolBar* bar : toolBars) {
        bar->SendMessage(TB_AUTOSIZE);
        bars += bar->Height();
    }
    const RECT wanted{0, 0, formSize.cx, bars + formSize.cy};
    const RECT outer = OuterRect(m_hWnd, wanted, GetStyle(), menu != nullptr, GetExStyle());
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, flags);
    // A menu bar wider than the frame wraps onto more lines than the one
    // counted above: whatever the client area still lacks is added once.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (client.right < wanted.right || client.bottom < wanted.bottom) {
        width += std::max(0L, wanted.right - client.right);
        height += std::max(0L, wanted.bottom - client.bottom);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, flags);
    }
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SIZE:
            LayOut();
            break;
        case WM_INITMENUPOPUP:
            UpdateMenu(reinterpret_cast<HMENU>(wParam));
            *result = 0;
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header && header->code == TTN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                tooltipText = CToolBar::TooltipFor(static_cast<UINT>(header->idFrom));
                info->lpszText = tooltipText.data();
                *result = 0;
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (activeView && activeView->OnCmdMsg(id, code, extra, info)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id, code, extra, info) : FALSE;
}

void CFrameWnd::UpdateControlBars() {
    for (CToolBar* bar : toolBars) bar->UpdateButtons(this);
}

BOOL CFrameWnd::RunCommand(UINT id) {
    return OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr);
}

CFrameWnd::CommandState CFrameWnd::QueryCommandState(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    if (OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr)) {
        return {ui.enableSet ? ui.enabled : true, ui.checkSet, ui.checkState == 1};
    }
    // Without an update handler a command is available when something handles it.
    AFX_CMDHANDLERINFO info{};
    return {OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, &info) != FALSE, false, false};
}

void CFrameWnd::OnHelpFinder() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Frames are made on the heap by their document template and go with their
// window; the template deletes a frame whose window could not be made.
void CFrameWnd::PostNcDestroy() {
    Forget(this);
    activeView = nullptr;
    const std::vector<CToolBar*> bars = toolBars;
    for (CToolBar* bar : bars) {
        bar->Detach();
        bar->frame = nullptr;
    }
    toolBars.clear();
    if (!creationDone) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->MainWindowDestroyed(this);
    CDocument* doc = document;
    document = nullptr;
    if (docTemplate && doc) docTemplate->RemoveDocument(doc);
    delete this;
}
