// Posting a message to a window from any thread: the way the wave-input
// drivers hand a returned buffer or a lost device to the window thread.
#pragma once

#include "platform/wintypes.h"

namespace platform {

// Queues the message for `window`'s thread and returns at once; false when it
// could not be queued (no window, or the window is gone). Neither blocks nor
// waits for the message to be handled.
bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
