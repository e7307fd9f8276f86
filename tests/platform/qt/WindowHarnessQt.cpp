// The window layers' contract harness (tests/platform/window/WindowHarness.h)
// over Qt: what the tests see is read from the widgets, what they do reaches
// the widgets as the user's input does (clicks, keys, the clipboard).
#include "tests/platform/qt/WindowHarnessQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <cstdlib>

#include "platform/framework/WindowLayer.h"
#include "platform/qt/WndQt.h"

namespace windowtest {

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A dialog worked through its widgets, found by their Qt classes.
class QtDialog final : public Dialog {
public:
    // Keeps a reference only, so the widget must outlive this object.
    explicit QtDialog(QWidget& widget) : widget_(widget) {}

    std::string Title() const override { return Utf8(widget_.windowTitle()); }

    std::vector<std::string> StaticTexts() const override {
        std::vector<std::string> texts;
        // The search covers all nested children. A label without text, such as one showing a
        // picture, adds an empty string.
        for (QLabel* label : widget_.findChildren<QLabel*>()) texts.push_back(Utf8(label->text()));
        return texts;
    }

    bool ShowsImage() const override {
        for (QLabel* label : widget_.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) return true;
        }
        return false;
    }

    void ClickButton(const std::string& text) override {
        for (QAbstractButton* button : widget_.findChildren<QAbstractButton*>()) {
            if (Utf8(button->text()) == text) {
                button->click();
                // Returns at once: only the first match is pressed, and the click may have closed
                // the dialog whose children are being walked.
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }

    // To the control that has the focus, as the keyboard sends it; the
    // dialog gets the keys its controls leave.
    void PressEscape() override {
        QWidget* focus = QApplication::focusWidget();
        // The focus can be nowhere or in another window; the key then goes to the dialog itself.
        if (focus == nullptr || !widget_.isAncestorOf(focus)) focus = &widget_;
        QTest::keyClick(focus, Qt::Key_Escape);
    }

    void PressEnter() override {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !widget_.isAncestorOf(focus)) focus = &widget_;
        QTest::keyClick(focus, Qt::Key_Return);
    }

    // Deletes at the cursor and leaves focus and selection as they are, unlike Erase, which
    // selects the whole text first.
    void Backspace() override { QTest::keyClick(&Edit(), Qt::Key_Backspace); }

    void Close() override { widget_.close(); }

    std::string FocusedButton() const override {
        // Asks the dialog rather than the application, so the answer holds even if the dialog's
        // window is not the active one.
        auto* button = qobject_cast<QAbstractButton*>(widget_.focusWidget());
        return button != nullptr ? Utf8(button->text()) : std::string();
    }

    std::string EditText() const override { return Utf8(Edit().text()); }

    void Type(const std::string& keys) override {
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it.
        QLineEdit& edit = SelectedEdit();
        QTest::keyClicks(&edit, QString::fromStdString(keys));
    }

    void Paste(const std::string& text) override {
        // Goes through the real clipboard, so the text stays there afterwards.
        QApplication::clipboard()->setText(QString::fromStdString(text));
        SelectedEdit().paste();
    }

    void Erase() override { QTest::keyClick(&SelectedEdit(), Qt::Key_Backspace); }

    std::vector<std::string> Items() const override {
        QComboBox& box = Combo();
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i) items.push_back(Utf8(box.itemText(i)));
        return items;
    }

    // Gives -1 when nothing is selected.
    int Selection() const override { return Combo().currentIndex(); }

    // Emits currentIndexChanged if the index differs, but not activated, which Qt keeps for a
    // choice made by the user.
    void Select(int index) override { Combo().setCurrentIndex(index); }

private:
    // The one child of class T; a dialog without exactly one cannot be
    // worked as the test means, so the test program stops.
    template <typename T>
    T& OnlyChild(const char* what) const {
        // Searches nested children as well, so the line edit inside an editable combo box counts
        // as an edit box.
        const auto children = widget_.findChildren<T*>();
        if (children.size() != 1) {
            ADD_FAILURE() << "expected one " << what << ", found " << children.size();
            // The function returns a reference and has nothing to refer to here, so it cannot just
            // report the failure and go on.
            std::abort();
        }
        return *children.front();
    }
    QLineEdit& Edit() const { return OnlyChild<QLineEdit>("edit box"); }
    QComboBox& Combo() const { return OnlyChild<QComboBox>("combo box"); }

    QLineEdit& SelectedEdit() const {
        QLineEdit& edit = Edit();
        // Const only towards the wrapper: this moves the focus and changes the selection in the
        // real widget.
        edit.setFocus();
        edit.selectAll();
        return edit;
    }

    QWidget& widget_;
};

QWidget& ControlWidget(CWnd& parent, int id) {
    CWnd* control = parent.GetDlgItem(id);
    // A missing control and a control without a widget both end as null and are reported alike.
    QWidget* widget = control != nullptr ? platform::WidgetOf(*control) : nullptr;
    if (widget == nullptr) {
        ADD_FAILURE() << "no control " << id;
        std::abort();
    }
    return *widget;
}

QMainWindow& MainWindowOf(CFrameWnd& frame) {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(frame));
    if (window == nullptr) {
        ADD_FAILURE() << "the frame is no main window";
        std::abort();
    }
    return *window;
}

// The action of command `id` in `popup` or its sub-menus, and the popup
// that holds it.
QAction* FindAction(QMenu* popup, UINT id, QMenu*& holder) {
    for (QAction* item : popup->actions()) {
        if (QMenu* sub = item->menu()) {
            // The recursive call sets holder, so the caller gets the innermost popup and not the
            // one the search began with.
            if (QAction* found = FindAction(sub, id, holder)) return found;
            // An entry that opens a sub-menu is never itself a match.
            continue;
        }
        // Separators and other entries without data would convert to 0, so validity is checked
        // before the number.
        if (item->data().isValid() && item->data().toUInt() == id) {
            holder = popup;
            return item;
        }
    }
    return nullptr;
}

QAction* MenuAction(CFrameWnd& frame, UINT id, QMenu*& holder) {
    for (QAction* title : MainWindowOf(frame).menuBar()->actions()) {
        // A title in the menu bar may have no popup, and then there is nothing to search.
        if (title->menu() == nullptr) continue;
        if (QAction* found = FindAction(title->menu(), id, holder)) return found;
    }
    return nullptr;
}

QToolButton& ToolButtonWidget(CToolBar& bar, int index) {
    auto* button = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, index));
    if (button == nullptr) {
        ADD_FAILURE() << "toolbar item " << index << " is no button";
        std::abort();
    }
    return *button;
}

}  // namespace

void RunLoopFor(int milliseconds) {
    // The timer is set before the loop starts, since RunMessageLoop returns only once something
    // quits it.
    QTimer::singleShot(milliseconds, [] { platform::Layer().QuitMessageLoop(); });
    platform::Layer().RunMessageLoop();
}

void ClickButton(CWnd& parent, int id) {
    auto* button = qobject_cast<QAbstractButton*>(&ControlWidget(parent, id));
    // The assertion returns from this function only; the calling test goes on with a failure
    // recorded.
    ASSERT_NE(button, nullptr) << "control " << id << " is no button";
    button->click();
}

std::string ControlText(CWnd& parent, int id) {
    QWidget& widget = ControlWidget(parent, id);
    // The three widget classes do not derive from one another, so at most one cast succeeds and
    // their order does not matter.
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return Utf8(edit->text());
    if (auto* label = qobject_cast<QLabel*>(&widget)) return Utf8(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return Utf8(button->text());
    ADD_FAILURE() << "control " << id << " shows no text";
    return {};
}

int ControlFontPixels(CWnd& parent, int id) {
    // QFontInfo describes the font really in use. The widget's own QFont reports -1 pixels when
    // its size was set in points.
    return QFontInfo(ControlWidget(parent, id).font()).pixelSize();
}

MenuItemLook MenuItem(CFrameWnd& frame, UINT id, Popup popup) {
    MenuItemLook look;
    QMenu* holder = nullptr;
    QAction* item = MenuAction(frame, id, holder);
    // Without a match the result goes back as constructed, with none of its fields set here.
    if (item == nullptr) return look;
    // What the menu does as it opens.
    if (popup == Popup::Opens) Q_EMIT holder->aboutToShow();
    look.found = true;
    look.enabled = item->isEnabled();
    look.checked = item->isChecked();
    return look;
}

void ChooseMenuItem(CFrameWnd& frame, UINT id) {
    QMenu* holder = nullptr;
    QAction* item = MenuAction(frame, id, holder);
    ASSERT_NE(item, nullptr) << "no menu item " << id;
    // Comes before the trigger so that handlers of the signal can update the item first; a
    // disabled action ignores trigger().
    Q_EMIT holder->aboutToShow();
    item->trigger();
}

ToolButtonLook ToolButton(CToolBar& bar, int index) {
    QToolButton& button = ToolButtonWidget(bar, index);
    return {button.isEnabled(), button.isChecked()};
}

void ClickToolButton(CToolBar& bar, int index) {
    QToolButton& button = ToolButtonWidget(bar, index);
    // Sends a real press and release, so a disabled button stays unaffected, as it would for the
    // user.
    QTest::mouseClick(&button, Qt::LeftButton);
}

COLORREF ShownPixel(CWnd& wnd, int x, int y) {
    QWidget* widget = platform::WidgetOf(wnd);
    // Lets a caller tell a window without a widget from any real colour.
    if (widget == nullptr) return CLR_INVALID;
    QImage image = widget->grab().toImage();
    // On a screen of more than one device pixel per pixel, the grab holds
    // device pixels.
    if (image.size() != widget->size())
        image = image.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QColor c = image.pixelColor(x, y);
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}

void RepaintNow(CWnd& wnd) {
    // repaint() paints before it returns, where update() would only queue the paint.
    if (QWidget* widget = platform::WidgetOf(wnd)) widget->repaint();
}

// open is expected to block in the dialog's own event loop, so act has to run from inside it. The
// timer polls there until a visible modal dialog appears, then hands it over once. When the dialog
// closes, open returns and the result is checked.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A dialog that exists but is not visible yet is left for the next tick, 5 milliseconds
        // later.
        if (acted || dialog == nullptr || !dialog->isVisible()) return;
        // Set before the call, because act may run events itself and the timer could then fire
        // again inside it.
        acted = true;
        act(*dialog);
        // Two seconds after act has returned, a dialog still showing is reported and rejected, so
        // that open can return and the test fails instead of hanging. The lambda holds only a
        // guarded pointer: it may fire after this function has ended, and the pointer is null once
        // the dialog is deleted.
        QTimer::singleShot(2000, [guard = QPointer<QWidget>(dialog)] {
            QWidget* stillOpen = guard.data();
            if (stillOpen != nullptr && stillOpen->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                QMetaObject::invokeMethod(stillOpen, "reject");
            }
        });
    });
    // Must be running before open blocks.
    poll.start();
    open();
    poll.stop();
    // Catches the case where open returned without a dialog, so act never ran and its checks were
    // skipped.
    EXPECT_TRUE(acted) << "no modal dialog was shown";
    platform::ProcessEvents();
}

void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    WithModalDialog(open, [&act](QWidget& widget) {
        // The wrapper lives only for this call, so act must not keep a reference to it.
        QtDialog dialog(widget);
        act(dialog);
    });
}

}  // namespace windowtest
