/*
 * Posts through the system's PostMessageW; a null window gives false.
 */
#include "platform/core/PostToWindow.h"

namespace platform {

bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window && ::PostMessageW(window, message, wParam, lParam) != 0;
}

}  // namespace platform
