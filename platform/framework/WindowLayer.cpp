#include "platform/framework/WindowLayer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Set before the window thread starts other threads and cleared after they
// have ended; read from any thread.
std::atomic<WindowLayer*> installed{nullptr};

}  // namespace

void InstallWindowLayer(WindowLayer* layer) {
    installed.store(layer);
}

WindowLayer& Layer() {
    WindowLayer* layer = installed.load();
    if (!layer) {
        std::fputs("no window layer: the program's ApplicationScope has not started\n", stderr);
        std::abort();
    }
    return *layer;
}

bool HasWindowLayer() {
    return installed.load() != nullptr;
}

// What a window of another kind answers.

void NativeWindow::Adopted(CWnd&) {}

bool NativeWindow::PreDispatch(UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

void NativeWindow::SetExtraHeight(int) {}

void NativeWindow::EndModal(int) {}

void NativeWindow::SetSelection(int, int) {}

void NativeWindow::ReplaceSelection(const std::string&) {}

void NativeWindow::ResetItems() {}

int NativeWindow::AddItem(const std::string&) {
    return CB_ERR;
}

int NativeWindow::ItemCount() const {
    return CB_ERR;
}

int NativeWindow::SetItemData(int, DWORD_PTR) {
    return CB_ERR;
}

DWORD_PTR NativeWindow::ItemData(int) const {
    return static_cast<DWORD_PTR>(CB_ERR);
}

int NativeWindow::Selection() const {
    return CB_ERR;
}

int NativeWindow::Select(int) {
    return CB_ERR;
}

int NativeWindow::ItemText(int, std::string&) const {
    return CB_ERR;
}

}  // namespace platform
