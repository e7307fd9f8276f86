/*
 * Builds a frame's QMainWindow, menu bar and toolbars, and turns what the user picks there into
 * WM_COMMAND messages for the frame. Menu actions and tool buttons hold the frame's serial instead
 * of a pointer; the window is looked up again when they fire, and nothing is sent if none is
 * found. Order matters: the menu is built inside Create, once the serial exists, and a toolbar
 * takes its serial and style flags in CreateBar before LoadButtons uses them. The frame remembers
 * outer sizes, from which the client size is worked out.
 */
#include "platform/qt/FrameQt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "platform/framework/Frame.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/ImageDecodeQt.h"
#include "platform/qt/internal/WidgetsQt.h"
#include "platform/qt/internal/WindowThreadQt.h"

namespace platform {

namespace {

// A menu item or toolbar button chosen: WM_COMMAND to the frame, as from a
// menu (0 in lParam).
void SendCommand(std::uint64_t frameSerial, UINT id) {
    QtWindow* frame = FindWindow(frameSerial);
    if (CWnd* wnd = frame ? frame->Owner() : nullptr) {
        // The command id fills the low word and is cut to 16 bits; the high word stays 0, the
        // notification code of a menu choice.
        wnd->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), 0);
    }
}

// Toolbar images use light grey as their background, which shows the
// button's own face.
QPixmap ButtonImage(const QImage& strip, int index, int width, int height) {
    // Image `index` starts at column index * width: with 16-pixel images, index 2 covers columns
    // 32 to 47. The conversion to 32-bit pixels is what makes the QRgb cast below valid.
    QImage image =
        strip.copy(index * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask leaves alpha out of the comparison, and 0 makes the pixel fully
            // transparent. Only the exact grey matches; a neighbouring shade such as 0xC1C1C1
            // stays opaque.
            if ((line[x] & 0x00FFFFFFu) == 0x00C0C0C0u) line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

// A popup of the menu bar as the frame's UpdateMenu sees it: its actions
// that carry a command id.
class QtMenuPopup : public MenuPopup {
public:
    // Takes a snapshot of the menu's action pointers, which stay owned by Qt. The object is meant
    // to live only for one update, as in BuildMenu's aboutToShow handler.
    explicit QtMenuPopup(QMenu* menu) {
        for (QAction* action : menu->actions()) items.push_back(action);
    }
    int Count() const override { return static_cast<int>(items.size()); }
    UINT CommandAt(int index) const override {
        QAction* action = items[static_cast<size_t>(index)];
        // 0 tells the caller that the entry has no command: separators, submenus and actions whose
        // data was never set.
        if (action->isSeparator() || action->menu() || !action->data().isValid()) return 0;
        return action->data().toUInt();
    }
    void Enable(int index, bool enabled) override {
        items[static_cast<size_t>(index)]->setEnabled(enabled);
    }
    void Check(int index, bool checked) override {
        QAction* action = items[static_cast<size_t>(index)];
        // Qt ignores setChecked on an action that is not checkable, so this has to come first.
        action->setCheckable(true);
        action->setChecked(checked);
    }

private:
    std::vector<QAction*> items;
};

}  // namespace

// ---- frames ----

bool QtFrame::CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId) {
    const DWORD frameStyle = static_cast<DWORD>(cs.style);
    // The widget is needed before a serial exists, so it starts with 0 and gets the real one in
    // the callback given to Create.
    auto* frameWidget = new FrameWidget(0);
    // A top-level window always has a caption; the buttons follow the style.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frameStyle & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frameStyle & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (frameStyle & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    frameWidget->setWindowFlags(flags);
    // QMainWindow's own context menu would let the user hide the toolbars.
    frameWidget->setContextMenuPolicy(Qt::NoContextMenu);
    frameWidget->setWindowTitle(FromCp932(cs.lpszName ? cs.lpszName : ""));
    const QIcon icon = LoadIconResource(resourceId);
    if (!icon.isNull()) frameWidget->setWindowIcon(icon);
    resizable = (frameStyle & WS_THICKFRAME) != 0;
    // A zero or negative size falls back to 640 by 480.
    outerWidth = cs.cx > 0 ? cs.cx : 640;
    outerHeight = cs.cy > 0 ? cs.cy : 480;
    // Stays as it is from here on, so that SetExtraHeight can measure from it each time.
    madeHeight = outerHeight;
    frameWidget->resize(outerWidth, outerHeight);

    // The menu is built once the frame is known by its serial (commands
    // reach it that way), before WM_CREATE as the system does.
    CREATESTRUCT record = cs;
    // FWS_ADDTOTITLE is a framework flag, not a window style, so it is left out of the record. The
    // record also carries the sizes after the fallback above.
    record.style = static_cast<LONG>(frameStyle & ~FWS_ADDTOTITLE);
    record.cx = outerWidth;
    record.cy = outerHeight;
    if (!Create(frame, frameWidget, nullptr, 0, record, [this, resourceId, frameWidget] {
            frameWidget->SetOwnerSerial(Serial());
            BuildMenu(resourceId);
        })) {
        return false;
    }
    // Before the window is shown Qt reports no window manager frame, so this call gives the window
    // the full outer size. A call after showing takes the real frame off.
    AdjustToFrameSize();
    return true;
}

void QtFrame::BuildMenu(UINT id) {
    const MenuTemplate* menu = ResourceRegistry::FindMenu(id);
    auto* mainWindow = qobject_cast<QMainWindow*>(Widget());
    // QMainWindow::menuBar() creates a bar on demand, so this return must come before it to leave
    // a frame without a template free of an empty bar.
    if (!menu || !mainWindow) return;
    QMenuBar* bar = mainWindow->menuBar();
    bar->setNativeMenuBar(false);
    const std::uint64_t frameSerial = Serial();
    // A std::function, since the lambda must call itself for nested popups. Its captures by
    // reference hold because it runs only within BuildMenu; the handlers it connects outlive this
    // call and therefore capture by value.
    std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
        [&](QMenu* target, const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                switch (item.type) {
                    case MenuItem::Type::Separator:
                        target->addSeparator();
                        break;
                    case MenuItem::Type::Popup:
                        fill(target->addMenu(FromCp932(item.text)), item.children);
                        break;
                    case MenuItem::Type::Command: {
                        QAction* action = target->addAction(FromCp932(item.text));
                        // The id is kept twice: as data for QtMenuPopup::CommandAt to read, and in
                        // the lambda below for the click to send.
                        action->setData(item.id);
                        if (item.checked) {
                            action->setCheckable(true);
                            action->setChecked(true);
                        }
                        action->setEnabled(!item.grayed);
                        const UINT command = item.id;
                        QObject::connect(
                            action, &QAction::triggered, target,
                            [frameSerial, command] { SendCommand(frameSerial, command); });
                        break;
                    }
                }
            }
            // Check marks and enabled states come from the update handlers,
            // asked each time the popup opens.
            QObject::connect(target, &QMenu::aboutToShow, target, [frameSerial, target] {
                // Each popup, nested ones included, has its own handler and updates only its
                // direct entries. If the frame is not found, the entries keep their last state.
                QtWindow* window = FindWindow(frameSerial);
                auto* frame = dynamic_cast<CFrameWnd*>(window ? window->Owner() : nullptr);
                if (!frame) return;
                QtMenuPopup popup(target);
                frame->UpdateMenu(popup);
            });
        };
    // On the bar itself only popups and commands are added; separators at this level are passed
    // over.
    for (const MenuItem& item : menu->items) {
        if (item.type == MenuItem::Type::Popup) {
            QMenu* popup = bar->addMenu(FromCp932(item.text));
            fill(popup, item.children);
        } else if (item.type == MenuItem::Type::Command) {
            QAction* action = bar->addAction(FromCp932(item.text));
            const UINT command = item.id;
            QObject::connect(action, &QAction::triggered, bar,
                             [frameSerial, command] { SendCommand(frameSerial, command); });
        }
    }
}

void QtFrame::AdjustToFrameSize() {
    QWidget* w = Widget();
    if (!w || outerWidth <= 0 || outerHeight <= 0) return;
    // The outer size includes the window manager's frame, known only once
    // the window is shown; without one the window itself has that size.
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    // The difference between both rectangles is the window manager's share. If outer is 656 by 519
    // and inner 640 by 480, a wanted size of 640 by 480 leaves a client of 624 by 441.
    const QSize client(std::max(1, outerWidth - (outer.width() - inner.width())),
                       std::max(1, outerHeight - (outer.height() - inner.height())));
    // A fixed frame is corrected even while visible. A resizable one is set only before it is
    // shown, so that a size the user has chosen is not undone.
    if (!resizable) {
        if (w->minimumSize() != client || w->maximumSize() != client) w->setFixedSize(client);
    } else if (w->size() != client && !w->isVisible()) {
        w->resize(client);
    }
}

// The frame keeps the outer size the program asked for: the extra height
// goes on top of it, and the central widget (the view) takes all of it.
void QtFrame::SetExtraHeight(int pixels) {
    // Counted from the original height, so repeated calls do not add up. With 480 made, 20 gives
    // 500 and a growth of 20; 20 again changes nothing, and 0 shrinks it back by 20.
    const int wanted = madeHeight + std::max(0, pixels);
    const int growth = wanted - outerHeight;
    if (growth == 0) return;
    outerHeight = wanted;
    QWidget* w = Widget();
    if (!resizable) {
        AdjustToFrameSize();
    } else if (w) {
        // Adding the difference to the current height keeps any resizing by the user.
        w->resize(w->width(), std::max(1, w->height() + growth));
    }
}

// ---- toolbars ----

bool QtToolBar::CreateBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD barStyle,
                          UINT id) {
    auto* frameWindow = dynamic_cast<QtWindow*>(LayerAccess::Native(frame));
    auto* mainWindow = frameWindow ? qobject_cast<QMainWindow*>(frameWindow->Widget()) : nullptr;
    if (!mainWindow) return false;
    auto* toolBar = new QToolBar(mainWindow);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // LoadButtons reads these three fields, so the bar must be created before buttons are loaded.
    flat = (ctrlStyle & TBSTYLE_FLAT) != 0;
    tooltips = (barStyle & CBRS_TOOLTIPS) != 0;
    frameSerial = frameWindow->Serial();
    mainWindow->addToolBar(Qt::TopToolBarArea, toolBar);
    toolBar->setVisible((barStyle & WS_VISIBLE) != 0);
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(barStyle);
    cs.hwndParent = frame.GetSafeHwnd();
    return Create(bar, toolBar, &frame, id, cs);
}

QToolBar* QtToolBar::Bar() const {
    return qobject_cast<QToolBar*>(Widget());
}

QAction* QtToolBar::Action(int index) const {
    // Callers may pass any index; they treat the null result as no such button.
    if (index < 0 || index >= static_cast<int>(actions.size())) return nullptr;
    return actions[static_cast<size_t>(index)];
}

bool QtToolBar::LoadButtons(const ToolBarTemplate& tmpl, const ImageBytes& bitmap) {
    QToolBar* bar = Bar();
    if (!bar) return false;
    QImage strip = DecodeImage(bitmap);
    // A 0 item is a separator and uses no image, so four items with one separator need a strip
    // three images wide. The check comes before anything is cleared, so a failed load leaves the
    // present buttons in place.
    const auto images =
        std::count_if(tmpl.items.begin(), tmpl.items.end(), [](WORD item) { return item != 0; });
    if (strip.isNull() || strip.width() < images * tmpl.width || strip.height() < tmpl.height) {
        return false;
    }
    bar->clear();
    actions.clear();
    bar->setIconSize(QSize(tmpl.width, tmpl.height));
    const std::uint64_t commandTarget = frameSerial;
    int image = 0;
    for (WORD item : tmpl.items) {
        if (item == 0) {
            // A separator takes a place in `actions` but does not advance `image`, which keeps
            // item indexes and strip positions apart.
            actions.push_back(bar->addSeparator());
            continue;
        }
        QAction* action =
            bar->addAction(QIcon(ButtonImage(strip, image++, tmpl.width, tmpl.height)), QString());
        // Qt falls back to the action's text when the tooltip is empty; that text is empty too, so
        // no tooltip appears.
        action->setToolTip(tooltips ? FromCp932(CommandTooltip(item)) : QString());
        const UINT command = item;
        QObject::connect(action, &QAction::triggered, bar,
                         [commandTarget, command] { SendCommand(commandTarget, command); });
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setAutoRaise(flat);
            // Buttons are the image plus a 7-pixel border, as the framework makes them.
            button->setFixedSize(tmpl.width + 7, tmpl.height + 7);
            // Clicking a button leaves the keyboard focus where it was.
            button->setFocusPolicy(Qt::NoFocus);
        }
        actions.push_back(action);
    }
    return true;
}

void QtToolBar::SetButtonKind(int index, UINT buttonStyle) {
    QAction* action = Action(index);
    // Only ever switches checkable on; a style without TBBS_CHECKBOX leaves the action as it is.
    if (action && (buttonStyle & TBBS_CHECKBOX)) action->setCheckable(true);
}

void QtToolBar::SetButtonState(int index, std::optional<bool> enabled,
                               std::optional<bool> checked) {
    QAction* action = Action(index);
    if (!action) return;
    // An empty optional means that this part of the state stays unchanged.
    if (enabled) action->setEnabled(*enabled);
    if (checked) {
        // A checked button shows pressed, whatever its own kind; Qt shows
        // the check of a checkable action only.
        if (*checked) action->setCheckable(true);
        action->setChecked(*checked);
    }
}

NativeToolBar::ButtonState QtToolBar::GetButtonState(int index) const {
    QAction* action = Action(index);
    // An index out of range reads as disabled and unchecked.
    if (!action) return {false, false};
    return {action->isEnabled(), action->isChecked()};
}

QWidget* QtToolBar::ButtonWidget(int index) const {
    QToolBar* bar = Bar();
    QAction* action = Action(index);
    return bar && action ? bar->widgetForAction(action) : nullptr;
}

QWidget* ToolButtonWidget(const CToolBar& bar, int index) {
    auto* part = dynamic_cast<QtToolBar*>(LayerAccess::Native(bar));
    return part ? part->ButtonWidget(index) : nullptr;
}

}  // namespace platform
