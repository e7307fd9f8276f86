// The PCM format the tuner records in: mono, 16-bit, 44,100 Hz.
#pragma once

#include "platform/wintypes.h"

class CWaveFormat : public WAVEFORMATEX {
public:
    CWaveFormat();
    virtual ~CWaveFormat();

    void SetDefaults();
    void SetSampleRate(DWORD rate);
    // Sample frames in `ms` milliseconds, rounded down to a multiple of
    // nBlockAlign; all in 32-bit unsigned arithmetic.
    DWORD MillisecondsToSamples(DWORD ms) const;
};
