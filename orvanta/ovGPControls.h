// orvanta/ovGPControls.h
// Text drawn with the vector API, as the vector-drawn controls of the pack draw their captions,
// labels and values: at a point, in a rectangle driven by the classic DrawText flags, and a
// caption beside an image-list glyph. Then the vector-drawn push button: its shapes, its look per
// state (options), its badge and the button itself.
//
// Each routine takes the caller's graphics or none (it then makes one on the canvas's DC), and a
// font or none (it then makes one from the canvas font). A given graphics draws the text in the
// default pixel-offset mode and gets its own mode back before the routine returns. Text is
// anti-aliased without hinting, in the canvas font colour; an alpha of 0 or less means opaque.
#pragma once
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovGPUtils.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

// One line with its layout origin at (X, Y): no clipping, wrapping or trimming. Right-to-left
// text keeps (X, Y) as its left edge.
void GPDrawTextAt(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, int X, int Y,
                  const std::string& AText, bool ARightToLeft, int AAlpha);

// Text laid out in R by DrawText flags (DT_WORDBREAK, DT_RTLREADING, DT_NOPREFIX, DT_RIGHT,
// DT_CENTER, DT_VCENTER, DT_END_ELLIPSIS; the rest are ignored). DT_CALCRECT draws nothing and
// sets R's right and bottom to the measured size; an empty text measures (0, 0, 0, 0).
void GPDrawText(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, vcl::TRect& R,
                const std::string& AText, uint32_t AFlags, int AAlpha);

// A glyph and a caption laid out like the classic button content (AParams' underline is not
// drawn); an empty caption still draws the glyph, Focused dots the text's rectangle, ShowEllipsis
// cuts the text with "..." and ACenterAlignment centres it in its box beside the glyph.
void GPDrawImageAndText(gdip::TGPGraphics* G, vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                        bool ACenterAlignment);

// --- The vector-drawn push button

enum TovGPArrowType { ovgpatDefault, ovgpatModern };
RTL_ENUM(TovGPArrowType, ovgpatDefault, ovgpatModern)

// Segmented styles fit edge to edge into one control (each neighbour paints half of the joint
// line); tab styles leave their open side without a frame line; line styles mark a flat button
// with one or two lines.
enum TovGPButtonShapeStyle {
    ovgpRect,
    ovgpRoundedRect,
    ovgpRoundedLeftRight,
    ovgpSegmentedLeft,
    ovgpSegmentedLeftRounded,
    ovgpSegmentedRight,
    ovgpSegmentedRightRounded,
    ovgpSegmentedMiddle,
    ovgpTabLeft,
    ovgpTabLeftRounded,
    ovgpTabRight,
    ovgpTabRightRounded,
    ovgpTabTop,
    ovgpTabBottom,
    ovgpEllipse,
    ovgpRounded,
    ovgpLeftLine,
    ovgpRightLine,
    ovgpTopLine,
    ovgpBottomLine,
    ovgpLeftLineMargins,
    ovgpRightLineMargins,
    ovgpTopLineMargins,
    ovgpBottomLineMargins,
    ovgpLeftRightLine,
    ovgpTopBottomLine,
    ovgpLeftRoundedLine,
    ovgpTopRoundedLine,
    ovgpRightRoundedLine,
    ovgpBottomRoundedLine,
    ovgpSegmentedTop,
    ovgpSegmentedBottom,
    ovgpSegmentedTopRounded,
    ovgpSegmentedBottomRounded,
    ovgpSegmentedMiddleVertical,
};
RTL_ENUM(TovGPButtonShapeStyle, ovgpRect, ovgpRoundedRect, ovgpRoundedLeftRight, ovgpSegmentedLeft,
         ovgpSegmentedLeftRounded, ovgpSegmentedRight, ovgpSegmentedRightRounded, ovgpSegmentedMiddle,
         ovgpTabLeft, ovgpTabLeftRounded, ovgpTabRight, ovgpTabRightRounded, ovgpTabTop, ovgpTabBottom,
         ovgpEllipse, ovgpRounded, ovgpLeftLine, ovgpRightLine, ovgpTopLine, ovgpBottomLine,
         ovgpLeftLineMargins, ovgpRightLineMargins, ovgpTopLineMargins, ovgpBottomLineMargins,
         ovgpLeftRightLine, ovgpTopBottomLine, ovgpLeftRoundedLine, ovgpTopRoundedLine, ovgpRightRoundedLine,
         ovgpBottomRoundedLine, ovgpSegmentedTop, ovgpSegmentedBottom, ovgpSegmentedTopRounded,
         ovgpSegmentedBottomRounded, ovgpSegmentedMiddleVertical)

// What decides a button's outline, in pixels of the control.
struct TovGPButtonShapeParams {
    TovGPButtonShapeStyle Style = ovgpRect;
    int Width = 0;
    int Height = 0;
    int FrameWidth = 1;
    int CornerRadius = 10;
    int LineSize = 0; // 0: line styles run along the whole side
    // 0 draws no frame (a separator pass, or clNone); FrameAlpha is the state's frame alpha.
    gdip::ARGB FrameColor = 0;
    uint8_t FrameAlpha = 255;
};

// The outlines of one shape style: what the fill brush paints, where the light effect may show
// and what the frame pen strokes. A translucent frame must not lie over the fill (the two would
// mix), so the fill then stops at the frame's inner edge; an opaque frame covers the fill's rim.
class TovGPButtonShape {
public:
    explicit TovGPButtonShape(const TovGPButtonShapeParams& AParams);
    ~TovGPButtonShape();
    TovGPButtonShape(const TovGPButtonShape&) = delete;
    TovGPButtonShape& operator=(const TovGPButtonShape&) = delete;

    // The rectangle a gradient spans and the light effect is sized by.
    const gdip::TGPRectF& GetFillRect() const { return FFillR; }
    const gdip::TGPRectF& GetFrameRect() const { return FFrameR; }
    bool IsFrameTranslucent() const { return FTranslucent; }

    void Fill(gdip::TGPGraphics* G, const gdip::TGPBrush* ABrush) const;
    // Limits G to the filled outline where it is not a plain rectangle; true when a clip was set
    // (ResetClip then returns to the DC's own clip).
    bool ClipToFill(gdip::TGPGraphics* G) const;
    // A pen of FrameWidth in FrameColor; the rounded-line styles fill a bar in that colour instead.
    void DrawFrame(gdip::TGPGraphics* G) const;

private:
    enum class TKind { Rectangle, Ellipse, Path, Lines, Bar };
    struct TSegment {
        float X1, Y1, X2, Y2;
    };

    void Build();
    void BuildLines();

    TovGPButtonShapeParams FParams;
    bool FTranslucent = false;
    gdip::TGPRectF FFillR{};
    gdip::TGPRectF FFrameR{};
    TKind FFillKind = TKind::Rectangle;
    gdip::TGPRectF FFillShape{};
    std::unique_ptr<gdip::TGPGraphicsPath> FFillPath;
    TKind FFrameKind = TKind::Rectangle;
    gdip::TGPRectF FFrameShape{};
    std::unique_ptr<gdip::TGPGraphicsPath> FFramePath;
    std::vector<TSegment> FLines; // the frame's lines, or the bar's two ends
};

// The look of a vector-drawn button per state. Property readers answer the stored values; the state
// getters answer for State (set by the painter) and pass colours through the custom style while
// StyleColors is on. Setters store a change and fire OnChange; values out of range are ignored
// (sizes and widths past win::MaxWindowCoordinate too), and the gradient settings repaint only
// while the fill is a gradient.
class TovGPButtonOptions : public rtl::TPersistent {
    RTL_CLASS(TovGPButtonOptions, rtl::TPersistent)
public:
    TovGPButtonOptions() = default;
    // Copies the look but not the gradient's second colours, angles and offset, nor the arrow's
    // type and thickness settings or PressedHotColors; fires no OnChange.
    void Assign(rtl::TPersistent* ASource) override;

    TColor GetColor() const;
    TColor GetColor2() const;
    TColor GetFrameColor() const;
    TColor GetFontColor() const;
    TColor GetArrowColor() const;
    uint8_t GetColorAlpha() const;
    uint8_t GetColor2Alpha() const;
    uint8_t GetFrameColorAlpha() const;
    uint8_t GetArrowColorAlpha() const;
    // The frame of another state (the pressed frame shows on a down button under the mouse).
    TColor GetFrameColorOf(TovsCtrlState AState) const;
    uint8_t GetFrameColorAlphaOf(TovsCtrlState AState) const;

    TovsCtrlState GetState() const { return FState; }
    void SetState(TovsCtrlState AValue) { FState = AValue; }

#define OV_GPBUTTON_OPTION(Type, Name)                                                                       \
    Type Get##Name() const {                                                                                 \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type AValue);
    OV_GPBUTTON_OPTION(TColor, NormalColor)
    OV_GPBUTTON_OPTION(TColor, HotColor)
    OV_GPBUTTON_OPTION(TColor, PressedColor)
    OV_GPBUTTON_OPTION(TColor, FocusedColor)
    OV_GPBUTTON_OPTION(TColor, DisabledColor)
    OV_GPBUTTON_OPTION(TColor, NormalColor2)
    OV_GPBUTTON_OPTION(TColor, HotColor2)
    OV_GPBUTTON_OPTION(TColor, PressedColor2)
    OV_GPBUTTON_OPTION(TColor, FocusedColor2)
    OV_GPBUTTON_OPTION(TColor, DisabledColor2)
    OV_GPBUTTON_OPTION(TColor, FrameNormalColor)
    OV_GPBUTTON_OPTION(TColor, FrameHotColor)
    OV_GPBUTTON_OPTION(TColor, FramePressedColor)
    OV_GPBUTTON_OPTION(TColor, FrameFocusedColor)
    OV_GPBUTTON_OPTION(TColor, FrameDisabledColor)
    OV_GPBUTTON_OPTION(int, FrameWidth)
    OV_GPBUTTON_OPTION(TColor, FontNormalColor)
    OV_GPBUTTON_OPTION(TColor, FontHotColor)
    OV_GPBUTTON_OPTION(TColor, FontPressedColor)
    OV_GPBUTTON_OPTION(TColor, FontFocusedColor)
    OV_GPBUTTON_OPTION(TColor, FontDisabledColor)
    OV_GPBUTTON_OPTION(uint8_t, NormalColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, HotColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, PressedColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, FocusedColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, DisabledColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, NormalColor2Alpha)
    OV_GPBUTTON_OPTION(uint8_t, HotColor2Alpha)
    OV_GPBUTTON_OPTION(uint8_t, PressedColor2Alpha)
    OV_GPBUTTON_OPTION(uint8_t, FocusedColor2Alpha)
    OV_GPBUTTON_OPTION(uint8_t, DisabledColor2Alpha)
    OV_GPBUTTON_OPTION(uint8_t, FrameNormalColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, FrameHotColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, FramePressedColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, FrameFocusedColorAlpha)
    OV_GPBUTTON_OPTION(uint8_t, FrameDisabledColorAlpha)
    OV_GPBUTTON_OPTION(bool, StyleColors)
    OV_GPBUTTON_OPTION(int, ShapeCornerRadius)
    OV_GPBUTTON_OPTION(TovGPButtonShapeStyle, ShapeStyle)
    OV_GPBUTTON_OPTION(TovGPShapeFillStyle, ShapeFillStyle)
    OV_GPBUTTON_OPTION(int, ShapeFillGradientAngle)
    OV_GPBUTTON_OPTION(int, ShapeFillGradientPressedAngle)
    OV_GPBUTTON_OPTION(uint8_t, ShapeFillGradientColorOffset)
    OV_GPBUTTON_OPTION(int, ArrowSize)
    OV_GPBUTTON_OPTION(int, ArrowAreaSize)
    OV_GPBUTTON_OPTION(TovGPArrowType, ArrowType)
    OV_GPBUTTON_OPTION(uint8_t, ArrowThickness)
    OV_GPBUTTON_OPTION(bool, ArrowThicknessScaled)
    OV_GPBUTTON_OPTION(TColor, ArrowNormalColor)
    OV_GPBUTTON_OPTION(uint8_t, ArrowNormalColorAlpha)
    OV_GPBUTTON_OPTION(TColor, ArrowHotColor)
    OV_GPBUTTON_OPTION(uint8_t, ArrowHotColorAlpha)
    OV_GPBUTTON_OPTION(TColor, ArrowPressedColor)
    OV_GPBUTTON_OPTION(uint8_t, ArrowPressedColorAlpha)
    OV_GPBUTTON_OPTION(TColor, ArrowFocusedColor)
    OV_GPBUTTON_OPTION(uint8_t, ArrowFocusedColorAlpha)
    OV_GPBUTTON_OPTION(TColor, ArrowDisabledColor)
    OV_GPBUTTON_OPTION(uint8_t, ArrowDisabledColorAlpha)
    OV_GPBUTTON_OPTION(bool, PressedHotColors)
    OV_GPBUTTON_OPTION(int, ShapeStyleLineSize)
#undef OV_GPBUTTON_OPTION

    rtl::TNotifyEvent OnChange;

private:
    friend class TovGPButton; // rescales sizes in place, without a repaint per value
    void Changed();
    TColor Styled(TColor AColor) const;

    TColor FNormalColor = vcl::clBtnFace, FHotColor = vcl::clBtnFace, FPressedColor = vcl::clBtnShadow,
           FFocusedColor = vcl::clBtnFace, FDisabledColor = vcl::clBtnFace;
    TColor FNormalColor2 = vcl::clNone, FHotColor2 = vcl::clNone, FPressedColor2 = vcl::clNone,
           FFocusedColor2 = vcl::clNone, FDisabledColor2 = vcl::clNone;
    TColor FFrameNormalColor = vcl::clBtnShadow, FFrameHotColor = vcl::clHighlight,
           FFramePressedColor = vcl::clHighlight, FFrameFocusedColor = vcl::clHighlight,
           FFrameDisabledColor = vcl::clBtnShadow;
    int FFrameWidth = 1;
    TColor FFontNormalColor = vcl::clBtnText, FFontHotColor = vcl::clBtnText,
           FFontPressedColor = vcl::clBtnText, FFontFocusedColor = vcl::clBtnText,
           FFontDisabledColor = vcl::clBtnShadow;
    uint8_t FNormalColorAlpha = 255, FHotColorAlpha = 255, FPressedColorAlpha = 255, FFocusedColorAlpha = 255,
            FDisabledColorAlpha = 255;
    uint8_t FNormalColor2Alpha = 255, FHotColor2Alpha = 255, FPressedColor2Alpha = 255,
            FFocusedColor2Alpha = 255, FDisabledColor2Alpha = 255;
    uint8_t FFrameNormalColorAlpha = 255, FFrameHotColorAlpha = 255, FFramePressedColorAlpha = 255,
            FFrameFocusedColorAlpha = 255, FFrameDisabledColorAlpha = 255;
    bool FStyleColors = true;
    TovsCtrlState FState = ovsNormal;
    int FShapeCornerRadius = 10;
    TovGPButtonShapeStyle FShapeStyle = ovgpRect;
    TovGPShapeFillStyle FShapeFillStyle = ovgpsfColor;
    int FShapeFillGradientAngle = 90;
    int FShapeFillGradientPressedAngle = -90;
    uint8_t FShapeFillGradientColorOffset = 25;
    int FArrowSize = 9;
    int FArrowAreaSize = 0;
    TovGPArrowType FArrowType = ovgpatDefault;
    uint8_t FArrowThickness = 2;
    bool FArrowThicknessScaled = false;
    TColor FArrowNormalColor = vcl::clBtnText;
    uint8_t FArrowNormalColorAlpha = 200;
    TColor FArrowHotColor = vcl::clBtnText;
    uint8_t FArrowHotColorAlpha = 255;
    TColor FArrowPressedColor = vcl::clBtnText;
    uint8_t FArrowPressedColorAlpha = 255;
    TColor FArrowFocusedColor = vcl::clBtnText;
    uint8_t FArrowFocusedColorAlpha = 200;
    TColor FArrowDisabledColor = vcl::clBtnText;
    uint8_t FArrowDisabledColorAlpha = 125;
    bool FPressedHotColors = false;
    int FShapeStyleLineSize = 0;
};

// A small capsule with a short text in the button's top corner (the left one right to left).
// Colour, alpha, text and font changes fire OnChange only while Visible; Visible always does.
class TovGPButtonBadge : public rtl::TPersistent {
    RTL_CLASS(TovGPButtonBadge, rtl::TPersistent)
public:
    TovGPButtonBadge();
    ~TovGPButtonBadge() override;
    void Assign(rtl::TPersistent* ASource) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    uint8_t GetColorAlpha() const { return FColorAlpha; }
    void SetColorAlpha(uint8_t AValue);
    vcl::TFont* GetFont() const { return FFont.get(); }
    // Assigns into the owned font.
    void SetFont(vcl::TFont* AValue);
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& AValue);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);

    // Where the badge was painted last; empty before.
    vcl::TRect ControlRect;
    rtl::TNotifyEvent OnChange;

private:
    void Changed();
    void FontChanged(rtl::TObject* Sender);

    TColor FColor = vcl::clRed;
    uint8_t FColorAlpha = 255;
    std::string FText;
    rtl::Owned<vcl::TFont> FFont;
    bool FVisible = false;
};

// Everything one paint of a vector button depends on, gathered by the button. The painter keeps
// no state of its own; the options object is told the state of each pass.
struct TovGPButtonPaintParams {
    int Width = 0;
    int Height = 0;
    TovGPButtonOptions* Options = nullptr;
    TovGPButtonBadge* Badge = nullptr; // null: no badge
    TovsCtrlState State = ovsNormal;
    bool TransparentBackground = true;
    bool RightToLeft = false;
    double ScaleFactor = 1;

    bool MouseIn = false;
    bool Down = false;
    bool SplitButton = false;
    bool SplitDropped = false; // the split part's menu is open
    bool SplitMenu = false;    // a popup menu or a custom drop-down: the kinds a split part opens
    bool AnyMenu = false;      // the above or a gallery
    bool ShowMenuArrow = true;
    bool MenuTracking = false;
    bool ArrowAtBottom = false;
    bool ArrowPointsRight = false;

    // The light: a spot following the pointer and, while Ripple, the ripple of a press.
    bool FluentLightEffect = false;
    int MouseX = 0;
    int MouseY = 0;
    bool Ripple = false;
    uint8_t RippleStep = 0;

    // Content. The image index is chosen by state from the four (-1 falls back to ImageIndex).
    vcl::TFont* Font = nullptr;
    std::string Caption;
    vcl::TCustomImageList* Images = nullptr;
    int ImageIndex = -1;
    int HotImageIndex = -1;
    int PressedImageIndex = -1;
    int FocusedImageIndex = -1;
    TButtonLayout Layout = blGlyphLeft;
    int Margin = -1;
    int Spacing = 1;
    int ImageMargin = 0;
    int GlowSize = 0; // of an enabled glow effect, else 0
    bool WordWrap = true;
    bool CaptionCenterAlignment = false;
    TovDrawTextMode DrawTextMode = ovdtmGDI;
    // Draws the content instead (the button's OnPaintContent); false when it freed the button, and
    // the painter then stops at once.
    std::function<bool(vcl::TCanvas*, const vcl::TRect&, TovsCtrlState)> PaintContent;
    // GDI text with a glow: draws and answers true, or answers false for plain text.
    std::function<bool(vcl::TCanvas*, const TovImageTextParams&, TovsCtrlState)> GlowContent;
};

// The width (height with the arrow at the bottom) of the split part the painter draws.
int GPButtonSplitWidth(const TovGPButtonOptions& AOptions);

// One part of the button's look: background and fill under; ripple and hover spot dynamic; frame,
// menu arrow, content and badge over. A split button with its menu open is painted in three
// clipped passes: the main part hot with its content, the split part pressed, and the separator.
void PaintGPButtonPart(vcl::TCanvas* ACanvas, const TovGPButtonPaintParams& AParams, TovFacePart APart);

// The push button painted with the vector API: one of 35 shapes, solid or gradient fill, colours
// and alpha per state, a drop-down arrow and split part, glyph and caption, a badge, and an
// optional light that follows the pointer with a ripple after a press. Its face is kept in
// layers (background and fill under; ripple and hover spot dynamic; the rest over): state and
// property changes build it again, pointer moves and ripple steps do not.
class TovGPButton : public TovCustomButtonControl {
    RTL_CLASS(TovGPButton, TovCustomButtonControl)
public:
    explicit TovGPButton(rtl::TComponent* AOwner);
    ~TovGPButton() override;

    void Loaded() override;
    // A rounded (round) button stays square: its width follows its height.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Builds the face again before it paints; the light's own repaints keep it.
    void RePaintControl() override;

    TovGPButtonOptions* GetOptions() const { return FOptions.get(); }
    void SetOptions(TovGPButtonOptions* AValue) { FOptions->Assign(AValue); }
    TovGPButtonBadge* GetBadge() const { return FBadge.get(); }
    void SetBadge(TovGPButtonBadge* AValue) { FBadge->Assign(AValue); }
    int GetHotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int AValue);
    int GetFocusedImageIndex() const { return FFocusedImageIndex; }
    void SetFocusedImageIndex(int AValue);
    int GetPressedImageIndex() const { return FPressedImageIndex; }
    void SetPressedImageIndex(int AValue);
    bool GetUseGalleryMenuImage() const { return FUseGalleryMenuImage; }
    void SetUseGalleryMenuImage(bool AValue);
    bool GetUseGalleryMenuCaption() const { return FUseGalleryMenuCaption; }
    void SetUseGalleryMenuCaption(bool AValue);
    bool GetScaleMarginAndSpacing() const { return FScaleMarginAndSpacing; }
    void SetScaleMarginAndSpacing(bool AValue) { FScaleMarginAndSpacing = AValue; }
    bool GetScaleFrameWidth() const { return FScaleFrameWidth; }
    void SetScaleFrameWidth(bool AValue) { FScaleFrameWidth = AValue; }
    int GetWidthWithCaption() const { return FWidthWithCaption; }
    void SetWidthWithCaption(int AValue) { FWidthWithCaption = AValue; }
    int GetWidthWithoutCaption() const { return FWidthWithoutCaption; }
    void SetWidthWithoutCaption(int AValue) { FWidthWithoutCaption = AValue; }
    // Turning it on or off takes the width stored for that case when one is set.
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool AValue);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool AValue) { FCancel = AValue; }
    vcl::TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(vcl::TModalResult AValue) { FModalResult = AValue; }
    // A click sets the form's ModalResult to the button's.
    bool GetModalSetting() const { return FModalSetting; }
    void SetModalSetting(bool AValue) { FModalSetting = AValue; }
    // The glyph centred in a column this wide, the caption after it; values outside
    // 0..win::MaxWindowCoordinate are ignored.
    int GetImageMargin() const { return FImageMargin; }
    void SetImageMargin(int AValue);
    bool GetFluentLightEffect() const { return FFluentLightEffect; }
    void SetFluentLightEffect(bool AValue);

    // This default button reacts to Enter now (no other vector button has the focus).
    bool GetActive() const { return FActive; }
    // The ripple of the last press: running, and the step the next paint shows.
    bool GetRippleRunning() const { return FMouseLDown; }
    uint8_t GetRippleStep() const { return FFluentLightPressedEffectAmount; }

    TovPaintButtonEvent OnPaintContent;

protected:
    TovsCtrlState GetCtrlState() override;
    bool CanAnimateFocused() override;
    void DoMouseLeave() override;
    void ReleaseGroupButtons() override;
    void DoAccelClick() override;
    void ButtonClick() override;
    int GetSplitWidth() const override;

    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;
    void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState, TovFacePart APart) override;
    unsigned GetFaceLayout() const override;

    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void Dispatch(vcl::TMessage& Message) override;

    // The light: the pointer's last position, and the ripple of the last press with the step the
    // next paint shows.
    int FMouseX = 0;
    int FMouseY = 0;
    bool FMouseLDown = false;
    uint8_t FFluentLightPressedEffectAmount = 0;

private:
    static constexpr win::UINT_PTR RippleTimerId = 51;
    static constexpr win::UINT RippleIntervalMs = 20;

    void OptionsChanged(rtl::TObject* Sender);
    void RepaintLight();
    void StopRipple();
    void RippleTick();
    TovGPButtonPaintParams PaintParams(TovsCtrlState AState);
    bool DrawGlowContent(vcl::TCanvas* ACanvas, const TovImageTextParams& AParams, TovsCtrlState AState);

    rtl::Owned<TovGPButtonBadge> FBadge;
    rtl::Owned<TovGPButtonOptions> FOptions;
    int FHotImageIndex = -1;
    int FFocusedImageIndex = -1;
    int FPressedImageIndex = -1;
    bool FUseGalleryMenuImage = false;
    bool FUseGalleryMenuCaption = false;
    bool FScaleMarginAndSpacing = false;
    bool FScaleFrameWidth = true;
    int FWidthWithCaption = 0;
    int FWidthWithoutCaption = 0;
    bool FShowCaption = true;
    bool FActive = false;
    bool FDefault = false;
    bool FCancel = false;
    vcl::TModalResult FModalResult = 0;
    bool FModalSetting = false;
    int FImageMargin = 0;
    bool FFluentLightEffect = false;
};

} // namespace orvanta
