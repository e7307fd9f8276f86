#include "capture/WaveInDevice.h"

#include "capture/CaptureMessages.h"
#include "platform/core/MessageBox.h"

CWaveInDevice::CWaveInDevice() : hWaveIn(nullptr), deviceIdSource(nullptr), format(nullptr) {}

CWaveInDevice::~CWaveInDevice() = default;

UINT CWaveInDevice::DeviceId() const {
    // The id is read at each use, so a choice made in the device dialog
    // takes effect at the next start. -1 is the wave mapper.
    return deviceIdSource ? static_cast<UINT>(*deviceIdSource) : WAVE_MAPPER;
}

int CWaveInDevice::Query() {
    if (waveInOpen(nullptr, DeviceId(), format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR)
        return 1;
    AfxMessageBox(IDS_WAVEIN_QUERY_FAILED, MB_OK);
    return 0;
}

int CWaveInDevice::Open(HWND window) {
    if (waveInOpen(&hWaveIn, DeviceId(), format, reinterpret_cast<DWORD_PTR>(window), 0,
                   CALLBACK_WINDOW) == MMSYSERR_NOERROR)
        return 1;
    hWaveIn = nullptr;
    AfxMessageBox(IDS_WAVEIN_OPEN_FAILED, MB_OK);
    return 0;
}

int CWaveInDevice::QueueBuffers() {
    if (!pool.IsReady() || !hWaveIn) return 0;
    for (int i = 0; i < kCaptureBlockCount; ++i) {
        WAVEHDR* header = pool.headers[i];
        header->lpData = reinterpret_cast<LPSTR>(pool.blocks[i]);
        header->dwBufferLength = kCaptureBlockBytes;
        header->dwUser = 0;
        header->dwFlags = 0;
        header->dwLoops = 0;
        // A failed prepare makes the add fail; its result needs no check here.
        waveInPrepareHeader(hWaveIn, header, sizeof(WAVEHDR));
        if (waveInAddBuffer(hWaveIn, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return 0;
    }
    return 1;
}

int CWaveInDevice::Requeue(WAVEHDR* header) {
    // Messages that arrive after a reset (unprepared) or from an earlier run
    // (prepared again but not done) are ignored.
    if (!header || !(header->dwFlags & WHDR_PREPARED) || !(header->dwFlags & WHDR_DONE)) return 0;
    waveInUnprepareHeader(hWaveIn, header, sizeof(WAVEHDR));
    header->dwFlags = 0;
    waveInPrepareHeader(hWaveIn, header, sizeof(WAVEHDR));
    return waveInAddBuffer(hWaveIn, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR ? 1 : 0;
}

int CWaveInDevice::Start() {
    // A stream the system refuses to start would leave a tuner that looks
    // as if it runs and never shows anything: it is a failed open.
    if (hWaveIn && waveInStart(hWaveIn) == MMSYSERR_NOERROR) return 1;
    AfxMessageBox(IDS_WAVEIN_OPEN_FAILED, MB_OK);
    return 0;
}

void CWaveInDevice::Reset() {
    if (!pool.IsReady() || !hWaveIn) return;
    waveInReset(hWaveIn);
    for (WAVEHDR* header : pool.headers) {
        if ((header->dwFlags & WHDR_PREPARED) && (header->dwFlags & WHDR_DONE))
            waveInUnprepareHeader(hWaveIn, header, sizeof(WAVEHDR));
    }
}

int CWaveInDevice::Close() {
    if (!hWaveIn) return 1;
    const MMRESULT result = waveInClose(hWaveIn);
    hWaveIn = nullptr;
    if (result == MMSYSERR_NOERROR) return 1;
    AfxMessageBox(IDS_WAVEIN_CLOSE_FAILED, MB_OK);
    return 0;
}

DWORD CWaveInDevice::GetSamplePosition() {
    if (!hWaveIn) return 0;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveInGetPosition(hWaveIn, &time, sizeof(MMTIME)) != MMSYSERR_NOERROR) return 0;
    if (time.wType == TIME_SAMPLES) return time.u.sample;
    // A device that answers in bytes is converted to frames; any other
    // format cannot be turned into frames and reads as no progress.
    if (time.wType == TIME_BYTES && format && format->nBlockAlign)
        return time.u.cb / format->nBlockAlign;
    return 0;
}
