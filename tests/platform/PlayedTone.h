// A plucked A2 played on the system's default output, for the tests that
// record it back through a real driver from the virtual sound source.
#pragma once

#include <filesystem>

namespace testing_support {

// Writes six plucks of A2, 1.5 s each at half level, as 16-bit mono WAV at
// 44,100 Hz; false when it cannot.
bool MakePluckedA2(const std::filesystem::path& file);
// Plays `file` on the default output and returns once it has been played;
// false when it cannot.
bool PlayFile(const std::filesystem::path& file);

}  // namespace testing_support
