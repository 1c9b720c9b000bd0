// platform/vcl/CustomControls.cpp: the control canvas; the self-drawn bases TCustomControl, TGraphicControl
#include "platform/vcl/Controls.h"

#include "platform/vcl/ControlRecords.h"
#include "platform/win/Painting.h"

namespace vcl {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// TControlCanvas

RTL_DESCRIBE(TControlCanvas, B) {}

// Releases the DC, then drops any locks still held.
TControlCanvas::~TControlCanvas() {
    FreeHandle();
    // A control freed inside its own paint takes its canvas along while that paint holds it.
    while (GetLockCount() > 0)
        Unlock();
}

// Switching controls drops a DC that belongs to the old control's window.
void TControlCanvas::SetControl(TControl* AControl) {
    if (FControl == AControl)
        return;
    FreeHandle();
    FControl = AControl;
}

// The canvas handle is cleared before the DC goes back to the window, and the canvas leaves the
// list of canvases holding a DC.
void TControlCanvas::FreeHandle() {
    if (!FDeviceContext)
        return;
    SetHandle(nullptr);
    win::ReleaseDC(FWindow, FDeviceContext);
    FDeviceContext = nullptr;
    FWindow = nullptr;
    auto& List = CanvasesWithDC();
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

// A control without its own window draws on its parent's DC, shifted and clipped to itself. E.g.
// at (10,20) with size 50x30, canvas point (0,0) lands on parent point (10,20), and drawing is
// clipped to 50x30. With no parent window or no DC, the canvas stays without a handle.
void TControlCanvas::CreateHandle() {
    if (!FControl)
        return;
    TWinControl* Window = dynamic_cast<TWinControl*>(FControl);
    const bool Windowless = Window == nullptr;
    if (Windowless)
        Window = FControl->GetParent();
    if (!Window)
        return;
    const win::HWND Wnd = Window->GetHandle();
    const win::HDC DC = win::GetDC(Wnd);
    if (!DC)
        return;
    if (Windowless) {
        gdi::OffsetWindowOrgEx(DC, -FControl->GetLeft(), -FControl->GetTop(), nullptr);
        gdi::IntersectClipRect(DC, 0, 0, FControl->GetWidth(), FControl->GetHeight());
    }
    FDeviceContext = DC;
    FWindow = Wnd;
    SetHandle(DC);
    CanvasesWithDC().push_back(this);
}

// ---------------------------------------------------------------------------------------------
// TCustomControl, TGraphicControl

RTL_DESCRIBE(TCustomControl, B) {}

TCustomControl::TCustomControl(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
    FCanvas->SetControl(nullptr);
}

// TCanvasOnDC lends the given DC to the canvas for the duration of Paint.
void TCustomControl::PaintWindow(win::HDC ADC) {
    TCanvasOnDC OnDC(FCanvas.get(), ADC);
    Paint();
}

RTL_DESCRIBE(TGraphicControl, B) {
    for (const std::string_view Name : UsualControlMembers)
        B.Publish(Name);
}

TGraphicControl::TGraphicControl(rtl::TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
    FCanvas->SetControl(nullptr);
}

// WM_PAINT never reaches the base class: Paint runs only with a DC in WParam and while the control
// is not being destroyed.
void TGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == win::WM_PAINT) {
        if (Message.WParam && !GetComponentState().Contains(rtl::csDestroying)) {
            TCanvasOnDC OnDC(FCanvas.get(), reinterpret_cast<win::HDC>(Message.WParam));
            Paint();
        }
        return;
    }
    inherited::Dispatch(Message);
}

} // namespace vcl
