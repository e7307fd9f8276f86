/*
 * Builds frame windows and their toolbars on QMainWindow and QToolBar, and routes commands between
 * them. LoadFrame creates the widget, registers the frame under a serial, builds the menu and then
 * creates the view; InitialUpdateFrame fills and shows it. A menu or toolbar click becomes
 * WM_COMMAND sent to the frame found by that serial, while OnCmdMsg offers commands and state
 * queries to the view, the frame and the application in turn. Toolbar states are refreshed when
 * idle, popup states when a popup opens. DestroyWindow takes all of this apart in a fixed order
 * and ends by deleting the frame.
 */
#include "platform/qt/Frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/framework/App.h"
#include "platform/qt/Cp932.h"
#include "platform/qt/ImageDecode.h"
#include "platform/qt/internal/Widgets.h"
#include "platform/qt/internal/WindowThread.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Frames alive on the window thread, for the idle updates of their toolbars.
std::vector<CFrameWnd*>& LiveFrames() {
    // LoadFrame adds a frame here; DestroyWindow, a failed LoadFrame and the destructor take it
    // out. The list has no lock, so it must stay on the window thread.
    static std::vector<CFrameWnd*> frames;
    return frames;
}

// The frame is looked up by serial at the time of the click rather than held by pointer, so an
// action that outlives its frame finds nothing and does nothing. A high word of 0 marks the
// message as coming from a menu or toolbar, not from a control.
void SendCommand(std::uint64_t frameSerial, UINT id) {
    if (CWnd* frame = platform::FindWindow(frameSerial)) {
        frame->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), 0);
    }
}

// A command's string is "prompt\ntooltip"; the tooltip runs from the first
// line feed to the next one, if any.
QString TooltipFor(UINT id) {
    // With "Open a file\nOpen" the first line feed is at 11 and there is no second, so the rest,
    // "Open", is the tooltip. A string without a line feed gives no tooltip.
    CString text;
    if (!text.LoadString(id)) return {};
    const std::string& bytes = text.Bytes();
    const size_t first = bytes.find('\n');
    if (first == std::string::npos) return {};
    const size_t second = bytes.find('\n', first + 1);
    const size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
    return platform::FromCp932(bytes.substr(first + 1, length));
}

// Toolbar images use light grey as their background, which shows the
// button's own face.
QPixmap ButtonImage(const QImage& strip, int index, int width, int height) {
    // Image 2 of a strip with 16-pixel buttons is copied from x = 32. The conversion to ARGB32
    // gives every pixel the QRgb layout that the loop below reads, and an alpha channel to clear.
    QImage image =
        strip.copy(index * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask leaves alpha out of the comparison. Only the exact grey C0C0C0 becomes
            // transparent; a shade such as C0C0C1 stays.
            if ((line[x] & 0x00FFFFFFu) == 0x00C0C0C0u) line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

namespace platform {

void RunIdleUpdates() {
    // A copy, because an update handler may create or destroy frames and change the list during
    // the loop. Each pointer is looked up in the current list before it is used, since its frame
    // may have been deleted by an earlier round.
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
    // Takes the toolbar off the frame's list, so the frame is not left with a dangling pointer.
    // When the frame went first, its destructor has already set this pointer to null.
    if (frame) {
        auto& bars = frame->toolBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

BOOL CToolBar::CreateEx(CWnd* parentWnd, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
    // The parent must be a CFrameWnd whose widget is already a QMainWindow, so a toolbar can be
    // created from the frame's OnCreate onwards but not before LoadFrame. A toolbar that already
    // has a widget is refused.
    auto* owner = dynamic_cast<CFrameWnd*>(parentWnd);
    auto* mainWindow = owner ? qobject_cast<QMainWindow*>(owner->Widget()) : nullptr;
    if (!mainWindow || Widget()) return FALSE;
    auto* toolBar = new QToolBar(mainWindow);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    flat = (ctrlStyle & TBSTYLE_FLAT) != 0;
    tooltips = (style & CBRS_TOOLTIPS) != 0;
    mainWindow->addToolBar(Qt::TopToolBarArea, toolBar);
    toolBar->setVisible((style & WS_VISIBLE) != 0);
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    cs.hwndParent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
    if (!CreateFromWidget(toolBar, parentWnd, id, cs)) return FALSE;
    bar = toolBar;
    frame = owner;
    owner->toolBars.push_back(this);
    return TRUE;
}

// The template and the bitmap share one id. Everything is checked before the old buttons are
// cleared, so a failed load leaves the toolbar as it was.
BOOL CToolBar::LoadToolBar(UINT id) {
    if (!bar || !frame) return FALSE;
    const platform::ToolBarTemplate* tmpl = platform::ResourceRegistry::FindToolBar(id);
    const platform::ImageBytes* bitmap = platform::ResourceRegistry::FindBitmap(id);
    if (!tmpl || !bitmap || tmpl->width == 0 || tmpl->height == 0) return FALSE;
    QImage strip = platform::DecodeImage(*bitmap);
    // Separators are items with id 0 and have no picture in the strip. Items {10, 0, 11} with
    // 16-pixel images therefore need a strip at least 32 pixels wide, not 48.
    const auto images =
        std::count_if(tmpl->items.begin(), tmpl->items.end(), [](WORD item) { return item != 0; });
    if (strip.isNull() || strip.width() < images * tmpl->width || strip.height() < tmpl->height) {
        return FALSE;
    }
    bar->clear();
    buttons.clear();
    bar->setIconSize(QSize(tmpl->width, tmpl->height));
    const std::uint64_t frameSerial = frame->Serial();
    int image = 0;
    for (WORD item : tmpl->items) {
        if (item == 0) {
            // A separator takes a place in the list too, so the indexes passed to GetItemID and
            // SetButtonStyle count separators.
            buttons.push_back({0, TBBS_SEPARATOR, bar->addSeparator()});
            continue;
        }
        // The image number advances only here, for real buttons, which keeps it in step with the
        // strip when separators lie between them.
        QAction* action = bar->addAction(
            QIcon(ButtonImage(strip, image++, tmpl->width, tmpl->height)), QString());
        action->setToolTip(tooltips ? TooltipFor(item) : QString());
        const UINT command = item;
        QObject::connect(action, &QAction::triggered, bar,
                         [frameSerial, command] { SendCommand(frameSerial, command); });
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setAutoRaise(flat);
            // Buttons are the image plus a 7-pixel border, as the framework makes them.
            button->setFixedSize(tmpl->width + 7, tmpl->height + 7);
            // A click must not take the keyboard focus away from the view.
            button->setFocusPolicy(Qt::NoFocus);
        }
        buttons.push_back({item, TBBS_BUTTON, action});
    }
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
    if (index < 0 || index >= GetCount()) return 0;
    const Button& b = buttons[static_cast<size_t>(index)];
    // The checked and disabled bits are read from the action, which clicks and idle updates
    // change; the stored style holds only the remaining bits.
    UINT style = b.style & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action && b.action->isChecked()) style |= TBBS_CHECKED;
    if (b.action && !b.action->isEnabled()) style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    Button& b = buttons[static_cast<size_t>(index)];
    if (b.id == 0 || !b.action) return;
    b.style = style & ~(TBBS_CHECKED | TBBS_DISABLED);
    // An action shows a check mark only if it is checkable, so this comes before setChecked.
    // Separators were turned away above and keep their style.
    if (style & (TBBS_CHECKBOX | TBBS_CHECKED)) b.action->setCheckable(true);
    b.action->setChecked((style & TBBS_CHECKED) != 0);
    b.action->setEnabled((style & TBBS_DISABLED) == 0);
}

// Asks the target for each button's state. If no update handler answers, the button is enabled
// only when the CN_COMMAND query with an info block finds a handler. Setting the state from code
// does not emit triggered, so a refresh never sends a command.
void CToolBar::UpdateButtons(CCmdTarget* target) {
    if (!target) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& b = buttons[i];
        if (b.id == 0 || !b.action) continue;
        CCmdUI ui;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        if (target->OnCmdMsg(b.id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr)) {
            // A handler that sets only the check mark leaves the enabled state as it was, and the
            // other way round.
            if (ui.enableSet) b.action->setEnabled(ui.enabled);
            if (ui.checkSet) {
                // A checked button shows pressed, whatever its own style.
                b.action->setCheckable(true);
                b.action->setChecked(ui.checkState == 1);
            }
        } else {
            AFX_CMDHANDLERINFO info{};
            b.action->setEnabled(
                target->OnCmdMsg(b.id, static_cast<int>(CN_COMMAND), nullptr, &info) != FALSE);
        }
    }
}

QWidget* CToolBar::ButtonWidget(int index) const {
    if (!bar || index < 0 || index >= GetCount()) return nullptr;
    QAction* action = buttons[static_cast<size_t>(index)].action;
    return action ? bar->widgetForAction(action) : nullptr;
}

BOOL CToolBar::DestroyWindow() {
    // Leaves the frame's list first, so that no idle update reaches the toolbar while it is going.
    // The button entries point to actions that belong to the QToolBar, so they are dropped before
    // the widget is destroyed.
    if (frame) {
        auto& bars = frame->toolBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
        frame = nullptr;
    }
    buttons.clear();
    bar = nullptr;
    return CWnd::DestroyWindow();
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    auto& live = LiveFrames();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Toolbars may outlive the frame as objects; without this their destructors would reach into a
    // deleted frame.
    for (CToolBar* bar : toolBars) bar->frame = nullptr;
}

// Runs before the widget exists. An override can change style, cx and cy here, and LoadFrame
// builds the window from the result; returning FALSE cancels the creation.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parentWnd, CCreateContext* context) {
    CString text;
    text.LoadString(id);
    const std::string& bytes = text.Bytes();
    // The title is the part of the string before the first line feed, or the whole string when
    // there is none, as find then returns npos.
    title = CString(bytes.substr(0, bytes.find('\n')));

    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    cs.hwndParent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
    cs.lpszName = title;
    if (!PreCreateWindow(cs)) return FALSE;
    const DWORD finalStyle = static_cast<DWORD>(cs.style);

    auto* frameWidget = new platform::FrameWidget(0);
    // A top-level window always has a caption; the buttons follow the style.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (finalStyle & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (finalStyle & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (finalStyle & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    frameWidget->setWindowFlags(flags);
    frameWidget->setContextMenuPolicy(Qt::NoContextMenu);
    frameWidget->setWindowTitle(platform::FromCp932(title.Bytes()));
    const QIcon icon = platform::LoadIconResource(id);
    if (!icon.isNull()) frameWidget->setWindowIcon(icon);
    resizable = (finalStyle & WS_THICKFRAME) != 0;
    // A size left at 0 by PreCreateWindow falls back to 640 by 480. These are outer sizes, which
    // AdjustToFrameSize later turns into a client size.
    outerWidth = cs.cx > 0 ? cs.cx : 640;
    outerHeight = cs.cy > 0 ? cs.cy : 480;
    frameWidget->resize(outerWidth, outerHeight);

    // The menu is built once the frame is known by its serial (commands
    // reach it that way), before WM_CREATE as the system does.
    createContext = context;
    if (context) document = context->m_pCurrentDoc;
    LiveFrames().push_back(this);
    // BuildMenu reads both the widget and the serial, so they must be set before it is called.
    widget = frameWidget;
    serial.store(platform::RegisterWindow(this));
    frameWidget->SetOwnerSerial(serial.load());
    BuildMenu(id);

    const BOOL created = CreateFromWidget(frameWidget, parentWnd, 0, cs);
    createContext = nullptr;
    if (!created) {
        auto& live = LiveFrames();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        // The view may already exist when a later step of the creation fails. The member is
        // cleared before the view is destroyed, so no command is routed to a view that is going.
        if (CView* view = activeView) {
            activeView = nullptr;
            view->DestroyWindow();
        }
        return FALSE;
    }
    frameWidget->SetOwnerSerial(Serial());
    AdjustToFrameSize();
    return TRUE;
}

void CFrameWnd::BuildMenu(UINT id) {
    const platform::MenuTemplate* menu = platform::ResourceRegistry::FindMenu(id);
    auto* mainWindow = qobject_cast<QMainWindow*>(widget.data());
    if (!menu || !mainWindow) return;
    QMenuBar* bar = mainWindow->menuBar();
    // Keeps the menu bar inside the window on platforms that would move it to a shared system bar.
    bar->setNativeMenuBar(false);
    const std::uint64_t frameSerial = serial.load();
    // Calls itself for nested popups, which a plain lambda could not do by name. It captures
    // locals by reference and is used only within BuildMenu; the handlers connected inside it
    // outlive the call and so capture the serial and the menu by value.
    std::function<void(QMenu*, const std::vector<platform::MenuItem>&)> fill =
        [&](QMenu* target, const std::vector<platform::MenuItem>& items) {
            for (const platform::MenuItem& item : items) {
                switch (item.type) {
                    case platform::MenuItem::Type::Separator:
                        target->addSeparator();
                        break;
                    case platform::MenuItem::Type::Popup:
                        fill(target->addMenu(platform::FromCp932(item.text)), item.children);
                        break;
                    case platform::MenuItem::Type::Command: {
                        QAction* action = target->addAction(platform::FromCp932(item.text));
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
                auto* frame = dynamic_cast<CFrameWnd*>(platform::FindWindow(frameSerial));
                if (!frame) return;
                for (QAction* action : target->actions()) {
                    // Only command items carry an id in their data. Separators and submenus are
                    // passed over; a submenu refreshes its own items when it opens.
                    if (action->isSeparator() || action->menu() || !action->data().isValid()) {
                        continue;
                    }
                    const CommandState state = frame->QueryCommandState(action->data().toUInt());
                    action->setEnabled(state.enabled);
                    if (state.checkSet) {
                        action->setCheckable(true);
                        action->setChecked(state.checked);
                    }
                }
            });
        };
    for (const platform::MenuItem& item : menu->items) {
        if (item.type == platform::MenuItem::Type::Popup) {
            QMenu* popup = bar->addMenu(platform::FromCp932(item.text));
            fill(popup, item.children);
        } else if (item.type == platform::MenuItem::Type::Command) {
            QAction* action = bar->addAction(platform::FromCp932(item.text));
            const UINT command = item.id;
            QObject::connect(action, &QAction::triggered, bar,
                             [frameSerial, command] { SendCommand(frameSerial, command); });
        }
    }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // -1 is the WM_CREATE answer that makes window creation fail, so a view that cannot be made
    // stops the whole frame.
    return OnCreateClient(cs, createContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A frame without a view class is valid and simply has no view.
    if (!context || !context->m_pNewViewClass) return TRUE;
    CObject* object = context->m_pNewViewClass->CreateObject();
    // The class may create something that is not a view, or nothing at all. Both give null here,
    // and deleting a null object has no effect.
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return FALSE;
    }
    if (!view->Create(this, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return FALSE;
    }
    // Set only after Create succeeded, so commands are never routed to a half-made view.
    activeView = view;
    return TRUE;
}

// With FWS_ADDTOTITLE, an unnamed document and the title "Editor" give "Untitled - Editor". The
// view gets its initial update before the window is shown, so it is filled when it first appears.
// A null document keeps the one taken from the creation context.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    if (doc) document = doc;
    if ((windowStyle & FWS_ADDTOTITLE) && document && widget) {
        const CString& docTitle = document->GetTitle();
        const std::string name = docTitle.IsEmpty() ? std::string("Untitled") : docTitle.Bytes();
        widget->setWindowTitle(platform::FromCp932(name + " - " + title.Bytes()));
    }
    if (activeView) activeView->OnInitialUpdate();
    if (makeVisible) ShowWindow(SW_SHOW);
}

void CFrameWnd::AdjustToFrameSize() {
    QWidget* w = widget.data();
    if (!w || outerWidth <= 0 || outerHeight <= 0) return;
    // The outer size includes the window manager's frame, known only once
    // the window is shown; without one the window itself has that size.
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    // If the window manager adds 8 pixels in width and 30 in height, an outer size of 640 by 480
    // leaves a client area of 632 by 450. The minimum of 1 guards against an outer size smaller
    // than the frame itself.
    const QSize client(std::max(1, outerWidth - (outer.width() - inner.width())),
                       std::max(1, outerHeight - (outer.height() - inner.height())));
    if (!resizable) {
        // The comparison makes a repeated call harmless once the size fits. A resizable window is
        // changed only while hidden, so a size chosen by the user is kept.
        if (w->minimumSize() != client || w->maximumSize() != client) w->setFixedSize(client);
    } else if (w->size() != client && !w->isVisible()) {
        w->resize(client);
    }
}

// The first taker in the order view, frame, application wins. Commands and state queries both pass
// through here, so a button's state comes from the same chain that would run its command.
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
    return SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), 0) != 0 ? TRUE : FALSE;
}

// Answers for one menu item what UpdateButtons works out for a toolbar button. A handler that does
// not set the enabled state counts as enabled; a checkState other than 1 counts as unchecked.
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
    // The frame is deleted inside this call, so nothing after it may use a member.
    DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow() {
    // A WM_DESTROY handler may call DestroyWindow again; the flag stops that second run. A serial
    // of 0 means the window was never registered or is already gone.
    if (destroying || serial.load() == 0) return FALSE;
    destroying = true;
    // Sent while the view, the toolbars and the widget still exist, so handlers can read and save
    // their state.
    WindowProc(WM_DESTROY, 0, 0);
    // The children follow their parent, as the system destroys them.
    if (CView* view = activeView) {
        view->DestroyWindow();
        activeView = nullptr;
    }
    // A copy, because each toolbar removes itself from the frame's list while it is destroyed.
    const std::vector<CToolBar*> bars = toolBars;
    for (CToolBar* bar : bars) bar->DestroyWindow();
    toolBars.clear();
    DestroyChildren();
    // From here on a lookup by the old serial finds nothing, so late clicks and menu updates are
    // dropped.
    platform::UnregisterWindow(serial.exchange(0));
    QWidget* w = widget.data();
    widget = nullptr;
    if (w) {
        w->hide();
        // Deleted later, not at once, because this call may come from an event or menu action of
        // the same widget, which is still on the call stack.
        w->deleteLater();
    }
    ownsWidget = false;
    auto& live = LiveFrames();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());

    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->MainWindowDestroyed(this);
    // The member is cleared before the template removes the document, so the frame holds no
    // pointer to a document that may be deleted there.
    CDocument* doc = document;
    document = nullptr;
    if (docTemplate && doc) docTemplate->RemoveDocument(doc);
    // Must come before PostNcDestroy, which deletes the frame; the return after it touches no
    // member.
    destroying = false;
    PostNcDestroy();
    return TRUE;
}

// Frames are made on the heap by their document template and go with their window.
void CFrameWnd::PostNcDestroy() {
    delete this;
}
