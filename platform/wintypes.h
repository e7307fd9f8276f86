// Plain platform types shared by every part of the program, including the
// analysis engine, which must build without a window toolkit or audio library.
// On Windows they are the system's own, from <windows.h>: an HWND is a real
// window there. Elsewhere they are declared here with the same sizes as on
// 64-bit Windows' data model where the program depends on it (32-bit DWORD
// and LONG, pointer-sized WPARAM and LPARAM).
#pragma once

#ifdef _WIN32

// The build defines WIN32_LEAN_AND_MEAN and NOMINMAX for every target; they
// are repeated here for a file compiled without them. Lean <windows.h> leaves
// out <mmsystem.h>, whose names the program's wave-input layer declares itself
// (platform/core/WaveIn.h).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

static_assert(sizeof(RECT) == 16);
// <mmreg.h> guards its own WAVEFORMATEX with this name: a file that includes
// the system's audio headers after this one keeps the one declared below.
#define _WAVEFORMATEX_
#else

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using BOOL = int;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using SIZE_T = std::size_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window as the capture layer sees it: something that receives posted
// messages and handles them in the order they were posted, on its own thread.
// The window layer's windows implement it; tests use simple queues.
class MessageReceiver {
public:
    // Thread-safe. Returns false when the message could not be queued.
    virtual bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageReceiver() = default;
};
using HWND = MessageReceiver*;

// Rectangle in pixels; right and bottom are exclusive.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
static_assert(sizeof(RECT) == 16);

#endif  // _WIN32

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
// PCM format record, packed to 18 bytes as the audio interface lays it out.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
