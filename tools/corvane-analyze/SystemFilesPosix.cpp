/*
 * Answers each call with POSIX and Linux functions: descriptors are opened or duplicated
 * close-on-exec, and the core count comes from the process's affinity mask. The functions share no
 * state and need no order of calls.
 */
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "SystemFiles.h"

int OpenForReading(const std::string& path) {
    int fd;
    // A signal can interrupt open() before it finishes. Only that failure is tried again; every
    // other one returns -1 with errno as open() left it.
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int CreateTemporaryDescriptor(std::string& error) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    path += "/corvane-analyze-XXXXXX";
    // mkostemp writes the chosen name over the six X's, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // With its name gone the file lives only through the descriptor, and the system frees it at
    // the last close, even after a crash.
    unlink(name.data());
    return fd;
}

std::FILE* CreateTemporaryStream() {
    return std::tmpfile();
}

int DuplicateDescriptor(int fd) {
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

SNDFILE* OpenSoundFileForWriting(const std::string& path, SF_INFO* info) {
    return sf_open(path.c_str(), SFM_WRITE, info);
}

std::size_t AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    // hardware_concurrency() may return 0 for "unknown"; the maximum keeps the promise of at least
    // 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}
