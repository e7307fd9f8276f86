// Drawing: pens, brushes, fonts and device contexts.
//
// A device context draws into the picture that its window shows. Device
// contexts of the same window may be used from different threads at the same
// time: every drawing call locks the window's picture for its own duration
// only, so the program takes no lock of its own for drawing.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/Object.h"

class CWnd;
class CDC;

namespace platform {
class LayerAccess;
class NativeCanvas;
class NativeFont;
}  // namespace platform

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

// Pens and brushes are what a device context draws with: it copies their
// colour and width when they are selected.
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
    CFont();
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    // `pointSizeTenths` in tenths of a point; an empty or null face means the
    // platform's default face for Japanese text (the program's code page).
    // Safe on any thread. `dc` is accepted and not needed.
    BOOL CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC* dc = nullptr);
    BOOL DeleteObject() override;

private:
    friend class platform::LayerAccess;
    std::unique_ptr<platform::NativeFont> native;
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

    // GDI's rectangle: outlines [left, right) x [top, bottom) with the
    // selected pen, one pixel inside the edges for a one-pixel pen, and fills
    // the inside with the selected brush: exactly the pixels of the
    // rectangle are painted.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    void FillSolidRect(const RECT* rect, COLORREF color);
    // The pixel's colour, CLR_INVALID outside the picture or without one.
    COLORREF GetPixel(int x, int y) const;

    // The window whose client area this context draws on.
    CWnd* GetWindow() const { return window; }

    // Used by the window layer: a context that draws with `canvas` on
    // `owner`'s picture.
    CDC(CWnd* owner, std::unique_ptr<platform::NativeCanvas> canvas);

private:
    CWnd* window = nullptr;
    std::unique_ptr<platform::NativeCanvas> canvas;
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
};
