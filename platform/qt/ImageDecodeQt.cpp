/*
 * Decodes an image held in memory through a Qt reader, which is told the format when ImageFormatOf
 * names one and detects it itself when that returns null.
 */
#include "platform/qt/ImageDecodeQt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace platform {

QImage DecodeImage(const ImageBytes& image) {
    QByteArray bytes(reinterpret_cast<const char*>(image.data()),
                     static_cast<qsizetype>(image.size()));
    QBuffer buffer(&bytes);
    const char* format = ImageFormatOf(image);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setAutoDetectImageFormat(format == nullptr);
    return reader.read();
}

}  // namespace platform
