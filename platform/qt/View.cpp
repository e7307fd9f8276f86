/*
 * Builds views on picture widgets and ties them into window creation, command routing and data
 * exchange. Creation prepares the picture first, wraps it in a widget, makes that the centre of a
 * main window, and then sends WM_CREATE. A form view adds its template's controls after that, so
 * they can't be used in a WM_CREATE handler. OnInitialUpdate later fills them through
 * DoDataExchange.
 */
#include "platform/qt/View.h"

#include <QMainWindow>

#include "platform/qt/Frame.h"
#include "platform/qt/internal/Widgets.h"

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

QWidget* CView::CreateViewWidget(QWidget* parentWidget) {
    return new platform::PictureWidget(0, Picture(), parentWidget);
}

BOOL CView::Create(CWnd* parentWnd, UINT id, CCreateContext* context) {
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(WS_CHILD | WS_VISIBLE);
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    cs.hwndParent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
    if (!PreCreateWindow(cs)) return FALSE;
    document = context ? context->m_pCurrentDoc : nullptr;
    // The picture has to exist before CreateViewWidget, which passes Picture() to the new widget.
    EnableSurface();
    QWidget* parentWidget = parentWnd ? parentWnd->Widget() : nullptr;
    QWidget* w = CreateViewWidget(parentWidget);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget)) frame->setCentralWidget(w);
    if (!CreateFromWidget(w, parentWnd, id, cs)) return FALSE;
    // The widget was made with serial 0, because CreateFromWidget is what registers the window and
    // gives it a number.
    if (auto* picture = qobject_cast<platform::PictureWidget*>(w))
        picture->SetOwnerSerial(Serial());
    return TRUE;
}

// The view's own message map comes first; the document sees only commands the view left unhandled.
BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    return document ? document->OnCmdMsg(id, code, extra, info) : FALSE;
}

// Views are made on the heap by their frame and go with their window.
void CView::PostNcDestroy() {
    delete this;
}

CFormView::CFormView(UINT id) : templateId(id) {}

BOOL CFormView::Create(CWnd* parentWnd, UINT id, CCreateContext* context) {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(templateId);
    if (!tmpl) return FALSE;
    if (!CView::Create(parentWnd, id, context)) return FALSE;
    platform::WidgetBridge::BuildControls(this, *tmpl);
    return TRUE;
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
