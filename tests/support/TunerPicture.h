// What the tests read from the tuner's picture: the colours of its pixels
// (opaque, as a grab of the window in QImage::Format_RGB32 gives them) and
// the places of the meter segments and string marks they look at.
#pragma once

#include <QColor>

namespace testsupport {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kOrange = qRgb(255, 96, 0);

// Meter segments count from the bottom ("-40") up.
constexpr int kInTuneSegment = 3;
constexpr int kPlus20Segment = 5;
// String marks by index, the string's number less one.
constexpr int kGuitar6E = 5;
constexpr int kBass4E = 3;

}  // namespace testsupport
