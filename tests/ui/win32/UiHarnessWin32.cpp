// The ui tests' harness over the Win32 window layer, under Wine: what the
// tests see is read back with the system's own calls (window texts and
// styles, menu strings, toolbar state, the window's pixels), and what they do
// reaches the controls as the user's input does (keys through the dialog
// manager, characters into the edit box, the clipboard, button clicks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/Shown.h"

namespace uitest {

namespace {

CMainFrame* RunningFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// The system's pixels per program pixel.
int Scale() {
    return platform::SystemDpi() / 96;
}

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
        for (HWND button : ChildrenOf(hwnd, "Button")) {
            if (win32test::WindowText(button) == text && ::IsWindowVisible(button)) {
                ::SendMessageW(button, BM_CLICK, 0, 0);
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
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
    if (CMainFrame* frame = RunningFrame()) search.mainWindow = frame->GetSafeHwnd();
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

}  // namespace

CMainFrame& Frame() {
    if (CMainFrame* frame = RunningFrame()) return *frame;
    if (!platform::StartApplication() || RunningFrame() == nullptr) {
        ADD_FAILURE() << "the application did not start";
        std::abort();
    }
    Settle();
    return *RunningFrame();
}

CBelmiraView& View() {
    auto* view = dynamic_cast<CBelmiraView*>(Frame().GetActiveView());
    if (view == nullptr) {
        ADD_FAILURE() << "the frame has no tuner view";
        std::abort();
    }
    return *view;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        platform::ProcessEvents();
        if (CMainFrame* frame = RunningFrame();
            frame != nullptr && frame->GetSafeHwnd() != nullptr) {
            // Paints whatever is invalid in the frame and its children now.
            ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
}

Picture Grab(CWnd& wnd) {
    Settle();
    return win32test::ProgramPicture(wnd.GetSafeHwnd());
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
    Settle();
}

WindowLook MainWindow() {
    HWND frame = Frame().GetSafeHwnd();
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_STYLE));
    WindowLook look;
    look.caption = win32test::WindowText(frame);
    look.fixedSize = (style & WS_THICKFRAME) == 0;
    look.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    look.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
    look.statusBar = !ChildrenOf(frame, "msctls_statusbar32").empty();
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        auto icon = reinterpret_cast<HICON>(::SendMessageW(frame, WM_GETICON, which, 0));
        const int size = win32test::IconSize(icon);
        if (size > 0) look.iconSizes.push_back(size / Scale());
    }
    return look;
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    HMENU bar = ::GetMenu(Frame().GetSafeHwnd());
    const int count = bar ? ::GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t title[128] = L"";
        ::GetMenuStringW(bar, static_cast<UINT>(i), title, 128, MF_BYPOSITION);
        titles.push_back(win32test::ToUtf8(title));
    }
    return titles;
}

namespace {

// The item of command `id` in `menu`'s popups or their sub-menus, shown as
// it is once the popup that holds it has opened.
bool FindMenuItem(HWND frame, HMENU menu, UINT id, MenuItemLook& look) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (FindMenuItem(frame, sub, id, look)) return true;
            continue;
        }
        if (::GetMenuItemID(menu, i) != id) continue;
        // What the system sends the frame as the popup opens.
        ::SendMessageW(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        look.found = true;
        look.enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        look.checked = (state & MF_CHECKED) != 0;
        return true;
    }
    return false;
}

}  // namespace

MenuItemLook MenuItem(UINT id) {
    MenuItemLook look;
    HWND frame = Frame().GetSafeHwnd();
    if (HMENU bar = ::GetMenu(frame)) FindMenuItem(frame, bar, id, look);
    return look;
}

ToolButtonLook ToolButton(int index) {
    HWND bar = Frame().toolBar.GetSafeHwnd();
    ToolButtonLook look;
    TBBUTTON button{};
    if (bar == nullptr || !::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(&button))) {
        ADD_FAILURE() << "no toolbar item " << index;
        return look;
    }
    const auto id = static_cast<WPARAM>(button.idCommand);
    look.raised = (::GetWindowLongPtrW(bar, GWL_STYLE) & TBSTYLE_FLAT) == 0;
    const auto state = static_cast<UINT>(::SendMessageW(bar, TB_GETSTATE, id, 0));
    look.enabled = (state & TBSTATE_ENABLED) != 0;
    look.pressed = (state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    look.tooltip = win32test::ToolTipText(bar, static_cast<UINT>(button.idCommand));
    auto images = reinterpret_cast<HIMAGELIST>(::SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
    int width = 0;
    int height = 0;
    if (images != nullptr && ::ImageList_GetIconSize(images, &width, &height)) {
        look.imageWidth = width / Scale();
        look.imageHeight = height / Scale();
    }
    return look;
}

std::vector<std::string> FormLabels() {
    return StaticTextsOf(View().GetSafeHwnd());
}

Size FormSize() {
    RECT client{};
    ::GetClientRect(View().GetSafeHwnd(), &client);
    return {static_cast<int>(client.right) / Scale(), static_cast<int>(client.bottom) / Scale()};
}

}  // namespace uitest
