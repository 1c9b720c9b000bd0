// platform/gdi/Surface.cpp: drawing surfaces: 32-bit pixels that GDI and GDI+ calls share
#include "platform/gdi/Surface.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/gdi/Records.h"
#include "platform/rtl/NoDestroy.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace gdi {

namespace {

// Surfaces whose painter is active, so GdiFlush can end them all before callers read memory
// behind the painter's back.
std::mutex GActiveLock;
// The list lives in a function-local static built on first use; every reader and writer shown here
// holds GActiveLock around it.
std::vector<TSurface*>& ActiveSurfaces() {
    static rtl::TNoDestroy<std::vector<TSurface*>> List;
    return *List;
}

// Adds a surface only if it is absent and removes it only if present, so repeated calls with the
// same flag leave at most one entry per surface.
void MarkActive(TSurface* ASurface, bool AActive) {
    std::lock_guard Lock(GActiveLock);
    auto& List = ActiveSurfaces();
    auto It = std::find(List.begin(), List.end(), ASurface);
    if (AActive && It == List.end())
        List.push_back(ASurface);
    else if (!AActive && It != List.end())
        List.erase(It);
}

// One counter for all surfaces, so each Painter() or EndPainter() call takes a fresh value that no
// other surface ever gets.
std::atomic<unsigned long long> GPainterGenerations{0};

} // namespace

struct TSurface::TImpl {
    void* Bits = nullptr;
    QImage Image;
    QPainter Painter;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    unsigned long long Generation = 0;
};

// Negative sizes clamp to 0, and the QImage is built only when both sides are positive; otherwise
// Image stays null, Bits() returns null and Painter() never begins. Example: AWidth -5 gives Width
// 0 and no image.
TSurface::TSurface(void* ABits, int AWidth, int AHeight, int AStride) : FImpl(std::make_unique<TImpl>()) {
    EnsureQtRuntime();
    // Without memory there is nothing to draw on: the surface reports no pixels at all.
    FImpl->Width = ABits ? std::max(AWidth, 0) : 0;
    FImpl->Height = ABits ? std::max(AHeight, 0) : 0;
    FImpl->Stride = AStride;
    if (FImpl->Width > 0 && FImpl->Height > 0) {
        FImpl->Bits = ABits;
        FImpl->Image = QImage(static_cast<uchar*>(ABits), FImpl->Width, FImpl->Height, AStride,
                              QImage::Format_ARGB32_Premultiplied);
    }
}

// Ending the painter here also drops the surface from the active list, so EndAllPainters never
// reaches a destroyed surface.
TSurface::~TSurface() {
    EndPainter();
}

int TSurface::Width() const {
    return FImpl->Width;
}
int TSurface::Height() const {
    return FImpl->Height;
}
int TSurface::Stride() const {
    return FImpl->Stride;
}

void* TSurface::Bits() {
    EndPainter();
    return FImpl->Image.isNull() ? nullptr : FImpl->Image.bits();
}

void* TSurface::PainterBits() {
    return FImpl->Bits;
}

QImage& TSurface::Image() {
    EndPainter();
    return FImpl->Image;
}

// The generation moves even when the painter was already active, so every borrow is visible to
// PainterGeneration().
QPainter& TSurface::Painter() {
    FImpl->Generation = ++GPainterGenerations;
    if (!FImpl->Painter.isActive() && !FImpl->Image.isNull()) {
        FImpl->Painter.begin(&FImpl->Image);
        MarkActive(this, true);
    }
    return FImpl->Painter;
}

void TSurface::EndPainter() {
    FImpl->Generation = ++GPainterGenerations;
    if (FImpl->Painter.isActive()) {
        FImpl->Painter.end();
        MarkActive(this, false);
    }
}

bool TSurface::PainterActive() const {
    return FImpl->Painter.isActive();
}

unsigned long long TSurface::PainterGeneration() const {
    return FImpl->Generation;
}

// The list is copied under the lock and the painters are ended outside it, because EndPainter
// takes GActiveLock again through MarkActive and std::mutex is not recursive.
void detail::EndAllPainters() {
    std::vector<TSurface*> List;
    {
        std::lock_guard Lock(GActiveLock);
        List = ActiveSurfaces();
    }
    for (TSurface* S : List)
        S->EndPainter();
}

} // namespace gdi
