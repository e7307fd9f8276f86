#include "platform/portaudio/DeviceName.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Length of the UTF-8 sequence that starts with `lead`, as far as it can be told.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string ToCp932(const char* utf8) {
    std::string result;
    const std::size_t length = std::strlen(utf8);
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // Without the converter only plain ASCII is safe to show.
        for (std::size_t i = 0; i < length; ++i)
            result += static_cast<unsigned char>(utf8[i]) < 0x80 ? utf8[i] : '?';
        return result;
    }
    char* in = const_cast<char*>(utf8);
    std::size_t inLeft = length;
    char chunk[64];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        result.append(chunk, static_cast<std::size_t>(out - chunk));
        if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // Unrepresentable or malformed (EILSEQ), or cut short at the end
        // (EINVAL): one character becomes '?'.
        result += '?';
        std::size_t skip = SequenceLength(static_cast<unsigned char>(*in));
        if (error != EILSEQ || skip > inLeft) skip = inLeft;
        if (error == EILSEQ && skip > 1) {
            // Skip only the bytes that really continue the sequence.
            std::size_t k = 1;
            while (k < skip && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80) ++k;
            skip = k;
        }
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    return result;
}

}  // namespace

void ToDeviceName(const char* utf8, char* out, std::size_t size) {
    if (!out || size == 0) return;
    const std::string converted = ToCp932(utf8 ? utf8 : "");
    std::size_t kept = 0;
    while (kept < converted.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(converted[kept])) ? 2 : 1;
        if (kept + width > size - 1) break;
        kept += width;
    }
    std::memcpy(out, converted.data(), kept);
    out[kept] = '\0';
}

}  // namespace platform
