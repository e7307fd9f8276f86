/*
 * Creates view windows and ties each view's lifetime and command handling to its window and
 * document. Both Create methods let PreCreateWindow adjust or refuse the styles, then note the
 * document, enable the surface and prepare the default procedure before asking the system for the
 * window. Commands the view does not handle go on to the document. A form view is built from a
 * registered dialog template and exchanges data through DoDataExchange.
 */
#include "platform/win32/View.h"

#include "platform/win32/Frame.h"
#include "platform/win32/internal/DialogTemplate.h"
#include "platform/win32/internal/WindowClasses.h"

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
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    cs.hwndParent = parentWnd ? parentWnd->m_hWnd : nullptr;
    if (!PreCreateWindow(cs)) return FALSE;
    document = context ? context->m_pCurrentDoc : nullptr;
    EnableSurface();
    PrepareToCreate(::DefWindowProcW);
    // For a child window the menu argument carries the child's id, hence the cast.
    HWND hwnd = ::CreateWindowExW(cs.dwExStyle, platform::kViewClassName, L"",
                                  static_cast<DWORD>(cs.style), 0, 0, 0, 0, cs.hwndParent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    EndCreation();
    // Set only after the system call has returned: if creation is refused midway, the window is
    // destroyed inside that call, and PostNcDestroy must not delete a view its creator still
    // holds.
    creationDone = hwnd != nullptr;
    return creationDone ? TRUE : FALSE;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    return document ? document->OnCmdMsg(id, code, extra, info) : FALSE;
}

// Views are made on the heap by their frame and go with their window; the
// frame deletes a view whose window could not be made.
void CView::PostNcDestroy() {
    if (creationDone) delete this;
}

CFormView::CFormView(UINT id) : templateId(id) {}

BOOL CFormView::Create(CWnd* parentWnd, UINT id, CCreateContext* context) {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(templateId);
    if (!tmpl) return FALSE;
    // Not WS_CLIPCHILDREN: the picture shows through the labels.
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(WS_CHILD | WS_VISIBLE);
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    // Only the style and extended style are read back from cs here, so other fields an override
    // changes have no effect on a form.
    if (!PreCreateWindow(cs)) return FALSE;
    document = context ? context->m_pCurrentDoc : nullptr;
    EnableSurface();
    // A child dialog: the dialog manager makes the controls and sizes the
    // form by its font; WM_CREATE reaches the view before the controls exist.
    const std::vector<WORD> words = platform::BuildDialogTemplate(
        *tmpl, static_cast<DWORD>(cs.style) | DS_CONTROL, cs.dwExStyle);
    SetLayoutTemplate(tmpl);
    PrepareToCreate(::DefDlgProcW);
    // This call takes no child id, so the id is written afterwards; messages handled during
    // creation cannot rely on it.
    HWND hwnd = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
        parentWnd ? parentWnd->m_hWnd : nullptr, platform::DialogProcedure, 0);
    EndCreation();
    if (!hwnd) return FALSE;
    creationDone = true;
    ::SetWindowLongPtrW(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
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
