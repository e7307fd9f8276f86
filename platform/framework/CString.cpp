/*
 * Builds text by printf-style formatting or from a string resource; a failure in either leaves the
 * string empty.
 */
#include "platform/framework/CString.h"

#include <cstdio>

#include "platform/framework/Resources.h"

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up a va_list, so this pass runs on the copy and args stays fresh for the
    // second.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        bytes.clear();
        return;
    }
    // The extra byte holds the terminator: "%d" with 42 needs 2, allocates 3 and is cut back to 2.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    bytes = std::move(out);
}

BOOL CString::LoadString(UINT id) {
    const std::string* text = platform::ResourceRegistry::FindString(id);
    if (!text) {
        bytes.clear();
        return FALSE;
    }
    bytes = *text;
    return TRUE;
}
