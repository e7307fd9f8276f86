// The Win32 layer's part of frames and toolbars: a window of the layer's
// frame class with the system's menu, and the common controls' toolbar.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/WndWin32.h"

class CFrameWnd;
class CToolBar;

namespace platform {

class Win32Frame : public Win32Window {
public:
    ~Win32Frame() override;
    // Makes the frame's window (WindowLayer::CreateFrame).
    bool CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId);
    // Lays the frame's toolbars along the top and its view below them.
    static void LayOut(HWND frame);
    bool PreDispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The form's window size as the view was made, in the system's pixels
    // (the view's creation tells it); a view without a form takes whatever
    // size it is given.
    void SetFormSize(SIZE size) { formSize = size; }
    void SetExtraHeight(int pixels) override;

private:
    HMENU BuildMenu(UINT id);
    // Sizes the frame so that its client area holds the toolbars and the
    // form whole, whatever the system's caption, borders and menu bar take.
    void FitToForm(bool hasMenu);
    SIZE formSize{0, 0};
    int extraHeight = 0;  // in the program's 96-DPI pixels
    // The window's icons, destroyed with the part (after its window).
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::wstring tooltipText;  // the text a tooltip is showing
};

class Win32ToolBar : public Win32Window, public NativeToolBar {
public:
    ~Win32ToolBar() override;
    // Makes the bar's window at the top of `frame`'s (WindowLayer::CreateToolBar).
    bool CreateBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style, UINT id);

    bool LoadButtons(const ToolBarTemplate& tmpl, const ImageBytes& bitmap) override;
    void SetButtonKind(int index, UINT style) override;
    void SetButtonState(int index, std::optional<bool> enabled,
                        std::optional<bool> checked) override;
    ButtonState GetButtonState(int index) const override;

private:
    UINT CommandAt(int index) const;
    // The button images, scaled to the system's DPI.
    HIMAGELIST imageList = nullptr;
    std::vector<UINT> commands;  // per item, 0 for separators
};

}  // namespace platform
