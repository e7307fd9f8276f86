// The contract between the framework and a window layer.
//
// platform/framework declares every class, function and constant that the
// program uses and holds every line that needs no toolkit: message maps and
// their dispatch, command routing and the update rule, idle updates, toolbar
// styles, dialog data exchange and OK/Cancel, the application object and the
// document template, help's messages, the resource registry. A window layer
// (platform/qt over Qt Widgets, platform/win32 over user32 and gdi32) gives
// it the toolkit's part through the classes of this header and nothing else:
//
//   - one WindowLayer for the process, installed by the layer's
//     ApplicationScope (Application.h): it makes the native part of every
//     window and font, runs the window thread's loop and gives the system's
//     services (message boxes, the help viewer, the executable's path);
//   - one NativeWindow per window, owned by its CWnd: frames, views,
//     dialogs, controls and toolbars (NativeToolBar);
//   - one NativeFont per created CFont, one NativeCanvas per device context.
//
// The layer calls back into the framework through the public API (every
// message goes to CWnd::WindowProc) and through LayerAccess below. A new
// layer writes these classes and nothing else; its files are named
// <Concept><Layer> after the framework file whose native part they hold
// (platform/qt/WndQt.cpp for platform/framework/Wnd.h).
//
// Threads: every window belongs to the window thread, the thread that runs
// the loop. Calls marked "any thread" may come from the program's worker and
// the capture threads; the layer carries them to the window thread where its
// toolkit needs that.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/framework/Resources.h"
#include "platform/framework/WinDefs.h"

class CDC;
class CDialog;
class CFont;
class CFrameWnd;
class CToolBar;
class CView;
class CWnd;

namespace platform {

class NativeCanvas;

// The toolkit's part of one window. Made by the WindowLayer for the window's
// CWnd, which owns it for the rest of its own life: after the window has
// gone the part stays, answers as a window that is no more (null handle,
// posting fails) and may be given a new window.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // `owner` has taken this part (LayerAccess::Adopt; GetDlgItem and
    // DDX_Control for a control's part): the window's messages go to its
    // WindowProc from now on.
    virtual void Adopted(CWnd& owner);

    // ---- identity and messages ----

    // The window as the program's HWND (a system window on Windows, a
    // message receiver elsewhere); null when it has no window.
    virtual HWND Handle() const = 0;
    // Queues the message for the window thread, which hands the messages of
    // one window to its WindowProc in the order they were posted. Any
    // thread; false when the window does not exist.
    virtual bool Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Hands the message to the window's WindowProc on the window thread and
    // returns its result; from another thread, once handled there (the
    // window thread handles such calls while it waits in PumpMessagesUntil).
    virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The toolkit's own messages, handled before the message map (painting,
    // sizing, a menu that opens): true when handled, with the result.
    virtual bool PreDispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What the toolkit does with a message that the program left unhandled.
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Destroys the window and its child windows. WM_DESTROY reaches the
    // window before its children; then LayerAccess::WindowGone runs for each
    // child and last for the window. False when there is no window.
    virtual bool Destroy() = 0;
    // Stops standing for the window without destroying it (a control bound
    // by data exchange whose dialog ends).
    virtual void Detach() = 0;

    // ---- state; window thread ----

    // True when the window was visible before.
    virtual bool Show(int cmdShow) = 0;
    virtual void Update() = 0;
    // True when the window was disabled before.
    virtual bool Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool IsVisible() const = 0;
    virtual DWORD Style() const = 0;
    virtual DWORD ExStyle() const = 0;
    virtual int ControlId() const = 0;
    // The parent's object, when the parent is a window of the layer's own.
    virtual CWnd* Parent() const = 0;

    // ---- text and font; any thread ----

    // A text set from another thread may be shown later, but before the
    // window thread handles anything queued after it, and before
    // PumpMessagesUntil returns; Text from any thread finds it.
    virtual void SetText(const std::string& cp932) = 0;
    virtual std::string Text() const = 0;
    // Shows the text in `font` (the toolkit's default for null); returns
    // once done. The font object is the caller's and outlives its use.
    virtual void SetFont(const CFont* font, bool redraw) = 0;
    // The font the window shows before any SetFont (a template's font for
    // its controls), or null.
    virtual CFont* DefaultFont() const = 0;

    // ---- children; any thread ----

    // A new native part that stands for the child control `id` (one made
    // from the window's dialog template), or null when there is none.
    virtual std::unique_ptr<NativeWindow> Control(int id) const = 0;

    // ---- the picture of a window that draws (views) ----

    // Marks the part `rect` (all for null) of the picture to be drawn again
    // by OnDraw, cleared first with `erase`. Any thread.
    virtual void Invalidate(const RECT* rect, bool erase) = 0;
    virtual RECT ClientRect() const = 0;
    // In screen coordinates.
    virtual RECT WindowRect() const = 0;
    // A canvas on the window's picture for a device context (GetDC), or null
    // for a window without a picture. Any thread.
    virtual std::unique_ptr<NativeCanvas> Canvas() = 0;

    // ---- frames; window thread ----

    // The frame's client area holds `pixels` (the program's 96-DPI pixels,
    // at least 0) more below its view's content than it was made for; the
    // view grows with it. 0 gives back the size the frame was made with.
    virtual void SetExtraHeight(int pixels);

    // ---- dialogs ----

    // Ends the modal loop of the dialog this window is.
    virtual void EndModal(int result);

    // ---- edit boxes ----

    virtual void SetSelection(int start, int end);
    virtual void ReplaceSelection(const std::string& cp932);

    // ---- combo boxes: indexes count from 0, failures give CB_ERR ----

    virtual void ResetItems();
    virtual int AddItem(const std::string& cp932);
    virtual int ItemCount() const;
    virtual int SetItemData(int index, DWORD_PTR data);
    virtual DWORD_PTR ItemData(int index) const;
    virtual int Selection() const;
    // Selects `index` and returns it; -1 clears the selection, as does an
    // index outside the list (which gives CB_ERR).
    virtual int Select(int index);
    virtual int ItemText(int index, std::string& cp932) const;
};

// What the native part of a toolbar (a NativeWindow) does besides: its
// buttons, as the framework's CToolBar lists them (separators included), by
// index.
class NativeToolBar {
public:
    virtual ~NativeToolBar() = default;
    // Replaces the buttons by those of `tmpl` (0 is a separator), with their
    // images from `bitmap` (one image of tmpl.width pixels per button) and,
    // when the bar shows tooltips, tooltips from the strings of their
    // commands. False when the images cannot be read or are too few.
    virtual bool LoadButtons(const ToolBarTemplate& tmpl, const ImageBytes& bitmap) = 0;
    // A check box's button stays pressed while checked; TBBS_CHECKBOX and
    // TBBS_GROUP of `style` (the state bits are given by SetButtonState).
    virtual void SetButtonKind(int index, UINT style) = 0;
    // Sets what is given and keeps the rest. A checked button shows pressed
    // whatever its kind.
    virtual void SetButtonState(int index, std::optional<bool> enabled,
                                std::optional<bool> checked) = 0;
    struct ButtonState {
        bool enabled;
        bool checked;
    };
    virtual ButtonState GetButtonState(int index) const = 0;
};

// A popup of a frame's menu as it opens, handed to CFrameWnd::UpdateMenu.
class MenuPopup {
public:
    virtual ~MenuPopup() = default;
    virtual int Count() const = 0;
    // The command of item `index`; 0 for separators and sub-menus.
    virtual UINT CommandAt(int index) const = 0;
    virtual void Enable(int index, bool enabled) = 0;
    virtual void Check(int index, bool checked) = 0;
};

// The toolkit's part of a font. Any thread.
class NativeFont {
public:
    virtual ~NativeFont() = default;
};

// Drawing on a window's picture, for one device context. The picture is
// guarded inside each call only, so contexts of the same window may draw
// from different threads at once. Coordinates are the program's pixels.
class NativeCanvas {
public:
    virtual ~NativeCanvas() = default;
    struct Pen {
        int style;  // PS_SOLID or PS_NULL
        int width;
        COLORREF color;
    };
    // GDI's rectangle: the pixels [left, right) x [top, bottom) (normalised:
    // left <= right, top <= bottom) outlined with `pen` and filled inside
    // with `fill`. Without an outline (PS_NULL) the fill stops one pixel
    // short of the right and bottom edges, as GDI's does.
    virtual bool Rectangle(const RECT& rect, const Pen& pen, COLORREF fill) = 0;
    // Fills [left, right) x [top, bottom).
    virtual void Fill(const RECT& rect, COLORREF color) = 0;
    // The pixel's colour; CLR_INVALID outside the picture.
    virtual COLORREF Pixel(int x, int y) const = 0;
};

// What the framework asks of the toolkit as a whole.
class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // ---- windows; window thread ----
    //
    // Each Create… gives `wnd` its native part (LayerAccess::Adopt) before
    // the window's first message, makes the window, sends it WM_CREATE
    // through its WindowProc and returns true, after LayerAccess::WindowMade.
    // When the window cannot be made, or WM_CREATE gives -1, the window and
    // its children have gone again (WM_DESTROY, WindowGone) and it returns
    // false.

    // A top-level frame from `cs` (size in the program's 96-DPI pixels, or
    // CW_USEDEFAULT), with menu `resourceId` of the registry when there is
    // one, whose commands go to the frame as WM_COMMAND, and icon
    // `resourceId`. When one of its popups opens, the frame's UpdateMenu
    // runs for it.
    virtual bool CreateFrame(CFrameWnd& frame, const CREATESTRUCT& cs, UINT resourceId) = 0;
    // A view filling its parent frame (below its toolbars); with `form` its
    // client area holds the template's controls, whose notifications go to
    // the view as WM_COMMAND. The view keeps a picture that OnDraw and
    // device contexts draw on.
    virtual bool CreateView(CView& view, CWnd& parent, UINT id, const CREATESTRUCT& cs,
                            const DialogTemplate* form) = 0;
    // A toolbar along the top of `frame`, without buttons. Clicks on its
    // buttons go to the frame as WM_COMMAND.
    virtual bool CreateToolBar(CToolBar& bar, CFrameWnd& frame, DWORD ctrlStyle, DWORD style,
                               UINT id) = 0;
    // Shows the dialog of `tmpl` modally over `owner` (no owner for null)
    // and returns when it ends: the value given to EndModal. After WM_CREATE
    // the controls exist; then the layer calls the dialog's OnInitDialog,
    // and when that gives TRUE puts the focus on the first tab stop. A
    // dialog that EndDialog ended inside OnInitDialog is never shown.
    // Escape and the close box send IDCANCEL as WM_COMMAND.
    virtual INT_PTR RunModalDialog(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner) = 0;

    // ---- fonts; any thread ----

    // `tenths` of a point; an empty face is the toolkit's default face.
    virtual std::unique_ptr<NativeFont> CreatePointFont(int tenths,
                                                        const std::string& faceCp932) = 0;

    // ---- the window thread ----

    // Runs the loop until QuitMessageLoop; whenever the thread has handled
    // its messages and is about to wait, it calls platform::RunIdleUpdates.
    // Gives the loop's exit code.
    virtual int RunMessageLoop() = 0;
    // Ends the running loop. Only a running loop is told to end.
    virtual void QuitMessageLoop() = 0;
    // Handles the pending messages (tests, start-up, shut-down).
    virtual void ProcessEvents() = 0;
    // See platform::PumpMessagesUntil (Application.h).
    virtual void PumpMessagesUntil(const std::function<bool()>& done) = 0;

    // ---- the system ----

    // A message box over the main window with the application's name as
    // caption; returns the button pressed. Any thread.
    virtual int ShowMessageBox(const std::string& textCp932, UINT type) = 0;
    // The executable's file name without its extension.
    virtual std::string ExecutableName() = 0;
    // `relative` resolved against the executable's folder, as a full path
    // without "..".
    virtual std::string PathBesideExecutable(const std::string& relativeCp932) = 0;
    virtual bool IsFile(const std::string& pathCp932) = 0;
    // Opens the file with the program the system opens its type with; false
    // when none could be started.
    virtual bool OpenWithViewer(const std::string& pathCp932) = 0;
    // Names the program for the desktop (see platform::SetDesktopEntryName).
    virtual void SetDesktopEntryName(const std::string& id) = 0;
};

// Installs the process's layer (null removes it); its ApplicationScope does.
void InstallWindowLayer(WindowLayer* layer);
// The installed layer; the program stops when there is none.
WindowLayer& Layer();
bool HasWindowLayer();
// The name the program gave SetDesktopEntryName (Application.h), perhaps
// before the layer started; empty when it gave none.
std::string DesktopEntryName();

// The framework's entry points for a layer.
class LayerAccess {
public:
    // Gives `wnd` its native part (see WindowLayer).
    static void Adopt(CWnd& wnd, std::unique_ptr<NativeWindow> native);
    // Gives `wnd` a new native part of the layer's class `Part`, and returns it.
    template <typename Part>
    static Part& AdoptNew(CWnd& wnd) {
        auto part = std::make_unique<Part>();
        Part& adopted = *part;
        Adopt(wnd, std::move(part));
        return adopted;
    }
    static NativeWindow* Native(const CWnd& wnd);
    static NativeFont* Native(const CFont& font);
    // The window's creation has succeeded: from now on its going ends in
    // PostNcDestroy. A window whose creation failed is left to its caller.
    static void WindowMade(CWnd& wnd);
    // The window has gone: the framework forgets the controls it stood for
    // and, for a window made, calls PostNcDestroy (frames and views delete
    // themselves there). The layer touches `wnd` no more afterwards.
    static void WindowGone(CWnd& wnd);
    // Draws the invalidated part of the window's picture with OnDraw.
    static void Draw(CWnd& wnd, CDC& dc);
    // A font made by the layer (a dialog template's).
    static void Attach(CFont& font, std::unique_ptr<NativeFont> native);
};

}  // namespace platform
