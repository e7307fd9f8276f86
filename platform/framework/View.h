// Views: the client of a frame window. A view keeps its picture (what OnDraw
// and device contexts draw) and shows it whenever it paints, so a repaint
// that the toolkit asks for, e.g. because a control's text changed or a
// window moved over it, never wipes what was drawn. OnDraw runs when the view
// is first shown and after InvalidateRect.
#pragma once

#include "platform/framework/Dialog.h"
#include "platform/framework/Document.h"
#include "platform/framework/Wnd.h"

struct CCreateContext;
class CFrameWnd;

namespace platform {
struct DialogTemplate;
}

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    ~CView() override;
    CDocument* GetDocument() const { return document; }
    virtual void OnInitialUpdate();
    // Creates the view's window as a child of `parentWnd`, filling it.
    virtual BOOL Create(CWnd* parentWnd, UINT id, CCreateContext* context);
    // The view's own map, then the document's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    CView() = default;
    void OnDraw(CDC* dc) override = 0;
    void PostNcDestroy() override;
    void OnWindowGone() override;
    // Creates the window with `form`'s controls in its client area (form views).
    BOOL CreateWithTemplate(CWnd* parentWnd, UINT id, CCreateContext* context,
                            const platform::DialogTemplate* form);
    DECLARE_MESSAGE_MAP()

private:
    CDocument* document = nullptr;
    CFrameWnd* frame = nullptr;
};

// A view whose client area is a dialog template: its controls are children
// of the view, laid out from the template's dialog units.
class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)

public:
    void OnInitialUpdate() override;
    // Creates the view and then the controls of its template.
    BOOL Create(CWnd* parentWnd, UINT id, CCreateContext* context) override;
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    UINT TemplateId() const { return templateId; }

protected:
    explicit CFormView(UINT templateId);
    virtual void DoDataExchange(CDataExchange* dx);
    DECLARE_MESSAGE_MAP()

private:
    UINT templateId;
};
