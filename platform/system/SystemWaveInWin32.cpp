/*
 * Recording on Windows goes straight to the WinMM driver, without a fallback.
 */
#include "platform/system/SystemWaveIn.h"
#include "platform/winmm/WinmmWaveIn.h"

namespace platform {

std::unique_ptr<WaveInDriver> CreateSystemWaveInDriver() {
    return CreateWinmmWaveInDriver();
}

}  // namespace platform
