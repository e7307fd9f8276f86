// Decodes audio into the stream the tuner records: mono, 44,100 Hz, signed
// 16-bit samples. Reads everything libsndfile reads, from a path, standard
// input or memory; mixes channels down, converts other rates with
// libsamplerate and other sample formats with rounding and clipping. A mono
// 16-bit 44,100 Hz source is read as shorts, so its samples pass unchanged.
// Works in fixed-size pieces: memory does not grow with the length.
#pragma once

#include <samplerate.h>
#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTunerSampleRate = 44100;

class PcmSource {
public:
    PcmSource();
    virtual ~PcmSource();
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;

    // Each returns false with the reason in `error` when the input cannot be
    // decoded. Input that is not a regular file (a pipe, a terminal) is first
    // copied to an unlinked temporary file, since not every format can be
    // decoded without seeking.
    bool OpenPath(const std::string& path, std::string& error);
    bool OpenStdin(std::string& error);
    // `data` must stay valid until the source is destroyed.
    bool OpenMemory(const void* data, std::size_t size, std::string& error);

    // Fills up to `count` samples; returns how many, 0 at the end of the audio
    // or after a read error (then Failed() is true).
    std::size_t Read(std::int16_t* out, std::size_t count);
    bool Failed() const { return !readError.empty(); }
    const std::string& ReadError() const { return readError; }

    // Samples the converted stream will have, or -1 when the source does not
    // say (used for progress only).
    std::int64_t ExpectedSamples() const;
    // "WAV (Microsoft), Signed 16 bit PCM, 48000 Hz, 2 channels".
    std::string Describe() const;

private:
    enum class Mode { Direct, Mix, Resample };

    bool OpenDescriptor(int fd, bool regularFile, std::string& error);
    bool Start(std::string& error);
    std::size_t ReadDirect(std::int16_t* out, std::size_t count);
    std::size_t ReadMixed(std::int16_t* out, std::size_t count);
    std::size_t ReadResampled(std::int16_t* out, std::size_t count);
    // Reads the next piece of interleaved frames and mixes it into monoIn.
    std::size_t ReadMonoPiece();
    void Fail(const std::string& why);

    struct MemoryStream {
        const unsigned char* data = nullptr;
        sf_count_t size = 0;
        sf_count_t pos = 0;
    };
    static sf_count_t MemLength(void* user);
    static sf_count_t MemSeek(sf_count_t offset, int whence, void* user);
    static sf_count_t MemRead(void* ptr, sf_count_t count, void* user);
    static sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user);
    static sf_count_t MemTell(void* user);

    SNDFILE* file = nullptr;
    SF_INFO info{};
    int ownedFd = -1;
    MemoryStream memory;
    SF_VIRTUAL_IO virtualIo{};

    Mode mode = Mode::Direct;
    std::size_t pieceFrames = 0;
    std::vector<double> interleaved;
    std::vector<double> monoIn;
    std::vector<float> resampleIn;
    std::vector<float> resampleOut;
    SRC_STATE* resampler = nullptr;
    double ratio = 1.0;
    std::size_t inPos = 0;
    std::size_t inCount = 0;
    bool inputEnded = false;
    bool drained = false;
    std::string readError;
};
