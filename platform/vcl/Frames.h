// platform/vcl/Frames.h
// Frames: borderless scrolling containers that hold a group of controls as one piece, made by a
// program (or streamed) and placed on any parent, often several copies at once.
#pragma once
#include "platform/vcl/ScrollBox.h"

namespace vcl {

class TCustomFrame : public TScrollingWinControl {
    RTL_CLASS(TCustomFrame, TScrollingWinControl)
public:
    // 320 × 240, accepting controls, taking its parent's font and colour.
    explicit TCustomFrame(rtl::TComponent* AOwner);

protected:
    void Dispatch(TMessage& Message) override;
    // With csParentBackground the frame shows its parent through, under its children too.
    bool PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage) override;

private:
    // The parent's background where the frame lies, into ADC at the frame's client origin.
    bool PaintParentErase(win::HDC ADC);
};

class TFrame : public TCustomFrame {
    RTL_CLASS(TFrame, TCustomFrame)
public:
    explicit TFrame(rtl::TComponent* AOwner) : TCustomFrame(AOwner) {}
};

} // namespace vcl
