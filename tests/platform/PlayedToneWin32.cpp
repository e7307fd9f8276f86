// Under Wine there is no sox nor paplay to start: the tone is made here and
// played through the system's own output (winmm's PlaySound), which Wine
// sends to the sound server's default sink, whose monitor is the virtual
// input. This file includes <mmsystem.h> and therefore none of the wave-input
// layer's headers, which declare the same names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Each system header needs the one before it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "tests/platform/PlayedTone.h"
#include "tests/support/PluckedString.h"

namespace testsupport {
namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Six plucks of A2 into `file`, 16-bit mono WAV at 44,100 Hz.
bool MakePluckedA2(const std::filesystem::path& file) {
    constexpr std::uint32_t kRate = 44100;
    constexpr double kA2 = 110.0;
    std::mt19937 random(2);
    testsupport::PluckOptions options;
    options.amplitude = 0.5;
    options.removeDc = true;
    std::vector<std::int16_t> samples;
    for (int pluck = 0; pluck < 6; ++pluck) {
        for (const double v : testsupport::PluckedString(kA2, kRate * 3 / 2, random, options))
            samples.push_back(
                static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    }
    std::ofstream out(file, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kRate, 4);
    Put(out, kRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (const std::int16_t s : samples) Put(out, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(out);
}

}  // namespace

struct PlayedTone::Route {
    std::filesystem::path file;
    std::thread player;
    bool played = false;
};

PlayedTone::PlayedTone() : route(std::make_unique<Route>()) {
    std::error_code error;
    const auto dir = std::filesystem::temp_directory_path(error);
    if (error) return;
    const auto file = dir / ("corvane-pluck-" + std::to_string(GetCurrentProcessId()) + ".wav");
    if (MakePluckedA2(file)) route->file = file;
}

PlayedTone::~PlayedTone() {
    Wait();
    std::error_code ignored;
    if (!route->file.empty()) std::filesystem::remove(route->file, ignored);
}

std::string PlayedTone::Ready() const {
    return route->file.empty() ? "the tone could not be written" : "";
}

std::string PlayedTone::Start() {
    if (route->file.empty() || route->player.joinable()) return "no tone to start";
    route->player = std::thread([this] {
        route->played = PlaySoundW(route->file.wstring().c_str(), nullptr,
                                   SND_FILENAME | SND_SYNC | SND_NODEFAULT) != FALSE;
    });
    return "";
}

bool PlayedTone::Wait() {
    if (route->player.joinable()) route->player.join();
    return route->played;
}

}  // namespace testsupport
