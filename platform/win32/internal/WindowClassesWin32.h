// The window classes of the layer's own windows. Each runs the layer's window
// procedure, which hands messages to the CWnd bound to the window.
#pragma once

namespace platform {

extern const wchar_t kFrameClassName[];
extern const wchar_t kViewClassName[];
// Dialogs and form views: the dialog manager's extra bytes, and DefDlgProc
// for what the program leaves unhandled. Dialog templates name this class.
extern const wchar_t kDialogClassName[];

// Registers the three classes for the executable (once per process).
void RegisterWindowClasses();

}  // namespace platform
