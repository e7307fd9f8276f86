// The shortest text that reads back as the same double, as std::to_chars
// writes it: fixed or scientific notation, whichever is shorter (fixed on
// a tie). Records print their numbers this way on every system.
#pragma once

#include <string>

// Appends `value` (finite) to `out`.
void AppendShortestDouble(std::string& out, double value);

// The same, built from printf's correctly rounded digits, for a standard
// library that lacks floating-point std::to_chars (the WebAssembly
// toolchain's); the tests hold it to std::to_chars wherever that exists.
void AppendShortestDoubleByPrintf(std::string& out, double value);
