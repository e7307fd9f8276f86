// Wave input: devices, the capture format query, opening with notification of
// a window, buffers (headers) queued and returned, start, reset, position and
// close. The calls check handles, sizes and header states here; the audio
// comes from the installed driver (platform/core/WaveInDriver.h).
#pragma once

#include <optional>

#include "platform/wintypes.h"

// On Windows these are the names of <mmsystem.h> too, for the system's own
// calls; the program's go through this layer to the installed driver, so
// that the scripted driver serves the tests there as well. Only
// platform/winmm/WinmmCalls.cpp sees the system's header.
#ifdef _INC_MMSYSTEM
#error \
    "<mmsystem.h> declares this header's names; include one of them only (see platform/winmm/WinmmCalls.h)"
#endif

using MMRESULT = UINT;
struct HWAVEIN__;
using HWAVEIN = HWAVEIN__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The device id that lets the platform choose (the default input).
constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

// waveInOpen flags.
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001;

// Posted to the window named at open for every returned header:
// wParam = the HWAVEIN, lParam = the WAVEHDR*.
constexpr UINT MM_WIM_DATA = 0x3C0;
// Posted once to the window named at open when the open stream can record no
// more by itself (its device removed, the sound server gone, the stream ended
// without being stopped): wParam = the HWAVEIN, lParam = 0. A message of this
// layer's own; no other message of the program has its value.
constexpr UINT WIM_DEVICE_LOST = 0x3CE;

// WAVEHDR::dwFlags.
constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

// One buffer handed to the device. Natural layout of this machine (48 bytes
// with 8-byte pointers): pass sizeof(WAVEHDR) wherever a size is asked.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

constexpr UINT MAXPNAMELEN = 32;

// A device's capabilities; szPname is its name in code page 932, truncated to
// 31 bytes plus the terminator.
struct WAVEINCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};
static_assert(sizeof(WAVEINCAPS) == 48);

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;

// A position in the format asked for in wType; a device that cannot answer in
// that format changes wType to the one it answers in.
struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
    } u;
};

UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT_PTR uDeviceID, WAVEINCAPS* pwic, UINT cbwic);
// With WAVE_FORMAT_QUERY only asks whether the device takes the format
// (phwi may be null). With CALLBACK_WINDOW, dwCallback is the HWND that
// receives MM_WIM_DATA.
MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen);
// Stops recording and releases the device, whatever the result; headers still
// queued are no longer touched.
MMRESULT waveInClose(HWAVEIN hwi);
MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInStart(HWAVEIN hwi);
// Stops recording, returns every queued header as done (posting MM_WIM_DATA
// for each, in queue order) and sets the position back to 0.
MMRESULT waveInReset(HWAVEIN hwi);
// Safe on any thread, also while another thread closes the handle.
MMRESULT waveInGetPosition(HWAVEIN hwi, MMTIME* pmmt, UINT cbmmt);

namespace platform {
// The device id, in the list that waveInGetNumDevs last read, of the input
// the system records from by default; none when the driver cannot tell.
std::optional<UINT> WaveInDefaultDevice();
}  // namespace platform
