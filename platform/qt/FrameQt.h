// Qt's part of frames and toolbars: a QMainWindow with its menu bar, and a
// QToolBar of QActions.
#pragma once

#include <QIcon>
#include <vector>

#include "platform/qt/WndQt.h"

class CFrameWnd;
class QAction;
class QToolBar;

namespace platform {

class QtFrame : public QtWindow {
public:
    // Makes the frame's window (WindowLayer::CreateFrame).
    bool CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId);
    // The outer size the program asked for includes the window manager's
    // frame, which is known only once the window is shown.
    void AdjustToFrameSize();
    void SetExtraHeight(int pixels) override;

private:
    void BuildMenu(UINT id);
    int outerWidth = 0;
    int outerHeight = 0;
    int madeHeight = 0;  // the outer height the frame was made with
    bool resizable = true;
};

class QtToolBar : public QtWindow, public NativeToolBar {
public:
    // Makes the bar's window at the top of `frame`'s (WindowLayer::CreateToolBar).
    bool CreateBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style, UINT id);

    bool LoadButtons(const ToolBarTemplate& tmpl, const ImageBytes& bitmap) override;
    void SetButtonKind(int index, UINT style) override;
    void SetButtonState(int index, std::optional<bool> enabled,
                        std::optional<bool> checked) override;
    ButtonState GetButtonState(int index) const override;
    // The button widget of item `index` (tests).
    QWidget* ButtonWidget(int index) const;

private:
    QAction* Action(int index) const;
    QToolBar* Bar() const;
    std::uint64_t frameSerial = 0;
    bool flat = true;
    bool tooltips = true;
    std::vector<QAction*> actions;  // one per item, separators included
};

}  // namespace platform
