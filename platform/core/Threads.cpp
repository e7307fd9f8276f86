#include "platform/core/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Shared by the handle and the running thread; whichever lets go last frees it.
struct ThreadControl {
    std::mutex guard;
    std::condition_variable started;
    pid_t tid = 0;  // kernel id, set by the thread before its entry runs
};

struct ThreadRegistry {
    std::mutex guard;
    std::set<std::shared_ptr<ThreadControl>*> handles;
    bool failNextCreate = false;
};

ThreadRegistry& Registry() {
    static ThreadRegistry registry;
    return registry;
}

std::atomic<unsigned> nextThreadId{1};

unsigned NewThreadId() {
    unsigned id = nextThreadId.fetch_add(1);
    while (id == 0) id = nextThreadId.fetch_add(1);  // ids are nonzero, also after wrapping
    return id;
}

bool ApplyNice(pid_t tid, int nice) {
    return setpriority(PRIO_PROCESS, tid, nice) == 0;
}

}  // namespace

std::uintptr_t _beginthreadex(void* /*security*/, unsigned /*stack_size*/,
                              unsigned (*start_address)(void*), void* arglist,
                              unsigned /*initflag*/, std::atomic<unsigned>* thrdaddr) {
    if (!start_address) return 0;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        if (registry.failNextCreate) {
            registry.failNextCreate = false;
            return 0;
        }
    }
    auto control = std::make_shared<ThreadControl>();
    auto handle = std::make_unique<std::shared_ptr<ThreadControl>>(control);

    const unsigned id = NewThreadId();
    unsigned previous = 0;
    if (thrdaddr) previous = thrdaddr->exchange(id);
    try {
        std::thread([control, start_address, arglist] {
            {
                std::lock_guard lock(control->guard);
                control->tid = static_cast<pid_t>(syscall(SYS_gettid));
            }
            control->started.notify_one();
            start_address(arglist);
        }).detach();
    } catch (...) {
        if (thrdaddr) {
            unsigned expected = id;
            thrdaddr->compare_exchange_strong(expected, previous);
        }
        return 0;
    }
    {
        // The kernel id is needed by SetThreadPriority right after this returns.
        std::unique_lock lock(control->guard);
        control->started.wait(lock, [&] { return control->tid != 0; });
    }
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    registry.handles.insert(handle.get());
    return reinterpret_cast<std::uintptr_t>(handle.release());
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    std::shared_ptr<ThreadControl> control;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        auto* handle = static_cast<std::shared_ptr<ThreadControl>*>(hThread);
        if (!registry.handles.count(handle)) return FALSE;
        control = *handle;
    }
    // One step of priority is a few steps of nice; raising needs the right
    // to lower nice below 0, which an ordinary user may not have.
    const int nice = -5 * nPriority;
    std::lock_guard lock(control->guard);
    return ApplyNice(control->tid, nice) ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE hObject) {
    std::unique_ptr<std::shared_ptr<ThreadControl>> handle;
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    auto* known = static_cast<std::shared_ptr<ThreadControl>*>(hObject);
    if (!registry.handles.erase(known)) return FALSE;
    handle.reset(known);
    return TRUE;
}

void Sleep(DWORD dwMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

namespace platform {

void FailNextThreadCreate() {
    std::lock_guard lock(Registry().guard);
    Registry().failNextCreate = true;
}

}  // namespace platform
