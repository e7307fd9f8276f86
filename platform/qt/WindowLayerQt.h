// The Qt window layer (platform::WindowLayer over Qt 6 Widgets): the Linux
// build's. Its parts are named after the framework's files: WndQt for
// windows, FrameQt for frames and toolbars, ViewQt, DialogQt, ControlsQt,
// GdiQt for fonts and drawing, ApplicationQt for the scope, the loop and the
// system's services.
#pragma once

#include <QMetaObject>
#include <memory>

#include "platform/core/MessageBox.h"
#include "platform/framework/WindowLayer.h"

class QApplication;

namespace platform {

class Dispatcher;

class QtWindowLayer : public WindowLayer {
public:
    // Makes the toolkit application unless one exists, installs the font
    // substitutes, the cross-thread delivery, the idle updates and the
    // message boxes of string resources.
    QtWindowLayer(int& argc, char** argv);
    ~QtWindowLayer() override;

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
    std::unique_ptr<QApplication> application;
    std::unique_ptr<Dispatcher> dispatcher;
    MessageBoxHandler previousHandler;
    QMetaObject::Connection idle;
};

}  // namespace platform
