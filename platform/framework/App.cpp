/*
 * Runs the application object's life and builds its single document with frame and view.
 * ProcessShellCommand leads through OnFileNew to the first template's OpenDocumentFile, which
 * creates the objects from their runtime classes and makes the frame the main window if there is
 * none yet. Run then loops until MainWindowDestroyed reports that window gone. The names and the
 * help path come from the window layer through ApplyExecutableNames, and WinHelp hands the help
 * file to the system's viewer.
 */
#include "platform/framework/App.h"

#include "platform/core/Cp932.h"
#include "platform/framework/AppNames.h"
#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {
// Set by the constructor, so the application built last is the one AfxGetApp returns. Not owned.
CWinApp* currentApp = nullptr;
}  // namespace

// ---- document templates ----

CDocTemplate::CDocTemplate(UINT id, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameRuntimeClass,
                           const CRuntimeClass* viewRuntimeClass)
    : resourceId(id),
      documentClass(docClass),
      frameClass(frameRuntimeClass),
      viewClass(viewRuntimeClass) {}

CDocTemplate::~CDocTemplate() = default;

CSingleDocTemplate::CSingleDocTemplate(UINT id, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameRuntimeClass,
                                       const CRuntimeClass* viewRuntimeClass)
    : CDocTemplate(id, docClass, frameRuntimeClass, viewRuntimeClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    delete document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR, BOOL makeVisible) {
    if (document) {
        // One document only: a new document reuses it.
        return document->OnNewDocument() ? document : nullptr;
    }
    CObject* docObject = documentClass ? documentClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(docObject);
    // Covers a missing class, a failed creation and an object of another type. In the last case
    // doc is null but docObject is not, so the delete goes through docObject.
    if (!doc) {
        delete docObject;
        return nullptr;
    }
    CObject* frameObject = frameClass ? frameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(frameObject);
    if (!frame) {
        delete frameObject;
        delete doc;
        return nullptr;
    }
    // Set before the frame gets its window, because RemoveDocument deletes a document only if it
    // matches this pointer. Once the window exists, destroying the frame relies on that to free
    // the document.
    document = doc;
    frame->docTemplate = this;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(resourceId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        delete frame;  // no window was made, so nothing deleted it
        document = nullptr;
        delete doc;
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    if (!doc->OnNewDocument()) {
        frame->DestroyWindow();  // removes the document too
        return nullptr;
    }
    frame->InitialUpdateFrame(doc, makeVisible);
    return doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
    if (doc && doc == document) {
        // Cleared before the delete, so a repeated call for the same document, or the template's
        // destructor, does not delete it twice.
        document = nullptr;
        delete doc;
    }
}

// ---- application ----

CWinApp::CWinApp(LPCSTR name) {
    currentApp = this;
    if (name) {
        nameGiven = true;
        appName = name;
        // Points into appName's own buffer, so it has to be set again whenever appName changes, as
        // SetNames does.
        m_pszAppName = appName;
    }
}

CWinApp::~CWinApp() {
    // The templates, and a document they still hold, go while AfxGetApp still returns this object.
    templates.clear();
    if (currentApp == this) currentApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
    if (tmpl) templates.emplace_back(tmpl);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    // Overwrites what the caller put there: FileNothing has to be set after this call to have an
    // effect.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    if (info.m_nShellCommand == CCommandLineInfo::FileNothing) return TRUE;
    OnFileNew();
    // OnFileNew reports nothing, so the main window is the sign of success. With no template and
    // no window yet, this gives FALSE.
    return m_pMainWnd ? TRUE : FALSE;
}

void CWinApp::OnFileNew() {
    if (!templates.empty()) templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
    // Posted, so that the frame is not destroyed under the command that asked.
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
}

int CWinApp::Run() {
    int code = 0;
    // Without a main window nothing would end the loop, so it is not entered; ExitInstance runs
    // all the same.
    if (m_pMainWnd) {
        looping = true;
        code = platform::Layer().RunMessageLoop();
        looping = false;
    }
    const int exitCode = ExitInstance();
    // A nonzero ExitInstance wins: 2 with a loop code of 3 gives 2, while 0 gives 3.
    return exitCode != 0 ? exitCode : code;
}

void CWinApp::MainWindowDestroyed(CWnd* wnd) {
    if (m_pMainWnd != wnd) return;
    m_pMainWnd = nullptr;
    // Only a running loop is told to end: told before it runs, the end
    // would end the next loop at once, a modal dialog's too.
    if (looping) platform::Layer().QuitMessageLoop();
}

void CWinApp::WinHelp(DWORD_PTR, UINT cmd) {
    if (cmd == HELP_QUIT) return;
    platform::WindowLayer& layer = platform::Layer();
    const std::string path = m_pszHelpFilePath ? m_pszHelpFilePath : "";
    const auto message = [&path](const char* utf8Before, const char* utf8After) {
        // The path is already in code page 932 and goes in unconverted; only the UTF-8 literals
        // around it are converted.
        return platform::Utf8ToCp932(utf8Before) + path + platform::Utf8ToCp932(utf8After);
    };
    if (path.empty() || !layer.IsFile(path)) {
        layer.ShowMessageBox(message("ヘルプ ファイル \"", "\" が見つかりません。"),
                             MB_ICONEXCLAMATION);
        return;
    }
    // There is no help engine: the file goes to the program the system opens
    // its type with (a browser for the HTML manual), which runs on its own;
    // closing the program does not close it.
    if (!layer.OpenWithViewer(path)) {
        layer.ShowMessageBox(message("ヘルプ ファイル \"", "\" を開けません。"),
                             MB_ICONEXCLAMATION);
    }
}

void CWinApp::SetNames(const std::string& name, const std::string& helpFile) {
    if (!nameGiven) {
        appName = name.c_str();
        m_pszAppName = appName;
    }
    helpPath = helpFile.c_str();
    m_pszHelpFilePath = helpPath;
}

void CWinApp::SetHelpFileBesideExecutable(LPCSTR relativePath) {
    // Kept as well as applied: if no window layer exists yet, the path takes effect at the next
    // ApplyExecutableNames, which StartApplication calls. Null brings back the default name.
    helpRelative = relativePath ? relativePath : "";
    platform::ApplyExecutableNames();
}

CWinApp* AfxGetApp() {
    return currentApp;
}

CWnd* AfxGetMainWnd() {
    return currentApp ? currentApp->m_pMainWnd : nullptr;
}

LPCSTR AfxGetAppName() {
    if (currentApp && currentApp->m_pszAppName) return currentApp->m_pszAppName;
    return platform::ExecutableName();
}

void AfxEnableControlContainer() {}

namespace platform {

const char* ExecutableName() {
    // Keeps the returned pointer valid until the same thread calls again; other threads have their
    // own copy. Without a window layer the name is empty.
    static thread_local std::string name;
    name = HasWindowLayer() ? Layer().ExecutableName() : std::string();
    return name.c_str();
}

void ApplyExecutableNames() {
    CWinApp* app = AfxGetApp();
    if (!app || !HasWindowLayer()) return;
    const std::string name = Layer().ExecutableName();
    // For an executable named Foo, an empty path gives Foo.HLP, while help/index.html would be
    // used as it stands.
    const std::string& relative = app->HelpFileBesideExecutable();
    // Without a path of the program's own, the help file is the
    // executable's name with ".HLP" beside it.
    app->SetNames(name, Layer().PathBesideExecutable(relative.empty() ? name + ".HLP" : relative));
}

}  // namespace platform
