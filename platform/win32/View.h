// Views: the client of a frame window. A view keeps its picture (what OnDraw
// and device contexts draw) and shows it whenever it paints, so a repaint
// that the system asks for, e.g. because a window moved over it, never wipes
// what was drawn. OnDraw runs when the view is first shown and after
// InvalidateRect.
#pragma once

#include "platform/framework/Document.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Wnd.h"

struct CCreateContext;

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
    DECLARE_MESSAGE_MAP()

private:
    friend class CFrameWnd;
    friend class CFormView;
    CDocument* document = nullptr;
};

// A view whose client area is a dialog template: the view is a child dialog
// of its frame, laid out by the system's dialog manager.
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
    BOOL OnInitDialogMessage() override { return FALSE; }
    DECLARE_MESSAGE_MAP()

private:
    UINT templateId;
};
