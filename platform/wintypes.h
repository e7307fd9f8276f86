// Plain platform types shared by every part of the program, including the
// analysis engine, which must build without Qt and without PortAudio.
// Sizes follow this machine (LP64): 32-bit DWORD and LONG, 64-bit pointers
// and pointer-sized integers.
#pragma once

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
