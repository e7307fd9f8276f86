/*
 * Answers the stream calls from the capture queue and reports a lost device to the window once.
 */
#include "platform/core/QueuedStream.h"

#include "platform/core/PostToWindow.h"

namespace platform {

QueuedStream::QueuedStream(const WAVEFORMATEX& format, HWND window_, HWAVEIN handle_)
    : queue(window_, handle_, format.nBlockAlign),
      frameBytes(format.nBlockAlign),
      window(window_),
      handle(handle_),
      samplesPerSec(format.nSamplesPerSec) {}

MMRESULT QueuedStream::Add(WAVEHDR& header) {
    return queue.Add(header) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
}

MMRESULT QueuedStream::GetPosition(MMTIME& time) {
    ToMmTime(queue.Position(), frameBytes, samplesPerSec, time);
    return MMSYSERR_NOERROR;
}

void QueuedStream::PostLost() {
    // The exchange lets a single caller through even when several threads report the loss
    // together; the flag is set without a window too.
    if (lost.exchange(true) || !window) return;
    PostToWindow(window, WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(handle), 0);
}

}  // namespace platform
