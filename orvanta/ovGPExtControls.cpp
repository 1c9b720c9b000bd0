// orvanta/ovGPExtControls.cpp
// Painted scroll bars and the GDI+ memo.
#include "orvanta/ovGPExtControls.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovMemoRedraw.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Carets.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

using vcl::TMessage;

namespace {

// Timer IDs set on the memo's own window; the WM_TIMER case in WndProc tells them apart only by
// comparing WParam with these values.
constexpr win::UINT_PTR HoverTimer = 10;
constexpr win::UINT_PTR ScaleTimer = 100;
constexpr win::UINT_PTR FluentTimer = 101;

// Builds a GDI+ float rectangle from an origin and a size, not from right and bottom edges.
gdip::TGPRectF RectF(float X, float Y, float W, float H) {
    gdip::TGPRectF R;
    R.X = X;
    R.Y = Y;
    R.Width = W;
    R.Height = H;
    return R;
}

} // namespace

// --- TovGPControlScrollBarOptions ---------------------------------------------------------------

RTL_DESCRIBE(TovGPControlScrollBarOptions, B) {
    using T = TovGPControlScrollBarOptions;
    // Lists the published properties, each with its getter and setter. The colour properties also
    // carry the colour type info.
    B.Published("BorderWidth", &T::GetBorderWidth, &T::SetBorderWidth)
        .Published("FillColor", &T::GetFillColor, &T::SetFillColor, vcl::TColorTypeInfo())
        .Published("FillColorAlpha", &T::GetFillColorAlpha, &T::SetFillColorAlpha)
        .Published("ThumbColor", &T::GetThumbColor, &T::SetThumbColor, vcl::TColorTypeInfo())
        .Published("ThumbColorAlpha", &T::GetThumbColorAlpha, &T::SetThumbColorAlpha)
        .Published("ThumbColorHotAlpha", &T::GetThumbColorHotAlpha, &T::SetThumbColorHotAlpha)
        .Published("ThumbColorPressedAlpha", &T::GetThumbColorPressedAlpha, &T::SetThumbColorPressedAlpha)
        .Published("ThumbRounded", &T::GetThumbRounded, &T::SetThumbRounded)
        .Published("Position", &T::GetPosition, &T::SetPosition)
        .Published("Size", &T::GetSize, &T::SetSize)
        .Published("OnChange", &T::OnChange, &T::OnChange);
}

// Each setter generated below reaches this only after the stored value has really changed, so
// listeners are never told about a no-op.
void TovGPControlScrollBarOptions::Changed() {
    if (OnChange)
        OnChange(this);
}

// Generates a setter that ignores the value when Guard is false or the value equals the field.
// Otherwise it stores the value and calls Changed. Guard is an expression that may test AValue.
#define OV_SET(Class, Name, Type, Field, Guard)                                                               \
    void Class::Set##Name(Type AValue) {                                                                     \
        if (!(Guard) || Field == AValue)                                                                     \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        Changed();                                                                                           \
    }

// All of these fire OnChange. BorderWidth must pass IsExtent. Size must also exceed 6, so
// SetSize(6) is silently dropped while SetSize(7) is stored if it is an extent.
OV_SET(TovGPControlScrollBarOptions, FillColor, TColor, FFillColor, true)
OV_SET(TovGPControlScrollBarOptions, FillColorAlpha, uint8_t, FFillColorAlpha, true)
OV_SET(TovGPControlScrollBarOptions, ThumbColor, TColor, FThumbColor, true)
OV_SET(TovGPControlScrollBarOptions, ThumbColorAlpha, uint8_t, FThumbColorAlpha, true)
OV_SET(TovGPControlScrollBarOptions, ThumbColorHotAlpha, uint8_t, FThumbColorHotAlpha, true)
OV_SET(TovGPControlScrollBarOptions, ThumbColorPressedAlpha, uint8_t, FThumbColorPressedAlpha, true)
OV_SET(TovGPControlScrollBarOptions, ThumbRounded, bool, FThumbRounded, true)
OV_SET(TovGPControlScrollBarOptions, BorderWidth, int, FBorderWidth, win::IsExtent(AValue))
OV_SET(TovGPControlScrollBarOptions, Size, int, FSize, AValue > 6 && win::IsExtent(AValue))
OV_SET(TovGPControlScrollBarOptions, Position, TovGPScrollBarPosition, FPosition, true)

void TovGPControlScrollBarOptions::Assign(rtl::TPersistent* ASource) {
    // Only another scroll bar options object is copied field by field; any other source goes to
    // the inherited Assign.
    auto* S = dynamic_cast<TovGPControlScrollBarOptions*>(ASource);
    if (!S) {
        inherited::Assign(ASource);
        return;
    }
    // Everything but OnChange, firing nothing.
    FFillColor = S->FFillColor;
    FFillColorAlpha = S->FFillColorAlpha;
    FThumbColor = S->FThumbColor;
    FThumbColorAlpha = S->FThumbColorAlpha;
    FThumbColorHotAlpha = S->FThumbColorHotAlpha;
    FThumbColorPressedAlpha = S->FThumbColorPressedAlpha;
    FThumbRounded = S->FThumbRounded;
    FBorderWidth = S->FBorderWidth;
    FSize = S->FSize;
    // No Changed call follows, so assigning never repaints or re-lays out the owner by itself.
    FPosition = S->FPosition;
}

// --- TovGPControlScrollBar ---------------------------------------------------------------------

RTL_DESCRIBE(TovGPControlScrollBar, B) {}

// The timer is owned by AControl, while the bar only points at AControl. The timer starts
// disabled, and each tick calls RepeatStep; MouseDown arms it with the 500 ms first delay.
TovGPControlScrollBar::TovGPControlScrollBar(vcl::TWinControl* AControl, bool AVertical)
    : FControl(AControl), FVertical(AVertical) {
    FScrollTimer = rtl::Create<vcl::TTimer>(AControl);
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetInterval(500);
    FScrollTimer->SetOnTimer(rtl::MakeEvent<&TovGPControlScrollBar::RepeatStep>(this));
}

// The bar frees the timer it created, and FreeAndNil leaves the pointer null.
TovGPControlScrollBar::~TovGPControlScrollBar() {
    rtl::FreeAndNil(FScrollTimer);
}

// FBoundsRect holds left, top, width and height, which is how DrawBars fills it, so right and
// bottom are found by adding. For example, stored (188, 2, 10, 86) gives the screen rectangle
// (188, 2, 198, 88).
TRect TovGPControlScrollBar::GetScrollBarRect() const {
    return TRect(FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Left + FBoundsRect.Right,
                 FBoundsRect.Top + FBoundsRect.Bottom);
}

// FMax is raised to FMin if it is lower. A page wider than the whole range, or a negative page,
// becomes 0. For example, Min 0, Max 99 and page 120 give a page of 0.
void TovGPControlScrollBar::SetParams(int AMin, int AMax, int APageSize, int APosition, bool ARepaint) {
    FMin = AMin;
    FMax = std::max(AMax, AMin);
    FPageSize = APageSize > FMax - FMin ? 0 : std::max(APageSize, 0);
    // A bar without a page must not move past FMax: positions end at MaxPos either way.
    FPosition = std::clamp(APosition, FMin, std::max(FMin, MaxPos()));
    // UpdateScrollBars passes false here because it runs inside DrawBars, that is, while the bars
    // are being painted.
    if (ARepaint)
        RePaint();
}

// The position is clamped to the same range SetParams uses, and nothing happens if it ends up
// unchanged. Listeners and the repaint are reached only when AUpdate is set and the bar is
// visible, so a hidden bar moves silently.
void TovGPControlScrollBar::SetPosition(int APosition, bool AUpdate) {
    const int P = std::clamp(APosition, FMin, std::max(FMin, MaxPos()));
    if (P == FPosition)
        return;
    FPosition = P;
    if (AUpdate && GetVisible()) {
        // OnChange runs before the repaint, so the memo has already scrolled its text when the bar
        // is drawn again.
        if (OnChange)
            OnChange(this);
        RePaint();
    }
}

// Invalidates the host only when both the host and the bar are visible; the memo's bar type
// redraws through the buffer instead.
void TovGPControlScrollBar::RePaint() {
    if (FControl && FControl->GetVisible() && GetVisible())
        FControl->Invalidate();
}

// Draws nothing when the bar is hidden, has no area, or has no host or options. It fills the
// background, insets by the border width, then sizes the thumb from the page and places it from
// the position. Along the way it records TrackRect and ThumbRect, which the mouse handlers use
// later.
void TovGPControlScrollBar::Draw(gdip::TGPGraphics* G) {
    TovGPControlScrollBarOptions* O = GetOptions();
    if (!GetVisible() || FBoundsRect.Right * FBoundsRect.Bottom <= 0 || !FControl || !O)
        return;
    gdip::TGPRectF R = RectF(float(FBoundsRect.Left), float(FBoundsRect.Top), float(FBoundsRect.Right),
                             float(FBoundsRect.Bottom));
    // The background fill is skipped when its colour is clNone or its alpha is 0, so the memo's
    // shape shows through.
    if (O->GetFillColor() != vcl::clNone && O->GetFillColorAlpha() != 0) {
        gdip::TGPSolidBrush Fill(ColorToGPColor(GetStyledSystemColor(O->GetFillColor()), O->GetFillColorAlpha()));
        G->FillRectangle(&Fill, R);
    }
    // TrackRect is the area inside the border. MouseMove maps drag offsets within it back to
    // positions.
    InflateGPRectF(R, -float(O->GetBorderWidth()), -float(O->GetBorderWidth()));
    TrackRect = TRect(int(rtl::Round(R.X)), int(rtl::Round(R.Y)), int(rtl::Round(R.X + R.Width)),
                      int(rtl::Round(R.Y + R.Height)));
    ThumbRect = TRect();
    const float Length = FVertical ? R.Height : R.Width;
    const float Thick = FVertical ? R.Width : R.Height;
    // Range counts positions inclusively, so Min 0 and Max 199 give 200.
    const int Range = FMax - FMin + 1;
    // The thumb length is the track share of page over range. For example, a track Length of 100
    // with page 50 and Range 200 gives round(100*50/200) = 25. With Thick 10 the minimum is 20, so
    // 25 is kept.
    float L = Range > 0 ? float(rtl::Round(double(Length) * FPageSize / Range)) : 0;
    // A thumb never shrinks below twice the thickness, nor grows past the track.
    L = std::min(std::max(L, 2 * Thick), Length);
    // When Span is zero the fraction is 0, so the thumb sits at the track start and nothing is
    // divided by zero.
    const int Span = MaxPos() - FMin;
    const float F = Span > 0 ? float(FPosition - FMin) / float(Span) : 0;
    // Offset is the free track times the position fraction. Continuing the example, with Length
    // 100 and L 25 at fraction 0.5, it is round(75*0.5) = 38 pixels from the start.
    const float Offset = float(rtl::Round(double(Length - L) * F));
    const gdip::TGPRectF Thumb =
        FVertical ? RectF(R.X, R.Y + Offset, R.Width, L) : RectF(R.X + Offset, R.Y, L, R.Height);
    // ThumbRect is rebuilt only here, so hit tests in MouseDown, MouseMove and RepeatStep use the
    // thumb as it was last painted.
    ThumbRect = TRect(int(rtl::Round(Thumb.X)), int(rtl::Round(Thumb.Y)), int(rtl::Round(Thumb.X + Thumb.Width)),
                      int(rtl::Round(Thumb.Y + Thumb.Height)));
    // The thumb alpha follows the bar's own state: hot, pressed, or the normal alpha for anything
    // else.
    const uint8_t Alpha = FThumbState == ovsHot       ? O->GetThumbColorHotAlpha()
                          : FThumbState == ovsPressed ? O->GetThumbColorPressedAlpha()
                                                      : O->GetThumbColorAlpha();
    gdip::TGPSolidBrush Brush(ColorToGPColor(GetStyledSystemColor(O->GetThumbColor()), Alpha));
    // A rounded thumb is a capsule: two half-circles whose diameter is the thumb's thickness, one
    // at each end, joined by CloseFigure. Vertically, the arc from -180 sweeping 180 is the top
    // half and the arc from 0 is the bottom half. Horizontally, the arc from 90 is the left half
    // and the arc from -90 is the right half.
    if (O->GetThumbRounded()) {
        gdip::TGPGraphicsPath Path;
        if (FVertical) {
            Path.AddArc(Thumb.X, Thumb.Y, Thumb.Width, Thumb.Width, -180, 180);
            Path.AddArc(Thumb.X, Thumb.Y + Thumb.Height - Thumb.Width, Thumb.Width, Thumb.Width, 0, 180);
        } else {
            Path.AddArc(Thumb.X, Thumb.Y, Thumb.Height, Thumb.Height, 90, 180);
            Path.AddArc(Thumb.X + Thumb.Width - Thumb.Height, Thumb.Y, Thumb.Height, Thumb.Height, -90, 180);
        }
        Path.CloseFigure();
        G->FillPath(&Brush, &Path);
    } else {
        G->FillRectangle(&Brush, Thumb);
    }
}

// A press on the thumb starts a drag. It keeps Along's value for the press point, the thumb's
// leading edge and the current position. A press elsewhere in the bar starts page stepping through
// the timer instead.
void TovGPControlScrollBar::MouseDown(int X, int Y) {
    if (ThumbRect.Contains(TPoint(X, Y))) {
        FThumbState = ovsPressed;
        OMPos = Along(X, Y);
        ThumbPos = FVertical ? ThumbRect.Top : ThumbRect.Left;
        FDownPosition = FPosition;
        RePaint();
    } else if (GetScrollBarRect().Contains(TPoint(X, Y))) {
        // The first step comes after the delay, or at the release of a short click.
        ScrollMPos = Along(X, Y);
        // FDown marks a track press. RepeatStep, MouseMove and MouseUp all test it.
        FDown = true;
        FScrollTimer->SetInterval(500);
        FScrollTimer->SetEnabled(true);
    }
}

// There are three modes: a held track press, a thumb drag, or plain hover. A held track press only
// follows the pointer, pausing the timer while the pointer is outside the bar and resuming it when
// the pointer returns.
void TovGPControlScrollBar::MouseMove(int X, int Y) {
    if (FDown) {
        ScrollMPos = Along(X, Y);
        FScrollTimer->SetEnabled(GetScrollBarRect().Contains(TPoint(X, Y)));
        return;
    }
    if (FThumbState == ovsPressed) {
        const int TrackStart = FVertical ? TrackRect.Top : TrackRect.Left;
        const int TrackLength = FVertical ? TrackRect.Height() : TrackRect.Width();
        const int ThumbLength = FVertical ? ThumbRect.Height() : ThumbRect.Width();
        const int Free = TrackLength - ThumbLength;
        // A thumb that fills the track has nowhere to go.
        if (Free <= 0)
            return;
        // The new thumb edge is the thumb edge at press time plus the pointer's movement, clamped
        // to the track. It maps linearly onto FMin..MaxPos(). For example, with Free 75, the edge
        // 30 past the track start, and MaxPos()-FMin of 150, the position is FMin +
        // round(30/75*150) = FMin + 60.
        const int A = std::clamp(Along(X, Y) + ThumbPos - OMPos, TrackStart, TrackStart + Free);
        const int Position = FMin + int(rtl::Round(double(A - TrackStart) / Free * (MaxPos() - FMin)));
        SetPosition(Position, true);
        return;
    }
    // Hover only switches between normal and hot and repaints only on a switch, so a pressed thumb
    // is left alone.
    const bool Over = ThumbRect.Contains(TPoint(X, Y));
    if (Over && FThumbState == ovsNormal) {
        FThumbState = ovsHot;
        RePaint();
    } else if (!Over && FThumbState == ovsHot) {
        FThumbState = ovsNormal;
        RePaint();
    }
}

// Ending a drag leaves the thumb hot if the release falls on it, otherwise normal.
void TovGPControlScrollBar::MouseUp(int X, int Y) {
    if (FThumbState == ovsPressed) {
        FThumbState = ThumbRect.Contains(TPoint(X, Y)) ? ovsHot : ovsNormal;
        FDown = false;
        FScrollTimer->SetEnabled(false);
        RePaint();
    } else if (FDown) {
        // A track press steps once more at release, whether or not the timer already stepped. A
        // short click therefore moves exactly one step.
        RepeatStep(nullptr);
        FDown = false;
        FScrollTimer->SetEnabled(false);
    }
}

// Leaving clears only the hot state, so a drag in progress keeps its pressed thumb.
void TovGPControlScrollBar::MouseLeave() {
    if (FThumbState == ovsHot) {
        FThumbState = ovsNormal;
        RePaint();
    }
}

// Steps by one page, or by 1 when there is no page. It steps toward the pointer's ScrollMPos,
// measured against the painted thumb's edges. Once the thumb covers the pointer, it stops the
// timer and clears FDown. For example, page 50 at position 0 with the pointer past the thumb's end
// moves to 50.
void TovGPControlScrollBar::RepeatStep(rtl::TObject*) {
    if (!FDown) {
        FScrollTimer->SetEnabled(false);
        return;
    }
    const int Step = FPageSize ? FPageSize : 1;
    const int Before = FVertical ? ThumbRect.Top : ThumbRect.Left;
    const int After = FVertical ? ThumbRect.Bottom : ThumbRect.Right;
    int Target = FPosition;
    if (After < ScrollMPos) {
        Target += Step;
    } else if (ScrollMPos < Before) {
        Target -= Step;
    } else {
        FScrollTimer->SetEnabled(false);
        FDown = false;
        return;
    }
    SetPosition(Target, true);
    // After the first step the repeat rate drops from the 500 ms first delay to 100 ms.
    FScrollTimer->SetInterval(100);
}

RTL_DESCRIBE(TovGPMemoScrollBar, B) {}

// Options come only from a host memo. For any other host this returns null, and Draw then paints
// nothing.
TovGPControlScrollBarOptions* TovGPMemoScrollBar::GetOptions() {
    auto* Memo = dynamic_cast<TovGPMemo*>(FControl);
    return Memo ? Memo->GetScrollBarOptions() : nullptr;
}

// A memo host is recomposed through its buffer right away rather than invalidated. Other hosts
// fall back to Invalidate.
void TovGPMemoScrollBar::RePaint() {
    if (auto* Memo = dynamic_cast<TovGPMemo*>(FControl))
        Memo->RedrawViaBuffer();
    else if (FControl)
        FControl->Invalidate();
}

// --- TovGPMemoOptions -----------------------------------------------------------------------------

RTL_DESCRIBE(TovGPMemoOptions, B) {
    using T = TovGPMemoOptions;
// Local macros that shorten the chained Published calls; they are undefined right after the list.
#define OV_PUB_COLOR(Name) .Published(#Name, &T::Get##Name, &T::Set##Name, vcl::TColorTypeInfo())
#define OV_PUB(Name) .Published(#Name, &T::Get##Name, &T::Set##Name)
    B OV_PUB_COLOR(NormalColor) OV_PUB_COLOR(HotColor) OV_PUB_COLOR(FocusedColor) OV_PUB_COLOR(DisabledColor)
        OV_PUB_COLOR(FrameNormalColor) OV_PUB_COLOR(FrameHotColor) OV_PUB_COLOR(FrameFocusedColor)
            OV_PUB_COLOR(FrameDisabledColor) OV_PUB(FrameWidth) OV_PUB_COLOR(FontNormalColor)
                OV_PUB_COLOR(FontHotColor) OV_PUB_COLOR(FontFocusedColor) OV_PUB_COLOR(FontDisabledColor)
                    OV_PUB(NormalColorAlpha) OV_PUB(HotColorAlpha) OV_PUB(FocusedColorAlpha)
                        OV_PUB(DisabledColorAlpha) OV_PUB(FrameNormalColorAlpha) OV_PUB(FrameHotColorAlpha)
                            OV_PUB(FrameFocusedColorAlpha) OV_PUB(FrameDisabledColorAlpha) OV_PUB(StyleColors)
                                OV_PUB(ShapeCornerRadius) OV_PUB(ShapeFillStyle) OV_PUB(ShapeFillGradientAngle)
                                    OV_PUB(ShapeFillGradientBeginColorOffset)
                                        OV_PUB(ShapeFillGradientEndColorOffset) OV_PUB(ScaleFrameWidth);
#undef OV_PUB_COLOR
#undef OV_PUB
}

// Every generated memo setter calls this only after a real change. The memo's OptionsChanged
// handler then repaints.
void TovGPMemoOptions::Changed() {
    if (OnChange)
        OnChange(this);
}

// The guards: FrameWidth must be above 0 and an extent, and ShapeCornerRadius must be an extent,
// so 0 is allowed there. The three gradient setters follow by hand because they check ranges and
// notify only for a gradient fill.
OV_SET(TovGPMemoOptions, NormalColor, TColor, FNormalColor, true)
OV_SET(TovGPMemoOptions, HotColor, TColor, FHotColor, true)
OV_SET(TovGPMemoOptions, FocusedColor, TColor, FFocusedColor, true)
OV_SET(TovGPMemoOptions, DisabledColor, TColor, FDisabledColor, true)
OV_SET(TovGPMemoOptions, FrameNormalColor, TColor, FFrameNormalColor, true)
OV_SET(TovGPMemoOptions, FrameHotColor, TColor, FFrameHotColor, true)
OV_SET(TovGPMemoOptions, FrameFocusedColor, TColor, FFrameFocusedColor, true)
OV_SET(TovGPMemoOptions, FrameDisabledColor, TColor, FFrameDisabledColor, true)
OV_SET(TovGPMemoOptions, FrameWidth, int, FFrameWidth, AValue > 0 && win::IsExtent(AValue))
OV_SET(TovGPMemoOptions, FontNormalColor, TColor, FFontNormalColor, true)
OV_SET(TovGPMemoOptions, FontHotColor, TColor, FFontHotColor, true)
OV_SET(TovGPMemoOptions, FontFocusedColor, TColor, FFontFocusedColor, true)
OV_SET(TovGPMemoOptions, FontDisabledColor, TColor, FFontDisabledColor, true)
OV_SET(TovGPMemoOptions, NormalColorAlpha, uint8_t, FNormalColorAlpha, true)
OV_SET(TovGPMemoOptions, HotColorAlpha, uint8_t, FHotColorAlpha, true)
OV_SET(TovGPMemoOptions, FocusedColorAlpha, uint8_t, FFocusedColorAlpha, true)
OV_SET(TovGPMemoOptions, DisabledColorAlpha, uint8_t, FDisabledColorAlpha, true)
OV_SET(TovGPMemoOptions, FrameNormalColorAlpha, uint8_t, FFrameNormalColorAlpha, true)
OV_SET(TovGPMemoOptions, FrameHotColorAlpha, uint8_t, FFrameHotColorAlpha, true)
OV_SET(TovGPMemoOptions, FrameFocusedColorAlpha, uint8_t, FFrameFocusedColorAlpha, true)
OV_SET(TovGPMemoOptions, FrameDisabledColorAlpha, uint8_t, FFrameDisabledColorAlpha, true)
OV_SET(TovGPMemoOptions, StyleColors, bool, FStyleColors, true)
OV_SET(TovGPMemoOptions, ShapeCornerRadius, int, FShapeCornerRadius, win::IsExtent(AValue))
OV_SET(TovGPMemoOptions, ShapeFillStyle, TovGPShapeFillStyle, FShapeFillStyle, true)
OV_SET(TovGPMemoOptions, ScaleFrameWidth, bool, FScaleFrameWidth, true)
#undef OV_SET

// The gradient settings only show, and so only repaint, with the gradient fill.
void TovGPMemoOptions::SetShapeFillGradientAngle(int AValue) {
    // The angle is kept only in -360..360 inclusive. For example, 400 is dropped and the old angle
    // stays. A value in range is stored even for a solid fill, ready for a later switch to
    // gradient.
    if (AValue < -360 || AValue > 360 || AValue == FShapeFillGradientAngle)
        return;
    FShapeFillGradientAngle = AValue;
    if (FShapeFillStyle == ovgpsfGradient)
        Changed();
}

// The value is 0..100 and is passed to LighterColor for the gradient's begin colour in DrawShape.
void TovGPMemoOptions::SetShapeFillGradientBeginColorOffset(uint8_t AValue) {
    if (AValue > 100 || AValue == FShapeFillGradientBeginColorOffset)
        return;
    FShapeFillGradientBeginColorOffset = AValue;
    if (FShapeFillStyle == ovgpsfGradient)
        Changed();
}

// The value is 0..100 and is passed to DarkerColor for the gradient's end colour.
void TovGPMemoOptions::SetShapeFillGradientEndColorOffset(uint8_t AValue) {
    if (AValue > 100 || AValue == FShapeFillGradientEndColorOffset)
        return;
    FShapeFillGradientEndColorOffset = AValue;
    if (FShapeFillStyle == ovgpsfGradient)
        Changed();
}

namespace {

// The state's value: hot, focused (for pressed too), disabled, else normal.
template <class T> T ByState(TovsCtrlState AState, T ANormal, T AHot, T AFocused, T ADisabled) {
    // There is no separate pressed value, so pressed shares the focused one. Normal and any state
    // not listed take the normal value.
    switch (AState) {
    case ovsHot:
        return AHot;
    case ovsPressed:
    case ovsFocused:
        return AFocused;
    case ovsDisabled:
        return ADisabled;
    default:
        return ANormal;
    }
}

} // namespace

// Like the four getters after it, this picks one of the per-state fields through ByState.
TColor TovGPMemoOptions::GetColor(TovsCtrlState AState) const {
    return ByState(AState, FNormalColor, FHotColor, FFocusedColor, FDisabledColor);
}

TColor TovGPMemoOptions::GetFrameColor(TovsCtrlState AState) const {
    return ByState(AState, FFrameNormalColor, FFrameHotColor, FFrameFocusedColor, FFrameDisabledColor);
}

TColor TovGPMemoOptions::GetFontColor(TovsCtrlState AState) const {
    return ByState(AState, FFontNormalColor, FFontHotColor, FFontFocusedColor, FFontDisabledColor);
}

uint8_t TovGPMemoOptions::GetColorAlpha(TovsCtrlState AState) const {
    return ByState(AState, FNormalColorAlpha, FHotColorAlpha, FFocusedColorAlpha, FDisabledColorAlpha);
}

uint8_t TovGPMemoOptions::GetFrameColorAlpha(TovsCtrlState AState) const {
    return ByState(AState, FFrameNormalColorAlpha, FFrameHotColorAlpha, FFrameFocusedColorAlpha,
                   FFrameDisabledColorAlpha);
}

// Writes the fields directly, so the setters' guards and per-field notifications are skipped. A
// single Changed fires at the end, unlike the scroll bar options' Assign.
void TovGPMemoOptions::Assign(rtl::TPersistent* ASource) {
    auto* S = dynamic_cast<TovGPMemoOptions*>(ASource);
    if (!S) {
        inherited::Assign(ASource);
        return;
    }
    // The gradient angle and the frame scaling stay this object's.
    FNormalColor = S->FNormalColor;
    FHotColor = S->FHotColor;
    FFocusedColor = S->FFocusedColor;
    FDisabledColor = S->FDisabledColor;
    FFrameNormalColor = S->FFrameNormalColor;
    FFrameHotColor = S->FFrameHotColor;
    FFrameFocusedColor = S->FFrameFocusedColor;
    FFrameDisabledColor = S->FFrameDisabledColor;
    FFrameWidth = S->FFrameWidth;
    FFontNormalColor = S->FFontNormalColor;
    FFontHotColor = S->FFontHotColor;
    FFontFocusedColor = S->FFontFocusedColor;
    FFontDisabledColor = S->FFontDisabledColor;
    FNormalColorAlpha = S->FNormalColorAlpha;
    FHotColorAlpha = S->FHotColorAlpha;
    FFocusedColorAlpha = S->FFocusedColorAlpha;
    FDisabledColorAlpha = S->FDisabledColorAlpha;
    FFrameNormalColorAlpha = S->FFrameNormalColorAlpha;
    FFrameHotColorAlpha = S->FFrameHotColorAlpha;
    FFrameFocusedColorAlpha = S->FFrameFocusedColorAlpha;
    FFrameDisabledColorAlpha = S->FFrameDisabledColorAlpha;
    FShapeCornerRadius = S->FShapeCornerRadius;
    FShapeFillStyle = S->FShapeFillStyle;
    FShapeFillGradientBeginColorOffset = S->FShapeFillGradientBeginColorOffset;
    FShapeFillGradientEndColorOffset = S->FShapeFillGradientEndColorOffset;
    FStyleColors = S->FStyleColors;
    Changed();
}

// --- TovGPMemo ------------------------------------------------------------------------------------

RTL_DESCRIBE(TovGPMemo, B) {
    using T = TovGPMemo;
    // The own properties come first; the Publish names after them re-expose properties the memo
    // inherits.
    B.Published("Options", &T::GetOptions, &T::SetOptions)
        .Published("ScrollBarOptions", &T::GetScrollBarOptions, &T::SetScrollBarOptions)
        .Published("ContentMarginLeft", &T::GetContentMarginLeft, &T::SetContentMarginLeft)
        .Published("ContentMarginTop", &T::GetContentMarginTop, &T::SetContentMarginTop)
        .Published("ContentMarginRight", &T::GetContentMarginRight, &T::SetContentMarginRight)
        .Published("ContentMarginBottom", &T::GetContentMarginBottom, &T::SetContentMarginBottom)
        .Published("PromptText", &T::GetPromptText, &T::SetPromptText)
        .Published("PromptTextColor", &T::GetPromptTextColor, &T::SetPromptTextColor, vcl::TColorTypeInfo())
        .Published("HidePromptTextIfFocused", &T::GetHidePromptTextIfFocused, &T::SetHidePromptTextIfFocused)
        .Published("Transparent", &T::GetTransparent, &T::SetTransparent)
        .Published("FluentUIOpaque", &T::GetFluentUIOpaque, &T::SetFluentUIOpaque)
        .Publish("Align")
        .Publish("Alignment")
        .Publish("Anchors")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HideSelection")
        .Publish("Lines")
        .Publish("MaxLength")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("ReadOnly")
        .Publish("ScrollBars")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Publish("WantReturns")
        .Publish("WantTabs")
        .Publish("WordWrap")
        .Publish("OnChange");
}

// The two option objects are owned through unique_ptr and report back through OptionsChanged and
// ScrollBarOptionsChanged. The two bars are plain pointers freed in BeforeDestruction or the
// destructor. Each bar's OnChange turns a new position into a scroll message for the edit.
TovGPMemo::TovGPMemo(rtl::TComponent* AOwner)
    : vcl::TCustomMemo(AOwner), FOptions(std::make_unique<TovGPMemoOptions>()),
      FScrollBarOptions(std::make_unique<TovGPControlScrollBarOptions>()) {
    // csOverrideStylePaint is included here, and WndProc takes over painting.
    FControlStyle.Include(vcl::csOverrideStylePaint);
    SetBorderStyle(vcl::bsNone);
    SetColor(vcl::clBtnFace);
    FOptions->OnChange = rtl::MakeEvent<&TovGPMemo::OptionsChanged>(this);
    FScrollBarOptions->OnChange = rtl::MakeEvent<&TovGPMemo::ScrollBarOptionsChanged>(this);
    FVertScrollBar = rtl::Create<TovGPMemoScrollBar>(this, true);
    FHorzScrollBar = rtl::Create<TovGPMemoScrollBar>(this, false);
    FVertScrollBar->OnChange = rtl::MakeEvent<&TovGPMemo::VertBarChanged>(this);
    FHorzScrollBar->OnChange = rtl::MakeEvent<&TovGPMemo::HorzBarChanged>(this);
}

// BeforeDestruction has already released the bars and left both pointers null.
TovGPMemo::~TovGPMemo() {
    rtl::FreeAndNil(FVertScrollBar);
    rtl::FreeAndNil(FHorzScrollBar);
}

void TovGPMemo::BeforeDestruction() {
    // Each bar frees the timer it made; the owner must not free them a second time afterwards.
    rtl::FreeAndNil(FVertScrollBar);
    rtl::FreeAndNil(FHorzScrollBar);
    inherited::BeforeDestruction();
}

// Appearance options only need a repaint, and none happens while the component is loading.
void TovGPMemo::OptionsChanged(rtl::TObject*) {
    if (!GetComponentState().Contains(rtl::csLoading))
        Invalidate();
}

// The bar size is subtracted in GetContentRect, so a change here moves the edit's formatting
// rectangle as well as the picture.
void TovGPMemo::ScrollBarOptionsChanged(rtl::TObject*) {
    if (GetComponentState().Contains(rtl::csLoading))
        return;
    UpdateEditRect();
    Invalidate();
}

// The bar's position reaches the edit as a thumb position; nPos is set first for ranges beyond
// 16 bits.
void TovGPMemo::VertBarChanged(rtl::TObject*) {
    // Without a window handle there is no edit to scroll. FALSE asks Windows not to redraw a
    // native bar while the position is stored. WM_VSCROLL then makes the edit actually scroll its
    // text.
    if (!HandleAllocated() || !FVertScrollBar)
        return;
    const int Pos = FVertScrollBar->GetPosition();
    win::SetScrollPos(GetHandle(), win::SB_VERT, Pos, win::FALSE);
    win::SendMessage(GetHandle(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, Pos), 0);
}

// This is the horizontal counterpart of VertBarChanged, using SB_HORZ and WM_HSCROLL.
void TovGPMemo::HorzBarChanged(rtl::TObject*) {
    if (!HandleAllocated() || !FHorzScrollBar)
        return;
    const int Pos = FHorzScrollBar->GetPosition();
    win::SetScrollPos(GetHandle(), win::SB_HORZ, Pos, win::FALSE);
    win::SendMessage(GetHandle(), win::WM_HSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, Pos), 0);
}

// Each margin setter drops values that are not extents, or that are unchanged. A new margin
// reshapes the edit's formatting rectangle and repaints.
#define OV_MARGIN(Name)                                                                                      \
    void TovGPMemo::SetContentMargin##Name(int AValue) {                                                     \
        if (!win::IsExtent(AValue) || AValue == FContentMargin##Name)                                        \
            return;                                                                                          \
        FContentMargin##Name = AValue;                                                                       \
        UpdateEditRect();                                                                                    \
        Invalidate();                                                                                        \
    }
OV_MARGIN(Left)
OV_MARGIN(Top)
OV_MARGIN(Right)
OV_MARGIN(Bottom)
#undef OV_MARGIN

void TovGPMemo::SetPromptText(const std::string& AValue) {
    // Prompt settings only affect the painted picture, so each setter just invalidates after a
    // real change.
    if (FPromptText == AValue)
        return;
    FPromptText = AValue;
    Invalidate();
}

void TovGPMemo::SetPromptTextColor(TColor AValue) {
    if (FPromptTextColor == AValue)
        return;
    FPromptTextColor = AValue;
    Invalidate();
}

void TovGPMemo::SetHidePromptTextIfFocused(bool AValue) {
    if (FHidePromptTextIfFocused == AValue)
        return;
    FHidePromptTextIfFocused = AValue;
    Invalidate();
}

// There is no equality check, so every call recaptures the parent. It clears FStopGetParentBG so
// the capture is not suppressed. Setting false drops the buffer inside CaptureParentBackground.
void TovGPMemo::SetTransparent(bool AValue) {
    FTransparent = AValue;
    FStopGetParentBG = false;
    CaptureParentBackground();
    RedrawViaBuffer();
}

// The value is always stored. At run time on Windows 10 build 17134 or later, the window is
// recreated so CreateParams and CreateWnd can apply or remove the layered style.
void TovGPMemo::SetFluentUIOpaque(bool AValue) {
    FFluentUIOpaque = AValue;
    const rtl::TComponentState S = GetComponentState();
    if (S.Contains(rtl::csDesigning) || S.Contains(rtl::csLoading) || S.Contains(rtl::csDestroying))
        return;
    if (IsWindows10OrLater() && GetWindowsBuild() >= 17134)
        RecreateWnd();
}

// This holds the same conditions SetFluentUIOpaque checks, and it is always false at design time.
bool TovGPMemo::CanUseFluentUIOpaque() const {
    return !GetComponentState().Contains(rtl::csDesigning) && FFluentUIOpaque && IsWindows10OrLater() &&
           GetWindowsBuild() >= 17134;
}

// Takes the client area minus the margins, minus the bar size on each side a bar occupies; in
// right-to-left mode the vertical bar is on the left. For example, a 200x100 client with margins
// of 4, size 10 and ssBoth gives (4, 4, 186, 86). The last step keeps at least twice the font
// height: a 30-wide client would give Right 16, raised to 4+24 = 28 for a font height of 12.
void TovGPMemo::GetContentRect(TRect& R) {
    R = GetClientRect();
    R.Left += FContentMarginLeft;
    R.Top += FContentMarginTop;
    R.Right -= FContentMarginRight;
    R.Bottom -= FContentMarginBottom;
    const int S = FScrollBarOptions->GetSize();
    const vcl::TScrollStyle Bars = GetScrollBars();
    if (Bars == vcl::ssHorizontal || Bars == vcl::ssBoth)
        R.Bottom -= S;
    if (Bars == vcl::ssVertical || Bars == vcl::ssBoth) {
        if (IsRightToLeft())
            R.Left += S;
        else
            R.Right -= S;
    }
    const int Text = 2 * std::abs(GetFont()->GetHeight());
    R.Right = std::max(R.Right, R.Left + Text);
    R.Bottom = std::max(R.Bottom, R.Top + Text);
}

// EM_SETRECT sets the edit's formatting rectangle to the content rect. Without a handle it does
// nothing, and CreateWnd, Loaded and the scale timer apply it later.
void TovGPMemo::UpdateEditRect() {
    if (!HandleAllocated())
        return;
    TRect R;
    GetContentRect(R);
    const win::RECT Rect{R.Left, R.Top, R.Right, R.Bottom};
    win::SendMessage(GetHandle(), vcl::EM_SETRECT, 0, reinterpret_cast<win::LPARAM>(&Rect));
}

// Copies the edit's native scroll info into the painted bars, but only for the bars the ScrollBars
// style shows.
void TovGPMemo::UpdateScrollBars() {
    if (!HandleAllocated())
        return;
    auto Update = [this](int ABar, TovGPMemoScrollBar* AScrollBar) {
        win::SCROLLINFO Info;
        Info.fMask = win::SIF_ALL;
        win::GetScrollInfo(GetHandle(), ABar, &Info);
        // When the page covers the whole range there is nothing to scroll, so the bar collapses to
        // 0..0; for example, nMax 99 with nPage 100 collapses. The 64-bit compare keeps nMax + 1
        // from overflowing.
        if (int64_t(Info.nPage) >= int64_t(Info.nMax) + 1)
            AScrollBar->SetParams(0, 0, 0, 0, false);
        else
            AScrollBar->SetParams(0, Info.nMax, int(Info.nPage), Info.nPos, false);
    };
    const vcl::TScrollStyle Bars = GetScrollBars();
    if (Bars == vcl::ssVertical || Bars == vcl::ssBoth)
        Update(win::SB_VERT, FVertScrollBar);
    if (Bars == vcl::ssHorizontal || Bars == vcl::ssBoth)
        Update(win::SB_HORZ, FHorzScrollBar);
}

// Returns the vertical bar first, then the horizontal, skipping any bar that is null or hidden.
std::vector<TovGPMemoScrollBar*> TovGPMemo::VisibleBars() const {
    std::vector<TovGPMemoScrollBar*> Bars;
    for (TovGPMemoScrollBar* B : {FVertScrollBar, FHorzScrollBar})
        if (B && B->GetVisible())
            Bars.push_back(B);
    return Bars;
}

// --- painting ---------------------------------------------------------------------------------

void TovGPMemo::ComposeInto(win::HDC DC, bool) {
    // FStopDraw is set for the whole composition. During it, RedrawViaBuffer and PaintViaBuffer
    // return early, WM_ERASEBKGND draws the background into the given DC, and WM_PAINT falls to
    // the inherited painting of the edit. The caret is hidden so it is not drawn into the picture.
    // The second parameter is unused.
    const win::HWND Wnd = GetHandle();
    const int W = GetWidth(), H = GetHeight();
    FStopDraw = true;
    win::HideCaret(Wnd);
    PaintWindowThroughBitmap(Wnd, W, H, DC);
    win::ShowCaret(Wnd);
    FStopDraw = false;
}

// Composes at once into the window's DC instead of waiting for a paint. It does nothing without a
// handle, or while a composition is already running.
void TovGPMemo::RedrawViaBuffer() {
    if (!HandleAllocated() || FStopDraw)
        return;
    const win::HWND Wnd = GetHandle();
    const win::HDC DC = win::GetDC(Wnd);
    if (!DC)
        return;
    ComposeInto(DC, false);
    // All of the control that shows is on the screen now, so what waited to be painted is done;
    // a paint would only compose the same picture again. Nothing shows while redrawing is off.
    win::RECT Shown;
    // GetClipBox returns NULLREGION or ERROR when nothing of the DC is visible, and in that case
    // the pending update region is left for a real paint.
    if (gdi::GetClipBox(DC, &Shown) > gdi::NULLREGION)
        win::ValidateRect(Wnd, nullptr);
    win::ReleaseDC(Wnd, DC);
}

// Called by WM_PAINT with a DC that is either given in WParam or taken from BeginPaint.
void TovGPMemo::PaintViaBuffer(win::HDC DC) {
    if (!HandleAllocated() || FStopDraw || !DC)
        return;
    ComposeInto(DC, true);
}

// Nothing happens while FStopGetParentBG is set. An opaque memo drops its buffer. A zero-size memo
// keeps whatever buffer it has without recapturing.
void TovGPMemo::CaptureParentBackground() {
    if (FStopGetParentBG)
        return;
    if (!FTransparent) {
        ParentBGBuffer.reset();
        return;
    }
    if (!ParentBGBuffer)
        ParentBGBuffer = std::make_unique<vcl::TBitmap>();
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    ParentBGBuffer->SetPixelFormat(vcl::pf32bit);
    ParentBGBuffer->SetSize(GetWidth(), GetHeight());
    // Each capture bumps the counter in ShapeKey, so the kept shape layer is rebuilt over the
    // fresh parent image.
    ++FBackgroundCaptures;
    CaptureParentBackgroundInto(this, ParentBGBuffer.get());
}

// The shape comes from the kept layer, while the bars and the prompt are drawn fresh over it on
// every call.
void TovGPMemo::DrawMemoBackground(vcl::TCanvas* ACanvas) {
    ACanvas->GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
    if (FTransparent)
        CaptureParentBackground();
    // The shape changes far less often than the text and bars over it: typing redraws the whole
    // control several times a key, so the shape is kept as a layer while what it shows stands.
    const std::array<int64_t, 18> Key = ShapeKey();
    const int W = GetWidth(), H = GetHeight();
    // The layer is rebuilt when it is missing or when any ShapeKey entry differs. The size is at
    // least 1x1, so SetSize never receives zero.
    if (!FShapeLayer || Key != FShapeKey) {
        if (!FShapeLayer)
            FShapeLayer = std::make_unique<vcl::TBitmap>();
        FShapeLayer->SetPixelFormat(vcl::pf32bit);
        FShapeLayer->SetSize(std::max(W, 1), std::max(H, 1));
        vcl::TCanvas* C = FShapeLayer->GetCanvas();
        C->GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
        // A transparent memo starts the layer from the parent's captured image; an opaque one
        // starts from the styled Color.
        if (FTransparent) {
            if (ParentBGBuffer)
                C->Draw(0, 0, ParentBGBuffer.get());
        } else {
            C->FillRect(TRect(0, 0, W, H));
        }
        DrawShape(C);
        FShapeKey = Key;
    }
    ACanvas->Draw(0, 0, FShapeLayer.get());
    DrawBars(ACanvas);
    DrawPromptText(ACanvas);
}

// Disabled outranks focused, and focused outranks hover; pressed is never returned.
TovsCtrlState TovGPMemo::ShapeState() {
    if (!GetEnabled())
        return ovsDisabled;
    if (Focused())
        return ovsFocused;
    return FMouseIn ? ovsHot : ovsNormal;
}

// Everything the kept shape shows.
std::array<int64_t, 18> TovGPMemo::ShapeKey() {
    const TovsCtrlState State = ShapeState();
    TovGPMemoOptions* O = FOptions.get();
    auto Styled = [O](TColor C) { return O->GetStyleColors() ? GetStyledSystemColor(C) : C; };
    return {GetWidth(),
            GetHeight(),
            int64_t(State),
            Styled(O->GetFrameColor(State)),
            O->GetFrameColorAlpha(State),
            Styled(O->GetColor(State)),
            O->GetColorAlpha(State),
            O->GetFrameWidth(),
            O->GetShapeCornerRadius(),
            int64_t(O->GetShapeFillStyle()),
            O->GetShapeFillGradientAngle(),
            O->GetShapeFillGradientBeginColorOffset(),
            O->GetShapeFillGradientEndColorOffset(),
            FTransparent,
            GetStyledSystemColor(GetColor()),
            int64_t(FBackgroundCaptures),
            int64_t(ParentBGBuffer.get() != nullptr),
            int64_t(vcl::StyleServices(this)->IsSystemStyle())};
}

// Paints the shape and bars directly, with no kept layer and no prompt text.
void TovGPMemo::DrawFrame(vcl::TCanvas* ACanvas) {
    DrawShape(ACanvas);
    DrawBars(ACanvas);
}

// Fills the whole control with the styled Color when opaque. It then paints the fill and frame for
// the current state, optionally rounded, and with a solid or gradient brush.
void TovGPMemo::DrawShape(vcl::TCanvas* ACanvas) {
    const TRect R(0, 0, GetWidth(), GetHeight());
    // The styled colour, so Color shows round the shape; the default clBtnFace looks the same.
    if (!FTransparent) {
        ACanvas->GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
        ACanvas->FillRect(R);
    }
    const TovsCtrlState State = ShapeState();
    FOptions->FState = State;
    auto Styled = [this](TColor C) { return FOptions->GetStyleColors() ? GetStyledSystemColor(C) : C; };
    const int FW = FOptions->GetFrameWidth();
    const TColor FrameColor = Styled(FOptions->GetFrameColor(State));
    const uint8_t FrameAlpha = FOptions->GetFrameColorAlpha(State);
    const TColor FillColor = Styled(FOptions->GetColor(State));
    const uint8_t FillAlpha = FOptions->GetColorAlpha(State);
    {
        gdip::TGPGraphics G(ACanvas->GetHandle());
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        const gdip::ARGB FrameARGB = ColorToGPColor(FrameColor, FrameAlpha);
        const gdip::ARGB FillARGB = ColorToGPColor(FillColor, FillAlpha);
        // A pen strokes centred on its path, so the frame rectangle is inset by half the width to
        // keep the stroke inside the control. For example, 200x100 with FW 2 gives (1, 1, 198,
        // 98).
        gdip::TGPPen Pen(FrameARGB, gdip::REAL(FW));
        gdip::TGPRectF FrameR = RectToGPRectF(R);
        InflateGPRectF(FrameR, -FW / 2.0f, -FW / 2.0f);
        gdip::TGPRectF FillR = RectToGPRectF(R);
        const bool FrameVisible = FrameColor != vcl::clNone && FrameAlpha != 0;
        // Under an opaque frame the fill reaches the frame's centre line and is hidden by the
        // stroke. Under a translucent frame the fill is inset by the full width, (2, 2, 196, 96)
        // for FW 2, so it does not show through the frame.
        if (FrameVisible) {
            if (FrameAlpha == 255)
                FillR = FrameR;
            else
                InflateGPRectF(FillR, -float(FW), -float(FW));
        }
        std::unique_ptr<gdip::TGPBrush> Brush;
        if (FOptions->GetShapeFillStyle() == ovgpsfGradient) {
            // The gradient's rectangle is one pixel larger than the fill on each side. It runs
            // from a lighter to a darker fill colour at the given angle. The last argument is
            // GDI+'s isAngleScalable flag, set false.
            gdip::TGPRectF GR = FillR;
            InflateGPRectF(GR, 1, 1);
            Brush = std::make_unique<gdip::TGPLinearGradientBrush>(
                GR, ColorToGPColor(LighterColor(FillColor, FOptions->GetShapeFillGradientBeginColorOffset()), FillAlpha),
                ColorToGPColor(DarkerColor(FillColor, FOptions->GetShapeFillGradientEndColorOffset()), FillAlpha),
                gdip::REAL(FOptions->GetShapeFillGradientAngle()), false);
        } else {
            Brush = std::make_unique<gdip::TGPSolidBrush>(FillARGB);
        }
        const int CR = FOptions->GetShapeCornerRadius();
        if (CR != 0) {
            // Under a translucent frame the fill's corners follow the frame's inner edge. For
            // example, CR 6 and FW 2 give a diameter of max(1, 12-2) = 10, passed as 5. Otherwise
            // the fill uses CR itself, passed in the same unit as CR.
            const int FillDiameter = FrameVisible && FrameAlpha != 255 ? std::max(1, 2 * CR - FW) : 2 * CR;
            gdip::TGPGraphicsPath FillPath;
            AddGPRoundRectPath(&FillPath, FillR, FillDiameter / 2);
            G.FillPath(Brush.get(), &FillPath);
            // The frame path is stroked whenever FW is non-zero; its colour and alpha come from
            // the current state.
            if (FW != 0) {
                gdip::TGPGraphicsPath FramePath;
                AddGPRoundRectPath(&FramePath, FrameR, CR);
                G.DrawPath(&Pen, &FramePath);
            }
        } else {
            G.FillRectangle(Brush.get(), FillR);
            if (FW != 0)
                G.DrawRectangle(&Pen, FrameR);
        }
    }
}

// Refreshes the bars from the edit's scroll info first, then lays each shown bar inside the frame.
// CR is kept clear at both ends. With both bars, C = max(CR, S) is kept at the far end for the
// corner. For example, 200x100 with FW 2, CR 0, S 10 and ssBoth places the vertical bar at (188,
// 2) sized 10x86.
void TovGPMemo::DrawBars(vcl::TCanvas* ACanvas) {
    const TRect R(0, 0, GetWidth(), GetHeight());
    const int FW = FOptions->GetFrameWidth();
    UpdateScrollBars();
    TRect B = R;
    if (FW > 0)
        B = TRect(B.Left + FW, B.Top + FW, B.Right - FW, B.Bottom - FW);
    const int S = FScrollBarOptions->GetSize();
    const int CR = FOptions->GetShapeCornerRadius();
    const int C = std::max(CR, S);
    const vcl::TScrollStyle Bars = GetScrollBars();
    const bool Both = Bars == vcl::ssBoth;
    const bool RTL = IsRightToLeft();
    gdip::TGPGraphics G(ACanvas->GetHandle());
    G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
    G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    bool VertDrawn = false, HorzDrawn = false;
    if ((Bars == vcl::ssVertical || Both) && FVertScrollBar->GetVisible()) {
        const int Height = Both ? B.Height() - C - CR : B.Height() - 2 * CR;
        FVertScrollBar->SetBoundsRect(TRect(RTL ? B.Left : B.Right - S, B.Top + CR, S, Height));
        FVertScrollBar->Draw(&G);
        VertDrawn = true;
    }
    if ((Bars == vcl::ssHorizontal || Both) && FHorzScrollBar->GetVisible()) {
        const int Width = Both ? B.Width() - C - CR : B.Width() - 2 * CR;
        // In right-to-left mode with both bars, the vertical bar sits on the left, so the
        // horizontal bar starts after the corner.
        const int Left = RTL && Both ? B.Left + C : B.Left + CR;
        FHorzScrollBar->SetBoundsRect(TRect(Left, B.Bottom - S, Width, S));
        FHorzScrollBar->Draw(&G);
        HorzDrawn = true;
    }
    const TColor CornerColor = FScrollBarOptions->GetFillColor();
    // The corner square is filled only when both bars were drawn, corners are square and the bar
    // fill is visible. It sits directly below the vertical bar: in the example it is at (188, 88),
    // sized 10x10.
    if (VertDrawn && HorzDrawn && CR == 0 && CornerColor != vcl::clNone && FScrollBarOptions->GetFillColorAlpha()) {
        const TRect& V = FVertScrollBar->GetBoundsRect();
        gdip::TGPSolidBrush Corner(
            ColorToGPColor(GetStyledSystemColor(CornerColor), FScrollBarOptions->GetFillColorAlpha()));
        G.FillRectangle(&Corner, gdip::REAL(V.Left), gdip::REAL(V.Top + V.Bottom), gdip::REAL(S), gdip::REAL(S));
    }
}

// The prompt shows only when it is set, the memo holds no text, and focus is not hiding it. An
// explicit prompt colour wins. Otherwise an active custom style with font styling gives the
// disabled text colour, and anything else gives clGrayText. It is laid out in the content rect,
// the same area as the edit's text.
void TovGPMemo::DrawPromptText(vcl::TCanvas* ACanvas) {
    if (FPromptText.empty() || !GetText().empty() || (Focused() && FHidePromptTextIfFocused))
        return;
    TColor Color = vcl::clGrayText;
    const bool Styled = GetStyleElements().Contains(vcl::seFont) && vcl::TStyleManager::IsCustomStyleActive();
    if (FPromptTextColor != vcl::clNone)
        Color = GetStyledSystemColor(FPromptTextColor);
    else if (Styled)
        Color = FTransparent ? GetCheckBoxTextColor(ovsDisabled) : GetEditTextColor(ovsDisabled);
    ACanvas->GetFont()->Assign(GetFont());
    ACanvas->GetFont()->SetColor(Color);
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    TRect R;
    GetContentRect(R);
    DrawWordWrapText(ACanvas, FPromptText, R, GetAlignment(), IsRightToLeft());
}

// A disabled memo's lines are drawn here row by row in gray or the styled disabled colour. Each
// row is one entry of Lines, starting at the edit's first visible line.
void TovGPMemo::PaintDisabled(win::HDC DC) {
    vcl::TCanvas Canvas;
    Canvas.SetHandle(DC);
    Canvas.GetFont()->Assign(GetFont());
    const bool Styled = GetStyleElements().Contains(vcl::seFont) && vcl::TStyleManager::IsCustomStyleActive();
    Canvas.GetFont()->SetColor(Styled ? GetEditTextColor(ovsDisabled) : vcl::clGrayText);
    Canvas.GetBrush()->SetStyle(vcl::bsClear);
    int TextHeight = 0;
    {
        vcl::TCanvas Screen;
        const win::HDC ScreenDC = win::GetDC(nullptr);
        Screen.SetHandle(ScreenDC);
        Screen.GetFont()->Assign(GetFont());
        // The row height is measured on a screen DC with the memo's font.
        TextHeight = Screen.TextHeight("Wq");
        Screen.SetHandle(nullptr);
        win::ReleaseDC(nullptr, ScreenDC);
    }
    // A zero height gives N = 1, which draws no rows. Otherwise the loop draws N-1 rows. For
    // example, client height 100 with row height 15 gives N 6 and at most 5 rows.
    const int N = TextHeight ? GetClientHeight() / TextHeight : 1;
    const int First = int(win::SendMessage(GetHandle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0));
    TRect Content;
    GetContentRect(Content);
    const win::UINT Align = GetAlignment() == vcl::taRightJustify ? gdi::DT_RIGHT
                            : GetAlignment() == vcl::taCenter     ? gdi::DT_CENTER
                                                                  : gdi::DT_LEFT;
    rtl::TStrings* Lines = GetLines();
    const int Count = Lines->GetCount();
    // DrawText draws with what the DC holds, and the canvas selects its font and colour only for
    // drawing calls of its own.
    const int Saved = gdi::SaveDC(DC);
    gdi::SelectObject(DC, Canvas.GetFont()->GetHandle());
    gdi::SetTextColor(DC, win::COLORREF(vcl::ColorToRGB(Canvas.GetFont()->GetColor())));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    for (int I = 0; I < N - 1 && First + I < Count; ++I) {
        const std::string Line = Lines->Get(First + I);
        win::RECT R{Content.Left, Content.Top + I * TextHeight, Content.Right, Content.Top + (I + 1) * TextHeight};
        gdi::DrawText(DC, Line.c_str(), int(Line.size()), &R, Align | gdi::DT_NOPREFIX);
    }
    // RestoreDC puts back the font, text colour and background mode that were there before, and
    // the canvas is detached before it goes out of scope.
    gdi::RestoreDC(DC, Saved);
    Canvas.SetHandle(nullptr);
}

// --- messages ---------------------------------------------------------------------------------

void TovGPMemo::SetRedrawState(bool AOn) {
    // Delegates to TovMemoRedraw, which keeps the redraw state for this memo.
    TovMemoRedraw::SetRedrawState(this, AOn);
}

// TRestore holds FStopGetParentBG true only for this call, so the parent is not recaptured.
// FBackgroundCaptures stays the same and the kept shape layer is reused.
void TovGPMemo::RedrawReusingBackground() {
    const rtl::TRestore<bool> Keep(FStopGetParentBG, true);
    RedrawViaBuffer();
}

// Clears hover for the memo and for each visible bar, then redraws once.
void TovGPMemo::EndHover() {
    FMouseIn = false;
    for (TovGPMemoScrollBar* B : VisibleBars())
        B->MouseLeave();
    RedrawViaBuffer();
}

// WS_EX_TRANSPARENT and the class styles that redraw on every resize are removed; WM_SIZE handles
// resizing instead. The window is layered only when the opaque mode can be used.
void TovGPMemo::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.ExStyle &= ~win::WS_EX_TRANSPARENT;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
    if (CanUseFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

// The formatting rectangle needs the new handle. In the opaque mode the memo is made
// non-transparent and fully opaque, and if visible a one-shot timer later redraws the window, its
// frame and its children.
void TovGPMemo::CreateWnd() {
    inherited::CreateWnd();
    UpdateEditRect();
    if (CanUseFluentUIOpaque()) {
        FTransparent = false;
        win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
        if (GetVisible())
            win::SetTimer(GetHandle(), FluentTimer, 10, nullptr);
    }
}

// Applies the formatting rectangle once every property has been streamed in.
void TovGPMemo::Loaded() {
    inherited::Loaded();
    UpdateEditRect();
}

// Turns redraw back on after every change. Changes that are not from keys then redraw reusing the
// captured background.
void TovGPMemo::Change() {
    inherited::Change();
    SetRedrawState(true);
    // A key's change is drawn by the key's own redraw, right after the edit handled it.
    if (FInKeyMessage)
        return;
    RedrawReusingBackground();
}

// Frame width, margins, bar size and border are written straight to their fields, so no guard or
// OnChange runs. The frame width scales only when enabled and never below 1. The corner radius
// goes through its setter and can notify. For example, AM 144 and AD 96 turn a bar size of 10 into
// 15.
void TovGPMemo::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    if (FOptions->GetScaleFrameWidth())
        FOptions->FFrameWidth = std::max(1, rtl::MulDiv(FOptions->FFrameWidth, AM, AD));
    FOptions->SetShapeCornerRadius(rtl::MulDiv(FOptions->GetShapeCornerRadius(), AM, AD));
    FContentMarginLeft = rtl::MulDiv(FContentMarginLeft, AM, AD);
    FContentMarginTop = rtl::MulDiv(FContentMarginTop, AM, AD);
    FContentMarginRight = rtl::MulDiv(FContentMarginRight, AM, AD);
    FContentMarginBottom = rtl::MulDiv(FContentMarginBottom, AM, AD);
    FScrollBarOptions->FSize = rtl::MulDiv(FScrollBarOptions->FSize, AM, AD);
    FScrollBarOptions->FBorderWidth = rtl::MulDiv(FScrollBarOptions->FBorderWidth, AM, AD);
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // Applying the new edit rect is deferred to the scale timer, which runs after the scaling
    // calls return.
    if (!GetComponentState().Contains(rtl::csLoading) && HandleAllocated())
        win::SetTimer(GetHandle(), ScaleTimer, 10, nullptr);
}

void TovGPMemo::WndProc(TMessage& Message) {
    const bool Designing = GetComponentState().Contains(rtl::csDesigning);
    switch (Message.Msg) {
    // During a composition the background is drawn into the DC that WParam supplies. Otherwise the
    // whole control is recomposed at once. Returning 1 reports the background as erased.
    case win::WM_ERASEBKGND: {
        if (FStopDraw) {
            vcl::TCanvas Canvas;
            Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
            DrawMemoBackground(&Canvas);
            Canvas.SetHandle(nullptr);
        } else {
            RedrawViaBuffer();
        }
        Message.Result = 1;
        return;
    }
    // A disabled memo paints its own text rows. During a composition the inherited painting draws
    // the edit's text. Otherwise the buffered picture is painted. A DC given in WParam is used
    // directly; without one, BeginPaint supplies it.
    case win::WM_PAINT: {
        const auto Given = reinterpret_cast<win::HDC>(Message.WParam);
        if (!GetEnabled()) {
            if (Given) {
                PaintDisabled(Given);
            } else {
                win::PAINTSTRUCT P;
                const win::HDC DC = win::BeginPaint(GetHandle(), &P);
                PaintDisabled(DC);
                win::EndPaint(GetHandle(), &P);
            }
            return;
        }
        if (FStopDraw) {
            inherited::WndProc(Message);
            return;
        }
        if (Given) {
            PaintViaBuffer(Given);
        } else {
            win::PAINTSTRUCT P;
            const win::HDC DC = win::BeginPaint(GetHandle(), &P);
            PaintViaBuffer(DC);
            win::EndPaint(GetHandle(), &P);
        }
        return;
    }
    // A style paint request becomes a WM_PAINT carrying the request's DC; CM_SENCPAINT is answered
    // without painting anything.
    case win::CM_SEPAINT:
        Message.Result = win::SendMessage(GetHandle(), win::WM_PAINT, Message.WParam, 0);
        return;
    case win::CM_SENCPAINT:
        Message.Result = win::SE_RESULT;
        return;
    // Returning 0 leaves the whole window as client area, so no native border or bars take space;
    // the bars are painted and hit-tested here.
    case win::WM_NCCALCSIZE:
        Message.Result = 0;
        return;
    // No native frame is drawn. Redraw is switched back on and the control is recomposed instead.
    case win::WM_NCPAINT:
        Message.Result = 1;
        SetRedrawState(true);
        RedrawViaBuffer();
        return;
    // The edit draws its text without a background fill, using a null brush and transparent mode,
    // over the composed picture. The text colour follows the custom style when font styling is
    // active.
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORSTATIC: {
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
        TColor Text = GetFont()->GetColor();
        if (GetStyleElements().Contains(vcl::seFont) && vcl::TStyleManager::IsCustomStyleActive())
            Text = GetEnabled() ? GetStyledSystemColor(GetFont()->GetColor())
                                : (FTransparent ? GetCheckBoxTextColor(ovsNormal)
                                                : GetStyledSystemColor(vcl::clWindowText));
        gdi::SetTextColor(DC, vcl::ColorToRGB(Text));
        Message.Result = reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::NULL_BRUSH));
        return;
    }
    // The first hit test starts hover and a 200 ms polling timer that detects when the cursor
    // leaves. Outside the content rect the answer is HTBORDER, so presses over the bars arrive as
    // WM_NC* messages. With ssNone the default hit test is used.
    case win::WM_NCHITTEST: {
        if (Designing)
            break;
        if (!FMouseIn) {
            FMouseIn = true;
            RedrawViaBuffer();
            win::SetTimer(GetHandle(), HoverTimer, 200, nullptr);
        }
        if (GetScrollBars() == vcl::ssNone)
            break;
        win::POINT P{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        win::ScreenToClient(GetHandle(), &P);
        TRect Content;
        GetContentRect(Content);
        Message.Result = Content.Contains(TPoint(P.x, P.y)) ? win::HTCLIENT : win::HTBORDER;
        return;
    }
    // The hover timer stops and hover ends once the window under the cursor is no longer this one.
    // The scale and opaque-mode timers each fire once and kill themselves.
    case win::WM_TIMER:
        if (Message.WParam == HoverTimer) {
            win::POINT P;
            win::GetCursorPos(&P);
            if (win::WindowFromPoint(P) != GetHandle()) {
                win::KillTimer(GetHandle(), HoverTimer);
                if (FMouseIn)
                    EndHover();
            }
            return;
        }
        if (Message.WParam == ScaleTimer) {
            win::KillTimer(GetHandle(), ScaleTimer);
            UpdateEditRect();
            Invalidate();
            return;
        }
        if (Message.WParam == FluentTimer) {
            win::KillTimer(GetHandle(), FluentTimer);
            if (CanUseFluentUIOpaque())
                win::RedrawWindow(GetHandle(), nullptr, nullptr,
                                  win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                                      win::RDW_FRAME);
            return;
        }
        break;
    // Hover ends only if the cursor has really moved to another window.
    case win::CM_MOUSELEAVE: {
        inherited::WndProc(Message);
        win::POINT P;
        win::GetCursorPos(&P);
        if (FMouseIn && win::WindowFromPoint(P) != GetHandle())
            EndHover();
        return;
    }
    // Only the first bar containing the point gets the press. Capture is taken whether or not a
    // bar was hit, so the following moves and the release arrive as client messages with client
    // coordinates.
    case win::WM_NCLBUTTONDOWN: {
        inherited::WndProc(Message);
        win::POINT P{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        win::ScreenToClient(GetHandle(), &P);
        for (TovGPMemoScrollBar* B : VisibleBars())
            if (B->GetScrollBarRect().Contains(TPoint(P.x, P.y))) {
                B->MouseDown(P.x, P.y);
                break;
            }
        FScrollCaptured = true;
        win::SetCapture(GetHandle());
        return;
    }
    // Non-client moves reach every visible bar for hover tracking.
    case win::WM_NCMOUSEMOVE: {
        inherited::WndProc(Message);
        win::POINT P{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        win::ScreenToClient(GetHandle(), &P);
        for (TovGPMemoScrollBar* B : VisibleBars())
            B->MouseMove(P.x, P.y);
        return;
    }
    // While captured, moves go only to the bars and never to the edit.
    case win::WM_MOUSEMOVE:
        if (FScrollCaptured) {
            for (TovGPMemoScrollBar* B : VisibleBars())
                B->MouseMove(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam));
            return;
        }
        break;
    // Releasing ends the capture and lets each bar finish a drag or a track press.
    case win::WM_LBUTTONUP:
        if (FScrollCaptured) {
            FScrollCaptured = false;
            win::ReleaseCapture();
            for (TovGPMemoScrollBar* B : VisibleBars())
                B->MouseUp(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam));
            return;
        }
        break;
    // Focus arriving mid-capture cancels the gesture at (-1, -1), which is outside any thumb. A
    // dragged thumb returns to normal, and a track press still takes its one release step.
    case win::WM_SETFOCUS:
        if (FScrollCaptured) {
            FScrollCaptured = false;
            win::ReleaseCapture();
            for (TovGPMemoScrollBar* B : VisibleBars())
                B->MouseUp(-1, -1);
        }
        inherited::WndProc(Message);
        return;
    // Key messages run inside TovMemoRedraw with FInKeyMessage held true, so Change leaves the
    // drawing to the redraw after the key.
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
        // The key's text change is drawn by the one redraw after the key, not by Change.
        TovMemoRedraw::WndProc(this, Message, [this, &Message] {
            const rtl::TRestore<bool> InKey(FInKeyMessage, true);
            inherited::WndProc(Message);
        });
        return;
    // After the resize has gone through TovMemoRedraw, the formatting rectangle is recomputed for
    // the new size.
    case win::WM_SIZE:
        TovMemoRedraw::WndProc(this, Message, [this, &Message] { inherited::WndProc(Message); });
        UpdateEditRect();
        return;
    // Re-enables capturing and redraws so a transparent memo picks up the parent's new background;
    // an opaque memo ignores the message.
    case WM_PARENTBGCHANGED:
        if (FTransparent) {
            FStopGetParentBG = false;
            RedrawViaBuffer();
        }
        return;
    // The font height and the right-to-left side both feed GetContentRect, so the formatting
    // rectangle is reapplied.
    case win::CM_FONTCHANGED:
    case win::CM_BIDIMODECHANGED:
        inherited::WndProc(Message);
        UpdateEditRect();
        return;
    default:
        break;
    }
    // Any other message goes through TovMemoRedraw first; when it returns false, the inherited
    // handler gets it directly.
    if (!TovMemoRedraw::WndProc(this, Message, [this, &Message] { inherited::WndProc(Message); }))
        inherited::WndProc(Message);
}

namespace {

// Registers the memo's class info; FinalizeUnit removes it again.
void InitializeUnit() {
    rtl::RegisterClass(TovGPMemo::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TovGPMemo::StaticClassInfo());
}

// Registers this unit by name with the two unit names listed, plus its initialize and finalize
// routines.
const rtl::TUnitRegistration Registration("ovGPExtControls", {"StdCtrls", "ovDrawUtils"}, InitializeUnit,
                                          FinalizeUnit);

} // namespace

// Forms may name these classes without any code calling the unit.
RTL_KEEP_UNIT;

} // namespace orvanta
