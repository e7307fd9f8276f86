// The program's string: a sequence of code page 932 bytes.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/framework/WinDefs.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : bytes(text ? text : "") {}  // NOLINT: implicit like the original
    CString(const char* text, int length) : bytes(text, static_cast<size_t>(length)) {}
    explicit CString(std::string text) : bytes(std::move(text)) {}

    CString& operator=(const char* text) {
        bytes = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        bytes += other.bytes;
        return *this;
    }
    CString& operator+=(const char* text) {
        bytes += text ? text : "";
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.bytes + b.bytes);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.bytes == b.bytes; }
    friend bool operator==(const CString& a, const char* b) { return a.bytes == (b ? b : ""); }

    operator LPCSTR() const { return bytes.c_str(); }  // NOLINT: implicit like the original
    LPCSTR GetString() const { return bytes.c_str(); }
    int GetLength() const { return static_cast<int>(bytes.size()); }
    BOOL IsEmpty() const { return bytes.empty() ? TRUE : FALSE; }
    void Empty() { bytes.clear(); }
    char GetAt(int index) const { return bytes.at(static_cast<size_t>(index)); }

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // The string resource `id`; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};
