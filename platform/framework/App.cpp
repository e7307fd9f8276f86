#include "platform/framework/App.h"

#include "platform/framework/AppNames.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* currentApp = nullptr;
}  // namespace

// The message loop (Run), its end (MainWindowDestroyed) and the help file's
// opening (WinHelp) are the window layer's own; the rest is here.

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
        m_pszAppName = appName;
    }
}

CWinApp::~CWinApp() {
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
    info.m_nShellCommand = CCommandLineInfo::FileNew;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    if (info.m_nShellCommand == CCommandLineInfo::FileNothing) return TRUE;
    OnFileNew();
    return m_pMainWnd ? TRUE : FALSE;
}

void CWinApp::OnFileNew() {
    if (!templates.empty()) templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
    // Posted, so that the frame is not destroyed under the command that asked.
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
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
