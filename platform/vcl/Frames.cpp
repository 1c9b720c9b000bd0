// platform/vcl/Frames.cpp: frames, the scrolling containers a program places as one piece
#include "platform/vcl/Frames.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Units.h"

namespace vcl {

// TCustomFrame publishes no properties of its own; TFrame below picks what it shows.
RTL_DESCRIBE(TCustomFrame, B) {}

// These are the names TFrame publishes for streaming; properties not listed stay unpublished on a
// frame.
RTL_DESCRIBE(TFrame, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("AutoScroll")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HorzScrollBar")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("VertScrollBar")
        .Publish("Visible");
}

TCustomFrame::TCustomFrame(rtl::TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    // Only the size is set here, so a new frame keeps whatever Left and Top it already has.
    SetBounds(GetLeft(), GetTop(), 320, 240);
}

// Returns false when there is no parent or csParentBackground is off, so callers fall back to
// their own painting. The viewport is moved by the frame's Left and Top so the parent's erase
// lands where the frame covers it. SaveDC and RestoreDC undo that shift, so ADC keeps its origin.
bool TCustomFrame::PaintParentErase(win::HDC ADC) {
    TWinControl* Outer = GetParent();
    if (!Outer || !GetControlStyle().Contains(csParentBackground))
        return false;
    const int Saved = gdi::SaveDC(ADC);
    gdi::OffsetViewportOrgEx(ADC, -GetLeft(), -GetTop(), nullptr);
    Outer->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(ADC), 0);
    gdi::RestoreDC(ADC, Saved);
    return true;
}

void TCustomFrame::Dispatch(TMessage& Message) {
    // Result 1 reports the background as erased, and the frame's own erase is skipped.
    if (Message.Msg == win::WM_ERASEBKGND && PaintParentErase(reinterpret_cast<win::HDC>(Message.WParam))) {
        Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message);
}

bool TCustomFrame::PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage) {
    // Only the pbParent stage shows the frame's parent through; other stages go to the inherited
    // painting.
    if (AStage == pbParent && PaintParentErase(ADC))
        return true;
    return inherited::PaintChildBackground(AChild, ADC, AStage);
}

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TFrame::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TFrame::StaticClassInfo());
}

// Registers TFrame by class so streamed frames can be made by name; the unit depends on
// "ScrollBox", and its finalization unregisters the class.
const rtl::TUnitRegistration Registration("Frames", {"ScrollBox"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl

RTL_KEEP_UNIT;
