// Writes the recordings on which the Linux and the Windows corvane-analyze
// must give the same records: every one of the tuner's 90 notes (G#0 to F8)
// plucked in turn, two analysis blocks each, loud and quiet, each clean and
// under steady white noise; and the guitar's and bass's notes in the other
// formats the tool reads (FLAC, AIFF, Ogg Vorbis, and Opus, which holds 48 kHz
// only). The same files every time (seeded generators).
//
//   corvane_make_test_recordings DIR
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PluckedString.h"

namespace {

constexpr int kRate = 44100;
constexpr int kNotes = 90;
constexpr std::size_t kSamplesPerNote = 2 * 32768;
constexpr int kA4Index = 49;  // G#0 is note 0

struct Recording {
    const char* name;
    double peak;   // of a pluck, in 16-bit units
    double noise;  // peak of the uniform white noise, in 16-bit units
};

constexpr Recording kRecordings[] = {
    {"plucked-loud", 30000.0, 0.0},
    {"plucked-loud-noisy", 30000.0, 150.0},
    {"plucked-quiet", 1000.0, 0.0},
    {"plucked-quiet-noisy", 1000.0, 150.0},
};

struct Encoding {
    const char* extension;
    int format;
    int rate;
};

constexpr Encoding kEncodings[] = {
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRate},
    {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kRate},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
};

// E1 to E4, the notes of the bass and the guitar.
constexpr int kFirstEncodedNote = 8;
constexpr int kEncodedNotes = 37;

bool Write(const std::string& path, const std::vector<std::int16_t>& samples,
           int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = kRate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    // In pieces: libvorbis takes each write's worth of samples on the stack.
    constexpr std::size_t kPiece = 4096;
    bool written = true;
    for (std::size_t at = 0; written && at < samples.size(); at += kPiece) {
        const auto count = static_cast<sf_count_t>(std::min(kPiece, samples.size() - at));
        written = sf_write_short(file, samples.data() + at, count) == count;
    }
    return sf_close(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: corvane_make_test_recordings DIR\n", stderr);
        return 2;
    }
    for (const Recording& r : kRecordings) {
        std::mt19937 pluckRandom(1);
        std::mt19937 noiseRandom(2);
        std::uniform_real_distribution<double> noise(-r.noise, r.noise);
        testsupport::PluckOptions options;
        options.amplitude = r.peak;
        options.removeDc = true;
        std::vector<std::int16_t> samples;
        for (int note = 0; note < kNotes; ++note) {
            const double frequency = 440.0 * std::exp2((note - kA4Index) / 12.0);
            for (const double v :
                 testsupport::PluckedString(frequency, kSamplesPerNote, pluckRandom, options)) {
                const double s = std::clamp(std::round(v + noise(noiseRandom)), -32768.0, 32767.0);
                samples.push_back(static_cast<std::int16_t>(s));
            }
        }
        const std::string path = std::string(argv[1]) + "/" + r.name + ".wav";
        if (!Write(path, samples)) {
            std::fprintf(stderr, "corvane_make_test_recordings: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const Encoding& e : kEncodings) {
        std::mt19937 pluckRandom(3);
        testsupport::PluckOptions options;
        options.rate = e.rate;
        options.amplitude = 20000.0;
        options.removeDc = true;
        std::vector<std::int16_t> samples;
        for (int note = kFirstEncodedNote; note < kFirstEncodedNote + kEncodedNotes; ++note) {
            const double frequency = 440.0 * std::exp2((note - kA4Index) / 12.0);
            const auto count = static_cast<std::size_t>(e.rate * 3 / 2);
            for (const double v :
                 testsupport::PluckedString(frequency, count, pluckRandom, options)) {
                samples.push_back(static_cast<std::int16_t>(std::round(v)));
            }
        }
        const std::string path = std::string(argv[1]) + "/plucked." + e.extension;
        if (!Write(path, samples, e.format, e.rate)) {
            std::fprintf(stderr, "corvane_make_test_recordings: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
