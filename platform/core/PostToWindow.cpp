/*
 * Posts through the window object's own PostMessage; a null window gives false.
 */
#include "platform/core/PostToWindow.h"

namespace platform {

bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window && window->PostMessage(message, wParam, lParam);
}

}  // namespace platform
