// platform/vcl/ControlRecords.h: what the control units share; not for use outside platform/vcl
#pragma once
#include "platform/gdi/DeviceContexts.h"
#include "platform/vcl/Controls.h"

#include <vector>

namespace vcl {

// Binds a new window to the control that asked for it, on the window's first message.
struct TWindowBinding {
    static win::LRESULT InitWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
};

namespace detail {

// Window property that leads from a handle to its control.
constexpr const char* ControlProperty = "vcl.Control";

extern TControl* GCaptureControl;
extern TControl* GMouseControl;
extern TWinControl* GCreationControl; // the control whose window CreateWindowEx is making
extern TWindowHandleObserver* GHandleObserver;
extern int GMessageDepth; // nesting of window messages being handled
extern win::UINT_PTR GNextChildId;

std::vector<TControlCanvas*>& CanvasesWithDC();
// DCs that canvases made for drawing outside WM_PAINT go back once the outermost message is done.
void FreeDeviceContexts();

inline bool IsMouseMessage(win::UINT AMsg) {
    return AMsg >= win::WM_MOUSEMOVE && AMsg <= win::WM_MBUTTONDBLCLK;
}

inline TPoint MessagePoint(const TMessage& M) {
    return {win::GET_X_LPARAM(M.LParam), win::GET_Y_LPARAM(M.LParam)};
}

inline win::LPARAM PointParam(const TPoint& P) {
    return win::MAKELPARAM(P.X, P.Y);
}

// AControl is AAncestor or lies inside it.
bool IsChildOf(const TControl* AControl, const TControl* AAncestor);

// Moves the pointer's control from the old one to ANew: CM_MOUSELEAVE, then CM_MOUSEENTER.
void SetMouseControl(TControl* ANew);

// Restores the DC state saved at construction, also when painting throws.
class TSavedDC {
public:
    explicit TSavedDC(win::HDC ADC) : FDC(ADC), FSaved(gdi::SaveDC(ADC)) {}
    ~TSavedDC() {
        if (FSaved)
            gdi::RestoreDC(FDC, FSaved);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    win::HDC FDC;
    int FSaved;
};

// Points a control canvas at a paint DC for the duration of a paint. A paint nested in another
// (a handler repainted its control) gives the outer paint its DC back; a paint that freed the
// control, canvas and all, leaves it alone.
class TCanvasOnDC {
public:
    TCanvasOnDC(TControlCanvas* ACanvas, win::HDC ADC)
        : FCanvas(ACanvas),
          FControl(ACanvas->GetControl() ? ACanvas->GetControl()->GetAliveToken() : rtl::TLifeWatch()),
          FWatched(ACanvas->GetControl() != nullptr) {
        if (FCanvas->HandleAllocated() && !FCanvas->OwnsHandle())
            FOuter = FCanvas->GetHandle();
        FCanvas->FreeHandle();
        FCanvas->Lock();
        FCanvas->SetHandle(ADC);
    }
    ~TCanvasOnDC() {
        if (FWatched && FControl.expired())
            return;
        FCanvas->SetHandle(FOuter);
        FCanvas->Unlock();
    }
    TCanvasOnDC(const TCanvasOnDC&) = delete;
    TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

private:
    TControlCanvas* FCanvas;
    rtl::TLifeWatch FControl;
    bool FWatched;
    win::HDC FOuter = nullptr;
};

} // namespace detail

} // namespace vcl
