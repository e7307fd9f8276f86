// The picture of a window that draws (a view): an image that OnDraw and the
// device contexts of any thread draw into, and that the window's widget
// copies to the screen when it paints. One lock guards the image, held only
// inside one drawing call or one copy, never while waiting for anything else.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <functional>
#include <mutex>
#include <vector>

class QPainter;

namespace platform {

class Surface {
public:
    explicit Surface(QColor background);

    // Draws with `fn`, which paints inside `area` only, on the image, clipped
    // to `clip` when it is not empty. True when a pixel of `area` changed.
    bool Paint(const QRegion& clip, const QRect& area, const std::function<void(QPainter&)>& fn);
    // The pixel as 0x00BBGGRR, or 0xFFFFFFFF outside the image.
    unsigned Pixel(int x, int y) const;

    // Window thread: the widget's size changed; the whole picture is drawn again.
    void Resize(int width, int height);
    // Any thread: marks `rect` (everything when null) to be drawn by OnDraw.
    void Invalidate(const QRect* rect, bool erase);
    // Window thread: takes the part to draw again; false when there is none.
    // With `erase` set, that part was cleared to the background first.
    bool TakeDirty(QRegion& region, bool& erase);
    void Erase(const QRegion& region);
    // Window thread: copies the picture's part `rect` to the painter.
    void CopyTo(QPainter& painter, const QRect& rect) const;
    QColor Background() const { return background; }

private:
    mutable std::mutex guard;
    QImage image;
    std::vector<uchar> before;  // the pixels of the area Paint draws on, as they were
    QRegion dirty;
    bool eraseDirty = false;
    QColor background;
};

}  // namespace platform
