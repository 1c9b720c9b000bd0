// orvanta/ovElementPainters.cpp
// Element painters: buttons, check boxes, edit frames, tabs, panels and separators drawn in the
// custom style, else the system theme, else classic drawing; and the parent background behind a
// control.
#include "orvanta/ovElementPainters.h"

#include "orvanta/ovBitmaps.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "orvanta/ovTextLayout.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Frame3D.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;
using namespace detail;

// Read only by DrawCheckBox, and only under a custom style at a scale of 1.25 or more. When false,
// the element is taken at its 96-DPI size and drawn unscaled, centred in a box sized for the
// scale.
bool ScaledCheckBoxBitmaps = true;

namespace {

// Turns a scale factor into the DPI value on a 96 base that the style's DrawElement and
// GetElementSize take.
int Dpi(double AScaleFactor) {
    return R(96 * AtLeastOne(AScaleFactor));
}

// The state index of the four-state element families: normal, hot (also focused), pressed, disabled.
int FourState(TovsCtrlState AState) {
    // Any state not listed, such as ovsNormal, falls to index 0. Focused shares the hot index
    // because these element families have no focused member.
    switch (AState) {
    case ovsHot:
    case ovsFocused:
        return 1;
    case ovsPressed:
        return 2;
    case ovsDisabled:
        return 3;
    default:
        return 0;
    }
}

// Adds AIndex to the enumerator value of the family's first element. It relies on each family's
// members being consecutive and ordered normal, hot, pressed, disabled. An index past the family
// silently selects another element.
template <class E> TThemedElementDetails Nth(E AFirst, int AIndex) {
    return GetElementDetails(E(int(AFirst) + AIndex));
}

// Every caller here ignores the style's return value. ADpi 0 and a null AClip are passed straight
// through to DrawElement.
bool DrawStyled(TCanvas* ACanvas, const TThemedElementDetails& ADetails, const TRect& ARect, int ADpi = 0,
                const TRect* AClip = nullptr) {
    return Style()->DrawElement(ACanvas->GetHandle(), ADetails, ARect, AClip, ADpi);
}

// Copies ARect into a win::RECT because DrawFrameControl takes a pointer to a mutable RECT. The
// caller's rectangle is never changed.
void ClassicFrame(TCanvas* ACanvas, const TRect& ARect, win::UINT AType, win::UINT AState) {
    win::RECT Rc = ARect;
    gdi::DrawFrameControl(ACanvas->GetHandle(), &Rc, AType, AState);
}

// The brush colour and style stay set on the canvas after the fill.
void FillWith(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->FillRect(ARect);
}

// Draws a one-pixel ring, and ARect shrinks by one pixel on each side. Two calls in a row
// therefore nest the second ring inside the first.
void Ring(TCanvas* ACanvas, TRect& ARect, TColor ATopLeft, TColor ABottomRight) {
    vcl::Frame3D(ACanvas, ARect, ATopLeft, ABottomRight, 1);
}

// The first (normal) element of one arrow in each drawing mode. Custom and System are bases that
// the FourState index is added to; Classic is the DrawFrameControl flag.
struct TArrowKind {
    TThemedScrollBar Custom;
    TThemedSpin System;
    win::UINT Classic;
};

// The custom style is tried first, then the system theme, then classic DrawFrameControl. Only the
// classic path ignores AScaleFactor.
void DrawArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor,
                     const TArrowKind& AKind) {
    const int Index = FourState(AState);
    const int D = Dpi(AScaleFactor);
    if (IsCustomStyle()) {
        DrawStyled(ACanvas, Nth(AKind.Custom, Index), ARect, D);
    } else if (Themed()) {
        const TThemedElementDetails Details = Nth(AKind.System, Index);
        DrawStyled(ACanvas, Details, ARect, D);
        // A tiny spin button keeps its top border: the element drawn taller, only its top kept.
        if (AKind.System == tsUpNormal && ARect.Height() <= 9) {
            // The element is drawn 10 pixels tall but clipped to its top 2 rows. For an
            // 8-pixel-high button, rows 0 and 1 are repainted with the border of a full-size
            // element.
            const TRect Tall(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 10);
            const TRect Top(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 2);
            DrawStyled(ACanvas, Details, Tall, D, &Top);
        }
    } else {
        // Hot and focused add no classic flag, so classic arrows look normal in those states.
        win::UINT State = AKind.Classic;
        if (AState == ovsPressed)
            State |= gdi::DFCS_PUSHED;
        if (AState == ovsDisabled)
            State |= gdi::DFCS_INACTIVE;
        ClassicFrame(ACanvas, ARect, gdi::DFC_SCROLL, State);
    }
}

// A negative D shrinks the rectangle. Inflated(R, -3) insets every side by 3, which is where the
// push-button focus rectangle goes.
TRect Inflated(const TRect& A, int D) {
    return TRect(A.Left - D, A.Top - D, A.Right + D, A.Bottom + D);
}

// A focused push button is drawn with the defaulted look; no separate focus element is used.
TThemedElementDetails PushButtonDetails(TovsCtrlState AState) {
    switch (AState) {
    case ovsHot:
        return GetElementDetails(tbPushButtonHot);
    case ovsPressed:
        return GetElementDetails(tbPushButtonPressed);
    case ovsFocused:
        return GetElementDetails(tbPushButtonDefaulted);
    case ovsDisabled:
        return GetElementDetails(tbPushButtonDisabled);
    default:
        return GetElementDetails(tbPushButtonNormal);
    }
}

// Under themes, only the system style draws a scaled focus rectangle, so a custom style shows
// none. Without themes, a classic focus rectangle is drawn unless a custom style is active.
void PushButtonFocus(TCanvas* ACanvas, const TRect& ARect, bool AShowFocus, double AScaleFactor,
                     bool AThemed) {
    if (!AShowFocus)
        return;
    if (AThemed) {
        if (Style()->IsSystemStyle())
            DrawScaledFocusRect(ACanvas, Inflated(ARect, -3), AScaleFactor);
    } else if (!IsCustomStyle()) {
        ACanvas->DrawFocusRect(Inflated(ARect, -3));
    }
}

// In classic drawing, only the pressed state changes the face; hot, focused and disabled look
// normal.
void PushButtonFace(TCanvas* ACanvas, const TRect& AFace, TovsCtrlState AState) {
    if (Themed())
        DrawStyled(ACanvas, PushButtonDetails(AState), AFace);
    else
        ClassicFrame(ACanvas, AFace, gdi::DFC_BUTTON,
                     gdi::DFCS_BUTTONPUSH | (AState == ovsPressed ? gdi::DFCS_PUSHED : 0));
}

// Segments 1 and 2 widen 20 pixels to the right, and 2 and 3 widen 20 to the left. For ARect
// 100..200, segment 2 gives 80..220, so the face's rounded ends land beyond the inner edges. No
// clip is passed, so the overhang is painted outside ARect.
TRect SegmentFace(const TRect& ARect, int ASegment) {
    TRect Face = ARect;
    if (ASegment == 1 || ASegment == 2)
        Face.Right += 20;
    if (ASegment == 2 || ASegment == 3)
        Face.Left -= 20;
    return Face;
}

// Each inner edge gets a 2-pixel etched line centred on it, inset 2 pixels from the top and
// bottom. Segment 0 (a lone button) gets none.
void SegmentSeparators(TCanvas* ACanvas, const TRect& ARect, int ASegment) {
    if (ASegment == 1 || ASegment == 2)
        DrawEtchedSeparator(ACanvas,
                            TRect(ARect.Right - 1, ARect.Top + 2, ARect.Right + 1, ARect.Bottom - 2));
    if (ASegment == 2 || ASegment == 3)
        DrawEtchedSeparator(ACanvas, TRect(ARect.Left - 1, ARect.Top + 2, ARect.Left + 1, ARect.Bottom - 2));
}

TThemedElementDetails ToolButtonDetails(TovsCtrlState AState) {
    return Nth(ttbButtonNormal, FourState(AState));
}

// The classic one-pixel tool button ring: raised when hot or focused, sunken when pressed.
void ClassicToolRing(TCanvas* ACanvas, TRect& ARect, TovsCtrlState AState) {
    if (AState == ovsHot || AState == ovsFocused)
        Ring(ACanvas, ARect, clBtnHighlight, clBtnShadow);
    else if (AState == ovsPressed)
        Ring(ACanvas, ARect, clBtnShadow, clBtnHighlight);
}

} // namespace

// Only the up arrow uses tsUpNormal, so only it gets the top-border repair for buttons 9 pixels
// high or less.
void DrawUpArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnUpNormal, tsUpNormal, gdi::DFCS_SCROLLUP});
}

void DrawDownArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnDownNormal, tsDownNormal, gdi::DFCS_SCROLLDOWN});
}

// Under the system theme, the horizontal spin family stands in for scroll arrows: right uses the
// horizontal "up" member.
void DrawRightArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnRightNormal, tsUpHorzNormal, gdi::DFCS_SCROLLRIGHT});
}

// Left uses the horizontal "down" member of the spin family.
void DrawLeftArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnLeftNormal, tsDownHorzNormal, gdi::DFCS_SCROLLLEFT});
}

// The face is painted first so that the focus rectangle lands on top of it.
void DrawPushButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                    double AScaleFactor) {
    PushButtonFace(ACanvas, ARect, AState);
    PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, Themed());
}

// Applies only on Windows 11 or later under the system style with themes on. In that case the
// read-only combo family (normal, hot, pressed, disabled) replaces the push button; in every other
// case it falls back to DrawPushButton.
void DrawPushButtonW11(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                       double AScaleFactor) {
    if (IsWindows11OrLater() && Style()->IsSystemStyle() && Themed()) {
        DrawStyled(ACanvas, Nth(tcReadOnlyNormal, FourState(AState)), ARect);
        PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, true);
        return;
    }
    DrawPushButton(ACanvas, ARect, AState, AShowFocus, AScaleFactor);
}

void DrawSegmentedPushButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                             int ASegment, double AScaleFactor) {
    // Focused is drawn as hot so segments never take the defaulted look. The focus rectangle uses
    // ARect, not the widened face, so it stays within the segment.
    PushButtonFace(ACanvas, SegmentFace(ARect, ASegment), AState == ovsFocused ? ovsHot : AState);
    PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, Themed());
    SegmentSeparators(ACanvas, ARect, ASegment);
}

// The classic path fills nothing and draws only the state ring on the widened face.
void DrawSegmentedToolButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, int ASegment) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), SegmentFace(ARect, ASegment));
    } else {
        TRect Face = SegmentFace(ARect, ASegment);
        ClassicToolRing(ACanvas, Face, AState);
    }
    SegmentSeparators(ACanvas, ARect, ASegment);
}

void DrawToolButtonFrame(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), ARect);
        return;
    }
    TRect Rc = ARect;
    ClassicToolRing(ACanvas, Rc, AState);
}

// The classic path first paints a button-face ring, so the state ring sits one pixel further in.
// Normal and disabled leave only that face-coloured ring.
void DrawToolButtonFrame2(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), ARect);
        return;
    }
    TRect Rc = ARect;
    Ring(ACanvas, Rc, clBtnFace, clBtnFace);
    ClassicToolRing(ACanvas, Rc, AState);
}

void DrawButtonFrame(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        // Uses the three-state fixed grid cell family: disabled shares the normal index 0.
        const int Index = AState == ovsPressed ? 2 : (AState == ovsHot || AState == ovsFocused) ? 1 : 0;
        DrawStyled(ACanvas, Nth(tgFixedCellNormal, Index), ARect);
        return;
    }
    // The classic path fills the face first, then draws one ring: sunken when pressed, raised
    // otherwise.
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    if (AState == ovsPressed)
        Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
    else
        Ring(ACanvas, Rc, clBtnHighlight, clBtnShadow);
}

// Starts at 13 and, under themes, takes the width of the checked element queried at the scale's
// DPI. A null canvas passes a null DC to the query.
int GetCheckBoxSize(TCanvas* ACanvas, double AScaleFactor) {
    int Result = 13;
    if (Themed()) {
        TSize Size{};
        if (Style()->GetElementSize(ACanvas ? ACanvas->GetHandle() : nullptr,
                                    GetElementDetails(tbCheckBoxCheckedNormal), esActual, Size,
                                    Dpi(AScaleFactor)))
            Result = Size.cx;
    }
    // Only under a custom style or without themes is the result then multiplied by a factor above
    // 1. For example, 13 at a factor of 2.0 gives 26.
    if (AScaleFactor > 1 && (IsCustomStyle() || !Themed()))
        Result = R(Result * AScaleFactor);
    return Result;
}

double FitCheckBoxScale(int ASize, double AScaleFactor) {
    const double Initial = AtLeastOne(AScaleFactor);
    // Limit is the box room: 13 scaled, plus 2 for a one-pixel margin on each side. If the element
    // fits at the initial scale, that scale is kept.
    const int Limit = R(13 * Initial) + 2;
    if (R(Initial * ASize) <= Limit)
        return Initial;
    // Tenths counted as integers, so repeated subtraction cannot drift past 1.
    int Steps = 0;
    // Steps down a tenth at a time while the size is still at or above Limit and the next step
    // stays at least 1. With ASize 15 and factor 2.0, Limit is 28; 30 and 28.5 are too big, 27
    // fits, so 1.8 is returned.
    while (R((Initial - 0.1 * Steps) * ASize) >= Limit && Initial - 0.1 * (Steps + 1) >= 1 - 1e-9)
        ++Steps;
    // The max keeps the result at 1 or more; the 1e-9 tolerance above lets a step land exactly on
    // 1.
    return std::max(1.0, Initial - 0.1 * Steps);
}

namespace {

// Tree and List place the box at the rectangle's left edge, centred vertically; Centered centres
// it both ways.
enum class TCheckPlace { Tree, List, Centered };

// Grayed is shown as checked and inactive. Pressed adds the pushed flag. Disabled ignores the
// difference between checked and grayed: any state other than unchecked draws as checked and
// inactive.
win::UINT ClassicCheckFlags(TovsCtrlState AState, TCheckBoxState ACheck) {
    win::UINT Flags = gdi::DFCS_BUTTONCHECK;
    const win::UINT Checked = ACheck == cbChecked  ? gdi::DFCS_CHECKED
                              : ACheck == cbGrayed ? gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE
                                                   : 0;
    switch (AState) {
    case ovsPressed:
        return Flags | gdi::DFCS_PUSHED | Checked;
    case ovsDisabled:
        return Flags | (ACheck == cbUnchecked ? gdi::DFCS_INACTIVE : gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE);
    default:
        return Flags | Checked;
    }
}

// With Tree, a box wider than ARect is pinned to ARect's right edge instead. For example, a
// 13-pixel box in a 10-pixel rectangle starts 3 pixels left of it.
TRect PlaceBox(const TRect& ARect, int ASide, TCheckPlace APlace) {
    TRect Box(0, 0, ASide, ASide);
    if (APlace == TCheckPlace::Centered)
        return Bounds(ARect.Left + (ARect.Width() - ASide) / 2, ARect.Top + (ARect.Height() - ASide) / 2,
                      ASide, ASide);
    CenterRectVert(Box, ARect);
    if (APlace == TCheckPlace::Tree && Box.Right > ARect.Right) {
        Box.Left = ARect.Right - ASide;
        Box.Right = ARect.Right;
    }
    return Box;
}

// In classic drawing, a focused state draws nothing at all.
void DrawCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheck,
                  double AScaleFactor, TCheckPlace APlace) {
    const double Scale = AtLeastOne(AScaleFactor);
    if (!Themed()) {
        if (AState == ovsFocused)
            return;
        TRect Box;
        if (APlace == TCheckPlace::Centered) {
            // Centered classic boxes have an odd side of 2H+1: H 6 at scale 1 gives 13, keeping
            // the box symmetric about the centre pixel.
            const int CX = CenterX(ARect), CY = CenterY(ARect), H = R(6 * Scale);
            Box = TRect(CX - H, CY - H, CX + H + 1, CY + H + 1);
        } else {
            Box = PlaceBox(ARect, R(13 * Scale), TCheckPlace::List);
        }
        ClassicFrame(ACanvas, Box, gdi::DFC_BUTTON, ClassicCheckFlags(AState, ACheck));
        return;
    }
    // Under themes, a focused state draws only for List, where it is shown as normal; Tree and
    // Centered draw nothing.
    if (AState == ovsFocused) {
        if (APlace != TCheckPlace::List)
            return;
        AState = ovsNormal;
    }
    // Relies on the check-box elements being ordered unchecked, checked, mixed, each with four
    // states. For example, checked and hot gives index 1*4+1 = 5.
    const TThemedElementDetails Details = Nth(tbCheckBoxUncheckedNormal, int(ACheck) * 4 + FourState(AState));
    const int D = Dpi(Scale);
    // The size always comes from the checked element, whatever ACheck is; 13 is kept when the
    // query fails.
    TSize Size{13, 13};
    if (!Style()->GetElementSize(ACanvas->GetHandle(), GetElementDetails(tbCheckBoxCheckedNormal), esActual,
                                 Size, D))
        Size = TSize{13, 13};
    const int Side = Size.cx;
    if (IsCustomStyle() && Scale >= 1.25) {
        if (ScaledCheckBoxBitmaps) {
            const double Fit = FitCheckBoxScale(Side, Scale);
            // Draws the element at 96 DPI into a premultiplied 32-bit bitmap with a one-pixel
            // transparent margin. The bitmap is then placed in a box of the fitted size and
            // blended in at scale Fit.
            vcl::TBitmap Bitmap;
            Bitmap.SetPixelFormat(pf32bit);
            Bitmap.SetSize(Side + 2, Side + 2);
            Bitmap.SetAlphaFormat(afPremultiplied);
            DrawStyled(Bitmap.GetCanvas(), Details, TRect(1, 1, Side + 1, Side + 1), 96);
            const TRect Box = PlaceBox(ARect, R(Fit * (Side + 2)), APlace);
            DrawScaledBitmapAlpha(&Bitmap, ACanvas, Box.Left, Box.Top, 255, Fit);
        } else {
            // The element's 96-DPI size sizes the placement box at full scale, and the element is
            // then drawn unscaled, centred in that box.
            TSize Plain{13, 13};
            Style()->GetElementSize(ACanvas->GetHandle(), GetElementDetails(tbCheckBoxCheckedNormal),
                                    esActual, Plain, 96);
            const TRect Box = PlaceBox(ARect, R(Plain.cx * Scale), APlace);
            DrawStyled(ACanvas, Details, PlaceBox(Box, Plain.cx, TCheckPlace::Centered));
        }
        return;
    }
    // Every other case (no custom style, or a scale below 1.25) draws the element at the scale's
    // DPI directly.
    DrawStyled(ACanvas, Details, PlaceBox(ARect, Side, APlace), D);
}

} // namespace

void DrawTreeCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheckState,
                      double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::Tree);
}

void DrawListCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheckState,
                      double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::List);
}

void DrawCenteredCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                          TCheckBoxState ACheckState, double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::Centered);
}

// Blends the canvas's current brush colour, so callers set the brush first. An empty rectangle
// returns before any bitmap is made.
void FillRectAlpha(TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha) {
    if (ARect.IsEmpty())
        return;
    auto B = Bitmap32(ARect.Width(), ARect.Height());
    FillBitmap32(B.get(), ColorToARGB(ACanvas->GetBrush()->GetColor(), 255));
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, AAlpha);
}

// Renders into an offscreen 32-bit bitmap of ARect's size, then blends it in at AAlpha. XP and
// unthemed drawing use a solid highlight colour instead of an element.
void DrawSelectionBackgroundAlpha(TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha) {
    if (ARect.IsEmpty())
        return;
    auto B = Bitmap32(ARect.Width(), ARect.Height());
    const TRect All(0, 0, ARect.Width(), ARect.Height());
    if (IsCustomStyle())
        DrawStyled(B->GetCanvas(), GetElementDetails(tgCellSelected), All);
    else if (Themed() && !IsWindowsXP())
        DrawStyled(B->GetCanvas(), GetElementDetails(tmcGridCellBackgroundSelected), All);
    else
        FillBitmap32(B.get(), ColorToARGB(clHighlight, 255));
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, AAlpha);
}

void DrawSelectionBackground(TCanvas* ACanvas, const TRect& ARect, bool AFocused, bool AShowAsFocused) {
    const bool AsFocused = AFocused || AShowAsFocused;
    // A custom style shows an unfocused selection as the selected-cell element blended at 175.
    if (IsCustomStyle() && !AsFocused) {
        DrawSelectionBackgroundAlpha(ACanvas, ARect, 175);
        return;
    }
    if ((Themed() && !IsWindowsXP()) || IsCustomStyle()) {
        if (IsCustomStyle())
            DrawStyled(ACanvas, GetElementDetails(tgCellSelected), ARect);
        else
            DrawStyled(ACanvas,
                       GetElementDetails(AsFocused ? tmcGridCellBackgroundSelected
                                                   : tmcGridCellBackgroundSelectedNotFocused),
                       ARect);
        return;
    }
    // The brush is set before both branches because FillRectAlpha reads its colour from the brush.
    ACanvas->GetBrush()->SetColor(clHighlight);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    if (AsFocused)
        ACanvas->FillRect(ARect);
    else
        FillRectAlpha(ACanvas, ARect, 200);
}

void DrawProgressBar(TCanvas* ACanvas, const TRect& ARect, int AMin, int AMax, int APosition) {
    double Fraction = 0;
    // Equal bounds, or a position below AMin, leave the fraction at 0. For example, 0..200 at 50
    // on a 102-pixel bar fills 25 of the 100 inner pixels.
    if (AMax != AMin && APosition >= AMin)
        Fraction = std::clamp(double(APosition - AMin) / double(AMax - AMin), 0.0, 1.0);
    const TRect Inside = Inflated(ARect, -1);
    const int Width = std::max(0, R((ARect.Width() - 2) * Fraction));
    const TRect Fill(Inside.Left, Inside.Top, Inside.Left + Width, Inside.Bottom);
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(tpBar), ARect);
        // A zero-width chunk is skipped so no sliver is drawn.
        if (Width > 0)
            DrawStyled(ACanvas, GetElementDetails(tpChunk), Fill);
        return;
    }
    // The classic bar is a white rectangle with a one-pixel shadow-coloured outline; the filled
    // part uses the fixed colour 0x008000.
    ACanvas->GetPen()->SetColor(clBtnShadow);
    ACanvas->GetPen()->SetStyle(psSolid);
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetBrush()->SetColor(clWhite);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->Rectangle(ARect);
    if (Width > 0)
        FillWith(ACanvas, Fill, 0x008000);
}

void DrawEditBorder(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    TRect Rc = ARect;
    if (!Themed()) {
        Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
        Ring(ACanvas, Rc, cl3DDkShadow, cl3DLight);
        return;
    }
    // Two face-coloured rings first clear the 2-pixel border area; the themed element is then
    // drawn over the full ARect, not the shrunk Rc.
    const TColor Face = GetStyledSystemColor(clBtnFace);
    Ring(ACanvas, Rc, Face, Face);
    Ring(ACanvas, Rc, Face, Face);
    TThemedEdit Element = teEditBorderNoScrollNormal;
    switch (AState) {
    case ovsHot:
        Element = teEditBorderNoScrollHot;
        break;
    case ovsFocused:
    case ovsPressed: // drawn as focused
        // A custom style shows focus with its hot element.
        Element = IsCustomStyle() ? teEditBorderNoScrollHot : teEditBorderNoScrollFocused;
        break;
    case ovsDisabled:
        Element = teEditBorderNoScrollDisabled;
        break;
    default:
        break;
    }
    DrawStyled(ACanvas, GetElementDetails(Element), ARect);
}

void DrawDropDownButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AInEditFrame,
                        bool ARightToLeft, double AScaleFactor) {
    const int Index = FourState(AState);
    // Applies only with the system theme on OS major version 6 or later. The button grows one
    // pixel on its outer side, top and bottom so it overlaps the edit frame, and right-to-left
    // layouts widen it on the left.
    if (AInEditFrame && !IsCustomStyle() && Themed() && win::TOSVersion::Major() >= 6) {
        // The button shares the edit's frame: it reaches over it on three sides.
        TRect Rc = ARect;
        if (ARightToLeft)
            --Rc.Left;
        else
            ++Rc.Right;
        --Rc.Top;
        ++Rc.Bottom;
        DrawStyled(ACanvas,
                   Nth(ARightToLeft ? tcDropDownButtonLeftNormal : tcDropDownButtonRightNormal, Index), Rc,
                   Dpi(AScaleFactor));
        return;
    }
    if (Themed()) {
        DrawStyled(ACanvas, Nth(tcDropDownButtonNormal, Index), ARect);
        return;
    }
    // The classic button draws its own triangle arrow over the push frame.
    ClassicFrame(ACanvas, ARect, gdi::DFC_BUTTON,
                 gdi::DFCS_BUTTONPUSH | (AState == ovsPressed ? gdi::DFCS_PUSHED : 0));
    DrawTriangleArrow(ACanvas, ARect, clBtnText, 4, 1);
}

void DrawPopupFrame(TCanvas* ACanvas, const TRect& ARect) {
    TRect Rc = ARect;
    // Styled colours give an outer shadow ring and an inner window ring.
    const TColor Outer = GetStyledSystemColor(clBtnShadow), Inner = GetStyledSystemColor(clWindow);
    Ring(ACanvas, Rc, Outer, Outer);
    Ring(ACanvas, Rc, Inner, Inner);
}

void DrawTabButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    // Pressed tabs are drawn as selected.
    if (AState == ovsPressed)
        AState = ovsFocused;
    const bool Themes = Themed();
    TRect Rc = ARect;
    // The selected tab grows 2 pixels down over the pane's top border. Classic unselected tabs
    // drop 2 pixels from the top so the selected tab stands taller.
    if (AState == ovsFocused)
        Rc.Bottom += 2;
    else if (!Themes)
        Rc.Top += 2;
    // A disabled tab appears only under themes, as the normal element blended at 150. Without
    // themes, or for an empty rectangle, nothing is drawn.
    if (AState == ovsDisabled) {
        if (!Themes || Rc.IsEmpty())
            return;
        auto B = Bitmap32(Rc.Width(), Rc.Height());
        DrawStyled(B->GetCanvas(), GetElementDetails(ttTabItemNormal), TRect(0, 0, Rc.Width(), Rc.Height()));
        DrawBitmapAlpha(B.get(), ACanvas, Rc.Left, Rc.Top, 150);
        return;
    }
    if (Themes) {
        const TThemedTab Element = AState == ovsFocused ? ttTabItemSelected
                                   : AState == ovsHot   ? ttTabItemHot
                                                        : ttTabItemNormal;
        DrawStyled(ACanvas, GetElementDetails(Element), Rc);
        return;
    }
    // Two raised rings on the left, top and right; open at the bottom.
    FillWith(ACanvas, Rc, clBtnFace);
    // Rt is the last pixel column inside Rc. The outer and inner left and top lines are light, the
    // right lines dark, and the bottom stays open.
    const int L = Rc.Left, T = Rc.Top, Rt = Rc.Right - 1, B = Rc.Bottom;
    GlyphPen(ACanvas, clBtnHighlight);
    Line(ACanvas, L, B, L, T);
    Line(ACanvas, L, T, Rt, T);
    GlyphPen(ACanvas, cl3DLight);
    Line(ACanvas, L + 1, B, L + 1, T + 1);
    Line(ACanvas, L + 1, T + 1, Rt - 1, T + 1);
    GlyphPen(ACanvas, cl3DDkShadow);
    Line(ACanvas, Rt, T, Rt, B);
    GlyphPen(ACanvas, clBtnShadow);
    Line(ACanvas, Rt - 1, T + 1, Rt - 1, B);
}

void DrawTabPaneBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(ttPane), ARect);
        return;
    }
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    // The classic pane uses two raised rings: highlight and dark shadow outside, light and shadow
    // inside.
    Ring(ACanvas, Rc, clBtnHighlight, cl3DDkShadow);
    Ring(ACanvas, Rc, cl3DLight, clBtnShadow);
}

void DrawPanelBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed())
        DrawStyled(ACanvas, GetElementDetails(teToolBar, 0, 0), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

// Only a custom style uses the window element; the system theme and classic drawing both fill with
// the face colour.
void DrawFormBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (IsCustomStyle())
        DrawStyled(ACanvas, GetElementDetails(teWindow, 0, 0), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

void DrawStatusBarBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed())
        DrawStyled(ACanvas, GetElementDetails(tsStatusRoot), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

void DrawStatusPaneBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(tsPane), ARect);
        return;
    }
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    // The classic status pane is a face fill with one sunken ring.
    Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
}

namespace {

// The shadow and highlight of etched lines: the style's under a custom style.
void EtchedColors(TColor& AShadow, TColor& AHighlight) {
    // GetStyledSystemColor maps the system colours to the active style's colours.
    AShadow = GetStyledSystemColor(clBtnShadow);
    AHighlight = GetStyledSystemColor(clBtnHighlight);
}

} // namespace

// Ignores ARect's width. The line is a 2-pixel column, shadow on the left and highlight on the
// right, blended at 125. It is placed at ARect.Left, or at Right-2 when AAtRight is set. A height
// of zero or less draws nothing.
void DrawEtchedSeparator(TCanvas* ACanvas, const TRect& ARect, bool AAtRight) {
    if (ARect.Height() <= 0)
        return;
    TColor Shadow, Highlight;
    EtchedColors(Shadow, Highlight);
    auto B = Bitmap32(2, ARect.Height());
    uint32_t* P = BitmapPixels(B.get());
    for (int Y = 0; Y < ARect.Height(); ++Y) {
        // The pixel buffer is indexed row by row with a width of 2.
        P[Y * 2] = ColorToARGB(Shadow, 255);
        P[Y * 2 + 1] = ColorToARGB(Highlight, 255);
    }
    DrawBitmapAlpha(B.get(), ACanvas, AAtRight ? ARect.Right - 2 : ARect.Left, ARect.Top, 125);
}

// Ignores ARect's height: row 0 is shadow, row 1 is highlight, both ARect.Width() pixels long.
void DrawEtchedHorzSeparator(TCanvas* ACanvas, const TRect& ARect) {
    if (ARect.Width() <= 0)
        return;
    TColor Shadow, Highlight;
    EtchedColors(Shadow, Highlight);
    auto B = Bitmap32(ARect.Width(), 2);
    uint32_t* P = BitmapPixels(B.get());
    for (int X = 0; X < ARect.Width(); ++X) {
        P[X] = ColorToARGB(Shadow, 255);
        P[ARect.Width() + X] = ColorToARGB(Highlight, 255);
    }
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, 125);
}

void DrawFrame3D(TCanvas* ACanvas, TRect& ARect, TColor ATopLeftColor, TColor ABottomRightColor) {
    vcl::Frame3D(ACanvas, ARect, ATopLeftColor, ABottomRightColor, 1);
}

// The degenerate rectangle -1,-1,-1,-1 yields an empty region. The caller owns the handle and
// frees it with DeleteObject.
win::HRGN CreateEmptyRegion() {
    return gdi::CreateRectRgn(-1, -1, -1, -1);
}

// Keeps the size, moves Left to ABounds.Left and centres vertically, then both writes ARect and
// returns it. For example, a height of 13 in bounds 0..20 gets a top of 3.
TRect CenterRectVert(TRect& ARect, const TRect& ABounds) {
    const int W = ARect.Width(), H = ARect.Height();
    ARect = Bounds(ABounds.Left, ABounds.Top + (ABounds.Height() - H) / 2, W, H);
    return ARect;
}

namespace {

void SetPaintCopy(TControl* AControl, bool AOn) {
    TControlState S = AControl->GetControlState();
    if (AOn)
        S.Include(csPaintCopy);
    else
        S.Exclude(csPaintCopy);
    AControl->SetControlState(S);
}

// Edges that only touch do not count as overlap.
bool Intersects(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

// The parent is first asked to paint the child's background itself through pbChild. If it does,
// nothing more is drawn.
void DrawParentBackground(TWinControl* AControl, TCanvas* ACanvas) {
    if (!AControl || !AControl->GetParent())
        return;
    TWinControl* P = AControl->GetParent();
    const win::HDC DC = ACanvas->GetHandle();
    if (P->PaintChildBackground(AControl, DC, pbChild))
        return;
    // csPaintCopy stays set on the parent while it paints into the foreign DC; the scope guard
    // clears it on every exit.
    SetPaintCopy(P, true);
    rtl::TScopeExit Unmark([P] { SetPaintCopy(P, false); });
    const TRect Own = AControl->GetBoundsRect();
    // The control's client area starts inside its frame.
    TPoint Offset(-AControl->GetLeft(), -AControl->GetTop());
    if (AControl->HandleAllocated()) {
        win::RECT Window;
        win::GetWindowRect(AControl->GetHandle(), &Window);
        const TPoint Client = AControl->GetClientOrigin();
        Offset.X -= Client.X - Window.left;
        Offset.Y -= Client.Y - Window.top;
    }
    {
        // The saved DC state is restored when the block closes, so the sibling loop starts again
        // from the canvas's own origin and clip.
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
        gdi::OffsetViewportOrgEx(DC, Offset.X, Offset.Y, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, P->GetClientWidth(), P->GetClientHeight());
        P->PaintChildBackground(AControl, DC, pbParent);
    }
    // Graphic siblings below the control (they come first in the list) that overlap it.
    for (int I = 0; I < P->ControlCount(); ++I) {
        TControl* Sibling = P->Controls(I);
        if (Sibling == AControl)
            break;
        if (!Sibling->Is<TGraphicControl>() || !Sibling->GetVisible() ||
            !Intersects(Sibling->GetBoundsRect(), Own))
            continue;
        // Each sibling is painted with its own origin and clip through WM_PAINT, with the DC
        // passed as WPARAM. The guard restores the DC and clears its csPaintCopy flag even if the
        // paint throws.
        SetPaintCopy(Sibling, true);
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([DC, Saved, Sibling] {
            gdi::RestoreDC(DC, Saved);
            SetPaintCopy(Sibling, false);
        });
        gdi::OffsetViewportOrgEx(DC, Sibling->GetLeft() + Offset.X, Sibling->GetTop() + Offset.Y, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, Sibling->GetWidth(), Sibling->GetHeight());
        Sibling->Perform(win::WM_PAINT, win::WPARAM(DC), 0);
    }
}

} // namespace orvanta
