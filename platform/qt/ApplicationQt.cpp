// The Qt layer's scope and window thread, and the system's services: message
// boxes, the help viewer (xdg-open), the executable's path.
#include "platform/qt/ApplicationQt.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QStyleFactory>
#include <memory>
#include <mutex>
#include <string>

#include "platform/framework/App.h"
#include "platform/framework/AppNames.h"
#include "platform/framework/Frame.h"
#include "platform/framework/Resources.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/FrameQt.h"
#include "platform/qt/GdiQt.h"
#include "platform/qt/WindowLayerQt.h"
#include "platform/qt/internal/FontsQt.h"
#include "platform/qt/internal/WindowThreadQt.h"

namespace platform {
namespace {

std::mutex pathGuard;
QString executablePath;  // empty: the running executable's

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
    {
        std::lock_guard lock(pathGuard);
        if (!executablePath.isEmpty()) return executablePath;
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

int ShowStringMessage(UINT id, UINT type) {
    CString text;
    QString message =
        text.LoadString(id) ? FromCp932(text.Bytes()) : QStringLiteral("(message %1)").arg(id);
    return ShowMessageBox(message, type);
}

bool looping = false;  // window thread: RunMessageLoop runs

}  // namespace

// ---- the scope ----

ApplicationScope::ApplicationScope(int& argc, char** argv)
    : layer(std::make_unique<QtWindowLayer>(argc, argv)) {
    InstallWindowLayer(layer.get());
    ApplyExecutableNames();
}

ApplicationScope::~ApplicationScope() {
    InstallWindowLayer(nullptr);
    layer.reset();
}

QtWindowLayer::QtWindowLayer(int& argc, char** argv) {
    // The desktop's name before the application exists, as Wayland's app id
    // is taken when the first window is made.
    const std::string desktopName = DesktopEntryName();
    if (!desktopName.empty()) SetDesktopEntryName(desktopName);
    if (!QApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new NoOverflowIconStyle(base));
    InstallFontSubstitutes();
    dispatcher = std::make_unique<Dispatcher>();
    // Toolbar buttons follow their update handlers whenever the window
    // thread has handled its events and is about to wait for more.
    idle = QObject::connect(QAbstractEventDispatcher::instance(),
                            &QAbstractEventDispatcher::aboutToBlock, dispatcher.get(),
                            [] { RunIdleUpdates(); });
    previousHandler = SetMessageBoxHandler([](UINT id, UINT type, UINT) {
        int result = IDOK;
        CallOnWindowThread([&] { result = ShowStringMessage(id, type); });
        return result;
    });
}

QtWindowLayer::~QtWindowLayer() {
    SetMessageBoxHandler(previousHandler);
    QObject::disconnect(idle);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dispatcher.reset();
    application.reset();
}

// ---- windows made here ----

bool QtWindowLayer::CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId) {
    return LayerAccess::AdoptNew<QtFrame>(frame).CreateFrame(frame, cs, resourceId);
}

bool QtWindowLayer::CreateToolBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style,
                                  UINT id) {
    return LayerAccess::AdoptNew<QtToolBar>(bar).CreateBar(bar, frame, ctrlStyle, style, id);
}

std::unique_ptr<NativeFont> QtWindowLayer::CreatePointFont(int tenths,
                                                           const std::string& faceCp932) {
    return MakePointFont(tenths, faceCp932);
}

// ---- the window thread ----

int QtWindowLayer::RunMessageLoop() {
    looping = true;
    const int code = QCoreApplication::exec();
    looping = false;
    return code;
}

void QtWindowLayer::QuitMessageLoop() {
    // Only a running loop may be told to end: told before it runs, the
    // toolkit would end every later loop at once, modal dialogs included.
    if (looping) QCoreApplication::exit(0);
}

void QtWindowLayer::ProcessEvents() {
    ProcessEventsQt();
}

void QtWindowLayer::PumpMessagesUntil(const std::function<bool()>& done) {
    PumpMessagesUntilQt(done);
}

// ---- the system ----

int QtWindowLayer::ShowMessageBox(const std::string& textCp932, UINT type) {
    int result = IDOK;
    CallOnWindowThread([&] { result = platform::ShowMessageBox(FromCp932(textCp932), type); });
    return result;
}

std::string QtWindowLayer::ExecutableName() {
    return ToCp932(QFileInfo(ExecutablePath()).completeBaseName());
}

std::string QtWindowLayer::PathBesideExecutable(const std::string& relativeCp932) {
    const QFileInfo exe(ExecutablePath());
    return ToCp932(QDir::cleanPath(exe.path() + QLatin1Char('/') + FromCp932(relativeCp932)));
}

bool QtWindowLayer::IsFile(const std::string& pathCp932) {
    return QFileInfo(FromCp932(pathCp932)).isFile();
}

bool QtWindowLayer::OpenWithViewer(const std::string& pathCp932) {
    // The desktop's opener: a browser for HTML. It runs on its own.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QFileInfo(FromCp932(pathCp932)).absoluteFilePath()});
}

void QtWindowLayer::SetDesktopEntryName(const std::string& id) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(id.c_str()));
}

// ---- test seams ----

void SetExecutablePathForTests(const QString& path) {
    {
        std::lock_guard lock(pathGuard);
        executablePath = path;
    }
    ApplyExecutableNames();
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

int ShowMessageBox(const QString& text, unsigned type) {
    CWnd* main = AfxGetMainWnd();
    QMessageBox box(main ? WidgetOf(*main) : nullptr);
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
    if (Hook()) return Hook()(box);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return (type & MB_TYPEMASK) == MB_OKCANCEL && box.clickedButton() == nullptr ? IDCANCEL
                                                                                         : IDOK;
    }
}

}  // namespace platform
