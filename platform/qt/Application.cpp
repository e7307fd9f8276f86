/*
 * Builds the Qt application around the application object, takes it down again, and turns message
 * requests into Qt boxes. The state of the one live scope hangs on scopeState, filled by the
 * constructor and released by the destructor in an order that matters. A message asked for by
 * string id passes through the installed handler to the window thread, becomes text there and ends
 * in ShowMessageBox, where a hook may answer in place of the user. The program name and help path
 * both derive from one executable path, which tests can replace.
 */
#include "platform/qt/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/framework/App.h"
#include "platform/framework/Resources.h"
#include "platform/qt/Cp932.h"
#include "platform/framework/AppNames.h"
#include "platform/qt/internal/Fonts.h"
#include "platform/qt/internal/WindowThread.h"

namespace platform {
namespace {

std::mutex namesGuard;
QString executablePath;      // empty: the running executable's
std::string executableName;  // code page 932

// The application's style, less the icon of the overflow button that every
// menu bar and toolbar makes at once: Qt loads that icon from a file whose
// format it guesses, and guessing loads every image-format plugin of the
// system (GIF, ICO, JPEG with libjpeg) into the running program. The window's
// menu bar and toolbar never overflow, so the button is never shown.
class NoOverflowIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton)
            return QIcon();
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

QString ExecutablePath() {
    if (!executablePath.isEmpty()) return executablePath;
    // Qt knows its own file only once an application object exists; until then the path is empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// An id with no string still gives a readable box: id 57 shows "(message 57)".
int ShowStringMessage(UINT id, UINT type) {
    CString text;
    QString message =
        text.LoadString(id) ? FromCp932(text.Bytes()) : QStringLiteral("(message %1)").arg(id);
    return ShowMessageBox(message, type);
}

// Members are destroyed from last to first, so even if construction throws, the dispatcher goes
// before the application it depends on.
struct ScopeState {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<Dispatcher> dispatcher;
    MessageBoxHandler previousHandler;
    QMetaObject::Connection idle;
};

ScopeState* scopeState = nullptr;

}  // namespace

// The pointer refers to a shared string that the next call rewrites, so copy the text if it must
// last longer.
const char* ExecutableName() {
    std::lock_guard lock(namesGuard);
    executableName = ToCp932(QFileInfo(ExecutablePath()).completeBaseName());
    return executableName.c_str();
}

// For /opt/a/prog.exe the name is prog and the help file /opt/a/prog.HLP. If the application
// object gives ../doc/x.html instead, the path is cleaned to /opt/doc/x.html.
void ApplyExecutableNames() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const QFileInfo exe(ExecutablePath());
    const QString relative = FromCp932(app->HelpFileBesideExecutable());
    const QString help = relative.isEmpty()
                             ? exe.path() + QLatin1Char('/') + exe.completeBaseName() + ".HLP"
                             : QDir::cleanPath(exe.path() + QLatin1Char('/') + relative);
    app->SetNames(ToCp932(exe.completeBaseName()), ToCp932(help));
}

void SetDesktopEntryName(const char* id) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(id));
}

void SetExecutablePathForTests(const QString& path) {
    {
        std::lock_guard lock(namesGuard);
        executablePath = path;
    }
    ApplyExecutableNames();
}

ApplicationScope::ApplicationScope(int& argc, char** argv) {
    auto state = std::make_unique<ScopeState>();
    // An application that already exists is used but not owned: the pointer stays null and the
    // destructor leaves that application running.
    if (!QApplication::instance()) state->application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The proxy takes ownership of its base, and setStyle deletes the style it replaces, so the
    // base must be a fresh instance and not the current style itself.
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new NoOverflowIconStyle(base));
    InstallFontSubstitutes();
    state->dispatcher = std::make_unique<Dispatcher>();
    // Toolbar buttons follow their update handlers whenever the window
    // thread has handled its events and is about to wait for more.
    state->idle = QObject::connect(QAbstractEventDispatcher::instance(),
                                   &QAbstractEventDispatcher::aboutToBlock, state->dispatcher.get(),
                                   [] { RunIdleUpdates(); });
    state->previousHandler = SetMessageBoxHandler([](UINT id, UINT type, UINT) {
        int result = IDOK;
        // The lambda writes to a local by reference, so it has to finish before this handler
        // returns.
        CallOnWindowThread([&] { result = ShowStringMessage(id, type); });
        return result;
    });
    scopeState = state.release();
    ApplyExecutableNames();
}

ApplicationScope::~ApplicationScope() {
    std::unique_ptr<ScopeState> state(scopeState);
    scopeState = nullptr;
    SetMessageBoxHandler(state->previousHandler);
    QObject::disconnect(state->idle);
    // Objects waiting for deleteLater are deleted now, while the application they need still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state->dispatcher.reset();
    state->application.reset();
}

// An empty hook brings back the modal box.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

// The icon and the buttons are separate bit fields of type: MB_OKCANCEL | MB_ICONQUESTION gives a
// question icon with OK and Cancel.
int ShowMessageBox(const QString& text, unsigned type) {
    CWnd* main = AfxGetMainWnd();
    QMessageBox box(main ? main->Widget() : nullptr);
    box.setWindowTitle(FromCp932(AfxGetAppName()));
    box.setText(text);
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            // Without an icon of its own a message is a warning.
            box.setIcon(QMessageBox::Warning);
            break;
    }
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    // The hook gets the finished box, with its text, icon and buttons set, and its result is
    // returned unchanged.
    if (Hook()) return Hook()(box);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            // An OK/Cancel box that ends without a clicked button counts as cancelled.
            return (type & MB_TYPEMASK) == MB_OKCANCEL && box.clickedButton() == nullptr ? IDCANCEL
                                                                                         : IDOK;
    }
}

bool StartApplication() {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    // A scope built before the application object existed had nothing to give the names to, so
    // they are set here, before InitInstance can use them.
    ApplyExecutableNames();
    return app->InitInstance() != FALSE;
}

void CloseMainWindow() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_CLOSE, 0, 0);
    // Events that the close left pending are handled before returning; without a main window this
    // is all that happens.
    ProcessEvents();
}

}  // namespace platform
