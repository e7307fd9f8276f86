/*
 * Opens audio through libsndfile and turns it into the tuner's samples piece by piece. The open
 * calls for a path, standard input and memory all end in Start, which picks one of three read
 * modes and sets up its buffers; Read then follows that mode. The mixing and resampling modes both
 * refill from ReadMonoPiece and keep their place in inPos and inCount, so what one Read leaves
 * over begins the next. An open must succeed before Read is called, and the first read error is
 * kept and ends the stream.
 */
#include "PcmSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "Pcm16.h"
#include "SystemFiles.h"

namespace {

// Interleaved values read from the file per piece, whatever the channel count.
constexpr std::size_t kPieceValues = 16384;
// Mono samples the resampler writes per call.
constexpr std::size_t kResampleOutFrames = 16384;
// libsamplerate accepts conversion ratios from 1/256 to 256.
constexpr double kMaxRatio = 256.0;

// Returns a copy of the text, since strerror may reuse its buffer on a later call.
std::string SystemError(int err) {
    return std::strerror(err);
}

// Copies a non-seekable descriptor into an unlinked temporary file and returns
// the new descriptor positioned at 0, or -1 with the reason in `error`.
int SpoolToTemporaryFile(int fd, std::string& error) {
    // The failure paths below close the temporary file but leave fd open, which stays with the
    // caller.
    std::string reason;
    const int spool = CreateTemporaryDescriptor(reason);
    if (spool < 0) {
        error = "cannot create a temporary file to buffer the input: " + reason;
        return -1;
    }

    // Sizes in unsigned int: Windows' read and write take no more.
    constexpr unsigned kBufferSize = 1 << 16;
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const auto got = read(fd, buffer.data(), kBufferSize);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "read error: " + SystemError(errno);
            close(spool);
            return -1;
        }
        // A write may take less than it was given, so the rest is offered again: of 65536 bytes
        // with 40000 written, the next call writes 25536 from offset 40000. An interrupted write
        // leaves `done` as it was.
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(got)) {
            const auto put = write(spool, buffer.data() + done,
                                   static_cast<unsigned>(static_cast<std::size_t>(got) - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                error = "cannot buffer the input in a temporary file: " + SystemError(errno);
                close(spool);
                return -1;
            }
            done += static_cast<std::size_t>(put);
        }
    }
    // Writing left the position at the end, and the copy is to be read from its first byte.
    if (lseek(spool, 0, SEEK_SET) != 0) {
        error = "cannot rewind the temporary file: " + SystemError(errno);
        close(spool);
        return -1;
    }
    return spool;
}

// Looks up one part of a format code, so Describe passes the container type and the sample format
// in separate calls. The query needs no open file.
std::string FormatName(int format) {
    SF_FORMAT_INFO formatInfo{};
    formatInfo.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &formatInfo, sizeof formatInfo) == 0 &&
        formatInfo.name != nullptr) {
        return formatInfo.name;
    }
    return "unknown";
}

// The reason a failed open gives (sf_strerror without a file) lives in one
// variable of libsndfile for the whole process: opens running at once in
// several jobs would read each other's reasons.
std::mutex& OpenGuard() {
    // A function-local static is initialised exactly once, even when the first opens run at the
    // same time.
    static std::mutex guard;
    return guard;
}

}  // namespace

PcmSource::PcmSource() = default;

// ownedFd and libsndfile's duplicate are separate descriptors, so both get closed. ownedFd is
// still -1 for memory and for standard input that is a regular file, which leaves the process's
// own standard input open.
PcmSource::~PcmSource() {
    if (resampler != nullptr) src_delete(resampler);
    if (file != nullptr) sf_close(file);
    if (ownedFd >= 0) close(ownedFd);
}

bool PcmSource::OpenPath(const std::string& path, std::string& error) {
    const int fd = OpenForReading(path);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    // Stored before the checks, so every failing return below leaves the closing to the
    // destructor.
    ownedFd = fd;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = SystemError(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    // A device such as /dev/zero never ends and would be buffered without
    // limit; a named pipe is read like standard input.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        error = "is a device, not a file";
        return false;
    }
    return OpenDescriptor(fd, S_ISREG(st.st_mode), error);
}

bool PcmSource::OpenStdin(std::string& error) {
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) != 0) {
        error = SystemError(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    return OpenDescriptor(STDIN_FILENO, S_ISREG(st.st_mode), error);
}

bool PcmSource::OpenDescriptor(int fd, bool regularFile, std::string& error) {
    if (!regularFile) {
        // The temporary file takes the place of the original descriptor, which is closed here only
        // if this object owns it; standard input stays open.
        const int spool = SpoolToTemporaryFile(fd, error);
        if (spool < 0) return false;
        if (ownedFd >= 0) close(ownedFd);
        ownedFd = spool;
        fd = spool;
    }
    // Asked again because fd may now be the temporary file: a pipe's size says nothing before it
    // is copied, but one that delivered no bytes now shows up as size 0.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = SystemError(errno);
        return false;
    }
    if (st.st_size == 0) {
        error = "empty file";
        return false;
    }
    // libsndfile closes the descriptor when it fails to open it, even when
    // told not to; give it a duplicate of its own to close, so that ours is
    // closed exactly once (a second close could hit another job's file).
    const int libraryFd = DuplicateDescriptor(fd);
    if (libraryFd < 0) {
        error = SystemError(errno);
        return false;
    }
    // libsndfile expects the format field to be zero when it opens a file for reading.
    info = SF_INFO{};
    {
        // The lock covers both the open and the fetch of its reason, and the text is copied into
        // `error` before the lock is released.
        std::lock_guard lock(OpenGuard());
        file = sf_open_fd(libraryFd, SFM_READ, &info, SF_TRUE);
        if (file == nullptr) {
            error =
                std::string("not an audio file libsndfile can read (") + sf_strerror(nullptr) + ")";
            return false;
        }
    }
    return Start(error);
}

bool PcmSource::OpenMemory(const void* data, std::size_t size, std::string& error) {
    if (size == 0) {
        error = "empty file";
        return false;
    }
    // The stream state and the callback table are members, not locals, because libsndfile goes on
    // calling the callbacks with &memory after this method returns.
    memory.data = static_cast<const unsigned char*>(data);
    memory.size = static_cast<sf_count_t>(size);
    memory.pos = 0;
    virtualIo = SF_VIRTUAL_IO{&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    info = SF_INFO{};
    {
        std::lock_guard lock(OpenGuard());
        file = sf_open_virtual(&virtualIo, SFM_READ, &info, &memory);
        if (file == nullptr) {
            error =
                std::string("not an audio file libsndfile can read (") + sf_strerror(nullptr) + ")";
            return false;
        }
    }
    return Start(error);
}

bool PcmSource::Start(std::string& error) {
    if (info.channels <= 0) {
        error = "the file declares no audio channel";
        return false;
    }
    if (info.samplerate <= 0) {
        error = "the file declares no valid sample rate";
        return false;
    }
    // Output rate over input rate: 22050 Hz gives 2.0 and 48000 Hz gives 0.91875. The limits let
    // through whole rates from 173 Hz to 11,289,600 Hz.
    ratio = static_cast<double>(kTunerSampleRate) / info.samplerate;
    if (ratio > kMaxRatio || ratio < 1.0 / kMaxRatio) {
        error = "sample rate of " + std::to_string(info.samplerate) +
                " Hz cannot be converted to 44100 Hz";
        return false;
    }

    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // Shorts come out of these unchanged (8-bit values shifted up), so the
    // analyzer sees exactly the recorded samples.
    const bool shortExact =
        subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
    // The rate is tested first, so an 8-bit mono file at 22050 Hz is still resampled. Mix also
    // takes mono sources at 44,100 Hz whose format is not exact in shorts, such as 24-bit or
    // float.
    if (info.samplerate != kTunerSampleRate) {
        mode = Mode::Resample;
    } else if (info.channels == 1 && shortExact) {
        // Direct reads straight into the caller's array, so none of the buffers below are needed.
        mode = Mode::Direct;
        return true;
    } else {
        mode = Mode::Mix;
    }

    const auto channels = static_cast<std::size_t>(info.channels);
    // Whole frames only: stereo gives 8192 frames, six channels give 2730 frames or 16380 values.
    // The lower limit of 1 keeps the piece from being empty when there are more channels than
    // kPieceValues.
    pieceFrames = std::max<std::size_t>(1, kPieceValues / channels);
    interleaved.assign(pieceFrames * channels, 0.0);
    monoIn.assign(pieceFrames, 0.0);
    // Integer sources come back scaled to full scale 1.0; float sources as
    // they are stored, so values beyond 1.0 reach ToPcm16 and are clipped.
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);

    if (mode == Mode::Resample) {
        int srcError = 0;
        // One channel is enough because mixing comes before conversion. The converter carries its
        // filter state from call to call, so the same one must serve the whole file.
        resampler = src_new(SRC_SINC_FASTEST, 1, &srcError);
        if (resampler == nullptr) {
            error =
                std::string("cannot start the sample-rate converter: ") + src_strerror(srcError);
            return false;
        }
        resampleIn.assign(pieceFrames, 0.0f);
        resampleOut.assign(kResampleOutFrames, 0.0f);
    }
    return true;
}

// Keeps the first reason; later ones would only be consequences of it.
void PcmSource::Fail(const std::string& why) {
    if (readError.empty()) readError = why;
}

// Samples produced before an error are still returned by the call that met it; the calls after
// that return 0.
std::size_t PcmSource::Read(std::int16_t* out, std::size_t count) {
    if (file == nullptr || Failed() || count == 0) return 0;
    switch (mode) {
        case Mode::Direct:
            return ReadDirect(out, count);
        case Mode::Mix:
            return ReadMixed(out, count);
        case Mode::Resample:
            return ReadResampled(out, count);
    }
    return 0;
}

std::size_t PcmSource::ReadDirect(std::int16_t* out, std::size_t count) {
    std::size_t produced = 0;
    while (produced < count) {
        const sf_count_t got =
            sf_read_short(file, out + produced, static_cast<sf_count_t>(count - produced));
        // The library returns 0 both at the end and on an error; only sf_error tells them apart.
        if (got <= 0) {
            if (sf_error(file) != SF_ERR_NO_ERROR) Fail(sf_strerror(file));
            break;
        }
        produced += static_cast<std::size_t>(got);
    }
    return produced;
}

// Overwrites monoIn from the start, so callers may refill only once inPos has reached inCount.
// Returns the number of mono frames, 0 at the end or after an error.
std::size_t PcmSource::ReadMonoPiece() {
    const sf_count_t got =
        sf_readf_double(file, interleaved.data(), static_cast<sf_count_t>(pieceFrames));
    if (got <= 0) {
        if (sf_error(file) != SF_ERR_NO_ERROR) Fail(sf_strerror(file));
        return 0;
    }
    const auto frames = static_cast<std::size_t>(got);
    const auto channels = static_cast<std::size_t>(info.channels);
    if (channels == 1) {
        std::copy_n(interleaved.begin(), frames, monoIn.begin());
        return frames;
    }
    const double* frame = interleaved.data();
    // The average, not the sum, keeps full-scale channels within full scale: 0.5 and -0.25 become
    // 0.125.
    for (std::size_t i = 0; i < frames; ++i, frame += channels) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) sum += frame[c];
        monoIn[i] = sum / static_cast<double>(channels);
    }
    return frames;
}

std::size_t PcmSource::ReadMixed(std::int16_t* out, std::size_t count) {
    std::size_t produced = 0;
    while (produced < count) {
        // Both are 0 at first, so the first call loads a piece. With pieces of 16384 and calls for
        // 10000, the second call takes the 6384 left over and then 3616 of the next piece.
        if (inPos == inCount) {
            inPos = 0;
            inCount = ReadMonoPiece();
            if (inCount == 0) break;
        }
        const std::size_t take = std::min(count - produced, inCount - inPos);
        for (std::size_t i = 0; i < take; ++i) out[produced + i] = ToPcm16(monoIn[inPos + i]);
        inPos += take;
        produced += take;
    }
    return produced;
}

std::size_t PcmSource::ReadResampled(std::int16_t* out, std::size_t count) {
    std::size_t produced = 0;
    while (produced < count && !drained) {
        if (inPos == inCount && !inputEnded) {
            inPos = 0;
            inCount = ReadMonoPiece();
            if (Failed()) return produced;
            // From here on the converter gets no input but is told that it has ended, so it gives
            // out the samples its filter still holds back.
            if (inCount == 0) inputEnded = true;
            for (std::size_t i = 0; i < inCount; ++i) {
                resampleIn[i] = static_cast<float>(monoIn[i]);
            }
        }
        SRC_DATA step{};
        step.data_in = resampleIn.data() + inPos;
        step.input_frames = static_cast<long>(inCount - inPos);
        step.data_out = resampleOut.data();
        // Never more than the caller has room for or the buffer holds; input that does not fit in
        // this step stays in place for the next one.
        step.output_frames = static_cast<long>(std::min(count - produced, resampleOut.size()));
        step.end_of_input = inputEnded ? 1 : 0;
        step.src_ratio = ratio;
        if (const int err = src_process(resampler, &step); err != 0) {
            Fail(std::string("sample-rate conversion failed: ") + src_strerror(err));
            return produced;
        }
        // The converter may use less than it was offered, so only what it used is skipped.
        inPos += static_cast<std::size_t>(step.input_frames_used);
        const auto generated = static_cast<std::size_t>(step.output_frames_gen);
        for (std::size_t i = 0; i < generated; ++i) out[produced + i] = ToPcm16(resampleOut[i]);
        produced += generated;
        // Once the input has ended, a step without output means that the filter's tail is out.
        if (inputEnded && generated == 0) drained = true;
        // Using input without producing output is normal while the filter fills; doing neither
        // with input waiting would repeat forever.
        if (!inputEnded && generated == 0 && step.input_frames_used == 0 && inPos < inCount) {
            Fail("sample-rate conversion made no progress");
            return produced;
        }
    }
    return produced;
}

// The upper bound rejects implausible lengths and keeps the product at or below 2^48, well within
// the result type. 480000 frames at 48000 Hz give 441000.
std::int64_t PcmSource::ExpectedSamples() const {
    if (file == nullptr || info.frames <= 0 || info.frames >= (std::int64_t{1} << 40)) return -1;
    return static_cast<std::int64_t>(static_cast<double>(info.frames) * ratio);
}

std::string PcmSource::Describe() const {
    std::string text = FormatName(info.format & SF_FORMAT_TYPEMASK);
    text += ", " + FormatName(info.format & SF_FORMAT_SUBMASK);
    text += ", " + std::to_string(info.samplerate) + " Hz, " + std::to_string(info.channels);
    text += info.channels == 1 ? " channel" : " channels";
    return text;
}

sf_count_t PcmSource::MemLength(void* user) {
    return static_cast<MemoryStream*>(user)->size;
}

// Moves like lseek: in 1000 bytes, SEEK_END with -100 gives 900. A position past the end is
// accepted, and MemRead then returns 0.
sf_count_t PcmSource::MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    sf_count_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = m->pos;
            break;
        case SEEK_END:
            base = m->size;
            break;
        default:
            return -1;
    }
    // Refuse positions before the start or beyond what sf_count_t holds.
    if ((offset < 0 && base + offset < 0) ||
        (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset)) {
        return -1;
    }
    m->pos = base + offset;
    return m->pos;
}

sf_count_t PcmSource::MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    // Also keeps the subtraction below from going negative after a seek past the end.
    if (count <= 0 || m->pos >= m->size) return 0;
    const sf_count_t n = std::min(count, m->size - m->pos);
    std::memcpy(ptr, m->data + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

// Sources are opened for reading only; the table still gets a write callback, which reports 0
// bytes written.
sf_count_t PcmSource::MemWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t PcmSource::MemTell(void* user) {
    return static_cast<MemoryStream*>(user)->pos;
}
