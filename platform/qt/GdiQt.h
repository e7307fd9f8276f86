// Qt's part of fonts and device contexts: a font as QFont's description, and
// drawing on a view's picture (internal/SurfaceQt.h) with GDI's pixel rules.
#pragma once

#include <QFont>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/Gdi.h"
#include "platform/framework/WindowLayer.h"

namespace platform {

class Surface;

class QtFont : public NativeFont {
public:
    QtFont(std::string faceCp932, int pixelHeight, int weight);
    QFont ToQFont() const;

private:
    std::string face;  // code page 932; empty: the application's font's face
    int pixelHeight;
    int weight;
};

// `tenths` of a point at 96 pixels per inch, everywhere.
std::unique_ptr<NativeFont> MakePointFont(int tenths, const std::string& faceCp932);
// The font of a dialog template: face, points, weight. When an IPA font
// stands in for the face it is drawn smaller (TemplateFontPixels).
void MakeTemplateFont(CFont& font, const std::string& faceCp932, int points, int weight);
// The toolkit font a CFont stands for (the application's font when it is not
// created).
QFont ToQFont(const CFont& font);

class QtCanvas : public NativeCanvas {
public:
    // Draws on `picture` of window `serial`, limited to `clip` when it is not
    // empty. With `show`, what it changed is shown when it goes (a context of
    // GetDC); a context of the widget's own painting shows nothing itself.
    QtCanvas(std::shared_ptr<Surface> picture, std::uint64_t serial, QRegion clip, bool show);
    ~QtCanvas() override;
    bool Rectangle(const RECT& rect, const Pen& pen, COLORREF fill) override;
    void Fill(const RECT& rect, COLORREF color) override;
    COLORREF Pixel(int x, int y) const override;

private:
    std::shared_ptr<Surface> surface;
    std::uint64_t window;
    QRegion clipRegion;
    bool showWhenDone;
    QRegion drawn;  // the pixels this context has changed so far
};

}  // namespace platform
