/*
 * Keeps a window's picture as an image in memory, with the region that still has to be drawn again
 * and a flag telling whether to clear it first. Resize and Invalidate add to that region,
 * TakeDirty hands it over and empties it, and Erase, Paint and CopyTo then work on the pixels.
 * Each of these holds the same non-recursive lock, so a function given to Paint must not call back
 * into its Surface.
 */
#include "platform/qt/internal/Surface.h"

#include <QPainter>
#include <cstring>

namespace platform {

Surface::Surface(QColor bg) : background(bg) {}

bool Surface::Paint(const QRegion& clip, const QRect& area,
                    const std::function<void(QPainter&)>& fn) {
    std::lock_guard lock(guard);
    if (image.isNull()) return false;
    const QRect part = area.intersected(image.rect());
    if (part.isEmpty()) return false;
    // The area as it was, so that drawing the same picture again (the meter
    // of an unchanged result) asks for no repaint.
    const auto rowBytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
    // Resize makes the image Format_RGB32, four bytes a pixel: an area 20 wide from x 10 saves 80
    // bytes from byte 40 of each row.
    const auto offset = static_cast<std::size_t>(part.left()) * sizeof(QRgb);
    before.resize(rowBytes * static_cast<std::size_t>(part.height()));
    for (int y = part.top(); y <= part.bottom(); ++y) {
        std::memcpy(before.data() + rowBytes * static_cast<std::size_t>(y - part.top()),
                    image.constScanLine(y) + offset, rowBytes);
    }
    {
        // The block ends the painter before the rows are compared.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (!clip.isEmpty()) painter.setClipRegion(clip);
        fn(painter);
    }
    for (int y = part.top(); y <= part.bottom(); ++y) {
        if (std::memcmp(before.data() + rowBytes * static_cast<std::size_t>(y - part.top()),
                        image.constScanLine(y) + offset, rowBytes) != 0)
            return true;
    }
    return false;
}

unsigned Surface::Pixel(int x, int y) const {
    std::lock_guard lock(guard);
    if (!image.valid(x, y)) return 0xFFFFFFFFu;
    // QRgb has red in the high colour byte, so pure red 0xFFFF0000 comes out as 0x000000FF.
    QRgb c = image.pixel(x, y);
    return static_cast<unsigned>(qRed(c)) | (static_cast<unsigned>(qGreen(c)) << 8) |
           (static_cast<unsigned>(qBlue(c)) << 16);
}

void Surface::Resize(int width, int height) {
    std::lock_guard lock(guard);
    if (width <= 0 || height <= 0) {
        image = QImage();
        return;
    }
    // Lets paintEvent call this each time without losing the picture.
    if (image.width() == width && image.height() == height) return;
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(background);
    image = resized;
    dirty = QRegion(0, 0, width, height);
    eraseDirty = true;
}

void Surface::Invalidate(const QRect* rect, bool erase) {
    std::lock_guard lock(guard);
    QRect all(0, 0, image.width(), image.height());
    dirty += rect ? rect->intersected(all) : all;
    // One request to erase holds for the whole region gathered so far.
    eraseDirty = eraseDirty || erase;
}

bool Surface::TakeDirty(QRegion& region, bool& erase) {
    std::lock_guard lock(guard);
    if (dirty.isEmpty()) return false;
    region = dirty;
    erase = eraseDirty;
    dirty = QRegion();
    eraseDirty = false;
    return true;
}

void Surface::Erase(const QRegion& region) {
    std::lock_guard lock(guard);
    if (image.isNull()) return;
    QPainter painter(&image);
    for (const QRect& r : region) painter.fillRect(r, background);
}

void Surface::CopyTo(QPainter& painter, const QRect& rect) const {
    std::lock_guard lock(guard);
    if (image.isNull()) return;
    painter.drawImage(rect.topLeft(), image, rect);
}

}  // namespace platform
