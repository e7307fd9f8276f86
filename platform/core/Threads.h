// Threads as the program starts them: an entry function with one argument, a
// handle that may be closed at once, and a nonzero id stored before the
// thread runs, so that a thread which ends at once can clear it itself.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/wintypes.h"

#ifndef _WIN32
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
#endif

// Starts `start_address(arglist)` on a new thread. On Windows this overloads
// the run-time library's _beginthreadex (whose last argument is a plain
// unsigned*), which it calls. Elsewhere `security`, `stack_size` and
// `initflag` are accepted as given (default stack, not suspended).
// Stores the new thread's id into `*thrdaddr` (when given) before the thread
// runs; on failure returns 0 and leaves `*thrdaddr` as it was.
std::uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start_address)(void*),
                              void* arglist, unsigned initflag, std::atomic<unsigned>* thrdaddr);

#ifndef _WIN32
// Raises or lowers the thread's scheduling priority (its nice value). FALSE
// when the system refuses (no permission) or the handle is unknown.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);

// Releases a thread handle; the thread goes on running. FALSE for an
// unknown handle.
BOOL CloseHandle(HANDLE hObject);

void Sleep(DWORD dwMilliseconds);
#endif  // On Windows: the system's SetThreadPriority, CloseHandle and Sleep.

namespace platform {

// Test seam: the next _beginthreadex fails.
void FailNextThreadCreate();

}  // namespace platform
