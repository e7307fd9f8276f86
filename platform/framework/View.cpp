/*
 * Creates views as children of a parent window, with or without a dialog template, and passes
 * commands on to the document. Both Create functions meet in CreateWithTemplate, which records the
 * document and frame before the window layer makes the window. OnWindowGone detaches the view from
 * its frame, and PostNcDestroy deletes it.
 */
#include "platform/framework/View.h"

#include "platform/framework/Frame.h"
#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFormView, CView)
END_MESSAGE_MAP()

CView::~CView() = default;

void CView::OnInitialUpdate() {
    InvalidateRect(nullptr, TRUE);
}

BOOL CView::Create(CWnd* parentWnd, UINT id, CCreateContext* context) {
    return CreateWithTemplate(parentWnd, id, context, nullptr);
}

BOOL CView::CreateWithTemplate(CWnd* parentWnd, UINT id, CCreateContext* context,
                               const platform::DialogTemplate* form) {
    if (!parentWnd || GetSafeHwnd()) return FALSE;
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(WS_CHILD | WS_VISIBLE);
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    cs.hwndParent = parentWnd->GetSafeHwnd();
    if (!PreCreateWindow(cs)) return FALSE;
    document = context ? context->m_pCurrentDoc : nullptr;
    // Null when the parent is not a frame; OnWindowGone then has nothing to detach from.
    frame = dynamic_cast<CFrameWnd*>(parentWnd);
    return platform::Layer().CreateView(*this, *parentWnd, id, cs, form) ? TRUE : FALSE;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // The view's own handlers come first; the document gets only the commands they leave
    // unhandled.
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    return document ? document->OnCmdMsg(id, code, extra, info) : FALSE;
}

void CView::OnWindowGone() {
    // The frame routes no command to a view that has gone.
    if (frame && frame->activeView == this) frame->activeView = nullptr;
    frame = nullptr;
}

// Views are made on the heap by their frame and go with their window; the
// frame deletes a view whose window could not be made.
void CView::PostNcDestroy() {
    // The view must come from new, and nothing may touch it after this.
    delete this;
}

CFormView::CFormView(UINT id) : templateId(id) {}

BOOL CFormView::Create(CWnd* parentWnd, UINT id, CCreateContext* context) {
    // The dialog is chosen by templateId; `id` is only passed on to the layer.
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(templateId);
    if (!tmpl) return FALSE;
    return CreateWithTemplate(parentWnd, id, context, tmpl);
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CFormView::DoDataExchange(CDataExchange*) {}
