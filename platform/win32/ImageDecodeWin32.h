// The toolbar bitmap read by the system. The icon is compiled into the
// executable's resources as well (windres), because the system's dialog
// manager and shell find icons only there.
#pragma once

#include "platform/framework/Resources.h"

namespace platform {

// A device-independent bitmap of the BMP file's picture, or null when the
// bytes are no BMP file the system reads. The caller owns the handle.
HBITMAP DecodeBitmap(const ImageBytes& image);

}  // namespace platform
