// Qt's part of modal dialogs: a QDialog with the template's controls, run by
// its own loop.
#include "platform/framework/Dialog.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WindowLayerQt.h"
#include "platform/qt/WndQt.h"
#include "platform/qt/internal/WidgetsQt.h"

namespace platform {

INT_PTR QtWindowLayer::RunModalDialog(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner) {
    QWidget* ownerWidget = owner ? WidgetOf(*owner) : nullptr;
    QtWindow* window = &LayerAccess::AdoptNew<QtWindow>(dialog);
    // The serial is known only once the window is registered; the widget
    // looks its dialog up by the serial it is given then.
    auto* widget = new DialogWidget(0, ownerWidget);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    widget->setWindowFlags(flags);
    widget->setWindowTitle(FromCp932(tmpl.caption));
    widget->setFixedSize(DluToPixelsX(tmpl.cx), DluToPixelsY(tmpl.cy));
    widget->setModal(true);

    CREATESTRUCT cs{};
    cs.cx = widget->width();
    cs.cy = widget->height();
    cs.style = static_cast<LONG>(tmpl.style);
    cs.lpszName = tmpl.caption.c_str();
    cs.hwndParent = owner ? owner->GetSafeHwnd() : nullptr;
    if (!window->Create(dialog, widget, owner, 0, cs,
                        [window, widget] { widget->SetOwnerSerial(window->Serial()); })) {
        return -1;
    }
    BuildControls(*window, tmpl);

    if (dialog.OnInitDialog()) {
        for (QWidget* w : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->focusPolicy() == Qt::StrongFocus && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (!dialog.Ended()) widget->exec();
    const int code = window->ModalResult();
    // The loop has returned: the widget can go at once.
    window->DestroyWindow(true);
    return code;
}

}  // namespace platform
