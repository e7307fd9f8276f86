// The program's images read by Qt: the toolbar bitmap and the icons.
#pragma once

#include <QImage>

#include "platform/framework/Resources.h"

namespace platform {

// The image the bytes hold; a null image when they hold none. BMP and PNG are
// read by Qt's own readers straight away: letting Qt guess would first load
// every image-format plugin of the system to ask each whether it reads them.
QImage DecodeImage(const ImageBytes& image);

}  // namespace platform
