#include "platform/pulse/PulseWaveIn.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/CaptureQueue.h"
#include "platform/core/DeviceName.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest the window thread waits for the server in one call: a server
// that has stopped answering must not freeze the window.
constexpr auto kServerTimeout = std::chrono::milliseconds(1000);

// The program reads what was recorded every 100 ms; audio in pieces of that
// length wakes the client once per piece.
constexpr DWORD kPiecesPerSecond = 10;

// What the desktop's mixer and microphone indicator show for us.
constexpr const char* kApplicationName = "Corvane";
constexpr const char* kApplicationIcon = "corvane";
constexpr const char* kStreamName = "Tuner input";

void SetApplicationProperties(pa_proplist* properties) {
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kApplicationName);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kApplicationIcon);
}

// Holds the main loop's lock for a scope. The main-loop thread holds it only
// while it dispatches, never while it waits on the server, so taking it never
// waits long.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop_) : loop(loop_) {
        pa_threaded_mainloop_lock(loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop;
};

struct Source {
    std::string name;
    std::string description;
};

struct SourceList {
    std::vector<Source> inputs;
    std::vector<Source> monitors;
    std::string defaultName;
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
        SourceList list;
        int pending;  // answers still awaited
    };

public:
    ~Connection() {
        if (!loop) return;
        pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_free(loop);
    }

    // Null when no server answers by the deadline.
    static std::shared_ptr<Connection> Connect(Clock::time_point deadline) {
        auto connection = std::make_shared<Connection>();
        return connection->Start(deadline) ? connection : nullptr;
    }

    bool IsReady() {
        std::lock_guard lock(guard);
        return state == PA_CONTEXT_READY;
    }

    // The server's sources and its default source; none when it does not
    // answer by the deadline.
    std::optional<SourceList> ReadSources(Clock::time_point deadline) {
        Reading reading{this, {}, 2};
        pa_operation* operations[2] = {};
        {
            LoopLock lock(loop);
            operations[0] = pa_context_get_source_info_list(context, OnSource, &reading);
            operations[1] = pa_context_get_server_info(context, OnServer, &reading);
        }
        if (!operations[0] || !operations[1]) {
            CancelAll(operations);
            return std::nullopt;
        }
        const bool answered = WaitUntil(deadline, [&] { return reading.pending == 0; });
        CancelAll(operations);
        if (!answered) return std::nullopt;
        return std::move(reading.list);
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
            if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                pa_operation_cancel(operation);
            pa_operation_unref(operation);
            operation = nullptr;
        }
    }

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // Streams open on this connection.
    std::atomic<int> openStreams{0};

private:
    bool Start(Clock::time_point deadline) {
        loop = pa_threaded_mainloop_new();
        if (!loop) return false;
        pa_proplist* properties = pa_proplist_new();
        SetApplicationProperties(properties);
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), kApplicationName,
                                               properties);
        pa_proplist_free(properties);
        if (!context) return false;
        pa_context_set_state_callback(context, OnContextState, this);
        if (pa_threaded_mainloop_start(loop) < 0) return false;
        {
            LoopLock lock(loop);
            // A desktop without a server keeps none: never start one.
            if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
                return false;
        }
        pa_context_state_t seen = PA_CONTEXT_UNCONNECTED;
        WaitUntil(deadline, [&] {
            seen = state;
            return seen == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(seen);
        });
        return seen == PA_CONTEXT_READY;
    }

    static void OnContextState(pa_context* context, void* self) {
        auto& connection = *static_cast<Connection*>(self);
        const pa_context_state_t now = pa_context_get_state(context);
        connection.Notify([&] { connection.state = now; });
    }

    static void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
        auto& reading = *static_cast<Reading*>(data);
        reading.connection->Notify([&] {
            if (eol) {
                --reading.pending;
                return;
            }
            Source source{info->name ? info->name : "",
                          info->description ? info->description : (info->name ? info->name : "")};
            (info->monitor_of_sink == PA_INVALID_INDEX ? reading.list.inputs
                                                       : reading.list.monitors)
                .push_back(std::move(source));
        });
    }

    static void OnServer(pa_context*, const pa_server_info* info, void* data) {
        auto& reading = *static_cast<Reading*>(data);
        reading.connection->Notify([&] {
            if (info && info->default_source_name)
                reading.list.defaultName = info->default_source_name;
            --reading.pending;
        });
    }

    std::mutex guard;
    std::condition_variable changed;
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
};

// One recording stream. It is created corked and uncorked by Start; the
// main-loop thread copies what arrives into the queued headers.
class PulseStream : public WaveInStream {
public:
    PulseStream(std::shared_ptr<Connection> connection_, const WAVEFORMATEX& format, HWND window_,
                HWAVEIN handle_)
        : connection(std::move(connection_)),
          window(window_),
          handle(handle_),
          frameBytes(format.nBlockAlign),
          samplesPerSec(format.nSamplesPerSec),
          queue(window_, handle_, format.nBlockAlign) {}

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
            pa_proplist* properties = pa_proplist_new();
            SetApplicationProperties(properties);
            stream = pa_stream_new_with_proplist(connection->context, kStreamName, &spec, nullptr,
                                                 properties);
            pa_proplist_free(properties);
            if (!stream) return MMSYSERR_ALLOCATED;
            ++connection->openStreams;
            pa_stream_set_state_callback(stream, OnState, this);
            pa_stream_set_read_callback(stream, OnRead, this);
            pa_stream_set_moved_callback(stream, OnMoved, this);
            if (pa_stream_connect_record(stream, sourceName, &attributes, flags) < 0)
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

    MMRESULT Prepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
    MMRESULT Unprepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }

    MMRESULT Add(WAVEHDR& header) override {
        return queue.Add(header) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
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
            if (pa_stream_get_state(stream) == PA_STREAM_READY) {
                if (pa_operation* o = pa_stream_cork(stream, 1, nullptr, nullptr))
                    pa_operation_unref(o);
                if (pa_operation* o = pa_stream_flush(stream, nullptr, nullptr))
                    pa_operation_unref(o);
            }
        }
        queue.ReturnAll();
        return MMSYSERR_NOERROR;
    }

    MMRESULT GetPosition(MMTIME& time) override {
        ToMmTime(queue.Position(), frameBytes, samplesPerSec, time);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close() override {
        queue.Stop();
        if (!stream) return MMSYSERR_NOERROR;
        LoopLock lock(connection->loop);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_moved_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
        --connection->openStreams;
        return MMSYSERR_NOERROR;
    }

private:
    // Uncorks and waits for the server's answer; false when it refuses or
    // does not answer by the deadline.
    bool Uncork(Clock::time_point deadline) {
        pa_operation* operations[1] = {};
        {
            LoopLock lock(connection->loop);
            if (pa_stream_get_state(stream) != PA_STREAM_READY) return false;
            connection->Notify([&] { corkAnswer = CorkAnswer::Pending; });
            operations[0] = pa_stream_cork(stream, 0, OnCorked, this);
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

    // Tells the window once that the stream can record no more.
    void PostLost() {
        if (lost.exchange(true) || !window) return;
        window->PostMessage(WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(handle), 0);
    }

    static void OnState(pa_stream* s, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        const pa_stream_state_t now = pa_stream_get_state(s);
        const int code = pa_context_errno(pa_stream_get_context(s));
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
            if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) return;
            // A hole (data null) counts as silence, so that the position
            // stays in step with the time that passed.
            stream.queue.Capture(static_cast<const BYTE*>(data), bytes / stream.frameBytes);
            pa_stream_drop(s);
        }
    }

    static void OnCorked(pa_stream*, int success, void* self) {
        auto& stream = *static_cast<PulseStream*>(self);
        stream.connection->Notify(
            [&] { stream.corkAnswer = success ? CorkAnswer::Done : CorkAnswer::Refused; });
    }

    enum class CorkAnswer { Pending, Done, Refused };

    std::shared_ptr<Connection> connection;
    HWND window;
    HWAVEIN handle;
    DWORD frameBytes;
    DWORD samplesPerSec;
    bool named = false;
    pa_stream* stream = nullptr;
    // Written by the main-loop thread under the connection's guard.
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    int error = PA_OK;
    CorkAnswer corkAnswer = CorkAnswer::Pending;
    // Main-loop thread only.
    bool wasReady = false;
    std::atomic<bool> lost{false};
    CaptureQueue queue;
};

class PulseDriver : public PulseWaveInDriver {
public:
    explicit PulseDriver(std::shared_ptr<Connection> connection_)
        : connection(std::move(connection_)) {}

    bool IsConnected() override { return connection != nullptr; }

    UINT GetNumDevs() override {
        Refresh();
        return static_cast<UINT>(listed.size());
    }

    std::optional<UINT> GetDefaultDevice() override {
        for (UINT i = 0; i < listed.size(); ++i)
            if (listed[i].name == defaultName) return i;
        return std::nullopt;
    }

    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        if (listed.empty()) Refresh();
        if (deviceId == WAVE_MAPPER) deviceId = GetDefaultDevice().value_or(WAVE_MAPPER);
        if (deviceId >= listed.size()) return MMSYSERR_BADDEVICEID;
        caps = WAVEINCAPS{};
        ToDeviceName(listed[deviceId].description.c_str(), caps.szPname, sizeof caps.szPname);
        // The server converts to whatever is asked for.
        caps.wChannels = 2;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        if (!connection || !connection->IsReady()) return MMSYSERR_NODRIVER;
        if (deviceId != WAVE_MAPPER && deviceId >= listed.size()) return MMSYSERR_BADDEVICEID;
        return format.nChannels <= PA_CHANNELS_MAX && format.nSamplesPerSec <= PA_RATE_MAX
                   ? MMSYSERR_NOERROR
                   : WAVERR_BADFORMAT;
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        if (MMRESULT result = Query(deviceId, format)) return result;
        // The id means what the list showed when it was read, whatever the
        // server has since added or removed.
        const char* sourceName = deviceId == WAVE_MAPPER ? nullptr : listed[deviceId].name.c_str();
        std::unique_ptr<PulseStream> opened;
        try {
            opened = std::make_unique<PulseStream>(connection, format, window, handle);
        } catch (const std::system_error&) {
            return MMSYSERR_NOMEM;  // no notifier thread
        }
        if (MMRESULT result = opened->Connect(sourceName, format, Clock::now() + kServerTimeout))
            return result;
        stream = std::move(opened);
        return MMSYSERR_NOERROR;
    }

private:
    // Reads the list afresh while nothing records, connecting again first
    // when the server has gone since. A server that does not answer in time
    // leaves the last list as it was.
    void Refresh() {
        const auto deadline = Clock::now() + kServerTimeout;
        if (connection && connection->openStreams.load() > 0) return;
        if (!connection || !connection->IsReady()) {
            connection = Connection::Connect(deadline);
            if (!connection) {
                listed.clear();
                defaultName.clear();
                return;
            }
        }
        std::optional<SourceList> list = connection->ReadSources(deadline);
        if (!list) return;
        listed = std::move(list->inputs);
        listed.insert(listed.end(), std::make_move_iterator(list->monitors.begin()),
                      std::make_move_iterator(list->monitors.end()));
        defaultName = std::move(list->defaultName);
    }

    std::shared_ptr<Connection> connection;
    std::vector<Source> listed;  // inputs in the server's order, then monitors
    std::string defaultName;
};

}  // namespace

std::unique_ptr<PulseWaveInDriver> ConnectPulseWaveInDriver() {
    auto connection = Connection::Connect(Clock::now() + kServerTimeout);
    if (!connection) return nullptr;
    return std::make_unique<PulseDriver>(std::move(connection));
}

}  // namespace platform
