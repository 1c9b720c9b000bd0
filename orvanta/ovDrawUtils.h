// orvanta/ovDrawUtils.h
// The pack's shared drawing unit: operating-system probes, styled colours and colour arithmetic,
// text and glyph layout, element painters that pick the custom style, the system theme or classic
// drawing per call, and 32-bit bitmap routines with the glow effects built on them.
#pragma once
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/BufferedAnimation.h"
#include "platform/win/Types.h"

#include <string>
#include <string_view>

namespace rtl {
class TComponent;
class TStrings;
} // namespace rtl

namespace vcl {
class TWinControl;
} // namespace vcl

namespace orvanta {

using vcl::TColor;
using vcl::TPoint;
using vcl::TRect;

enum TovsCtrlState { ovsNormal, ovsHot, ovsPressed, ovsFocused, ovsDisabled };
RTL_ENUM(TovsCtrlState, ovsNormal, ovsHot, ovsPressed, ovsFocused, ovsDisabled)
using TovsCtrlStates = rtl::TSet<TovsCtrlState>;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
RTL_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

using TAlignment = vcl::TAlignment;
using vcl::taCenter;
using vcl::taLeftJustify;
using vcl::taRightJustify;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
RTL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

// ---------------------------------------------------------------------------------------------
// Operating-system probes and optional entry points. Read once when the unit starts.

// Re-reads the version, then the build (tests call them after changing the OS identity).
void ReadOSVersion();
void ReadOSBuild();

int GetWindowsBuild();
bool IsWindows10OrLater();
bool IsWindows11OrLater(); // build 22000 and later
bool IsWindows8();         // 6.2 and 6.3
bool IsWindowsXP();
// The application's style is a custom style.
bool IsCustomStyle();
// A custom style whose name says it imitates the system's look.
bool IsWindowsStyleName();
// How far the cursor shape reaches below its hot spot, in pixels of the active form's monitor.
int GetCursorHeight();
// AName := Format(AFormat, [1]); with an owner, 2, 3, ... while the owner has a component so named.
void MakeUniqueComponentName(const std::string& AFormat, rtl::TComponent* AOwner, std::string& AName);

// Buffered animation, bound by name at start-up; null when the system lacks it. Callers test for
// null; tests may put their own functions here.
extern win::TBeginBufferedAnimation BeginBufferedAnimation;
extern win::TEndBufferedAnimation EndBufferedAnimation;
extern win::TBufferedPaintRenderAnimation BufferedPaintRenderAnimation;
extern win::TBufferedPaintStopAllAnimations BufferedPaintStopAllAnimations;

// ---------------------------------------------------------------------------------------------
// Styled colours and colour arithmetic

// Under a custom style the style's colour for a system colour; otherwise AColor unchanged.
TColor GetStyledSystemColor(TColor AColor);
TColor GetEditBackgroundColor(bool ADisabled);
TColor GetEditTextColor(TovsCtrlState AState);
bool IsDarkFaceColor();
bool IsDarkWindowColor();
TColor GetSelectionTextColor();

// Caption colours by state: the custom style's text colour of the state's element, else (and
// without a custom style) clBtnText, clGrayText when disabled.
TColor GetButtonTextColor(TovsCtrlState AState);
TColor GetToolButtonTextColor(TovsCtrlState AState);
TColor GetCheckBoxTextColor(TovsCtrlState AState);
TColor GetHeaderTextColor(TovsCtrlState AState);
TColor GetTabTextColor(TovsCtrlState AState);
// A pressed tab-like button shows the selected tab's colour.
TColor GetTabButtonTextColor(TovsCtrlState AState);

// Percentages above 100 count as 100; results are plain RGB colours.
TColor DarkerColor(TColor AColor, uint8_t APercent);
TColor LighterColor(TColor AColor, uint8_t APercent);
TColor MixColors(TColor AColor1, TColor AColor2);
// 10 % darker for colours whose brightest channel is 127 or more, else 10 % lighter.
TColor ContrastShade(TColor AColor);
// Hue, saturation and lightness in 0..1.
void RGBToHSL(TColor AColor, double& AH, double& AS, double& AL);
// Hue in degrees 0..359, saturation and brightness in whole percent.
void RGBToHSB(TColor AColor, int& AH, int& AS, int& AB);
void RGBToHSBFixed(TColor AColor, int& AH, int& AS, int& AB);

// ---------------------------------------------------------------------------------------------
// Text and glyph layout. A scale below 1 counts as 1; empty texts draw nothing.

// Read by DrawDropDownArrow: custom styles get the chevron too.
extern bool Win10ArrowInCustomStyles;

win::UINT AdjustBiDiTextFlags(win::UINT AFlags, bool ARightToLeft);
void DrawVCenteredText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ARightToLeft,
                       bool ANoPrefix = false);
void DrawWordWrapText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect,
                      TAlignment AAlignment, bool ARightToLeft);
void DrawAlignedText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect,
                     TAlignment AAlignment, bool ARightToLeft, bool AEndEllipsis);
void CutTextToWidth(vcl::TCanvas* ACanvas, std::string& AText, int AMaxWidth);
void DrawFittedText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect);
void DrawFittedWrapText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ACharWrap);
// The number when the text is all digits and fits an Integer; else 0.
int StrToIntIfDigits(std::string_view AText);
void DrawTabbedText(const std::string& AText, rtl::TStrings* ATabs, vcl::TCanvas* ACanvas, const TRect& ARect,
                    int AOffset);

void CalcGlyphTextLayout(TButtonLayout ALayout, const TRect& ARect, int AGlyphWidth, int AGlyphHeight,
                         int ATextWidth, int ATextHeight, int ASpacing, int AMargin, int& ATextLeft,
                         int& ATextTop, int& AGlyphLeft, int& AGlyphTop);
void DrawImageAndText(vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                      TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                      vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline, TColor AUnderlineColor,
                      bool AFocused, bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap);
void DrawImageAndTextHorz(vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                          TColor AUnderlineColor, bool AFocused, bool ARightToLeft, bool ANoPrefix,
                          double AScaleFactor, bool AWordWrap, bool AShowEllipsis);

void DrawScaledFocusRect(vcl::TCanvas* ACanvas, const TRect& ARect, double AScaleFactor);
void DrawScaledFocusRectColor(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
void DrawDottedLine(vcl::TCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor);

void DrawDropDownArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
void DrawDownChevron(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
// AKind: 1 left, 2 right, 3 up, 4 down.
void DrawTriangleArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind,
                       double AScaleFactor);
// AKind: 1 right, 2 left.
void DrawChevronArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind,
                      double AScaleFactor);
// AKind: 1 collapsed, 2 expanded.
void DrawTreeExpandGlyph(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor AEdgeColor,
                         int AKind, double AScaleFactor, bool AModern);
void DrawTreeButtonBox(vcl::TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor ABackColor,
                       TColor AGlyphColor, double AScaleFactor);
void DrawTreeButtonBox3D(vcl::TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFrameColor,
                         double AScaleFactor);

// ---------------------------------------------------------------------------------------------
// Element painters: custom style, else system theme, else classic drawing.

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

namespace detail {
// Every DrawText call of this unit goes through here, so tests can see the exact flags.
using TDrawTextFn = int (*)(win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat);
extern TDrawTextFn DrawTextFn;
} // namespace detail

// ---------------------------------------------------------------------------------------------
// 32-bit bitmaps (premultiplied B, G, R, A) and glow

uint32_t ColorToARGB(TColor AColor, uint8_t AAlpha);
void SetBitmapAlpha(vcl::TBitmap* ABitmap, uint8_t AAlpha);
void FillBitmap32(vcl::TBitmap* ABitmap, uint32_t APixel);
bool HasTransparentPixels(vcl::TBitmap* ABitmap);
void AlphaBlendBitmap(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, const TRect& ASrcRect,
                      const TRect& ADstRect, uint8_t AAlpha);
void DrawBitmapAlpha(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, int X, int Y, uint8_t AAlpha);
void DrawScaledBitmapAlpha(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, int X, int Y, uint8_t AAlpha,
                           double AScale);
void DrawImageListImageAlpha(vcl::TCanvas* ACanvas, int X, int Y, vcl::TCustomImageList* AImages, int AIndex,
                             uint8_t AAlpha);
bool PointInRectInclusive(const TRect& ARect, const TPoint& APoint);

// Radius clamped to 64; nothing below 1. Colour channels only; every pixel ends opaque.
void StackBlurBitmap(vcl::TBitmap* ABitmap, int ARadius);
// Bilinear; nothing when either bitmap has a side of 0.
void ResampleBitmap(vcl::TBitmap* ASource, vcl::TBitmap* ADest);
void ColorizeBlurBitmap(vcl::TBitmap* ABitmap, int ARadius, TColor AColor);
void MakeGlowBitmap(vcl::TBitmap* ADest, vcl::TBitmap* ASource, int ASize, TColor AColor);
void MakeImageGlowBitmap(vcl::TBitmap* ADest, vcl::TCustomImageList* AImages, int AIndex, int ASize,
                         TColor AColor);

// The glow routines build their bitmap into the caller's cache only when it is null or ARecreate
// is set; the caller owns (and frees) it. Glow sizes are clamped to 0..64.
void DrawGlowText(vcl::TBitmap*& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, TRect ARect,
                  const std::string& AText, win::UINT AFlags, int AOffset, TColor AColor, int AGlowSize,
                  bool AIntensive, uint8_t AAlpha, bool ARightToLeft, bool ANoPrefix);
void DrawImageGlow(vcl::TBitmap*& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, int X, int Y,
                   vcl::TCustomImageList* AImages, int AIndex, int AOffset, TColor AColor, int AGlowSize,
                   uint8_t AAlpha);

struct TovGlowTextParams {
    int Offset = 0;
    TColor Color = vcl::clHighlight;
    int Size = 7;
    bool Intensive = true;
    uint8_t Alpha = 255;
};

void DrawImageAndTextGlow(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                          vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                          TColor AUnderlineColor, int AGlowOffset, TColor AGlowColor, int AGlowSize,
                          bool AGlowIntensive, uint8_t AGlowAlpha, bool AGlowImage, bool AFocused,
                          bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap);
void DrawImageAndTextGlowHorz(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                              vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                              TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                              vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                              TColor AUnderlineColor, int AGlowOffset, TColor AGlowColor, int AGlowSize,
                              bool AGlowIntensive, uint8_t AGlowAlpha, bool AGlowImage, bool AFocused,
                              bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap);

// The glow a label or panel shows behind its caption and glyph. Setters store a change and then,
// while Enabled, fire OnChange; Enabled fires on its own every change.
class TovGlowEffect : public rtl::TPersistent {
    RTL_CLASS(TovGlowEffect, rtl::TPersistent)
public:
    TovGlowEffect() = default;
    void Assign(rtl::TPersistent* ASource) override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    uint8_t GetAlphaValue() const { return FAlphaValue; }
    void SetAlphaValue(uint8_t AValue);
    uint8_t GetGlowSize() const { return FGlowSize; }
    void SetGlowSize(uint8_t AValue);
    uint8_t GetOffset() const { return FOffset; }
    void SetOffset(uint8_t AValue);
    bool GetIntensive() const { return FIntensive; }
    void SetIntensive(bool AValue);
    bool GetStyleColors() const { return FStyleColors; }
    void SetStyleColors(bool AValue);

    // What painters use: Color through the custom style (with StyleColors); a highlight glow
    // 80 less opaque (above 170) in classic drawing.
    TColor GetStyledColor() const;
    uint8_t GetStyledAlphaValue() const;

    rtl::TNotifyEvent OnChange;

protected:
    void Changed();
    TColor StyledColor(TColor AColor) const;

    bool FEnabled = false;
    TColor FColor = vcl::clHighlight;
    uint8_t FAlphaValue = 255;
    uint8_t FGlowSize = 7;
    uint8_t FOffset = 0;
    bool FIntensive = true;
    bool FStyleColors = true;
};

class TovButtonGlowEffect : public TovGlowEffect {
    RTL_CLASS(TovButtonGlowEffect, TovGlowEffect)
public:
    TovButtonGlowEffect() = default;
    void Assign(rtl::TPersistent* ASource) override;

    TColor GetHotColor() const { return FHotColor; }
    void SetHotColor(TColor AValue);
    TColor GetPressedColor() const { return FPressedColor; }
    void SetPressedColor(TColor AValue);
    TColor GetFocusedColor() const { return FFocusedColor; }
    void SetFocusedColor(TColor AValue);
    uint8_t GetPressedAlphaValue() const { return FPressedAlphaValue; }
    void SetPressedAlphaValue(uint8_t AValue);
    uint8_t GetPressedGlowSize() const { return FPressedGlowSize; }
    void SetPressedGlowSize(uint8_t AValue);
    TovsCtrlStates GetStates() const { return FStates; }
    void SetStates(TovsCtrlStates AValue);

    TColor GetStyledHotColor() const { return StyledColor(FHotColor); }
    TColor GetStyledPressedColor() const { return StyledColor(FPressedColor); }
    TColor GetStyledFocusedColor() const { return StyledColor(FFocusedColor); }
    // 50 less opaque (above 200) for a highlight pressed glow in classic drawing.
    uint8_t GetStyledPressedAlphaValue() const;

private:
    TColor FHotColor = vcl::clNone;
    TColor FPressedColor = vcl::clNone;
    TColor FFocusedColor = vcl::clNone;
    uint8_t FPressedAlphaValue = 255;
    uint8_t FPressedGlowSize = 7;
    TovsCtrlStates FStates{ovsHot, ovsPressed, ovsFocused};
};

} // namespace orvanta
