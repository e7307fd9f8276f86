// The window layers' contract suite sees and works windows only through
// this harness, so that the same suites (suites.cmake) run over every layer:
// tests/platform/qt/WindowHarnessQt.cpp answers from Qt's widgets,
// tests/platform/win32/WindowHarnessWin32.cpp from the system's windows with
// real messages. Texts are UTF-8; sizes and pixels are the program's (96 per
// inch), whatever the screen's resolution. The ui suites work their dialogs
// through the same Dialog (tests/ui/UiHarness.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Afx.h"

namespace windowtest {

// Runs the layer's own message loop for a while: what it does whenever it
// has handled its messages (the toolbars' idle updates) runs as in the
// program.
void RunLoopFor(int milliseconds);

// Clicks push button `id` of `parent` (a form or a dialog) as the user does.
void ClickButton(CWnd& parent, int id);

// The text that control `id` of `parent` shows, read from the toolkit.
std::string ControlText(CWnd& parent, int id);
// The height in pixels of the font control `id` of `parent` shows.
int ControlFontPixels(CWnd& parent, int id);

// The item of command `id` in `frame`'s menu bar, as it shows once the popup
// that holds it has opened (the update handlers run then), or as it shows
// now without opening it.
struct MenuItemLook {
    bool found = false;
    bool enabled = false;
    bool checked = false;
};
enum class Popup { Opens, StaysClosed };
MenuItemLook MenuItem(CFrameWnd& frame, UINT id, Popup popup = Popup::Opens);
// Chooses the item of command `id` as the user does.
void ChooseMenuItem(CFrameWnd& frame, UINT id);

// Button `index` of a toolbar as shown, and a click on it with the mouse.
struct ToolButtonLook {
    bool enabled = false;
    bool pressed = false;
};
ToolButtonLook ToolButton(CToolBar& bar, int index);
void ClickToolButton(CToolBar& bar, int index);

// The colour of a pixel of `wnd`'s client area as the screen shows it
// (CLR_INVALID where the system's pixels of one program pixel differ).
COLORREF ShownPixel(CWnd& wnd, int x, int y);
// The window and its controls painted again at once, as the toolkit does when
// something covered them, without the program asking.
void RepaintNow(CWnd& wnd);

// A modal dialog on screen, worked the way a user works it.
class Dialog {
public:
    virtual ~Dialog() = default;
    virtual std::string Title() const = 0;
    // The texts of its static controls, in template order.
    virtual std::vector<std::string> StaticTexts() const = 0;
    // Whether one of its statics shows an image (the about box's icon).
    virtual bool ShowsImage() const = 0;
    // Clicks the push button with this text; fails the test if there is none.
    virtual void ClickButton(const std::string& text) = 0;
    // The Escape and Enter keys, to the control that has the focus.
    virtual void PressEscape() = 0;
    virtual void PressEnter() = 0;
    // The Backspace key in the edit box, where its caret is.
    virtual void Backspace() = 0;
    // The close box of its caption.
    virtual void Close() = 0;
    // The text of the push button that has the focus (empty for none).
    virtual std::string FocusedButton() const = 0;

    // The dialog's one edit box: its text; keys typed after selecting
    // everything; a text pasted from the clipboard over everything; the
    // Backspace key over everything.
    virtual std::string EditText() const = 0;
    virtual void Type(const std::string& keys) = 0;
    virtual void Paste(const std::string& text) = 0;
    virtual void Erase() = 0;

    // The dialog's one drop-down list: its items, the selected index (-1
    // for none), and a selection made as the user makes it.
    virtual std::vector<std::string> Items() const = 0;
    virtual int Selection() const = 0;
    virtual void Select(int index) = 0;
};

// Runs `open` (which shows a modal dialog and returns when it ends) while
// `act` works that dialog once it is on screen; `act` must end it. A dialog
// still open two seconds later is cancelled and the test fails.
void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act);

}  // namespace windowtest
