// platform/vcl/Frames.cpp: frames, the scrolling containers a program places as one piece
#include "platform/vcl/Frames.h"

#include "platform/rtl/Units.h"

namespace vcl {

RTL_DESCRIBE(TCustomFrame, B) {}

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
    SetBounds(GetLeft(), GetTop(), 320, 240);
}

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TFrame::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TFrame::StaticClassInfo());
}

const rtl::TUnitRegistration Registration("Frames", {"ScrollBox"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl

RTL_KEEP_UNIT;
