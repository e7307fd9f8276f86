// The ui test harness on Qt: the program's frame and view as
// tests/support/TunerWindow.h starts them, and dialogs, menus and toolbar
// read from and worked through their Qt widgets.
#include "tests/ui/UiHarnessQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <cstdlib>

#include "platform/qt/WndQt.h"
#include "tests/support/TunerWindow.h"

namespace uitest {

CMainFrame& Frame() {
    return testsupport::Frame();
}

CBelmiraView& View() {
    return testsupport::View();
}

void Settle() {
    testsupport::Settle();
}

Picture Grab(CWnd& wnd) {
    QImage image = testsupport::Grab(wnd);
    // On a screen of more than one device pixel per pixel, the grab holds
    // device pixels; the tests look at the program's own.
    const QSize size = platform::WidgetOf(wnd)->size();
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y));
    }
    return picture;
}

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A dialog worked through its widgets, found by their Qt classes.
class QtDialog final : public Dialog {
public:
    explicit QtDialog(QWidget& widget) : widget_(widget) {}

    std::string Title() const override { return Utf8(widget_.windowTitle()); }

    std::vector<std::string> StaticTexts() const override {
        std::vector<std::string> texts;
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
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }

    // To the control that has the focus, as the keyboard sends it; the
    // dialog gets the keys its controls leave.
    void PressEscape() override {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !widget_.isAncestorOf(focus)) focus = &widget_;
        QTest::keyClick(focus, Qt::Key_Escape);
    }

    std::string EditText() const override { return Utf8(Edit().text()); }

    void Type(const std::string& keys) override {
        QLineEdit& edit = SelectedEdit();
        QTest::keyClicks(&edit, QString::fromStdString(keys));
    }

    void Paste(const std::string& text) override {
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

    int Selection() const override { return Combo().currentIndex(); }

    void Select(int index) override { Combo().setCurrentIndex(index); }

private:
    // The one child of class T; a dialog without exactly one cannot be
    // worked as the test means, so the test program stops.
    template <typename T>
    T& OnlyChild(const char* what) const {
        const auto children = widget_.findChildren<T*>();
        if (children.size() != 1) {
            ADD_FAILURE() << "expected one " << what << ", found " << children.size();
            std::abort();
        }
        return *children.front();
    }
    QLineEdit& Edit() const { return OnlyChild<QLineEdit>("edit box"); }
    QComboBox& Combo() const { return OnlyChild<QComboBox>("combo box"); }

    QLineEdit& SelectedEdit() const {
        QLineEdit& edit = Edit();
        edit.setFocus();
        edit.selectAll();
        return edit;
    }

    QWidget& widget_;
};

QMainWindow& Window() {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(Frame()));
    if (window == nullptr) {
        ADD_FAILURE() << "the frame is no main window";
        std::abort();
    }
    return *window;
}

}  // namespace

void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (acted || dialog == nullptr || !dialog->isVisible()) return;
        acted = true;
        act(*dialog);
        QTimer::singleShot(2000, [guard = QPointer<QWidget>(dialog)] {
            QWidget* stillOpen = guard.data();
            if (stillOpen != nullptr && stillOpen->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                QMetaObject::invokeMethod(stillOpen, "reject");
            }
        });
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(acted) << "no modal dialog was shown";
    Settle();
}

void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    WithModalDialog(open, [&act](QWidget& widget) {
        QtDialog dialog(widget);
        act(dialog);
    });
}

WindowLook MainWindow() {
    QMainWindow& window = Window();
    WindowLook look;
    look.caption = Utf8(window.windowTitle());
    look.fixedSize = window.minimumSize() == window.maximumSize();
    const Qt::WindowFlags flags = window.windowFlags();
    look.maximizeBox = flags.testFlag(Qt::WindowMaximizeButtonHint);
    look.minimizeBox = flags.testFlag(Qt::WindowMinimizeButtonHint);
    look.statusBar = window.findChild<QStatusBar*>() != nullptr;
    for (const QSize& size : window.windowIcon().availableSizes()) {
        if (size.width() == size.height()) look.iconSizes.push_back(size.width());
    }
    return look;
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    for (QAction* action : Window().menuBar()->actions()) titles.push_back(Utf8(action->text()));
    return titles;
}

namespace {

// The item of command `id` in `popup` or its sub-menus, shown as it is once
// the popup that holds it has opened.
bool FindMenuItem(QMenu* popup, UINT id, MenuItemLook& look) {
    for (QAction* item : popup->actions()) {
        if (QMenu* sub = item->menu()) {
            if (FindMenuItem(sub, id, look)) return true;
            continue;
        }
        if (!item->data().isValid() || item->data().toUInt() != id) continue;
        // What the menu does as it opens.
        Q_EMIT popup->aboutToShow();
        look.found = true;
        look.enabled = item->isEnabled();
        look.checked = item->isChecked();
        return true;
    }
    return false;
}

}  // namespace

MenuItemLook MenuItem(UINT id) {
    MenuItemLook look;
    for (QAction* title : Window().menuBar()->actions()) {
        if (title->menu() != nullptr && FindMenuItem(title->menu(), id, look)) break;
    }
    return look;
}

ToolButtonLook ToolButton(int index) {
    auto* button = qobject_cast<QToolButton*>(platform::ToolButtonWidget(Frame().toolBar, index));
    if (button == nullptr) {
        ADD_FAILURE() << "toolbar item " << index << " is no button";
        return {};
    }
    ToolButtonLook look;
    look.raised = !button->autoRaise();
    look.enabled = button->isEnabled();
    look.pressed = button->isChecked();
    look.tooltip = Utf8(button->toolTip());
    look.imageWidth = button->iconSize().width();
    look.imageHeight = button->iconSize().height();
    return look;
}

std::vector<std::string> FormLabels() {
    std::vector<std::string> labels;
    for (QLabel* label : platform::WidgetOf(View())->findChildren<QLabel*>())
        labels.push_back(Utf8(label->text()));
    return labels;
}

Size FormSize() {
    const QWidget* form = platform::WidgetOf(View());
    return {form->width(), form->height()};
}

}  // namespace uitest
