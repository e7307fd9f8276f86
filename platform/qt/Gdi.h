// Drawing: pens, brushes, fonts and device contexts.
//
// A device context draws into the picture that its window shows. Device
// contexts of the same window may be used from different threads at the same
// time: every drawing call locks the window's picture for its own duration
// only, so the program takes no lock of its own for drawing.
#pragma once

#include <QFont>
#include <QRegion>
#include <memory>
#include <string>

#include "platform/framework/Object.h"

class CWnd;
class CDC;

namespace platform {
class Surface;
}

class CGdiObject : public CObject {
public:
    ~CGdiObject() override = default;
    // Frees the object; it can be created again afterwards. FALSE when there
    // was nothing to free.
    virtual BOOL DeleteObject();
    BOOL IsCreated() const { return created ? TRUE : FALSE; }

protected:
    CGdiObject() = default;
    bool created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int penStyle, int penWidth, COLORREF penColor) { CreatePen(penStyle, penWidth, penColor); }
    BOOL CreatePen(int penStyle, int penWidth, COLORREF penColor);

    int Style() const { return style; }
    int Width() const { return width; }
    COLORREF Color() const { return color; }

private:
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF brushColor) { CreateSolidBrush(brushColor); }
    BOOL CreateSolidBrush(COLORREF brushColor);

    COLORREF Color() const { return color; }

private:
    COLORREF color = RGB(255, 255, 255);
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    // `pointSizeTenths` in tenths of a point; an empty or null face means the
    // platform's default face. Safe on any thread. `dc` is accepted and not
    // needed: sizes are converted at 96 pixels per inch everywhere.
    BOOL CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC* dc = nullptr);
    // The font of a dialog template: face, points, weight. When an IPA font
    // stands in for the face it is drawn smaller (TemplateFontPixels).
    BOOL CreateFromTemplate(const std::string& faceCp932, int points, int weight);
    BOOL DeleteObject() override;

    // The toolkit font this object stands for (the default font when not created).
    QFont ToQFont() const;
    int PixelHeight() const { return pixelHeight; }
    const std::string& FaceName() const { return face; }

private:
    std::string face;  // code page 932
    int pixelHeight = 0;
    int weight = 400;
};

class CDC : public CObject {
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Selection returns the object selected before (a stock object at first).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);

    // Outlines [left, right) x [top, bottom) with the selected pen, one pixel
    // inside the edges for a one-pixel pen, and fills the inside with the
    // selected brush: exactly the pixels of the rectangle are painted.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    void FillSolidRect(const RECT* rect, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    // The window whose client area this context draws on.
    CWnd* GetWindow() const { return window; }
    // The part of the client area whose pixels this context has changed so far.
    const QRegion& Drawn() const { return drawn; }

    // Used by the window layer: a context on `owner`'s picture, limited to
    // `clip` when it is not empty.
    CDC(CWnd* owner, std::shared_ptr<platform::Surface> picture, QRegion clip = QRegion());

private:
    CWnd* window = nullptr;
    std::shared_ptr<platform::Surface> surface;
    QRegion clipRegion;
    QRegion drawn;
    CPen* pen;
    CBrush* brush;
    CFont* font = nullptr;
    // What was selected, copied at selection so that a deleted object cannot
    // be read afterwards.
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF penColor = RGB(0, 0, 0);
    COLORREF brushColor = RGB(255, 255, 255);
};

// A device context for painting inside a window's paint handling.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
};

// A device context for a window's client area, released when it goes.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
};
