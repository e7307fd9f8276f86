// The window layers' contract harness (tests/platform/window/WindowHarness.h)
// over Win32, under Wine: what the tests see is read back with the system's
// own calls (window texts and fonts, menu and toolbar states, the window's
// pixels), and what they do reaches the windows as the user's input does
// (button and toolbar clicks, keys through the dialog manager, characters
// into the edit box, the clipboard).
#include "tests/platform/win32/WindowHarnessWin32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/WindowLayer.h"
#include "platform/win32/ApplicationWin32.h"
#include "tests/platform/win32/Win32Text.h"

namespace windowtest {

std::string ClassOf(HWND hwnd) {
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    return win32test::ToUtf8(name);
}

bool IsClass(HWND hwnd, const char* name) {
    return ::lstrcmpiA(ClassOf(hwnd).c_str(), name) == 0;
}

// The children of `parent` of window class `className`, in child order (the
// order of the template that made them).
std::vector<HWND> ChildrenOf(HWND parent, const char* className) {
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (IsClass(child, className)) found.push_back(child);
    }
    return found;
}

bool IsImageStatic(HWND hwnd) {
    const auto type = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)) & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP;
}

// The texts of `parent`'s text statics, in child order.
std::vector<std::string> StaticTextsOf(HWND parent) {
    std::vector<std::string> texts;
    for (HWND label : ChildrenOf(parent, "Static")) {
        if (!IsImageStatic(label)) texts.push_back(win32test::WindowText(label));
    }
    return texts;
}

namespace {

class Win32Dialog : public Dialog {
public:
    explicit Win32Dialog(HWND dialog) : hwnd(dialog) {}

    std::string Title() const override { return win32test::WindowText(hwnd); }

    std::vector<std::string> StaticTexts() const override { return StaticTextsOf(hwnd); }

    bool ShowsImage() const override {
        for (HWND label : ChildrenOf(hwnd, "Static")) {
            const auto type =
                static_cast<DWORD>(::GetWindowLongPtrW(label, GWL_STYLE)) & SS_TYPEMASK;
            if (type == SS_ICON && ::SendMessageW(label, STM_GETICON, 0, 0) != 0) return true;
            if (type == SS_BITMAP && ::SendMessageW(label, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) {
                return true;
            }
        }
        return false;
    }

    void ClickButton(const std::string& text) override {
        std::string shown;
        for (HWND button : ChildrenOf(hwnd, "Button")) {
            if (win32test::WindowText(button) == text && ::IsWindowVisible(button)) {
                ::SendMessageW(button, BM_CLICK, 0, 0);
                return;
            }
            shown += " \"" + win32test::WindowText(button) + "\"";
        }
        ADD_FAILURE() << "no button " << text << " among" << shown;
    }

    void PressEscape() override {
        // The key goes to the control that has the focus, and the dialog's
        // modal loop hands it to the dialog manager (IsDialogMessage), which
        // turns Escape into the Cancel command, as for a key the user presses.
        HWND focus = ::GetFocus();
        if (focus == nullptr || (focus != hwnd && !::IsChild(hwnd, focus))) focus = hwnd;
        const UINT scan = ::MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
        ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, static_cast<LPARAM>(1 | scan << 16));
        ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE,
                       static_cast<LPARAM>(1 | scan << 16 | 1u << 30 | 1u << 31));
    }

    void PressEnter() override {
        // As Escape: the dialog manager turns Enter into the default
        // button's command.
        HWND focus = ::GetFocus();
        if (focus == nullptr || (focus != hwnd && !::IsChild(hwnd, focus))) focus = hwnd;
        const UINT scan = ::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC);
        ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, static_cast<LPARAM>(1 | scan << 16));
        ::PostMessageW(focus, WM_KEYUP, VK_RETURN,
                       static_cast<LPARAM>(1 | scan << 16 | 1u << 30 | 1u << 31));
    }

    // The close box's command, which the system turns into WM_CLOSE and the
    // dialog manager into IDCANCEL.
    void Close() override { ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

    std::string FocusedButton() const override {
        HWND focus = ::GetFocus();
        if (focus == nullptr || !::IsChild(hwnd, focus) || !IsClass(focus, "Button")) return {};
        return win32test::WindowText(focus);
    }

    std::string EditText() const override {
        HWND edit = Edit();
        return edit ? win32test::WindowText(edit) : std::string();
    }

    void Type(const std::string& keys) override {
        HWND edit = SelectAllOfEdit();
        if (edit == nullptr) return;
        // Character by character, as typing sends them: the edit box's own
        // filtering applies to each.
        for (wchar_t c : win32test::ToWide(keys)) ::SendMessageW(edit, WM_CHAR, c, 1);
    }

    void Paste(const std::string& text) override {
        if (!win32test::PutOnClipboard(hwnd, win32test::ToWide(text))) {
            ADD_FAILURE() << "the clipboard could not be set";
            return;
        }
        HWND edit = SelectAllOfEdit();
        if (edit != nullptr) ::SendMessageW(edit, WM_PASTE, 0, 0);
    }

    void Backspace() override {
        if (HWND edit = Edit()) ::SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    }

    void Erase() override {
        HWND edit = SelectAllOfEdit();
        if (edit != nullptr) ::SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    }

    std::vector<std::string> Items() const override {
        std::vector<std::string> items;
        HWND box = Combo();
        if (box == nullptr) return items;
        const auto count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const auto length = ::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            std::wstring item(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
            ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(item.data()));
            item.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
            items.push_back(win32test::ToUtf8(item));
        }
        return items;
    }

    int Selection() const override {
        HWND box = Combo();
        return box ? static_cast<int>(::SendMessageW(box, CB_GETCURSEL, 0, 0)) : -1;
    }

    void Select(int index) override {
        HWND box = Combo();
        if (box == nullptr) return;
        ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Setting the selection by message sends no notification; the
        // user's choice does.
        const int id = ::GetDlgCtrlID(box);
        ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box));
    }

private:
    HWND OnlyChild(const char* className, const char* what) const {
        const std::vector<HWND> found = ChildrenOf(hwnd, className);
        if (found.size() != 1) {
            ADD_FAILURE() << "expected one " << what << ", found " << found.size();
            return nullptr;
        }
        return found.front();
    }
    HWND Edit() const { return OnlyChild("Edit", "edit box"); }
    HWND Combo() const { return OnlyChild("ComboBox", "combo box"); }

    HWND SelectAllOfEdit() {
        HWND edit = Edit();
        if (edit == nullptr) return nullptr;
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        return edit;
    }

    HWND hwnd;
};

// The modal dialog being worked by WithModalDialog. The thread timer's
// procedure runs inside the dialog's modal loop, which knows nothing of it.
struct ModalSession {
    const std::function<void(Dialog&)>* act = nullptr;
    HWND dialog = nullptr;
    bool acting = false;
    bool acted = false;
    ULONGLONG actedAt = 0;
    bool cancelled = false;
};
ModalSession* session = nullptr;

// The modal dialog of this thread: a visible top-level window that takes
// input while the main frame is disabled (the layer's own dialogs and the
// system's message boxes alike, whatever their window class).
HWND ShownDialog() {
    struct Search {
        HWND mainWindow;
        HWND found;
    } search{nullptr, nullptr};
    if (CWnd* main = AfxGetMainWnd()) search.mainWindow = main->GetSafeHwnd();
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
            if (hwnd != s->mainWindow && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd) &&
                (style & WS_CAPTION) == WS_CAPTION) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

constexpr ULONGLONG kLeftOpenMilliseconds = 2000;

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD) {
    ModalSession* s = session;
    if (s == nullptr || s->acting) return;
    if (s->acted) {
        if (s->cancelled || !::IsWindow(s->dialog) || !::IsWindowVisible(s->dialog)) return;
        if (::GetTickCount64() - s->actedAt < kLeftOpenMilliseconds) return;
        s->cancelled = true;
        ADD_FAILURE() << "the dialog was left open";
        ::EndDialog(s->dialog, IDCANCEL);
        return;
    }
    HWND dialog = ShownDialog();
    if (dialog == nullptr) return;
    s->dialog = dialog;
    s->acting = true;
    Win32Dialog shown(dialog);
    (*s->act)(shown);
    s->acting = false;
    s->acted = true;
    s->actedAt = ::GetTickCount64();
}

// The system's pixels per program pixel.
int Scale() {
    return platform::SystemDpi() / 96;
}

HWND ControlOf(CWnd& parent, int id) {
    HWND control = ::GetDlgItem(parent.GetSafeHwnd(), id);
    if (control == nullptr) ADD_FAILURE() << "no control " << id;
    return control;
}

// The item of command `id` in `menu`'s popups or their sub-menus, and the
// popup that holds it, after `frame` (unless null) has been told that popup
// opens.
int OpenMenuItem(HWND frame, HMENU menu, UINT id, HMENU& holder) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            const int found = OpenMenuItem(frame, sub, id, holder);
            if (found >= 0) return found;
            continue;
        }
        if (::GetMenuItemID(menu, i) != id) continue;
        // What the system sends the frame as the popup opens.
        if (frame) ::SendMessageW(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        holder = menu;
        return i;
    }
    return -1;
}

UINT ButtonCommand(HWND bar, int index) {
    TBBUTTON button{};
    if (!::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&button))) {
        ADD_FAILURE() << "no toolbar item " << index;
        return 0;
    }
    return static_cast<UINT>(button.idCommand);
}

}  // namespace

void RunLoopFor(int milliseconds) {
    const UINT_PTR timer =
        ::SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            platform::Layer().QuitMessageLoop();
        });
    platform::Layer().RunMessageLoop();
    ::KillTimer(nullptr, timer);
}

void ClickButton(CWnd& parent, int id) {
    if (HWND button = ControlOf(parent, id)) ::SendMessageW(button, BM_CLICK, 0, 0);
}

std::string ControlText(CWnd& parent, int id) {
    HWND control = ControlOf(parent, id);
    return control ? win32test::WindowText(control) : std::string();
}

int ControlFontPixels(CWnd& parent, int id) {
    HWND control = ControlOf(parent, id);
    auto font = reinterpret_cast<HFONT>(control ? ::SendMessageW(control, WM_GETFONT, 0, 0) : 0);
    LOGFONTW record{};
    if (font == nullptr || ::GetObjectW(font, sizeof record, &record) == 0) return 0;
    const LONG em = record.lfHeight < 0 ? -record.lfHeight : record.lfHeight;
    return static_cast<int>((em + Scale() / 2) / Scale());
}

MenuItemLook MenuItem(CFrameWnd& frame, UINT id, Popup popup) {
    MenuItemLook look;
    HWND window = frame.GetSafeHwnd();
    HMENU bar = ::GetMenu(window);
    HMENU holder = nullptr;
    const int index =
        bar ? OpenMenuItem(popup == Popup::Opens ? window : nullptr, bar, id, holder) : -1;
    if (index < 0) return look;
    const UINT state = ::GetMenuState(holder, static_cast<UINT>(index), MF_BYPOSITION);
    look.found = true;
    look.enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
    look.checked = (state & MF_CHECKED) != 0;
    return look;
}

void ChooseMenuItem(CFrameWnd& frame, UINT id) {
    HWND window = frame.GetSafeHwnd();
    HMENU bar = ::GetMenu(window);
    HMENU holder = nullptr;
    ASSERT_GE(bar ? OpenMenuItem(window, bar, id, holder) : -1, 0) << "no menu item " << id;
    // What the system sends when an enabled item is chosen.
    if (::GetMenuState(holder, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

ToolButtonLook ToolButton(CToolBar& bar, int index) {
    HWND window = bar.GetSafeHwnd();
    const UINT id = ButtonCommand(window, index);
    const auto state = static_cast<UINT>(::SendMessageW(window, TB_GETSTATE, id, 0));
    return {(state & TBSTATE_ENABLED) != 0, (state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0};
}

void ClickToolButton(CToolBar& bar, int index) {
    HWND window = bar.GetSafeHwnd();
    RECT item{};
    ASSERT_TRUE(::SendMessageW(window, TB_GETITEMRECT, static_cast<WPARAM>(index),
                               reinterpret_cast<LPARAM>(&item)));
    // The mouse pressed and let go over the button: the bar tells its frame
    // by WM_COMMAND, with itself in lParam.
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
}

COLORREF ShownPixel(CWnd& wnd, int x, int y) {
    HWND window = wnd.GetSafeHwnd();
    const int scale = Scale();
    HDC screen = ::GetDC(window);
    // Every system pixel of the program pixel's block shows its colour.
    const COLORREF first = ::GetPixel(screen, x * scale, y * scale);
    COLORREF colour = first;
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            if (::GetPixel(screen, x * scale + dx, y * scale + dy) != first) colour = CLR_INVALID;
        }
    }
    ::ReleaseDC(window, screen);
    return colour;
}

void RepaintNow(CWnd& wnd) {
    ::RedrawWindow(wnd.GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    ModalSession s;
    s.act = &act;
    ModalSession* outer = session;
    session = &s;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, LookForDialog);
    open();
    ::KillTimer(nullptr, timer);
    session = outer;
    EXPECT_TRUE(s.acted) << "no modal dialog was shown";
    platform::ProcessEvents();
}

}  // namespace windowtest
