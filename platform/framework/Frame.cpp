/*
 * Ties a frame window to its view, document and toolbars, and keeps the look of its commands
 * current. LoadFrame creates the window while holding the context from which OnCreate builds the
 * view. Commands try the active view, the frame's own map and then the application, and toolbar
 * and menu states are queried along that same route. Frames and toolbars point at each other, so
 * whichever goes first must undo the link. Once the window is gone the links are cleared, and
 * PostNcDestroy deletes the frame.
 */
#include "platform/framework/Frame.h"

#include <algorithm>

#include "platform/framework/App.h"
#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Frames alive on the window thread, for the idle updates of their toolbars.
std::vector<CFrameWnd*>& LiveFrames() {
    static std::vector<CFrameWnd*> frames;
    return frames;
}

// Does nothing for a frame that is not listed, so failed creation, loss of the window and the
// destructor may each call it for the same frame.
void Forget(CFrameWnd* frame) {
    auto& live = LiveFrames();
    live.erase(std::remove(live.begin(), live.end(), frame), live.end());
}

}  // namespace

namespace platform {

void RunIdleUpdates() {
    // Update handlers run inside this loop and may add or remove frames, so it walks a copy.
    const std::vector<CFrameWnd*> frames = LiveFrames();
    for (CFrameWnd* frame : frames) {
        auto& live = LiveFrames();
        // A frame in the copy may have been deleted by an earlier frame's handler, so its pointer
        // is looked up before it is used.
        if (std::find(live.begin(), live.end(), frame) == live.end()) continue;
        if (!frame->IsBeingDestroyed()) frame->UpdateControlBars();
    }
}

// Returns the second line of the command's string resource: "Open a file\nOpen" gives "Open". A
// missing string or one without a newline gives an empty result, and anything after a second
// newline is dropped.
std::string CommandTooltip(UINT id) {
    CString text;
    if (!text.LoadString(id)) return {};
    const std::string& bytes = text.Bytes();
    const size_t first = bytes.find('\n');
    if (first == std::string::npos) return {};
    const size_t second = bytes.find('\n', first + 1);
    const size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
    return bytes.substr(first + 1, length);
}

}  // namespace platform

// ---- CToolBar ----

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    if (frame) {
        auto& bars = frame->toolBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

platform::NativeToolBar* CToolBar::Bar() const {
    platform::NativeWindow* part = platform::LayerAccess::Native(*this);
    if (!part || !part->Handle()) return nullptr;
    return dynamic_cast<platform::NativeToolBar*>(part);
}

BOOL CToolBar::CreateEx(CWnd* parentWnd, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
    auto* owner = dynamic_cast<CFrameWnd*>(parentWnd);
    // The parent must be a CFrameWnd with a window, and the toolbar must not have one yet.
    if (!owner || !owner->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
    if (!platform::Layer().CreateToolBar(*this, *owner, ctrlStyle, style, id)) return FALSE;
    frame = owner;
    owner->toolBars.push_back(this);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    platform::NativeToolBar* bar = Bar();
    if (!bar || !frame) return FALSE;
    const platform::ToolBarTemplate* tmpl = platform::ResourceRegistry::FindToolBar(id);
    const platform::ImageBytes* bitmap = platform::ResourceRegistry::FindBitmap(id);
    if (!tmpl || !bitmap || tmpl->width == 0 || tmpl->height == 0) return FALSE;
    // The button list is replaced after the native load succeeds, so a failure up to here keeps
    // the old list.
    if (!bar->LoadButtons(*tmpl, *bitmap)) return FALSE;
    buttons.clear();
    // A separator is stored with id 0 and keeps its place, so indexes count separators too.
    for (WORD item : tmpl->items)
        buttons.push_back({item, item == 0 ? TBBS_SEPARATOR : TBBS_BUTTON});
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
    platform::NativeToolBar* bar = Bar();
    if (index < 0 || index >= GetCount() || !bar) return 0;
    const Button& b = buttons[static_cast<size_t>(index)];
    // The stored style holds no check or disabled bits; those are read from the native bar, which
    // owns the current state.
    UINT style = b.style;
    if (b.id == 0) return style;
    const platform::NativeToolBar::ButtonState state = bar->GetButtonState(index);
    if (state.checked) style |= TBBS_CHECKED;
    if (!state.enabled) style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    platform::NativeToolBar* bar = Bar();
    if (index < 0 || index >= GetCount() || !bar) return;
    Button& b = buttons[static_cast<size_t>(index)];
    if (b.id == 0) return;
    // State bits are stripped before storing, otherwise GetButtonStyle would go on reporting them
    // after the bar's state had changed.
    b.style = style & ~(TBBS_CHECKED | TBBS_DISABLED);
    bar->SetButtonKind(index, b.style);
    bar->SetButtonState(index, (style & TBBS_DISABLED) == 0, (style & TBBS_CHECKED) != 0);
}

void CToolBar::UpdateButtons(CCmdTarget* target) {
    platform::NativeToolBar* bar = Bar();
    if (!bar || !target) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (b.id == 0) continue;
        // The index passed on counts separators: with ids 100, 0, 101, the last button is asked
        // about with index 2.
        const platform::CommandState state =
            platform::QueryCommandState(*target, b.id, static_cast<UINT>(i));
        bar->SetButtonState(static_cast<int>(i), state.enabled, state.checked);
    }
}

void CToolBar::OnWindowGone() {
    if (frame) {
        auto& bars = frame->toolBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
        frame = nullptr;
    }
    buttons.clear();
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    Forget(this);
    // A toolbar that outlives the frame must not reach into its list from its own destructor.
    for (CToolBar* bar : toolBars) bar->frame = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parentWnd, CCreateContext* context) {
    if (GetSafeHwnd()) return FALSE;
    CString text;
    text.LoadString(id);
    const std::string& bytes = text.Bytes();
    // The title is the first line of the resource: "Editor\nDoc" gives "Editor". Without a newline
    // the whole string is used, and a missing resource gives an empty title.
    title = CString(bytes.substr(0, bytes.find('\n')));

    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    cs.hwndParent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
    // Points into the title member, so title must not change while cs is in use.
    cs.lpszName = title;
    cs.x = CW_USEDEFAULT;
    cs.y = CW_USEDEFAULT;
    cs.cx = CW_USEDEFAULT;
    cs.cy = CW_USEDEFAULT;
    if (!PreCreateWindow(cs)) return FALSE;
    // Read back after PreCreateWindow, because an override may have changed the style.
    frameStyle = static_cast<DWORD>(cs.style);

    // Held just for the creation, where OnCreate picks it up; the caller's context is not kept
    // afterwards.
    createContext = context;
    if (context) document = context->m_pCurrentDoc;
    LiveFrames().push_back(this);
    const bool created = platform::Layer().CreateFrame(*this, cs, id);
    createContext = nullptr;
    if (!created) {
        // The view and the toolbars went with the window; the frame object
        // is the caller's.
        Forget(this);
        activeView = nullptr;
        return FALSE;
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // For WM_CREATE, 0 lets creation go on and -1 makes it fail.
    return OnCreateClient(cs, createContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // Having no view class is not a failure: the frame is then created without a view.
    if (!context || !context->m_pNewViewClass) return TRUE;
    CObject* object = context->m_pNewViewClass->CreateObject();
    // The cast gives null both for a failed creation and for an object that is not a CView;
    // deleting null does nothing.
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return FALSE;
    }
    if (!view->Create(this, AFX_IDW_PANE_FIRST, context)) {
        // A window whose creation failed leaves its object to the caller.
        delete view;
        return FALSE;
    }
    activeView = view;
    return TRUE;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    if (doc) document = doc;
    // With frame title "Editor", a document titled "Report" shows "Report - Editor" and an
    // untitled one "Untitled - Editor".
    if ((frameStyle & FWS_ADDTOTITLE) && document && GetSafeHwnd()) {
        const CString& docTitle = document->GetTitle();
        const std::string name = docTitle.IsEmpty() ? std::string("Untitled") : docTitle.Bytes();
        SetWindowText((name + " - " + title.Bytes()).c_str());
    }
    // The view gets its initial update before the frame is shown.
    if (activeView) activeView->OnInitialUpdate();
    if (makeVisible) ShowWindow(SW_SHOW);
}

// The first target with a handler ends the search, so a view's handler takes precedence over the
// frame's and the application's. Queries with info set follow the same order.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (activeView && activeView->OnCmdMsg(id, code, extra, info)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id, code, extra, info) : FALSE;
}

void CFrameWnd::UpdateControlBars() {
    // Updating runs command handlers, which may change toolBars, so a copy is walked.
    const std::vector<CToolBar*> bars = toolBars;
    for (CToolBar* bar : bars) bar->UpdateButtons(this);
}

BOOL CFrameWnd::RunCommand(UINT id) {
    // The id travels in the low word with notification code 0 above it, so just its lower 16 bits
    // are sent: 0x18001 arrives as 0x8001.
    return SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), 0) != 0 ? TRUE : FALSE;
}

platform::CommandState CFrameWnd::QueryCommandState(UINT id) {
    return platform::QueryCommandState(*this, id);
}

void CFrameWnd::UpdateMenu(platform::MenuPopup& popup) {
    for (int i = 0; i < popup.Count(); ++i) {
        const UINT id = popup.CommandAt(i);
        if (id == 0) continue;
        const platform::CommandState state = QueryCommandState(id);
        // An empty optional leaves the item untouched, so it must be tested before it is read.
        if (state.enabled) popup.Enable(i, *state.enabled);
        if (state.checked) popup.Check(i, *state.checked);
    }
}

void CFrameWnd::SetExtraHeight(int pixels) {
    // Negative heights count as 0, and the value is kept even when there is no native part to
    // receive it.
    extraHeight = pixels > 0 ? pixels : 0;
    if (platform::NativeWindow* part = platform::LayerAccess::Native(*this)) {
        part->SetExtraHeight(extraHeight);
    }
}

void CFrameWnd::OnHelpFinder() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

void CFrameWnd::OnWindowGone() {
    Forget(this);
    activeView = nullptr;
    // Toolbars are the frame's members: they stand for no window now.
    const std::vector<CToolBar*> bars = toolBars;
    // OnWindowGone takes each bar out of toolBars, which would upset a loop over the member
    // itself, hence the copy.
    for (CToolBar* bar : bars) {
        if (platform::NativeWindow* part = platform::LayerAccess::Native(*bar)) part->Detach();
        bar->OnWindowGone();
    }
    toolBars.clear();
}

// Frames are made on the heap by their document template and go with their
// window; the template deletes a frame whose window could not be made.
void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->MainWindowDestroyed(this);
    CDocument* doc = document;
    // Cleared before the template removes the document, so the frame holds no pointer to it from
    // then on.
    document = nullptr;
    if (docTemplate && doc) docTemplate->RemoveDocument(doc);
    // Must stay last, since no member may be touched afterwards.
    delete this;
}
