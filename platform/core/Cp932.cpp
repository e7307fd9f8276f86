#include "platform/core/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

// Bytes to skip after a UTF-8 sequence that could not be converted: the lead
// byte and only those following bytes that really continue it, so that the
// character after a broken sequence is kept.
std::size_t BrokenUtf8Length(const char* in, std::size_t left) {
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    if ((lead & 0xF0) == 0xE0) length = 3;
    if ((lead & 0xF8) == 0xF0) length = 4;
    length = std::min(length, left);
    std::size_t k = 1;
    while (k < length && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80) ++k;
    return k;
}

// One converter per direction and thread: an iconv descriptor keeps state
// between calls, so threads must not share one.
class Converter {
public:
    // `fallback` stands in for a code set name that the C library does not
    // know: the WebAssembly build's C library (musl) knows code page 932
    // only as Shift_JIS, which holds every character the tuner's texts use.
    Converter(const char* to, const char* from, const char* toFallback, const char* fromFallback)
        : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open(toFallback, fromFallback);
    }
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; an input sequence that cannot be converted is replaced
    // by `replacement` (already in the target encoding) and skipped: one
    // byte of code page 932 input, one broken character of UTF-8 input.
    std::string Run(std::string_view in, std::string_view replacement, bool utf8Input) {
        std::string out;
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // Without a converter only plain ASCII is safe to pass on.
            for (const char c : in) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
            return out;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> input(in.begin(), in.end());
        char* inPtr = input.data();
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
            // EILSEQ, or EINVAL for a sequence cut short at the end.
            out.append(replacement);
            const std::size_t skip = utf8Input ? BrokenUtf8Length(inPtr, inLeft) : 1;
            inPtr += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        return out;
    }

private:
    iconv_t cd;
};

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8", "SHIFT_JIS", "UTF-8");
    return converter.Run(utf8, "?", true);
}

std::string Cp932ToUtf8(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "CP932", "UTF-8", "SHIFT_JIS");
    return converter.Run(bytes, "\xEF\xBF\xBD", false);
}

}  // namespace platform
