// The Win32 layer's part of a window (platform::NativeWindow): a system
// window, m_hWnd in the system's own terms. The layer's own windows (frames,
// views, dialogs) run the layer's window procedure, which hands every message
// to their CWnd's WindowProc; controls and the toolbar are the system's
// classes, reached through their handles.
//
// Calls that change what a control shows (SetWindowText, SetDlgItemText,
// SetFont) may be made from any thread: the system sends the message to the
// window's thread and the call returns once it has been handled there. The
// window thread therefore keeps handling sent messages whenever it waits for
// another thread (PumpMessagesUntil).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/framework/Gdi.h"
#include "platform/framework/WindowLayer.h"

class CDialog;

namespace platform {

class Surface;
LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class Win32Window : public NativeWindow {
public:
    Win32Window();
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // The layer's part of a window that the layer's window procedure runs,
    // or null.
    static Win32Window* FromHandle(HWND hwnd);
    CWnd* Owner() const { return owner; }
    HWND Hwnd() const { return systemWindow.load(); }

    // The next window the calling thread creates is this part's: the
    // layer's window procedure binds them at its first message, so that
    // WM_CREATE already reaches the message map. Dialog templates name the
    // layer's dialog class for the same reason. `systemDefault` handles what
    // the program leaves unhandled.
    void PrepareToCreate(WNDPROC systemDefault);
    // After the creating call: a creation that failed before its first
    // message binds nothing later.
    static void EndCreation();
    // Stands for a window the system runs (a control, the toolbar).
    void Attach(HWND window);

    // The template the next window is made from (FitTemplateFont), and the
    // dialog whose OnInitDialog answers WM_INITDIALOG (null for a form view).
    void SetLayoutTemplate(const DialogTemplate* tmpl) { layoutTemplate = tmpl; }
    void SetModalDialog(CDialog* dialog) { modalDialog = dialog; }
    // Gives this window a picture of its own, drawn by OnDraw and by device
    // contexts, shown when the window paints.
    void EnablePicture();
    // Asks the window to show its picture again (only `part` of it, in the
    // picture's pixels, when given); any thread.
    static void ShowPicture(HWND window, const RECT* part);

    // NativeWindow.
    void Adopted(CWnd& wnd) override;
    HWND Handle() const override { return systemWindow.load(); }
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreDispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Destroy() override;
    void Detach() override;
    bool Show(int cmdShow) override;
    void Update() override;
    bool Enable(bool enable) override;
    bool IsEnabled() const override;
    bool IsVisible() const override;
    DWORD Style() const override;
    DWORD ExStyle() const override;
    int ControlId() const override;
    CWnd* Parent() const override;
    void SetText(const std::string& cp932) override;
    std::string Text() const override;
    void SetFont(const CFont* font, bool redraw) override;
    CFont* DefaultFont() const override;
    std::unique_ptr<NativeWindow> Control(int id) const override;
    void Invalidate(const RECT* rect, bool erase) override;
    RECT ClientRect() const override;
    RECT WindowRect() const override;
    std::unique_ptr<NativeCanvas> Canvas() override;
    void EndModal(int result) override;
    // Edit boxes and combo boxes (ControlsWin32.cpp).
    void SetSelection(int start, int end) override;
    void ReplaceSelection(const std::string& cp932) override;
    void ResetItems() override;
    int AddItem(const std::string& cp932) override;
    int ItemCount() const override;
    int SetItemData(int index, DWORD_PTR data) override;
    DWORD_PTR ItemData(int index) const override;
    int Selection() const override;
    int Select(int index) override;
    int ItemText(int index, std::string& cp932) const override;

private:
    friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK DialogProcedure(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window);
    void Unbind();
    void Paint();
    // WM_INITDIALOG: the controls show the template's font, made smaller
    // when another face stands in for the template's, and are laid out by
    // the font they show.
    void FitTemplateFont();

    CWnd* owner = nullptr;
    std::atomic<HWND> systemWindow{nullptr};
    bool bound = false;  // the layer's window procedure runs the window
    WNDPROC defaultProc = nullptr;
    mutable CFont systemFont;  // the template's font, owned by the dialog
    CFont fittedFont;          // the template's font fitted to a stand-in face
    const DialogTemplate* layoutTemplate = nullptr;
    CDialog* modalDialog = nullptr;
    std::shared_ptr<Surface> surface;
    std::atomic<bool> drawPending{false};
    std::atomic<bool> erasePending{false};
};

}  // namespace platform
