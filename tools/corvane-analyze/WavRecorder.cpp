/*
 * Turns the byte blocks of a live input into samples and passes them to libsndfile. `file` is the
 * whole state: it is null before Create, after a failed Create and after Close, and Append and
 * Close then succeed without doing anything.
 */
#include "WavRecorder.h"

#include "PcmSource.h"
#include "SystemFiles.h"

WavRecorder::~WavRecorder() {
    if (file != nullptr) sf_close(file);
}

bool WavRecorder::Create(const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = kTunerSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file = OpenSoundFileForWriting(path, &info);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return true;
}

bool WavRecorder::Append(const BYTE* data, std::uint32_t bytes, std::string& error) {
    if (file == nullptr) return true;
    const std::uint32_t count = bytes / 2;
    samples.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Puts the low byte first on a host of either byte order: 0x34 0x12 becomes 0x1234, and
        // 0xFF 0xFF becomes -1.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            data[2 * i] | (static_cast<unsigned>(data[2 * i + 1]) << 8)));
    }
    if (sf_write_short(file, samples.data(), count) != static_cast<sf_count_t>(count)) {
        error = sf_strerror(file);
        return false;
    }
    return true;
}

bool WavRecorder::Close(std::string& error) {
    if (file == nullptr) return true;
    const int result = sf_close(file);
    // Cleared before the result is looked at, because the handle is gone even when closing failed;
    // the destructor would otherwise close it again. The error text therefore comes from the
    // number, not from the handle.
    file = nullptr;
    if (result != 0) {
        error = sf_error_number(result);
        return false;
    }
    return true;
}
