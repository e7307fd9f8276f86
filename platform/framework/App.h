// The application object and the single-document template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Frame.h"

class CWinApp;

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileNothing };
    virtual ~CCommandLineInfo() = default;
    ShellCommand m_nShellCommand = FileNew;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    ~CDocTemplate() override;
    // Creates the document, the frame and its view, as for a new document.
    // Null when any of them cannot be created.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    UINT ResourceId() const { return resourceId; }
    // Removes the document (after its frame has gone).
    virtual void RemoveDocument(CDocument* doc) = 0;

protected:
    CDocTemplate(UINT id, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    UINT resourceId;
    const CRuntimeClass* documentClass;
    const CRuntimeClass* frameClass;
    const CRuntimeClass* viewClass;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    CSingleDocTemplate(UINT id, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void RemoveDocument(CDocument* doc) override;
    CDocument* GetDocument() const { return document; }

private:
    CDocument* document = nullptr;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Without a name, the executable's file name without extension is the
    // application's name (the caption of its message boxes).
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop until the main window is gone; then ExitInstance.
    virtual int Run();

    void AddDocTemplate(CDocTemplate* tmpl);  // the application owns it
    // The program defines no option: arguments are ignored and the shell
    // command is always a new document.
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // Opens the help file m_pszHelpFilePath with the program the system
    // opens its type with (xdg-open on Linux, the shell on Windows; the
    // browser for the HTML manual); shows a message when the file is missing
    // or cannot be opened.
    virtual void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT);

    // Makes the help file a path relative to the executable's folder (code
    // page 932), so that it is found from an installed program and from the
    // build tree alike.
    void SetHelpFileBesideExecutable(LPCSTR relativePath);
    const std::string& HelpFileBesideExecutable() const { return helpRelative; }

    LPCSTR m_pszAppName = nullptr;  // code page 932
    // The executable's path with ".HLP", unless the program gave a path
    // relative to the executable.
    LPCSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

    afx_msg void OnAppExit();
    afx_msg void OnFileNew();

    // Called when the main window has gone.
    void MainWindowDestroyed(CWnd* wnd);
    // The name (unless the program gave one) and the help file, both code
    // page 932, from the executable's path.
    void SetNames(const std::string& name, const std::string& helpFile);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    CString appName;
    CString helpPath;
    std::string helpRelative;
    bool nameGiven = false;
    bool looping = false;  // Run() is in the message loop
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's name (caption of message boxes).
LPCSTR AfxGetAppName();
// Accepted for compatibility: the layer hosts no ActiveX controls.
void AfxEnableControlContainer();
