#include "tests/platform/PlayedTone.h"

#include <cstdlib>
#include <string>

namespace testing_support {

bool MakePluckedA2(const std::filesystem::path& file) {
    const std::string make = "sox -n -r 44100 -b 16 -c 1 " + file.string() +
                             " synth 1.5 pluck A2 vol 0.5 repeat 5 2>/dev/null";
    return std::system(make.c_str()) == 0;
}

bool PlayFile(const std::filesystem::path& file) {
    const std::string play = "paplay " + file.string();
    return std::system(play.c_str()) == 0;
}

}  // namespace testing_support
