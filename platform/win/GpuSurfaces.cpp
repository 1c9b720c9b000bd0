// platform/win/GpuSurfaces.cpp: what swap chains see of windows
#include "platform/win/GpuSurfaces.h"

#include "platform/gdi/Surface.h"
#include "platform/win/WindowRecords.h"

namespace win {

namespace {

using namespace detail;

// Each call looks the handle up again, so a handle whose window has gone gives false, or is
// ignored.
class TGpuSurfaces final : public d3d::ISurfaceProvider {
public:
    bool IsWindow(d3d::HWND Wnd) override { return Lookup(Wnd) != nullptr; }

    bool GetSurface(d3d::HWND Wnd, d3d::TWindowSurface& ASurface) override {
        TWindow* W = Lookup(Wnd);
        if (!W)
            return false;
        // Child windows draw into their top-level window's surface. The client area is placed by
        // adding the window's origin within that surface to its client offset.
        TWindow* Top = TopLevelOf(W);
        if (!Top->Surface || !Top->Surface->Surface || !Top->Surface->Pixels)
            return false;
        TSurfaceStore& S = *Top->Surface;
        ASurface.Bits = S.Surface->Bits(); // ends any painter, so GDI drawing lands first
        ASurface.Width = S.Width;
        ASurface.Height = S.Height;
        // The stride assumes four bytes per pixel with no row padding.
        ASurface.Stride = S.Width * 4;
        const QPoint Client = SurfaceOrigin(W) + W->Client.topLeft();
        ASurface.ClientLeft = Client.x();
        ASurface.ClientTop = Client.y();
        ASurface.ClientWidth = W->Client.width();
        ASurface.ClientHeight = W->Client.height();
        ASurface.VisibleRegion.clear();
        // The visible rectangles go from QRect's inclusive edges to exclusive right and bottom
        // edges. For example, QRect(10,10,5,5) becomes {10,10,15,15}. WS_CLIPCHILDREN decides
        // whether children's areas are left out.
        for (const QRect& R : VisibleRegion(W, true, W->Style & WS_CLIPCHILDREN))
            ASurface.VisibleRegion.push_back({R.left(), R.top(), R.left() + R.width(), R.top() + R.height()});
        return true;
    }

    // The damage rect's right and bottom edges are exclusive, while a QRect built from two points
    // includes both, hence the -1. Left 0, Right 10 gives columns 0..9. The damage always goes to
    // the top-level window that owns the surface.
    void SurfaceChanged(d3d::HWND Wnd, const d3d::TSurfaceRect& ADamage) override {
        if (TWindow* W = Lookup(Wnd))
            AddDamage(TopLevelOf(W), QRegion(QRect(QPoint(ADamage.Left, ADamage.Top),
                                                   QPoint(ADamage.Right - 1, ADamage.Bottom - 1))));
    }
};

} // namespace

// A function-local static: one provider for the process, built on its first call.
d3d::ISurfaceProvider& GetGpuSurfaceProvider() {
    static TGpuSurfaces Provider;
    return Provider;
}

} // namespace win
