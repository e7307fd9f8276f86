#include "platform/qt/internal/Surface.h"

#include <QPainter>

namespace platform {

Surface::Surface(QColor bg) : background(bg) {}

void Surface::Paint(const QRegion& clip, const std::function<void(QPainter&)>& fn) {
    std::lock_guard lock(guard);
    if (image.isNull()) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!clip.isEmpty()) painter.setClipRegion(clip);
    fn(painter);
}

unsigned Surface::Pixel(int x, int y) const {
    std::lock_guard lock(guard);
    if (!image.valid(x, y)) return 0xFFFFFFFFu;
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

QImage Surface::Snapshot() const {
    std::lock_guard lock(guard);
    return image.copy();
}

}  // namespace platform
