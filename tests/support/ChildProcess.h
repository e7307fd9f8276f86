// Programs the tests start (sox, paplay, xdotool): without fork, through
// posix_spawn, so that the ThreadSanitizer build can start them from a
// threaded test process too.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Starts `args`, the program looked up on PATH, with the test's environment;
// -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args);

// Waits for a started program to end: its exit status, or -1 when a signal
// ended it or it is not a child of this process.
int WaitFor(pid_t pid);

}  // namespace testsupport
