// A leak of ours, planted on purpose: a recording opened the way PcmSource
// opens one (from a descriptor, or from memory as the fuzzing harness
// passes it) and never closed. Run under AddressSanitizer by
// planted-leak-test.sh, which expects LeakSanitizer to report it whatever
// the project's suppression files hold: they may name the library functions
// that leak by themselves, never a whole library, since a suppression
// matching any frame of the stack would hide this leak too.
//
//   corvane_planted_leak FORMAT OPEN END
//     FORMAT  wav | flac | ogg   the recording, written by libsndfile first
//     OPEN    fd | memory        sf_open_fd, or sf_open_virtual on its bytes
//     END     close | leak       close the file, or leave it open
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Memory {
    std::vector<unsigned char> bytes;
    sf_count_t at = 0;
};

sf_count_t Length(void* data) {
    return static_cast<sf_count_t>(static_cast<Memory*>(data)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* data) {
    auto* m = static_cast<Memory*>(data);
    const sf_count_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? Length(data) : 0;
    m->at = std::min(std::max<sf_count_t>(base + offset, 0), Length(data));
    return m->at;
}

sf_count_t Read(void* out, sf_count_t count, void* data) {
    auto* m = static_cast<Memory*>(data);
    const sf_count_t n = std::min(count, Length(data) - m->at);
    std::memcpy(out, m->bytes.data() + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* data) {
    return static_cast<Memory*>(data)->at;
}

SF_VIRTUAL_IO virtualIo{Length, Seek, Read, Write, Tell};

int FormatOf(const std::string& name) {
    if (name == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (name == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (name == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    return 0;
}

// A quarter of a second of a 110 Hz square wave, written and closed.
bool WriteRecording(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<short> samples(11025);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 200) % 2 ? 8000 : -8000;
    const bool written =
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())) > 0;
    return sf_close(file) == 0 && written;
}

// The leak itself: named, so that the report points at it.
__attribute__((noinline)) SNDFILE* OpenRecording(const std::string& path, bool fromMemory,
                                                 Memory& memory) {
    SF_INFO info{};
    if (fromMemory) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return nullptr;
        unsigned char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            memory.bytes.insert(memory.bytes.end(), buffer, buffer + n);
        std::fclose(f);
        return sf_open_virtual(&virtualIo, SFM_READ, &info, &memory);
    }
    const int fd = open(path.c_str(), O_RDONLY);
    return fd < 0 ? nullptr : sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || FormatOf(argv[1]) == 0) {
        std::fprintf(stderr, "usage: %s wav|flac|ogg fd|memory close|leak\n", argv[0]);
        return 2;
    }
    const std::string open = argv[2];
    const std::string end = argv[3];
    char path[] = "/tmp/corvane-planted-leak-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 2;
    close(fd);
    const bool written = WriteRecording(path, FormatOf(argv[1]));
    Memory memory;
    SNDFILE* file = written ? OpenRecording(path, open == "memory", memory) : nullptr;
    unlink(path);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write or open the %s recording: %s\n", argv[1],
                     sf_strerror(nullptr));
        return 2;
    }
    short samples[256];
    if (sf_read_short(file, samples, 256) <= 0) return 2;
    if (end == "close") return sf_close(file) == 0 ? 0 : 2;
    // `file` goes out of reach here: LeakSanitizer sees its blocks at exit.
    file = nullptr;
    return 0;
}
