// orvanta/ovElementPainters.h
// Element painters: custom style, else system theme, else classic drawing.
#pragma once
#include "orvanta/ovDrawTypes.h"
#include "platform/win/Types.h"

namespace vcl {
class TWinControl;
} // namespace vcl

namespace orvanta {

// Check boxes under a custom style at scale 1.25 and more are drawn at 96 DPI and scaled up.
extern bool ScaledCheckBoxBitmaps;

void DrawUpArrowButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor);
void DrawDownArrowButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                         double AScaleFactor);
void DrawRightArrowButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                          double AScaleFactor);
void DrawLeftArrowButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                         double AScaleFactor);

void DrawPushButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                    double AScaleFactor);
void DrawPushButtonW11(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                       double AScaleFactor);
// ASegment: 0 alone, 1 first, 2 middle, 3 last.
void DrawSegmentedPushButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                             int ASegment, double AScaleFactor);
void DrawSegmentedToolButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, int ASegment);
void DrawToolButtonFrame(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState);
void DrawToolButtonFrame2(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState);
void DrawButtonFrame(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState);

int GetCheckBoxSize(vcl::TCanvas* ACanvas, double AScaleFactor);
void DrawTreeCheckBox(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                      TCheckBoxState ACheckState, double AScaleFactor);
void DrawListCheckBox(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                      TCheckBoxState ACheckState, double AScaleFactor);
void DrawCenteredCheckBox(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                          TCheckBoxState ACheckState, double AScaleFactor);
// The scale a custom-style check box bitmap is drawn at (the element ASize pixels at 96 DPI).
double FitCheckBoxScale(int ASize, double AScaleFactor);

void FillRectAlpha(vcl::TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha);
void DrawSelectionBackgroundAlpha(vcl::TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha);
void DrawSelectionBackground(vcl::TCanvas* ACanvas, const TRect& ARect, bool AFocused, bool AShowAsFocused);
// The fraction is clamped to 0..1.
void DrawProgressBar(vcl::TCanvas* ACanvas, const TRect& ARect, int AMin, int AMax, int APosition);

void DrawEditBorder(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState);
void DrawDropDownButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AInEditFrame,
                        bool ARightToLeft, double AScaleFactor);
void DrawPopupFrame(vcl::TCanvas* ACanvas, const TRect& ARect);

void DrawTabButton(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState);
void DrawTabPaneBackground(vcl::TCanvas* ACanvas, const TRect& ARect);

void DrawPanelBackground(vcl::TCanvas* ACanvas, const TRect& ARect);
void DrawFormBackground(vcl::TCanvas* ACanvas, const TRect& ARect);
void DrawStatusBarBackground(vcl::TCanvas* ACanvas, const TRect& ARect);
void DrawStatusPaneBackground(vcl::TCanvas* ACanvas, const TRect& ARect);
void DrawEtchedSeparator(vcl::TCanvas* ACanvas, const TRect& ARect, bool AAtRight = false);
void DrawEtchedHorzSeparator(vcl::TCanvas* ACanvas, const TRect& ARect);
// One ring like vcl::Frame3D of width 1; ARect shrinks by one pixel.
void DrawFrame3D(vcl::TCanvas* ACanvas, TRect& ARect, TColor ATopLeftColor, TColor ABottomRightColor);
win::HRGN CreateEmptyRegion();
TRect CenterRectVert(TRect& ARect, const TRect& ABounds);

// Paints into ACanvas what lies behind AControl in its parent, graphic siblings below it included.
void DrawParentBackground(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas);

} // namespace orvanta
