// The tuner program. Its entry point is the window layer's, which registers
// the resources and runs this application object.
#include "Application.h"
#include "platform/core/WaveInDriver.h"
#include "platform/system/SystemWaveIn.h"
#include "ui/BelmiraApp.h"

namespace {

// The program records through the desktop's sound server, or PortAudio where
// there is none (tests install a scripted driver instead). Nothing is
// connected or loaded until a device is first asked for.
const bool waveInDriverInstalled = [] {
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    return true;
}();

// The desktop matches the window to the entry of this id (Wayland's app id).
const bool desktopEntryNamed = [] {
    platform::SetDesktopEntryName(CORVANE_APP_ID);
    return true;
}();

}  // namespace

CBelmiraApp theApp;
