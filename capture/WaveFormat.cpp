/*
 * Fills in a PCM wave format, keeps its byte rate in step with the sample rate, and converts
 * durations to frame counts.
 */
#include "capture/WaveFormat.h"

CWaveFormat::CWaveFormat() : WAVEFORMATEX{} {
    SetDefaults();
}

CWaveFormat::~CWaveFormat() = default;

void CWaveFormat::SetDefaults() {
    wFormatTag = WAVE_FORMAT_PCM;
    nChannels = 1;
    nSamplesPerSec = 44100;
    wBitsPerSample = 16;
    // The division by 8 comes first in both expressions.
    nAvgBytesPerSec = static_cast<DWORD>(wBitsPerSample / 8) * nChannels * nSamplesPerSec;
    nBlockAlign = static_cast<WORD>((wBitsPerSample / 8) * nChannels);
    cbSize = 0;
}

void CWaveFormat::SetSampleRate(DWORD rate) {
    nSamplesPerSec = rate;
    nAvgBytesPerSec = static_cast<DWORD>(wBitsPerSample / 8) * nChannels * rate;
}

DWORD CWaveFormat::MillisecondsToSamples(DWORD ms) const {
    const DWORD whole = (ms / 1000u) * nSamplesPerSec;
    // Taking whole seconds out first keeps this product small: 1500 ms at 44100 Hz gives 44100 +
    // 22050 = 66150.
    const DWORD part = ((ms % 1000u) * nSamplesPerSec) / 1000u;
    const DWORD t = whole + part;
    return (t / nBlockAlign) * nBlockAlign;
}
