// The tuner program. Its entry point is the window layer's, which registers
// the resources and runs this application object.
#include "platform/core/WaveInDriver.h"
#include "platform/portaudio/PortAudioWaveIn.h"
#include "platform/qt/Application.h"
#include "ui/BelmiraApp.h"

namespace {

// The program records through PortAudio (tests install a scripted driver
// instead). PortAudio itself starts only when a device is first asked for.
const bool portAudioInstalled = [] {
    platform::SetWaveInDriver(platform::CreatePortAudioDriver());
    return true;
}();

// The desktop matches the window to the entry of this id (Wayland's app id).
const bool desktopEntryNamed = [] {
    platform::SetDesktopEntryName(CORVANE_APP_ID);
    return true;
}();

}  // namespace

CBelmiraApp theApp;
