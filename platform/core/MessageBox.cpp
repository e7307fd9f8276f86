/*
 * Holds one process-wide handler behind a mutex; AfxMessageBox calls it, or writes to stderr when
 * it is empty, and a recorder swaps itself in for its lifetime.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

std::mutex& HandlerGuard() {
    static std::mutex guard;
    return guard;
}

MessageBoxHandler& CurrentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

int ShowOnStderr(UINT id, UINT /*type*/, UINT /*helpId*/) {
    std::fprintf(stderr, "corvane: message %u\n", id);
    return IDOK;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(HandlerGuard());
    return std::exchange(CurrentHandler(), std::move(handler));
}

MessageBoxRecorder::MessageBoxRecorder() {
    // The handler captures this recorder's address, which stays valid because the class cannot be
    // copied.
    previous = SetMessageBoxHandler([this](UINT id, UINT, UINT) {
        std::lock_guard lock(guard);
        ids.push_back(id);
        return IDOK;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    // Puts back what the constructor found, so nested recorders must be destroyed in the reverse
    // order of their creation.
    SetMessageBoxHandler(std::move(previous));
}

std::vector<UINT> MessageBoxRecorder::Ids() const {
    std::lock_guard lock(guard);
    return ids;
}

void MessageBoxRecorder::Clear() {
    std::lock_guard lock(guard);
    ids.clear();
}

}  // namespace platform

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    platform::MessageBoxHandler handler;
    {
        std::lock_guard lock(platform::HandlerGuard());
        // Copied, so that the call below keeps a whole handler even if another thread installs a
        // new one meanwhile.
        handler = platform::CurrentHandler();
    }
    // Called outside the lock: a real dialog runs a nested event loop.
    if (!handler) return platform::ShowOnStderr(nIDPrompt, nType, nIDHelp);
    return handler(nIDPrompt, nType, nIDHelp);
}
