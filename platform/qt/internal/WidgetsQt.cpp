/*
 * Turns a dialog template into Qt widgets and carries what happens in them back to the framework
 * as window messages. BuildControls sets the font, makes each control, places it in pixels and
 * registers it with its window; from then on the control's signals become WM_COMMAND for the
 * window's CWnd. The picture, frame and dialog widgets do the same for painting, closing and
 * cancelling. They hold their window's serial rather than a pointer and look it up at each event,
 * so an event that comes after the window has gone finds null and must be handled as such.
 */
#include "platform/qt/internal/WidgetsQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <cstdlib>

#include "platform/framework/Gdi.h"
#include "platform/framework/Wnd.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/FrameQt.h"
#include "platform/qt/GdiQt.h"
#include "platform/qt/ImageDecodeQt.h"
#include "platform/qt/WndQt.h"
#include "platform/qt/internal/SurfaceQt.h"
#include "platform/qt/internal/WindowThreadQt.h"

namespace platform {
namespace {

// Holds the text as it was given, ampersands included, because a label shows it without them;
// WidgetText reads it back.
const char* const kRawTextProperty = "corvaneText";

// n * num / den rounded to the nearest integer, halves away from zero.
int ScaleRounded(int n, int num, int den) {
    // Doubling both sides keeps the half exact in integers: 5 * 3 / 2 gives (30 + 2) / 4 = 8. The
    // sign is put back afterwards, so -5 gives -8 and not -7.
    long v = static_cast<long>(n) * num;
    long q = (std::labs(v) * 2 + den) / (2L * den);
    return static_cast<int>(v < 0 ? -q : q);
}

// WS_EX_RIGHT counts only when the style's type is neither centred nor right; SS_CENTER wins over
// it.
Qt::Alignment StaticAlignment(DWORD style, DWORD exStyle) {
    Qt::Alignment h = Qt::AlignLeft;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            h = Qt::AlignHCenter;
            break;
        case SS_RIGHT:
            h = Qt::AlignRight;
            break;
        default:
            h = (exStyle & WS_EX_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
            break;
    }
    Qt::Alignment v = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    return h | v;
}

// Without WS_TABSTOP a control can still be clicked into, but Tab passes it by.
Qt::FocusPolicy FocusFor(DWORD style) {
    return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

// Makes the widget for one template item as a child of `parent`, which deletes it. Position, font
// and focus are left to BuildControls. A kind that the switch doesn't know gives null, which the
// caller skips.
QWidget* MakeControl(QtWindow& owner, QWidget* parent, const DialogItem& item) {
    const QString text = FromCp932(item.text);
    const std::uint64_t ownerSerial = owner.Serial();
    const int id = item.id;
    // As a control notifies its parent: the notification in the high word,
    // the control itself in lParam.
    auto notify = [ownerSerial, id](UINT code, QWidget* control) {
        // Looked up at each notification, since the lambda lives as long as the control's
        // connection and may outlast the window.
        QtWindow* window = FindWindow(ownerSerial);
        if (CWnd* w = window ? window->Owner() : nullptr) {
            w->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)),
                           reinterpret_cast<LPARAM>(control));
        }
    };
    switch (item.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(StaticAlignment(item.style, item.exStyle));
            SetWidgetText(label, text, item.style);
            return label;
        }
        case ControlKind::IconStatic: {
            auto* label = new QLabel(parent);
            bool ok = false;
            // An icon item carries its resource id as decimal text; if that isn't a number, the
            // label stays empty.
            const UINT iconId = QString::fromStdString(item.text).toUInt(&ok);
            if (ok) label->setPixmap(LoadIconResource(iconId).pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            edit->setFrame((item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0);
            // Right alignment is tested first below, so WS_EX_RIGHT overrides ES_CENTER here,
            // unlike in StaticAlignment.
            const bool right = (item.style & 0x3) == ES_RIGHT || (item.exStyle & WS_EX_RIGHT);
            const bool center = (item.style & 0x3) == ES_CENTER;
            edit->setAlignment((right    ? Qt::AlignRight
                                : center ? Qt::AlignHCenter
                                         : Qt::AlignLeft) |
                               Qt::AlignVCenter);
            edit->setTextMargins(0, 0, 0, 0);
            if (item.style & ES_READONLY) {
                // A read-only edit box shows the dialog's background.
                QPalette pal = edit->palette();
                pal.setColor(QPalette::Base, pal.color(QPalette::Window));
                edit->setPalette(pal);
            }
            // The edit box is the filter's parent and deletes it.
            if (item.style & ES_NUMBER) edit->installEventFilter(new DigitsOnlyFilter(edit));
            // Set before textChanged is connected, so the template's own text sends no EN_CHANGE
            // while the dialog is being built.
            SetWidgetText(edit, text, item.style);
            QObject::connect(edit, &QLineEdit::textChanged, edit,
                             [notify, edit] { notify(EN_CHANGE, edit); });
            return edit;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(parent);
            SetWidgetText(button, text, item.style);
            if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) button->setDefault(true);
            QObject::connect(button, &QPushButton::clicked, button,
                             [notify, button] { notify(BN_CLICKED, button); });
            return button;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable((item.style & 0x3) == CBS_DROPDOWN);
            // Qt emits activated only for a choice by the user, so selecting an item from code
            // sends no CBN_SELCHANGE.
            QObject::connect(combo, &QComboBox::activated, combo,
                             [notify, combo] { notify(CBN_SELCHANGE, combo); });
            return combo;
        }
    }
    return nullptr;
}

}  // namespace

// 10 units across are 17.5 pixels, rounded to 18; 10 units down (DluToPixelsY) are 15.
int DluToPixelsX(int units) {
    return ScaleRounded(units, 7, 4);
}
int DluToPixelsY(int units) {
    return ScaleRounded(units, 3, 2);
}

// Drops single ampersands, one at the end too, and turns a doubled one into a plain character:
// "A&B && C&" becomes "AB & C".
QString StripMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

void SetWidgetText(QWidget* widget, const QString& text, DWORD style) {
    if (!widget) return;
    widget->setProperty(kRawTextProperty, text);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText((style & SS_NOPREFIX) ? text : StripMnemonics(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Setting a text clears the undo history, so an equal one is left alone. A different one
        // emits textChanged, and the owner is sent EN_CHANGE before this call goes on.
        if (edit->text() != text) edit->setText(text);
        // setText leaves the cursor at the end; moving it back shows the start of a text too long
        // for the box.
        edit->setCursorPosition(0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable()) combo->setEditText(text);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(text);
    }
}

// Edit and combo boxes are asked directly because the user may have changed them since
// SetWidgetText stored its property. Labels and buttons fall through to that property and give
// their text with its ampersands.
QString WidgetText(const QWidget* widget) {
    if (!widget) return {};
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    if (widget->isWindow()) return widget->windowTitle();
    return widget->property(kRawTextProperty).toString();
}

// Gathers the images of one icon so that Qt can pick the size that fits. Those that can't be
// decoded are left out, and an unknown id gives a null icon.
QIcon LoadIconResource(UINT id) {
    QIcon icon;
    if (const auto* images = ResourceRegistry::FindIcon(id)) {
        for (const ImageBytes& bytes : *images) {
            QImage image = DecodeImage(bytes);
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

PictureWidget::PictureWidget(std::uint64_t ownerSerial, std::shared_ptr<Surface> pic,
                             QWidget* parent)
    : QWidget(parent), owner(ownerSerial), picture(std::move(pic)) {
    // Tells Qt not to clear the widget before painting, as the copied picture covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    // Does nothing when the size is unchanged; otherwise it marks the whole picture, which the
    // next lines then draw.
    picture->Resize(width(), height());
    QRegion region;
    bool erase = false;
    // The region is taken before OnDraw runs, so an Invalidate that arrives during the drawing
    // stays marked for a later paint.
    if (picture->TakeDirty(region, erase)) {
        if (erase) picture->Erase(region);
        QtWindow* window = FindWindow(owner);
        if (CWnd* wnd = window ? window->Owner() : nullptr) {
            CDC dc(wnd, std::make_unique<QtCanvas>(picture, owner, region, false));
            LayerAccess::Draw(*wnd, dc);
        }
    }
    QPainter painter(this);
    // Only the parts asked for: the meter's segments and the string marks lie
    // far apart, and their bounding rectangle is most of the view.
    for (const QRect& r : event->region()) picture->CopyTo(painter, r);
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
    picture->Resize(width(), height());
    QWidget::resizeEvent(event);
}

FrameWidget::FrameWidget(std::uint64_t ownerSerial) : owner(ownerSerial) {}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The frame decides itself (WM_CLOSE) and destroys the window later, out
    // of this widget's own event handling.
    event->ignore();
    PostWindowMessage(owner, WM_CLOSE, 0, 0);
}

bool FrameWidget::event(QEvent* event) {
    // The base class goes first, so that the frame adjusts itself after Qt has dealt with the
    // event.
    bool result = QMainWindow::event(event);
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (auto* frame = dynamic_cast<QtFrame*>(FindWindow(owner))) frame->AdjustToFrameSize();
            break;
        default:
            break;
    }
    return result;
}

DialogWidget::DialogWidget(std::uint64_t ownerSerial, QWidget* parent)
    : QDialog(parent), owner(ownerSerial) {}

// Qt calls this for Escape and for closing the dialog. Both reach the owner as a click on Cancel,
// with 0 in lParam as no control sent it, and the owner decides whether the dialog ends. QDialog
// closes by itself only when no CWnd is found.
void DialogWidget::reject() {
    QtWindow* window = FindWindow(owner);
    if (CWnd* wnd = window ? window->Owner() : nullptr) {
        wnd->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
    } else {
        QDialog::reject();
    }
}

// Returning true swallows the key, false passes it on to the edit box.
bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (paste, copy, select all) are not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key->text();
    // Arrows, Shift and other keys that type nothing.
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!c.isPrint()) return false;  // Backspace, Enter, Tab, Escape
        // Only ASCII digits pass; a full-width digit is refused like a letter.
        if (c < u'0' || c > u'9') {
            QApplication::beep();
            return true;
        }
    }
    return false;
}

void BuildControls(QtWindow& owner, const DialogTemplate& tmpl) {
    QWidget* parent = owner.Widget();
    if (!parent) return;
    if (tmpl.style & DS_SETFONT) {
        MakeTemplateFont(owner.TemplateFont(), tmpl.fontName, tmpl.fontPointSize, tmpl.fontWeight);
    }
    const QFont font = ToQFont(owner.TemplateFont());
    // Set before the controls are made: they inherit it, and the combo box's sizeHint is read
    // below before the control gets its own setFont.
    parent->setFont(font);
    QWidget* previousTabStop = nullptr;
    for (const DialogItem& item : tmpl.items) {
        QWidget* w = MakeControl(owner, parent, item);
        if (!w) continue;
        int x = DluToPixelsX(item.x);
        int y = DluToPixelsY(item.y);
        int cx = DluToPixelsX(item.cx);
        int cy = DluToPixelsY(item.cy);
        if (item.kind == ControlKind::IconStatic) {
            // An icon control takes the icon's own size.
            cx = 32;
            cy = 32;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The template's height includes the dropped-down list.
            const int field = combo->sizeHint().height();
            const int line = QFontMetrics(font).height() + 2;
            // With 90 pixels in the template, a field of 22 and lines of 15, (90 - 22) / 15 gives
            // 4 visible items. The outer limit keeps one item when the height is less than the
            // field's.
            combo->setMaxVisibleItems(std::max(1, (cy - field) / std::max(1, line)));
            cy = field;
        }
        w->setFont(font);
        w->setGeometry(x, y, cx, cy);
        w->setFocusPolicy(item.kind == ControlKind::Static || item.kind == ControlKind::IconStatic
                              ? Qt::NoFocus
                              : FocusFor(item.style));
        w->setEnabled((item.style & WS_DISABLED) == 0);
        // Chains the tab stops in the template's order, leaving out the controls between them.
        if (item.style & WS_TABSTOP) {
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, w);
            previousTabStop = w;
        }
        // A child added to a parent that is already visible stays hidden until it is shown.
        w->show();
        // Controls are kept by id, and -1 is the id that several statics of a template may share.
        if (item.id != -1) owner.AddControl(item.id, w, item.style, item.exStyle);
    }
}

}  // namespace platform
