// The window API's constants and small records, spelled the way the program
// uses them. The framework's own (command routing, control bars, frames,
// standard commands, CRect) are written here once for every layer. The
// system's (messages, window and control styles, RGB, CREATESTRUCT) are
// <windows.h>'s own on Windows and come from SystemDefs.h, with the same
// values, everywhere else.
#pragma once

#include <cstdint>

#include "platform/core/MessageBox.h"
#include "platform/wintypes.h"

#ifdef _WIN32
// After <windows.h> (platform/wintypes.h), which it needs: TBSTYLE_FLAT.
#include <commctrl.h>

// The program's texts are code page 932 bytes and the Win32 layer shows them
// through the wide-character calls, so UNICODE stays undefined: the
// narrow-text names of <windows.h> (LPCTSTR, CREATESTRUCT) then match the
// program's declarations.
#ifdef UNICODE
#error "the window layer passes the program's code page 932 texts by the narrow names"
#endif
#else
#include "platform/framework/SystemDefs.h"
#endif

// Handlers in message maps are marked with this; it expands to nothing.
#define afx_msg

// A rectangle with constructors; converts to the plain RECT everywhere.
struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}  // NOLINT: implicit like the original
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

// Notification codes of command routing, carried with WM_COMMAND.
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFF;

// Toolbar button and control bar styles.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD WS_DEFAULT_FRAME = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;

// Standard commands.
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_HELP_FINDER = 0xE143;
