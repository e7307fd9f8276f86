// Qt's part of a window (platform::NativeWindow): the widget that a CWnd
// stands for. Widgets belong to the window thread; other threads know a
// window by its serial number, which stays unique for the process's life,
// so a message or a text for a window that has gone finds nothing instead
// of a new window in its place.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/framework/Gdi.h"
#include "platform/framework/WindowLayer.h"

class CToolBar;

namespace platform {

class Surface;

class QtWindow : public NativeWindow, public MessageReceiver {
public:
    QtWindow();
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    // Window thread. Makes the window of `w` (the layer's own widget, deleted
    // with the window), runs `beforeCreate` once the window is known by its
    // serial and sends WM_CREATE to `owner`; when the handler refuses, the
    // window goes again (WM_DESTROY, its child windows, WindowGone) and it
    // returns false. `owner` must have adopted this part.
    bool Create(CWnd& owner, QWidget* w, CWnd* parent, UINT id, const CREATESTRUCT& cs,
                const std::function<void()>& beforeCreate = {});
    // Stands for control `id` of the template of window `parentSerial` (its
    // widget not owned), for a CWnd to adopt. Any thread: the widget is
    // looked up on the window thread when it is first needed.
    void BindControl(std::uint64_t parentSerial, CWnd* parent, int id, DWORD style, DWORD exStyle,
                     CFont* font);

    // The CWnd this part belongs to, or null before one adopts it.
    CWnd* Owner() const { return owner; }
    // The widget; window thread only.
    QWidget* Widget() const;
    std::uint64_t Serial() const { return serial.load(); }

    // A picture that OnDraw and device contexts draw on, shown by the widget.
    void EnablePicture();
    std::shared_ptr<Surface> Picture() const { return surface; }
    // Asks the widget to show its picture again (only `part` of it, when
    // given); any thread.
    static void ShowPicture(std::uint64_t serial, const QRegion& part = QRegion());

    // The font of the template's controls (window thread), and the controls
    // made from a template, by id.
    CFont& TemplateFont() { return templateFont; }
    void AddControl(int id, QWidget* w, DWORD style, DWORD exStyle);

    // MessageReceiver and NativeWindow.
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Adopted(CWnd& wnd) override;
    HWND Handle() const override;
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Destroy() override;
    void Detach() override;
    bool Show(int cmdShow) override;
    void Update() override;
    bool Enable(bool enable) override;
    bool IsEnabled() const override;
    bool IsVisible() const override;
    DWORD Style() const override { return style; }
    DWORD ExStyle() const override { return exStyle; }
    int ControlId() const override { return controlId; }
    CWnd* Parent() const override { return parentWnd; }
    void SetText(const std::string& cp932) override;
    std::string Text() const override;
    void SetFont(const CFont* font, bool redraw) override;
    CFont* DefaultFont() const override { return defaultFont; }
    std::unique_ptr<NativeWindow> Control(int id) const override;
    void Invalidate(const RECT* rect, bool erase) override;
    RECT ClientRect() const override;
    RECT WindowRect() const override;
    std::unique_ptr<NativeCanvas> Canvas() override;
    void EndModal(int result) override;
    // Edit boxes and combo boxes (ControlsQt.cpp).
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

    // The result given to EndModal.
    int ModalResult() const { return modalResult; }
    // Destroys the window as Destroy does; its widget is deleted at once with
    // `now`, else once the thread is back in its loop, so that a widget is
    // never deleted inside its own event handling.
    bool DestroyWindow(bool now);

private:
    // Destroys the layer's windows made as children of this one.
    void DestroyChildWindows();
    // Ends the window without WM_DESTROY: unregisters it and deletes its
    // widget (see DestroyWindow).
    void Release(bool now);
    void Register();

    CWnd* owner = nullptr;
    mutable QPointer<QWidget> widget;  // window thread
    bool ownsWidget = false;
    std::uint64_t controlOf = 0;  // the parent's serial, for a template's control
    bool destroying = false;
    CWnd* parentWnd = nullptr;
    QtWindow* parentWindow = nullptr;  // when the parent is a window of the layer
    std::vector<QtWindow*> childWindows;
    int controlId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Identifies the window to queued messages and texts; 0 when it has none.
    std::atomic<std::uint64_t> serial{0};
    CFont* defaultFont = nullptr;
    CFont templateFont;  // font of a template's controls, owned by their parent
    struct ControlInfo {
        QWidget* widget;  // window thread; the entry goes with the widget
        DWORD style;
        DWORD exStyle;
    };
    // Read from any thread (Control); written and its widgets used on the
    // window thread.
    mutable std::mutex controlGuard;
    std::map<int, ControlInfo> controls;
    std::shared_ptr<Surface> surface;
    int modalResult = IDCANCEL;
};

// The widget a window stands for, or null; window thread (tests).
QWidget* WidgetOf(const CWnd& wnd);
// The widget of toolbar item `index` (tests).
QWidget* ToolButtonWidget(const CToolBar& bar, int index);

}  // namespace platform
