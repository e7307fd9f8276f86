// The Win32 window layer (platform::WindowLayer over user32, gdi32 and
// comctl32): the Windows build's. Its parts are named after the framework's
// files: WndWin32 for windows and the window procedure, FrameWin32 for frames
// and toolbars, ViewWin32, DialogWin32, ControlsWin32, GdiWin32 for fonts and
// drawing, ApplicationWin32 for the scope, the loop and the system's
// services.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/framework/WindowLayer.h"

namespace platform {

class Win32WindowLayer : public WindowLayer {
public:
    // Makes the process aware of the screen's DPI, registers the common
    // controls and the layer's window classes, and installs the message
    // boxes of string resources.
    Win32WindowLayer();
    ~Win32WindowLayer() override;

    bool CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId) override;
    bool CreateView(CView& view, CWnd& parent, UINT id, const CREATESTRUCT& cs,
                    const DialogTemplate* form) override;
    bool CreateToolBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style,
                       UINT id) override;
    INT_PTR RunModalDialog(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner) override;
    std::unique_ptr<NativeFont> CreatePointFont(int tenths, const std::string& faceCp932) override;
    int RunMessageLoop() override;
    void QuitMessageLoop() override;
    void ProcessEvents() override;
    void PumpMessagesUntil(const std::function<bool()>& done) override;
    int ShowMessageBox(const std::string& textCp932, UINT type) override;
    std::string ExecutableName() override;
    std::string PathBesideExecutable(const std::string& relativeCp932) override;
    bool IsFile(const std::string& pathCp932) override;
    bool OpenWithViewer(const std::string& pathCp932) override;
    void SetDesktopEntryName(const std::string& id) override;

private:
    MessageBoxHandler previousHandler;
};

}  // namespace platform
