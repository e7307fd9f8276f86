// Writes what a live run analysed as a 16-bit mono 44,100 Hz WAV file. The
// header is brought up to date after every write, so the file is valid at
// every moment, also when the program is killed.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class WavRecorder {
public:
    WavRecorder() = default;
    virtual ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    // false with the reason in `error` when the file cannot be created.
    bool Create(const std::string& path, std::string& error);
    // Appends little-endian 16-bit samples (`bytes` is even); false with the
    // reason in `error` when the write failed.
    bool Append(const BYTE* data, std::uint32_t bytes, std::string& error);
    // Completes and closes the file; false when closing failed.
    bool Close(std::string& error);

private:
    SNDFILE* file = nullptr;
    std::vector<std::int16_t> samples;
};
