// A wave-input driver whose devices, failures and audio are chosen by a test.
// Audio arrives only when the test delivers it, and every message is posted
// before the delivering call returns, so failure paths run deterministically
// without hardware.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/WaveInDriver.h"

namespace platform {

class WaveInScript : public std::enable_shared_from_this<WaveInScript> {
public:
    enum class Call {
        GetNumDevs,
        GetDevCaps,
        Query,
        Open,
        Prepare,
        Unprepare,
        Add,
        Start,
        Reset,
        GetPosition,
        Close,
    };

    struct Device {
        std::string name;  // in code page 932, as szPname shows it
        bool takesFormat = true;
    };

    // Creates a script and installs a driver run by it for the whole process.
    static std::shared_ptr<WaveInScript> Install();

    void SetDevices(std::vector<Device> list);
    // The call of kind `call` that comes `nth` places from now (0 = the next)
    // gives `result` and does nothing else (a failed close still releases).
    void Fail(Call call, unsigned nth = 0, MMRESULT result = MMSYSERR_ERROR);

    // Every call that reached the driver, in order.
    std::vector<Call> Calls() const;
    std::size_t CountOf(Call call) const;
    void ClearCalls();

    bool IsOpen() const;
    UINT OpenedDevice() const;  // device id of the latest successful open
    // The headers queued on the open stream, oldest first.
    std::vector<WAVEHDR*> Queued() const;
    bool IsStarted() const;

    // Copies `bytes` bytes of audio into the queued headers in order (whole
    // frames only), marks each full header done and posts MM_WIM_DATA for it.
    // Audio is taken only while started; frames without a header are dropped.
    // Returns the number of frames taken; the position grows by as many.
    std::size_t Deliver(const BYTE* data, std::size_t bytes);
    std::size_t Deliver(const std::vector<BYTE>& data) { return Deliver(data.data(), data.size()); }
    // The open stream's device goes away, as a real driver reports it: one
    // WIM_DEVICE_LOST to the stream's window, and no more audio. Returns
    // false when nothing is open.
    bool LoseDevice();
    // Sets the position (in sample frames) that the next queries report.
    void SetPosition(DWORD frames);
    // The next position query is recorded and then waits, inside the caller's
    // call, until ReleaseHeldQuery(); it answers with the position of then.
    // Lets a test stop the tuner while its worker is in the middle of a pass.
    void HoldNextPositionQuery();
    bool IsHoldingQuery() const;
    void ReleaseHeldQuery();
    // The format in which the position is answered whatever is asked
    // (0 = as asked, among TIME_SAMPLES, TIME_BYTES and TIME_MS).
    void AnswerPositionIn(UINT timeFormat);

private:
    class Driver;
    class Stream;
    friend class Driver;
    friend class Stream;

    struct Posting {
        HWND window;
        HWAVEIN handle;
        WAVEHDR* header;
    };

    const Device* Find(UINT deviceId) const;  // caller holds guard
    // Records the call; returns the chosen failure, or 0. Caller holds guard.
    MMRESULT Enter(Call call);
    void PostAll(const std::vector<Posting>& postings);

    mutable std::mutex guard;
    std::condition_variable heldQueryChanged;
    // Held by a delivery from its first step to its last posting, and by
    // Close, so that nothing is posted once the stream is closed.
    std::mutex postGuard;
    std::vector<Device> devices;
    std::vector<Call> calls;
    std::map<Call, unsigned> seen;
    std::multimap<Call, std::pair<unsigned, MMRESULT>> failures;

    bool open = false;
    bool started = false;
    UINT openedDevice = 0;
    WORD frameBytes = 2;
    DWORD samplesPerSec = 44100;
    HWND window = nullptr;
    HWAVEIN handle = nullptr;
    std::vector<WAVEHDR*> queue;
    DWORD position = 0;
    UINT positionFormat = 0;
    bool holdNextQuery = false;
    bool holdingQuery = false;
};

}  // namespace platform
