// platform/gdi/Surface.h
// A drawing surface: 32-bit premultiplied pixels (the same bytes as a top-down 32-bit DIB) that
// GDI and GDI+ calls share. At most one QPainter is active on a surface; direct pixel access ends
// it first, so calls from both APIs land in call order.
#pragma once
#include "platform/base/Types.h"

#include <memory>

class QImage;
class QPainter;
class QRegion;
class QPoint;

namespace gdi {

class TSurface {
public:
    // Wraps existing memory (a DIB section or a window's back store); the memory outlives the surface.
    TSurface(void* ABits, int AWidth, int AHeight, int AStride);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int Width() const;
    int Height() const;
    int Stride() const;
    void* Bits();    // ends the active painter first
    QImage& Image(); // ends the active painter first
    // The pixels with the painter left active, for a painter user that also writes pixels itself
    // between its own painter calls: the raster painter draws straight into this memory and keeps
    // nothing back, so both kinds of writes land in call order.
    void* PainterBits();
    // The surface's one painter, begun on demand. Each user sets the clip, transform, pen, brush,
    // render hints and composition mode it needs; nothing carries over between users.
    QPainter& Painter();
    void EndPainter();
    bool PainterActive() const;
    // Changes on every Painter() and EndPainter() call, and never repeats across surfaces. A user
    // that notes it right after borrowing the painter knows, if it reads the same value before its
    // next borrow, that nobody else touched the painter in between.
    unsigned long long PainterGeneration() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// What a DC draws on, for the drawing modules above GDI (GDI+, the GPU module's DC paths).
TSurface* GetDCSurface(win::HDC DC);
// Surface pixel of the DC's logical (0, 0): window origin, viewport origin and the DC's offset.
win::POINT GetDCOrigin(win::HDC DC);
// The DC's effective clip in surface pixels (the system clip of its window intersected with the
// DC's own clip); the whole surface when neither is set.
QRegion GetDCClipRegion(win::HDC DC);

} // namespace gdi
