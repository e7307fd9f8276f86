// A stand-in for the program the system opens a file type with: while it
// lives, opening a file of that type (ShellExecute "open") runs the test
// program itself with --stand-in-opener, which writes the file's name into a
// record file and ends; the test reads the name back. The type's previous
// program is registered again afterwards.
#pragma once

#include <string>

#include "Afx.h"
// After <windows.h>, which Afx.h includes.
#include <shellapi.h>

#include "tests/ui/win32/Shown.h"

namespace win32test {

constexpr wchar_t kStandInOpenerFlag[] = L"--stand-in-opener";

// The test program's part: with `--stand-in-opener RECORD FILE` in its
// command line, writes FILE into RECORD and returns true.
inline bool RunAsStandInOpener() {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr) return false;
    const bool standIn = count == 4 && std::wstring(args[1]) == kStandInOpenerFlag;
    if (standIn) {
        // Written beside and then renamed, so that the test never reads half.
        const std::wstring record = args[2];
        const std::wstring partial = record + L".part";
        const std::string name = ToUtf8(args[3]);
        HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(file, name.data(), static_cast<DWORD>(name.size()), &written, nullptr);
            ::CloseHandle(file);
        }
        ::MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ::LocalFree(args);
    return standIn;
}

class StandInOpener {
public:
    explicit StandInOpener(const std::wstring& extension) : type(extension) {
        wchar_t folder[MAX_PATH] = L"";
        ::GetTempPathW(MAX_PATH, folder);
        record = std::wstring(folder) + L"corvane-opened-" +
                 std::to_wstring(::GetCurrentProcessId()) + L".txt";
        ::DeleteFileW(record.c_str());
        wchar_t self[MAX_PATH] = L"";
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        previous = DefaultValue(type);
        const std::wstring command = L"\"" + std::wstring(self) + L"\" " + kStandInOpenerFlag +
                                     L" \"" + record + L"\" \"%1\"";
        valid = SetDefault(type, kProgId) &&
                SetDefault(std::wstring(kProgId) + L"\\shell\\open\\command", command);
    }
    ~StandInOpener() {
        if (previous.empty()) {
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, type.c_str());
        } else {
            SetDefault(type, previous);
        }
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
        ::DeleteFileW(record.c_str());
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool Valid() const { return valid; }

    // The file opened, once the stand-in has run (at most `milliseconds`
    // later); empty when nothing was opened.
    std::string Opened(DWORD milliseconds) const {
        const ULONGLONG end = ::GetTickCount64() + milliseconds;
        while (::GetFileAttributesW(record.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (::GetTickCount64() >= end) return {};
            ::Sleep(20);
        }
        HANDLE file = ::CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        std::string name(4096, '\0');
        DWORD read = 0;
        ::ReadFile(file, name.data(), static_cast<DWORD>(name.size()), &read, nullptr);
        ::CloseHandle(file);
        name.resize(read);
        return name;
    }

private:
    static constexpr wchar_t kProgId[] = L"Corvane.TestStandInOpener";

    static std::wstring DefaultValue(const std::wstring& key) {
        wchar_t value[256] = L"";
        LONG size = sizeof value;
        if (::RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) {
            return {};
        }
        return value;
    }

    static bool SetDefault(const std::wstring& key, const std::wstring& value) {
        return ::RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                              static_cast<DWORD>(value.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    std::wstring type;
    std::wstring record;
    std::wstring previous;
    bool valid = false;
};

}  // namespace win32test
