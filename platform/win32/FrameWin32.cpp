#include "platform/win32/FrameWin32.h"

#include <algorithm>
#include <functional>

#include "platform/framework/Frame.h"
#include "platform/win32/ApplicationWin32.h"
#include "platform/win32/Cp932Win32.h"
#include "platform/win32/ImageDecodeWin32.h"
#include "platform/win32/WindowLayerWin32.h"
#include "platform/win32/internal/WindowClassesWin32.h"

namespace platform {

namespace {

// Toolbar images use light grey as their background, which shows the
// button's own face.
constexpr COLORREF kToolbarBackground = RGB(192, 192, 192);
// Buttons are the image plus a 7-pixel border, as the framework makes them.
constexpr int kButtonBorder = 7;

int Scaled(int pixels) {
    return ::MulDiv(pixels, SystemDpi(), 96);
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

// The height a toolbar takes at the top of its frame. The bar's own style,
// not IsWindowVisible: the frame is laid out and sized while it is still
// hidden, and a hidden frame hides its bar too.
int BarHeight(HWND bar) {
    RECT r{0, 0, 0, 0};
    if (::GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE) ::GetWindowRect(bar, &r);
    return r.bottom - r.top;
}

// The frame's toolbars, top to bottom.
std::vector<HWND> ToolBarsOf(HWND frame) {
    std::vector<HWND> bars;
    for (HWND child = ::GetWindow(frame, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = L"";
        ::GetClassNameW(child, className, 32);
        if (::lstrcmpiW(className, TOOLBARCLASSNAMEW) == 0) bars.push_back(child);
    }
    return bars;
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

// A popup of the system's menu as the frame's UpdateMenu sees it.
class Win32MenuPopup : public MenuPopup {
public:
    explicit Win32MenuPopup(HMENU menu) : popup(menu) {}
    int Count() const override { return ::GetMenuItemCount(popup); }
    UINT CommandAt(int index) const override {
        const UINT id = ::GetMenuItemID(popup, index);
        return id == static_cast<UINT>(-1) ? 0 : id;
    }
    void Enable(int index, bool enabled) override {
        ::EnableMenuItem(popup, static_cast<UINT>(index),
                         MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    void Check(int index, bool checked) override {
        ::CheckMenuItem(popup, static_cast<UINT>(index),
                        MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    }

private:
    HMENU popup;
};

}  // namespace

// ---- frames ----

bool Win32WindowLayer::CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId) {
    return LayerAccess::AdoptNew<Win32Frame>(frame).CreateFrame(frame, cs, resourceId);
}

Win32Frame::~Win32Frame() {
    if (bigIcon) ::DestroyIcon(bigIcon);
    if (smallIcon) ::DestroyIcon(smallIcon);
}

bool Win32Frame::CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT id) {
    // The program gives its sizes at 96 pixels per inch.
    const int width = cs.cx == CW_USEDEFAULT ? CW_USEDEFAULT : Scaled(cs.cx);
    const int height = cs.cy == CW_USEDEFAULT ? CW_USEDEFAULT : Scaled(cs.cy);
    HMENU menu = BuildMenu(id);
    PrepareToCreate(::DefWindowProcW);
    HWND hwnd = ::CreateWindowExW(
        cs.dwExStyle, kFrameClassName, FromCp932(cs.lpszName ? cs.lpszName : "").c_str(),
        static_cast<DWORD>(cs.style) & ~FWS_ADDTOTITLE, cs.x, cs.y, width, height, cs.hwndParent,
        menu, ::GetModuleHandleW(nullptr), nullptr);
    EndCreation();
    if (!hwnd) {
        // The system has destroyed the menu with the window, or it is ours.
        if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
        return false;
    }
    LayerAccess::WindowMade(frame);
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
    ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, icon(bigIcon, SM_CXICON));
    ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, icon(smallIcon, SM_CXSMICON));
    FitToForm(menu != nullptr);
    LayOut(hwnd);
    return true;
}

void Win32Frame::FitToForm(bool hasMenu) {
    // The program asks for an outer size that held the form with the
    // caption, borders and menu bar of the system it was written on; a
    // taller caption (Windows 10's, a theme's, the user's own setting) cuts
    // the form's lowest row. The size comes from what the frame holds.
    HWND frame = Hwnd();
    if (!frame || formSize.cx <= 0 || formSize.cy <= 0) return;
    int bars = 0;
    for (HWND bar : ToolBarsOf(frame)) {
        ::SendMessageW(bar, TB_AUTOSIZE, 0, 0);
        bars += BarHeight(bar);
    }
    const RECT wanted{0, 0, formSize.cx, bars + formSize.cy + Scaled(extraHeight)};
    const RECT outer = OuterRect(frame, wanted, Style(), hasMenu, ExStyle());
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    ::SetWindowPos(frame, nullptr, 0, 0, width, height, flags);
    // A menu bar wider than the frame wraps onto more lines than the one
    // counted above: whatever the client area still lacks is added once.
    RECT client{};
    ::GetClientRect(frame, &client);
    if (client.right < wanted.right || client.bottom < wanted.bottom) {
        width += std::max(0L, wanted.right - client.right);
        height += std::max(0L, wanted.bottom - client.bottom);
        ::SetWindowPos(frame, nullptr, 0, 0, width, height, flags);
    }
}

void Win32Frame::SetExtraHeight(int pixels) {
    const int wanted = std::max(0, pixels);
    if (wanted == extraHeight) return;
    extraHeight = wanted;
    HWND frame = Hwnd();
    if (!frame) return;
    FitToForm(::GetMenu(frame) != nullptr);
    LayOut(frame);
}

HMENU Win32Frame::BuildMenu(UINT id) {
    const MenuTemplate* tmpl = ResourceRegistry::FindMenu(id);
    if (!tmpl) return nullptr;
    std::function<void(HMENU, const std::vector<MenuItem>&)> fill =
        [&](HMENU target, const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                const std::wstring text = FromCp932(item.text);
                switch (item.type) {
                    case MenuItem::Type::Separator:
                        ::AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
                        break;
                    case MenuItem::Type::Popup: {
                        HMENU popup = ::CreatePopupMenu();
                        fill(popup, item.children);
                        ::AppendMenuW(target, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                                      text.c_str());
                        break;
                    }
                    case MenuItem::Type::Command:
                        ::AppendMenuW(target,
                                      MF_STRING | (item.checked ? MF_CHECKED : 0) |
                                          (item.grayed ? MF_GRAYED : 0),
                                      item.id, text.c_str());
                        break;
                }
            }
        };
    HMENU menu = ::CreateMenu();
    fill(menu, tmpl->items);
    return menu;
}

void Win32Frame::LayOut(HWND frame) {
    if (!frame) return;
    RECT client;
    ::GetClientRect(frame, &client);
    int top = 0;
    HWND view = ::GetDlgItem(frame, static_cast<int>(AFX_IDW_PANE_FIRST));
    for (HWND bar : ToolBarsOf(frame)) {
        ::SendMessageW(bar, TB_AUTOSIZE, 0, 0);
        top += BarHeight(bar);
    }
    if (view) {
        ::MoveWindow(view, 0, top, client.right, std::max(0L, client.bottom - top), TRUE);
    }
}

bool Win32Frame::PreDispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SIZE:
            LayOut(Hwnd());
            break;
        case WM_INITMENUPOPUP:
            // Check marks and enabled states come from the update handlers,
            // asked each time a popup opens.
            if (auto* frame = dynamic_cast<CFrameWnd*>(Owner())) {
                Win32MenuPopup popup(reinterpret_cast<HMENU>(wParam));
                frame->UpdateMenu(popup);
            }
            *result = 0;
            return true;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header && header->code == TTN_GETDISPINFOW) {
                // The toolbar asks its frame for each tooltip.
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                tooltipText = FromCp932(CommandTooltip(static_cast<UINT>(header->idFrom)));
                info->lpszText = tooltipText.data();
                *result = 0;
                return true;
            }
            break;
        }
        default:
            break;
    }
    return Win32Window::PreDispatch(message, wParam, lParam, result);
}

// ---- toolbars ----

bool Win32WindowLayer::CreateToolBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style,
                                     UINT id) {
    return LayerAccess::AdoptNew<Win32ToolBar>(bar).CreateBar(bar, frame, ctrlStyle, style, id);
}

Win32ToolBar::~Win32ToolBar() {
    if (imageList) ::ImageList_Destroy(imageList);
}

bool Win32ToolBar::CreateBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style,
                             UINT id) {
    HWND frameWindow = frame.GetSafeHwnd();
    if (!frameWindow) return false;
    DWORD barStyle = WS_CHILD | CCS_TOP | CCS_NODIVIDER | (ctrlStyle & TBSTYLE_FLAT);
    if (style & WS_VISIBLE) barStyle |= WS_VISIBLE;
    // The bar asks its frame for each tooltip (TTN_GETDISPINFO).
    if (style & CBRS_TOOLTIPS) barStyle |= TBSTYLE_TOOLTIPS;
    HWND hwnd = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, barStyle, 0, 0, 0, 0, frameWindow,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return false;
    Attach(hwnd);
    ::SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    LayerAccess::WindowMade(bar);
    return true;
}

UINT Win32ToolBar::CommandAt(int index) const {
    if (index < 0 || index >= static_cast<int>(commands.size())) return 0;
    return commands[static_cast<size_t>(index)];
}

bool Win32ToolBar::LoadButtons(const ToolBarTemplate& tmpl, const ImageBytes& bitmap) {
    HWND hwnd = Hwnd();
    if (!hwnd) return false;
    HBITMAP strip = DecodeBitmap(bitmap);
    if (!strip) return false;
    const auto count = static_cast<int>(
        std::count_if(tmpl.items.begin(), tmpl.items.end(), [](WORD item) { return item != 0; }));
    BITMAP info{};
    ::GetObjectW(strip, sizeof info, &info);
    if (info.bmWidth < count * tmpl.width || info.bmHeight < tmpl.height) {
        ::DeleteObject(strip);
        return false;
    }
    HIMAGELIST list = MakeImageList(strip, count, tmpl.width, tmpl.height);
    ::DeleteObject(strip);
    if (!list) return false;

    while (::SendMessageW(hwnd, TB_BUTTONCOUNT, 0, 0) > 0) {
        ::SendMessageW(hwnd, TB_DELETEBUTTON, 0, 0);
    }
    commands.clear();
    ::SendMessageW(hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    if (imageList) ::ImageList_Destroy(imageList);
    imageList = list;
    std::vector<TBBUTTON> items;
    int image = 0;
    for (WORD item : tmpl.items) {
        TBBUTTON button{};
        if (item == 0) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = image++;
            button.idCommand = item;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            button.iString = -1;
        }
        commands.push_back(item);
        items.push_back(button);
    }
    ::SendMessageW(hwnd, TB_ADDBUTTONSW, items.size(), reinterpret_cast<LPARAM>(items.data()));
    ::SendMessageW(
        hwnd, TB_SETBUTTONSIZE, 0,
        MAKELPARAM(Scaled(tmpl.width + kButtonBorder), Scaled(tmpl.height + kButtonBorder)));
    ::SendMessageW(hwnd, TB_AUTOSIZE, 0, 0);
    Win32Frame::LayOut(::GetParent(hwnd));
    return true;
}

void Win32ToolBar::SetButtonKind(int index, UINT style) {
    HWND hwnd = Hwnd();
    const UINT id = CommandAt(index);
    if (!hwnd || id == 0) return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    info.fsStyle = BTNS_BUTTON;
    if (style & TBBS_CHECKBOX) info.fsStyle |= BTNS_CHECK;
    if (style & TBBS_GROUP) info.fsStyle |= BTNS_GROUP;
    ::SendMessageW(hwnd, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
}

void Win32ToolBar::SetButtonState(int index, std::optional<bool> enabled,
                                  std::optional<bool> checked) {
    HWND hwnd = Hwnd();
    const UINT id = CommandAt(index);
    if (!hwnd || id == 0) return;
    // Only changes are sent: each one repaints the button.
    const auto state = static_cast<UINT>(::SendMessageW(hwnd, TB_GETSTATE, id, 0));
    if (enabled && ((state & TBSTATE_ENABLED) != 0) != *enabled) {
        ::SendMessageW(hwnd, TB_ENABLEBUTTON, id, MAKELPARAM(*enabled ? TRUE : FALSE, 0));
    }
    if (checked && ((state & TBSTATE_CHECKED) != 0) != *checked) {
        // A checked button shows pressed, whatever its own style.
        ::SendMessageW(hwnd, TB_CHECKBUTTON, id, MAKELPARAM(*checked ? TRUE : FALSE, 0));
    }
}

NativeToolBar::ButtonState Win32ToolBar::GetButtonState(int index) const {
    HWND hwnd = Hwnd();
    const UINT id = CommandAt(index);
    if (!hwnd || id == 0) return {false, false};
    const auto state = static_cast<UINT>(::SendMessageW(hwnd, TB_GETSTATE, id, 0));
    return {(state & TBSTATE_ENABLED) != 0, (state & TBSTATE_CHECKED) != 0};
}

}  // namespace platform
