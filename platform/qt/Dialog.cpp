/*
 * Runs modal dialogs built from a resource template and moves values between their controls and
 * the program's variables. DoModal creates the widget and its controls, calls OnInitDialog, runs
 * the Qt loop and tears everything down before it returns. EndDialog stores the code and stops the
 * loop; OnOK and OnCancel both end there. UpdateData drives DoDataExchange, where an override
 * calls the DDX functions in either direction.
 */
#include "platform/qt/Dialog.h"

#include <QApplication>

#include "platform/framework/App.h"
#include "platform/qt/Cp932.h"
#include "platform/qt/internal/Widgets.h"
#include "platform/qt/internal/WindowThread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that already has a widget is skipped, so running the exchange again on a later
    // UpdateData does not bind it twice.
    if (!dx || !dx->m_pDlgWnd || control.Widget()) return;
    CWnd* generic = dx->m_pDlgWnd->GetDlgItem(id);
    if (!generic || !generic->Widget()) return;
    control.windowStyle = generic->windowStyle;
    control.windowExStyle = generic->windowExStyle;
    control.Attach(generic->Widget(), dx->m_pDlgWnd, static_cast<UINT>(id));
    control.currentFont.store(generic->GetFont());
    dx->m_pDlgWnd->BindChild(id, &control);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (!dx || !dx->m_pDlgWnd) return;
    if (dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    } else {
        dx->m_pDlgWnd->SetDlgItemText(id, value);
    }
}

CDialog::CDialog(UINT id, CWnd* parentWindow) : templateId(id), parentWnd(parentWindow) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(templateId);
    if (!tmpl || Widget()) return -1;

    QWidget* owner = parentWnd ? parentWnd->Widget() : nullptr;
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd()) owner = main->Widget();
    }
    // The serial is known only once the window is registered; the widget
    // looks its dialog up by the serial it is given here.
    auto* dialog = new platform::DialogWidget(0, owner);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog->setWindowFlags(flags);
    dialog->setWindowTitle(platform::FromCp932(tmpl->caption));
    dialog->setFixedSize(platform::DluToPixelsX(tmpl->cx), platform::DluToPixelsY(tmpl->cy));
    dialog->setModal(true);

    CREATESTRUCT cs{};
    cs.cx = dialog->width();
    cs.cy = dialog->height();
    cs.style = static_cast<LONG>(tmpl->style);
    cs.lpszName = tmpl->caption.c_str();
    cs.hwndParent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
    // Reset before creation, so the object can be run again and an EndDialog called during
    // creation or OnInitDialog is kept. IDCANCEL is the answer if nothing calls EndDialog.
    ended = false;
    result = IDCANCEL;
    if (!CreateFromWidget(dialog, parentWnd, 0, cs)) return -1;
    dialog->SetOwnerSerial(Serial());
    platform::WidgetBridge::BuildControls(this, *tmpl);

    if (OnInitDialog()) {
        for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->focusPolicy() == Qt::StrongFocus && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // If OnInitDialog already called EndDialog, exec would show the dialog and wait for a second
    // end.
    if (!ended) dialog->exec();

    // Copied out now because PostNcDestroy comes last and an override may delete the object.
    // WM_DESTROY goes out first, while the controls still exist for its handlers.
    const int code = result;
    WindowProc(WM_DESTROY, 0, 0);
    DestroyChildren();
    platform::UnregisterWindow(serial.exchange(0));
    widget = nullptr;
    ownsWidget = false;
    delete dialog;
    PostNcDestroy();
    return code;
}

void CDialog::EndDialog(int code) {
    ended = true;
    result = code;
    if (auto* dialog = qobject_cast<QDialog*>(Widget())) dialog->done(code);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
