#include <process.h>

#include <mutex>
#include <utility>

#include "platform/core/Threads.h"

namespace {

std::mutex failGuard;
bool failNextCreate = false;

bool TakeCreateFailure() {
    std::lock_guard lock(failGuard);
    return std::exchange(failNextCreate, false);
}

}  // namespace

std::uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start_address)(void*),
                              void* arglist, unsigned initflag, std::atomic<unsigned>* thrdaddr) {
    if (!start_address || TakeCreateFailure()) return 0;
    // Created suspended, so that the id is stored before the entry runs; the
    // thread is then resumed unless the caller asked for it suspended.
    unsigned id = 0;
    const std::uintptr_t handle = ::_beginthreadex(security, stack_size, start_address, arglist,
                                                   initflag | CREATE_SUSPENDED, &id);
    if (!handle) return 0;
    if (thrdaddr) thrdaddr->store(id);
    if (!(initflag & CREATE_SUSPENDED)) ResumeThread(reinterpret_cast<HANDLE>(handle));
    return handle;
}

namespace platform {

void FailNextThreadCreate() {
    std::lock_guard lock(failGuard);
    failNextCreate = true;
}

}  // namespace platform
