// AppendShortestDouble where the standard library lacks floating-point
// std::to_chars (the WebAssembly toolchain's; chosen by the build).
#include "ShortestDouble.h"

void AppendShortestDouble(std::string& out, double value) {
    AppendShortestDoubleByPrintf(out, value);
}
