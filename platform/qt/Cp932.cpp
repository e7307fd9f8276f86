#include "platform/qt/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

size_t Utf8SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// One converter per direction and thread: an iconv descriptor keeps state
// between calls, so threads must not share one.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; an input sequence that cannot be converted is replaced
    // by `replacement` (already in the target encoding) and skipped: one
    // byte of code page 932 input, one whole character of UTF-8 input.
    std::string Run(std::string_view in, std::string_view replacement, bool utf8Input) {
        std::string out;
        if (cd == reinterpret_cast<iconv_t>(-1)) return out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> input(in.begin(), in.end());
        char* inPtr = input.data();
        size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a truncated sequence at the end).
            out.append(replacement);
            size_t unit = utf8Input ? Utf8SequenceLength(static_cast<unsigned char>(*inPtr)) : 1;
            size_t skip = std::min(unit, inLeft);
            inPtr += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return out;
    }

private:
    iconv_t cd;
};

std::string ToUtf8(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Run(bytes, "\xEF\xBF\xBD", false);
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
    return ToUtf8(bytes);
}

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Run(utf8, "?", true);
}

QString FromCp932(std::string_view bytes) {
    std::string utf8 = ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp932(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace platform
