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
#include "tests/platform/qt/WindowHarnessQt.h"
#include "tests/support/TunerWindow.h"

namespace uitest {

// Answers the harness calls from live Qt widgets. Starting, settling and grabbing are passed to
// testsupport, while the other calls reach the widgets behind the frame and view through
// platform::WidgetOf and copy their current state into plain structs. Those structs are snapshots,
// so a test must ask again after it changes something.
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
    // At a ratio of 2, a 310 x 246 form is grabbed as 620 x 492 and scaled back. The fast
    // transformation picks existing pixels instead of blending them, so exact colour comparisons
    // still hold.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    // Row by row: pixel (x, y) lands at index y * width + x, so (5, 2) in a width of 310 is at
    // 625.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y));
    }
    return picture;
}

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// ADD_FAILURE only records the failure, and a reference needs an object, so a wrong widget ends
// the whole test program.
QMainWindow& Window() {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(Frame()));
    if (window == nullptr) {
        ADD_FAILURE() << "the frame is no main window";
        std::abort();
    }
    return *window;
}

}  // namespace

// The callback's parameter type selects this overload or the Dialog one.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
    windowtest::WithModalDialog(open, act);
    Settle();
}

WindowLook MainWindow() {
    QMainWindow& window = Window();
    WindowLook look;
    look.caption = Utf8(window.windowTitle());
    look.fixedSize = window.minimumSize() == window.maximumSize();
    const Qt::WindowFlags flags = window.windowFlags();
    look.maximizeBox = flags.testFlag(Qt::WindowMaximizeButtonHint);
    look.minimizeBox = flags.testFlag(Qt::WindowMinimizeButtonHint);
    // Searched for with findChild, because QMainWindow::statusBar() would create the bar it is
    // asked about.
    look.statusBar = window.findChild<QStatusBar*>() != nullptr;
    for (const QSize& size : window.windowIcon().availableSizes()) {
        if (size.width() == size.height()) look.iconSizes.push_back(size.width());
    }
    return look;
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    // The texts keep Qt's & mnemonic marks.
    for (QAction* action : Window().menuBar()->actions()) titles.push_back(Utf8(action->text()));
    return titles;
}

ToolButtonLook ToolButton(int index) {
    auto* button = qobject_cast<QToolButton*>(platform::ToolButtonWidget(Frame().toolBar, index));
    // Also null when there is no widget at all, since qobject_cast passes null through.
    if (button == nullptr) {
        ADD_FAILURE() << "toolbar item " << index << " is no button";
        return {};
    }
    ToolButtonLook look;
    look.raised = !button->autoRaise();
    look.enabled = button->isEnabled();
    // Checked state only: a button merely held down by the mouse does not count.
    look.pressed = button->isChecked();
    look.tooltip = Utf8(button->toolTip());
    look.imageWidth = button->iconSize().width();
    look.imageHeight = button->iconSize().height();
    return look;
}

std::vector<std::string> FormLabels() {
    std::vector<std::string> labels;
    // Searches nested children too, in object-tree order, not by screen position.
    for (QLabel* label : platform::WidgetOf(View())->findChildren<QLabel*>())
        labels.push_back(Utf8(label->text()));
    return labels;
}

Size FormSize() {
    const QWidget* form = platform::WidgetOf(View());
    return {form->width(), form->height()};
}

}  // namespace uitest
