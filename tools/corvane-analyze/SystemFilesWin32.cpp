#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "SystemFiles.h"
#include "Utf8Paths.h"

namespace {

// A name for a new file in the user's temporary folder (%TMP%, %TEMP%).
std::wstring NewTemporaryPath() {
    wchar_t dir[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
    if (length == 0 || length > MAX_PATH) return {};
    wchar_t path[MAX_PATH];
    if (GetTempFileNameW(dir, L"cva", 0, path) == 0) return {};
    return path;
}

}  // namespace

int OpenForReading(const std::string& path) {
    return _wopen(WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateTemporaryDescriptor(std::string& error) {
    const std::wstring path = NewTemporaryPath();
    if (path.empty()) {
        error = "no temporary folder (" + std::to_string(GetLastError()) + ")";
        return -1;
    }
    // GetTempFileNameW made the file; _O_TEMPORARY deletes it at the last close.
    const int fd = _wopen(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY);
    if (fd < 0) {
        error = std::strerror(errno);
        _wunlink(path.c_str());
    }
    return fd;
}

std::FILE* CreateTemporaryStream() {
    // msvcrt's tmpfile() creates its file in the root of the current drive,
    // where users may not write; "D" deletes the file when it is closed.
    const std::wstring path = NewTemporaryPath();
    if (path.empty()) return nullptr;
    std::FILE* stream = _wfopen(path.c_str(), L"w+bD");
    if (stream == nullptr) _wunlink(path.c_str());
    return stream;
}

int DuplicateDescriptor(int fd) {
    return _dup(fd);
}

SNDFILE* OpenSoundFileForWriting(const std::string& path, SF_INFO* info) {
    return sf_wchar_open(WidePath(path).c_str(), SFM_WRITE, info);
}

std::size_t AvailableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}
