#include "platform/pulse/PulseWaveIn.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/DeviceName.h"
#include "platform/core/QueuedStream.h"
#include "platform/pulse/PulseLibrary.h"
#include "platform/pulse/SourceList.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest the window thread waits for the server in one call: a server
// that has stopped answering must not freeze the window.
constexpr auto kServerTimeout = std::chrono::milliseconds(1000);

// The program reads what was recorded every 100 ms; audio in pieces of that
// length wakes the client once per piece. The stream asks for nothing else
// that would wake it: no timing updates (automatic or interpolated), no
// latency queries; each wake-up takes all that has arrived.
constexpr DWORD kPiecesPerSecond = 10;

// What the desktop's mixer and microphone indicator show for us.
constexpr const char* kApplicationName = "Corvane";
constexpr const char* kApplicationIcon = "corvane";
constexpr const char* kStreamName = "Tuner input";

// Only reached once LoadPulse has succeeded (see Connection::Start).
const PulseLibrary& Pulse() {
    return *LoadPulse();
}

void SetApplicationProperties(pa_proplist* properties) {
    Pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kApplicationName);
    Pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kApplicationIcon);
}

// Holds the main loop's lock for a scope. The main-loop thread holds it only
// while it dispatches, never while it waits on the server, so taking it never
// waits long.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop_) : loop(loop_) {
        Pulse().pa_threaded_mainloop_lock(loop);
    }
    ~LoopLock() { Pulse().pa_threaded_mainloop_unlock(loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop;
};

// One connection to the server: a threaded main loop and its context. The
// callbacks run on the main-loop thread and hand their results to a waiting
// caller through `guard` and `changed`, so that the caller can give up at a
// deadline; a caller that gives up cancels its operations under the loop's
// lock, after which none of their callbacks runs.
class Connection {
    // One reading of the source list and the server's default in progress.
    struct Reading {
        Connection* connection;
        SourceListReading answers;
    };

public:
    ~Connection() {
        if (!loop) return;
        Pulse().pa_threaded_mainloop_stop(loop);
        if (context) {
            Pulse().pa_context_set_state_callback(context, nullptr, nullptr);
            Pulse().pa_context_disconnect(context);
            Pulse().pa_context_unref(context);
        }
        Pulse().pa_threaded_mainloop_free(loop);
    }

    // Null when no server answers by the deadline; `answer` says why.
    static std::shared_ptr<Connection> Connect(Clock::time_point deadline, ServerAnswer& answer) {
        auto connection = std::make_shared<Connection>();
        answer = connection->Start(deadline);
        return answer == ServerAnswer::Ready ? connection : nullptr;
    }

    bool IsReady() {
        std::lock_guard lock(guard);
        return state == PA_CONTEXT_READY;
    }

    // The server's sources and its default source; none when a request
    // fails, the connection is lost or the server does not answer by the
    // deadline.
    std::optional<SourceList> ReadSources(Clock::time_point deadline) {
        Reading reading{this, {}};
        pa_operation* operations[2] = {};
        {
            LoopLock lock(loop);
            operations[0] = Pulse().pa_context_get_source_info_list(context, OnSource, &reading);
            operations[1] = Pulse().pa_context_get_server_info(context, OnServer, &reading);
        }
        if (!operations[0] || !operations[1]) {
            CancelAll(operations);
            return std::nullopt;
        }
        // A lost connection cancels the requests without an answer.
        bool read = false;
        WaitUntil(deadline, [&] {
            read = reading.answers.Done() && !reading.answers.Failed();
            return reading.answers.Done() || state != PA_CONTEXT_READY;
        });
        CancelAll(operations);
        if (!read) return std::nullopt;
        return std::move(reading.answers.List());
    }

    // Waits, without the loop's lock, until `done` (called under `guard`)
    // holds or the deadline passes; gives its last answer.
    template <class Predicate>
    bool WaitUntil(Clock::time_point deadline, Predicate done) {
        std::unique_lock lock(guard);
        return changed.wait_until(lock, deadline, done);
    }

    // Runs `update` under `guard` and wakes every waiter.
    template <class Update>
    void Notify(Update update) {
        {
            std::lock_guard lock(guard);
            update();
        }
        changed.notify_all();
    }

    template <std::size_t N>
    void CancelAll(pa_operation* (&operations)[N]) {
        LoopLock lock(loop);
        for (pa_operation*& operation : operations) {
            if (!operation) continue;
            if (Pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                Pulse().pa_operation_cancel(operation);
            Pulse().pa_operation_unref(operation);
            operation = nullptr;
        }
    }

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

private:
    ServerAnswer Start(Clock::time_point deadline) {
        // Without the client library there is no server to talk to.
        if (!LoadPulse()) return ServerAnswer::Absent;
        loop = Pulse().pa_threaded_mainloop_new();
        if (!loop) return ServerAnswer::Absent;
        pa_proplist* properties = Pulse().pa_proplist_new();
        SetApplicationProperties(properties);
        context = Pulse().pa_context_new_with_proplist(Pulse().pa_threaded_mainloop_get_api(loop),
                                                       kApplicationName, properties);
        Pulse().pa_proplist_free(properties);
        if (!context) return ServerAnswer::Absent;
        Pulse().pa_context_set_state_callback(context, OnContextState, this);
        if (Pulse().pa_threaded_mainloop_start(loop) < 0) return ServerAnswer::Absent;
        {
            LoopLock lock(loop);
            // A desktop without a server keeps none: never start one.
            if (Pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
                return ServerAnswer::Absent;
        }
        pa_context_state_t seen = PA_CONTEXT_UNCONNECTED;
        WaitUntil(deadline, [&] {
            seen = state;
            return seen == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(seen);
        });
        if (seen == PA_CONTEXT_READY) return ServerAnswer::Ready;
        // Still on its way at the deadline: a server took the connection and
        // then said nothing (stopped, or hung).
        return PA_CONTEXT_IS_GOOD(seen) ? ServerAnswer::Silent : ServerAnswer::Absent;
    }

    static void OnContextState(pa_context* context, void* self) {
        auto& connection = *static_cast<Connection*>(self);
        const pa_context_state_t now = Pulse().pa_context_get_state(context);
        connection.Notify([&] { connection.state = now; });
    }

    static void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
        auto& reading = *static_cast<Reading*>(data);
        reading.connection->Notify([&] { reading.answers.TakeSource(info, eol); });
    }

    static void OnServer(pa_context*, const pa_server_info* info, void* data) {
        auto& reading = *static_cast<Reading*>(data);
        reading.connection->Notify([&] { reading.answers.TakeServer(info); });
    }

    std::mutex guard;
    std::condition_variable changed;
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
};

// One recording stream. It is created corked and uncorked by Start; the
// main-loop thread copies what arrives into the queued headers.
class PulseStream : public QueuedStream {
public:
    PulseStream(std::shared_ptr<Connection> connection_, const WAVEFORMATEX& format, HWND window_,
                HWAVEIN handle_)
        : QueuedStream(format, window_, handle_), connection(std::move(connection_)) {}

    ~PulseStream() override { Close(); }

    // Connects to the source `sourceName` (null: the server's default, which
    // the stream follows when it changes) and waits until the server has set
    // the stream up.
    MMRESULT Connect(const char* sourceName, const WAVEFORMATEX& format,
                     Clock::time_point deadline) {
        pa_sample_spec spec{};
        spec.format = format.wBitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        spec.rate = format.nSamplesPerSec;
        spec.channels = static_cast<std::uint8_t>(format.nChannels);
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(-1);
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        const DWORD frames = format.nSamplesPerSec / kPiecesPerSecond;
        attributes.fragsize = (frames > 0 ? frames : 1) * format.nBlockAlign;
        named = sourceName != nullptr;
        pa_stream_flags_t flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        // A source chosen by name is that source or nothing: if it goes, the
        // stream must end rather than record from another one.
        if (named) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
        {
            LoopLock lock(connection->loop);
            pa_proplist* properties = Pulse().pa_proplist_new();
            SetApplicationProperties(properties);
            stream = Pulse().pa_stream_new_with_proplist(connection->context, kStreamName, &spec,
                                                         nullptr, properties);
            Pulse().pa_proplist_free(properties);
            if (!stream) return MMSYSERR_ALLOCATED;
            Pulse().pa_stream_set_state_callback(stream, OnState, this);
            Pulse().pa_stream_set_read_callback(stream, OnRead, this);
            Pulse().pa_stream_set_moved_callback(stream, OnMoved, this);
            if (Pulse().pa_stream_connect_record(stream, sourceName, &attributes, flags) < 0)
                return MMSYSERR_ALLOCATED;
        }
        pa_stream_state_t seen = PA_STREAM_UNCONNECTED;
        int seenError = PA_OK;
        connection->WaitUntil(deadline, [&] {
            seen = state;
            seenError = error;
            return seen == PA_STREAM_READY || !PA_STREAM_IS_GOOD(seen);
        });
        if (seen == PA_STREAM_READY) return MMSYSERR_NOERROR;
        return seenError == PA_ERR_NOENTITY ? MMSYSERR_BADDEVICEID : MMSYSERR_ALLOCATED;
    }

    MMRESULT Start() override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        queue.Resume();
        if (!Uncork(Clock::now() + kServerTimeout)) {
            queue.Stop();
            return MMSYSERR_ERROR;
        }
        return MMSYSERR_NOERROR;
    }

    MMRESULT Reset() override {
        queue.Stop();
        if (stream) {
            // Neither waited for: what still arrives finds the queue stopped.
            LoopLock lock(connection->loop);
            if (Pulse().pa_stream_get_state(stream) == PA_STREAM_READY) {
                if (pa_operation* o = Pulse().pa_stream_cork(stream, 1, nullptr, nullptr))
                    Pulse().pa_operation_unref(o);
                if (pa_operation* o = Pulse().pa_stream_flush(stream, nullptr, nullptr))
                    Pulse().pa_operation_unref(o);
            }
        }
        queue.ReturnAll();
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close() override {
        queue.Stop();
        if (!stream) return MMSYSERR_NOERROR;
        LoopLock lock(connection->loop);
        Pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_read_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_moved_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_disconnect(stream);
        Pulse().pa_stream_unref(stream);
        stream = nullptr;
        return MMSYSERR_NOERROR;
    }

private:
    // Uncorks and waits for the server's answer; false when it refuses or
    // does not answer by the deadline.
    bool Uncork(Clock::time_point deadline) {
        pa_operation* operations[1] = {};
        {
            LoopLock lock(connection->loop);
            if (Pulse().pa_stream_get_state(stream) != PA_STREAM_READY) return false;
            connection->Notify([&] { corkAnswer = CorkAnswer::Pending; });
            operations[0] = Pulse().pa_stream_cork(stream, 0, OnCorked, this);
        }
        CorkAnswer answer = CorkAnswer::Pending;
        if (operations[0])
            connection->WaitUntil(deadline, [&] {
                answer = corkAnswer;
                return answer != CorkAnswer::Pending;
            });
        connection->CancelAll(operations);
        return answer == CorkAnswer::Done;
    }

    static void OnState(pa_stream* s, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        const pa_stream_state_t now = Pulse().pa_stream_get_state(s);
        const int code = Pulse().pa_context_errno(Pulse().pa_stream_get_context(s));
        stream.connection->Notify([&] {
            stream.state = now;
            if (now == PA_STREAM_FAILED) stream.error = code;
        });
        // Its source removed, or the server gone. One that fails while being
        // set up is reported by Connect instead.
        if (now == PA_STREAM_READY) stream.wasReady = true;
        if (!PA_STREAM_IS_GOOD(now) && stream.wasReady) stream.PostLost();
    }

    // The server moves a stream of the default source when the default
    // changes; one tied to its source by name it may move only when that
    // source goes (a server that ignores PA_STREAM_DONT_MOVE).
    static void OnMoved(pa_stream*, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        if (stream.named) stream.PostLost();
    }

    static void OnRead(pa_stream* s, std::size_t, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        for (;;) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (Pulse().pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) return;
            // A hole (data null) counts as silence, so that the position
            // stays in step with the time that passed.
            stream.queue.Capture(static_cast<const BYTE*>(data), bytes / stream.frameBytes);
            Pulse().pa_stream_drop(s);
        }
    }

    static void OnCorked(pa_stream*, int success, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        stream.connection->Notify(
            [&] { stream.corkAnswer = success ? CorkAnswer::Done : CorkAnswer::Refused; });
    }

    enum class CorkAnswer { Pending, Done, Refused };

    std::shared_ptr<Connection> connection;
    bool named = false;
    pa_stream* stream = nullptr;
    // Written by the main-loop thread under the connection's guard.
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    int error = PA_OK;
    CorkAnswer corkAnswer = CorkAnswer::Pending;
    // Main-loop thread only.
    bool wasReady = false;
};

class PulseDriver : public PulseWaveInDriver {
public:
    explicit PulseDriver(std::shared_ptr<Connection> connection_)
        : connection(std::move(connection_)),
          answer(connection ? ServerAnswer::Ready : ServerAnswer::Absent) {}

    ServerAnswer Server() override { return answer; }

    UINT GetNumDevs() override {
        Refresh(Clock::now() + kServerTimeout);
        return listRead ? static_cast<UINT>(listed.size()) : 0;
    }

    bool ListRead() override { return listRead; }

    std::optional<UINT> GetDefaultDevice() override {
        if (!listRead) return std::nullopt;
        for (UINT i = 0; i < listed.size(); ++i)
            if (listed[i].name == defaultName) return i;
        return std::nullopt;
    }

    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        // Only the wave mapper's name may be asked for before any list.
        if (!everListed) Refresh(Clock::now() + kServerTimeout);
        if (deviceId == WAVE_MAPPER) deviceId = GetDefaultDevice().value_or(WAVE_MAPPER);
        if (deviceId >= listed.size()) return MMSYSERR_BADDEVICEID;
        caps = WAVEINCAPS{};
        ToDeviceName(listed[deviceId].description.c_str(), caps.szPname, sizeof caps.szPname);
        // The server converts to whatever is asked for.
        caps.wChannels = 2;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        return QueryBy(deviceId, format, Clock::now() + kServerTimeout);
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        const auto deadline = Clock::now() + kServerTimeout;
        if (MMRESULT result = QueryBy(deviceId, format, deadline)) return result;
        // The id means the source of that name in the list that was read,
        // whatever the server has since added or removed, and on a server
        // that has been restarted since: a source of that name there.
        const char* sourceName = deviceId == WAVE_MAPPER ? nullptr : listed[deviceId].name.c_str();
        std::unique_ptr<PulseStream> opened;
        try {
            opened = std::make_unique<PulseStream>(connection, format, window, handle);
        } catch (const std::system_error&) {
            return MMSYSERR_NOMEM;  // no notifier thread
        }
        if (MMRESULT result = opened->Connect(sourceName, format, deadline)) return result;
        stream = std::move(opened);
        return MMSYSERR_NOERROR;
    }

private:
    // The connection, reached again if it has been lost. Streams still open
    // on a lost one keep it until they are closed.
    bool Reach(Clock::time_point deadline) {
        if (connection && connection->IsReady()) return true;
        connection = Connection::Connect(deadline, answer);
        return connection != nullptr;
    }

    MMRESULT QueryBy(UINT deviceId, const WAVEFORMATEX& format, Clock::time_point deadline) {
        if (!Reach(deadline)) return MMSYSERR_NODRIVER;
        // Ids of a list that could not be read mean nothing: read it again
        // (while something records it stays as it was).
        if (!listRead && deviceId != WAVE_MAPPER) {
            Refresh(deadline);
            if (!listRead) return MMSYSERR_NODRIVER;
        }
        if (deviceId != WAVE_MAPPER && deviceId >= listed.size()) return MMSYSERR_BADDEVICEID;
        return format.nChannels <= PA_CHANNELS_MAX && format.nSamplesPerSec <= PA_RATE_MAX
                   ? MMSYSERR_NOERROR
                   : WAVERR_BADFORMAT;
    }

    // Reads the list afresh while nothing records, reaching the server again
    // first when it has gone since. A read that fails leaves no list.
    void Refresh(Clock::time_point deadline) {
        if (OpenWaveInStreams() > 0 && connection) return;
        std::optional<SourceList> list;
        if (Reach(deadline)) list = connection->ReadSources(deadline);
        listRead = list.has_value();
        everListed = true;
        if (!list) {
            listed.clear();
            defaultName.clear();
            return;
        }
        listed = std::move(list->inputs);
        listed.insert(listed.end(), std::make_move_iterator(list->monitors.begin()),
                      std::make_move_iterator(list->monitors.end()));
        defaultName = std::move(list->defaultName);
    }

    std::shared_ptr<Connection> connection;
    ServerAnswer answer;
    std::vector<Source> listed;  // inputs in the server's order, then monitors
    std::string defaultName;
    bool listRead = true;     // the last reading of the list succeeded
    bool everListed = false;  // a reading has been made
};

}  // namespace

std::unique_ptr<PulseWaveInDriver> CreatePulseWaveInDriver() {
    return std::make_unique<PulseDriver>(nullptr);
}

std::unique_ptr<PulseWaveInDriver> ConnectPulseWaveInDriver() {
    ServerAnswer answer = ServerAnswer::Absent;
    auto connection = Connection::Connect(Clock::now() + kServerTimeout, answer);
    if (!connection) return nullptr;
    return std::make_unique<PulseDriver>(std::move(connection));
}

}  // namespace platform
