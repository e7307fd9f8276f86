// Message boxes for a numbered string. The program only passes the string's
// number; the window layer installs the handler that looks the text up and
// shows it. Without a window layer the number goes to stderr.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/wintypes.h"

#ifndef _WIN32  // <windows.h> has them
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr int IDOK = 1;
#endif

int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

namespace platform {

// Shows the message with string id `id`; returns the button pressed.
using MessageBoxHandler = std::function<int(UINT id, UINT type, UINT helpId)>;

// Installs `handler` (an empty one restores the stderr default) and returns
// the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Records every message box shown while it lives, instead of showing it.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // String ids in the order shown.
    std::vector<UINT> Ids() const;
    void Clear();

private:
    mutable std::mutex guard;
    std::vector<UINT> ids;
    MessageBoxHandler previous;
};

}  // namespace platform
