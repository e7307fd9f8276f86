// Qt's part of views: a widget that shows the view's picture, with the
// controls of a form view's template on it.
#include <QMainWindow>

#include "platform/framework/View.h"
#include "platform/qt/WindowLayerQt.h"
#include "platform/qt/WndQt.h"
#include "platform/qt/internal/WidgetsQt.h"

namespace platform {

bool QtWindowLayer::CreateView(CView& view, CWnd& parent, UINT id, const CREATESTRUCT& cs,
                               const DialogTemplate* form) {
    QtWindow* window = &LayerAccess::AdoptNew<QtWindow>(view);
    window->EnablePicture();
    QWidget* parentWidget = WidgetOf(parent);
    auto* widget = new PictureWidget(0, window->Picture(), parentWidget);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget)) frame->setCentralWidget(widget);
    // WM_CREATE reaches the view before the template's controls exist, as
    // the system's dialog manager sends it.
    if (!window->Create(view, widget, &parent, id, cs,
                        [window, widget] { widget->SetOwnerSerial(window->Serial()); })) {
        return false;
    }
    if (form) BuildControls(*window, *form);
    return true;
}

}  // namespace platform
