// Message maps: tables of (message, notification code, id) -> handler that
// route window messages and commands to member functions, searched from the
// most derived class to its bases.
//
// Write handlers as pointers to members, e.g.
//   BEGIN_MESSAGE_MAP(CMyView, CFormView)
//       ON_WM_CREATE()
//       ON_BN_CLICKED(IDC_START, &CMyView::OnStart)
//       ON_UPDATE_COMMAND_UI(ID_RANGE_LOW, &CMyView::OnUpdateRangeLow)
//   END_MESSAGE_MAP()
#pragma once

#include <optional>

#include "platform/framework/Object.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

namespace platform {

enum class HandlerSig : UINT {
    End,
    Void,     // void ()             commands and notifications
    CmdUI,    // void (CCmdUI*)      command update handlers
    Create,   // int (LPCREATESTRUCT) WM_CREATE
    WndVoid,  // void ()             window messages without arguments (WM_DESTROY)
    Lresult,  // LRESULT (WPARAM, LPARAM)
};

union HandlerFn {
    void (CCmdTarget::*pfnVoid)();
    void (CCmdTarget::*pfnCmdUI)(CCmdUI*);
    int (CWnd::*pfnCreate)(LPCREATESTRUCT);
    void (CWnd::*pfnWndVoid)();
    LRESULT (CWnd::*pfnLresult)(WPARAM, LPARAM);
};

}  // namespace platform

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and notifications
    UINT nCode;     // notification code or CN_UPDATE_COMMAND_UI
    UINT nID;       // command or control id
    platform::HandlerSig nSig;
    platform::HandlerFn pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handed to an update handler; collects what the command's user interface
// element (menu item or toolbar button) should look like.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    // What the handler asked for.
    bool enableSet = false;
    bool enabled = true;
    bool checkSet = false;
    int checkState = 0;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

class CCmdTarget : public CObject {
public:
    ~CCmdTarget() override = default;

    // Routes command `id` with notification `code` through this object's
    // message map. `extra` is the CCmdUI* for CN_UPDATE_COMMAND_UI. With
    // `info` set, only reports whether a handler exists without calling it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);

    static const CRuntimeClass classCCmdTarget;
    const CRuntimeClass* GetRuntimeClass() const override;

protected:
    CCmdTarget() = default;
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of this object's maps for (message, code, id), or null.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

namespace platform {

// How a command's menu item or toolbar button looks, by one rule for both:
// - what the command's update handler sets (CCmdUI::Enable, SetCheck) is
//   shown;
// - a command without an update handler is enabled exactly when something
//   along `target`'s routing handles it (ON_COMMAND), and its check mark
//   stays as it is;
// - what an update handler leaves unset stays as it is: a button or menu
//   item keeps the enabled state and the check mark it had.
// This is the Windows framework's documented behaviour: a command with a
// handler and no update handler is enabled, one with neither is disabled,
// and an update handler answers for what it sets (one that only sets the
// check mark leaves the enabled state alone).
struct CommandState {
    std::optional<bool> enabled;  // empty: stays as it is
    std::optional<bool> checked;  // empty: stays as it is
};
// `index` is the element's place (a toolbar button's), for the handler's CCmdUI.
CommandState QueryCommandState(CCmdTarget& target, UINT id, UINT index = 0);

}  // namespace platform

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                        \
    {                                                                                            \
        0, 0, 0, platform::HandlerSig::End, {                                                    \
            .pfnVoid = nullptr                                                                   \
        }                                                                                        \
    }                                                                                            \
    }                                                                                            \
    ;                                                                                            \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                          \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND,                  \
     CN_COMMAND,                  \
     static_cast<UINT>(id),       \
     platform::HandlerSig::Void,  \
     {.pfnVoid = static_cast<void (CCmdTarget::*)()>(memberFxn)}},

#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND,                            \
     CN_UPDATE_COMMAND_UI,                  \
     static_cast<UINT>(id),                 \
     platform::HandlerSig::CmdUI,           \
     {.pfnCmdUI = static_cast<void (CCmdTarget::*)(CCmdUI*)>(memberFxn)}},

#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND,                        \
     static_cast<UINT>(code),           \
     static_cast<UINT>(id),             \
     platform::HandlerSig::Void,        \
     {.pfnVoid = static_cast<void (CCmdTarget::*)()>(memberFxn)}},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

#define ON_WM_CREATE()             \
    {WM_CREATE,                    \
     0,                            \
     0,                            \
     platform::HandlerSig::Create, \
     {.pfnCreate = static_cast<int (CWnd::*)(LPCREATESTRUCT)>(&ThisClass::OnCreate)}},

#define ON_WM_DESTROY()             \
    {WM_DESTROY,                    \
     0,                             \
     0,                             \
     platform::HandlerSig::WndVoid, \
     {.pfnWndVoid = static_cast<void (CWnd::*)()>(&ThisClass::OnDestroy)}},

#define ON_WM_CLOSE()               \
    {WM_CLOSE,                      \
     0,                             \
     0,                             \
     platform::HandlerSig::WndVoid, \
     {.pfnWndVoid = static_cast<void (CWnd::*)()>(&ThisClass::OnClose)}},

#define ON_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message),       \
     0,                                \
     0,                                \
     platform::HandlerSig::Lresult,    \
     {.pfnLresult = static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(memberFxn)}},
