// The toolkit widgets behind the layer's windows, and the building of dialog
// templates into controls.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/framework/Resources.h"

namespace platform {

class QtWindow;
class Surface;

// Dialog units to pixels: 1.75 pixels per horizontal and 1.5 per vertical
// unit, rounded to the nearest pixel (halves away from zero). Positions and
// sizes are converted alike.
int DluToPixelsX(int units);
int DluToPixelsY(int units);

// The widget of a window that keeps a picture (a view).
class PictureWidget : public QWidget {
    Q_OBJECT

public:
    PictureWidget(std::uint64_t owner, std::shared_ptr<Surface> picture, QWidget* parent);
    void SetOwnerSerial(std::uint64_t serial) { owner = serial; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::uint64_t owner;
    std::shared_ptr<Surface> picture;
};

// The widget of a frame window.
class FrameWidget : public QMainWindow {
    Q_OBJECT

public:
    explicit FrameWidget(std::uint64_t owner);
    void SetOwnerSerial(std::uint64_t serial) { owner = serial; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::uint64_t owner;
};

// The widget of a dialog: Escape and the close box cancel through the
// dialog's own IDCANCEL handling.
class DialogWidget : public QDialog {
    Q_OBJECT

public:
    DialogWidget(std::uint64_t owner, QWidget* parent);
    void SetOwnerSerial(std::uint64_t serial) { owner = serial; }
    void reject() override;

private:
    std::uint64_t owner;
};

// Typed characters other than digits are refused; pasted text passes.
class DigitsOnlyFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Creates the controls of `tmpl` as children of `owner`'s widget, in the
// template's font; their notifications go to `owner` as WM_COMMAND.
void BuildControls(QtWindow& owner, const DialogTemplate& tmpl);

QIcon LoadIconResource(UINT id);
// Text of a label without its mnemonic markers ("&&" stays one "&").
QString StripMnemonics(const QString& text);
// Sets or reads the text a control shows, whatever kind of control it is.
void SetWidgetText(QWidget* widget, const QString& text, DWORD style);
QString WidgetText(const QWidget* widget);

}  // namespace platform
