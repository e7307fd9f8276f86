// Drawing: pens, brushes, fonts and device contexts.
//
// A device context draws into the picture that its window shows (see
// internal/Surface.h). Device contexts of the same window may be used from
// different threads at the same time: every drawing call locks the window's
// picture for its own duration only, so the program takes no lock of its own
// for drawing.
#pragma once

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
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // Frees the object; it can be created again afterwards. FALSE when there
    // was nothing to free.
    virtual BOOL DeleteObject();
    BOOL IsCreated() const { return handle ? TRUE : FALSE; }
    HGDIOBJ GetSafeHandle() const { return handle; }

protected:
    CGdiObject() = default;
    // Takes `object` (freed with the object unless `owned` is false).
    void Own(HGDIOBJ object, bool owned = true);
    HGDIOBJ handle = nullptr;
    bool owns = false;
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
    // `pointSizeTenths` in tenths of a point at the system's resolution; an
    // empty or null face means the system's default face for Japanese text
    // (the program's code page). Safe on any thread. `dc` is accepted and
    // not needed.
    BOOL CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC* dc = nullptr);
    // A font of the layer's own (a template's font fitted to its face).
    BOOL CreateFromLogFont(const LOGFONTW& font);
    // Stands for a font the system owns (a dialog's font); not freed here.
    void AttachSystemFont(HFONT font) { Own(font, false); }
    HFONT Handle() const { return static_cast<HFONT>(handle); }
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

    // GDI's own rectangle: outlines [left, right) x [top, bottom) with the
    // selected pen and fills the inside with the selected brush.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    void FillSolidRect(const RECT* rect, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    // The window whose client area this context draws on.
    CWnd* GetWindow() const { return window; }
    // The part of the client area whose pixels this context has changed so far.
    const RECT& Drawn() const { return drawn; }

    // Used by the window layer: a context on `owner`'s picture.
    CDC(CWnd* owner, std::shared_ptr<platform::Surface> picture);

private:
    // Draws under the picture's lock, with a pen and a brush made for this
    // call from the selected ones, and shows what changed.
    BOOL Draw(const RECT& area, bool withPen, COLORREF fill);

    CWnd* window = nullptr;
    std::shared_ptr<platform::Surface> surface;
    RECT drawn{0, 0, 0, 0};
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
