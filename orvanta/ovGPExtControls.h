// orvanta/ovGPExtControls.h
// The GDI+ memo: the platform memo dressed with a painted fill, frame, prompt and two painted
// scroll bars, every repaint composed off screen and copied once.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovGPUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <array>
#include <cstdint>
#include <memory>

namespace orvanta {

// Stored by TovGPControlScrollBarOptions::Position and defaults there to ovgpsbDefault; RTL_ENUM
// registers both enumerators with the runtime type system.
enum TovGPScrollBarPosition { ovgpsbDefault, ovgpsbOverContent };
RTL_ENUM(TovGPScrollBarPosition, ovgpsbDefault, ovgpsbOverContent)

// The look of painted scroll bars; every setter that stores a changed value fires OnChange.
class TovGPControlScrollBarOptions : public rtl::TPersistent {
    RTL_CLASS(TovGPControlScrollBarOptions, rtl::TPersistent)
public:
    // Every field starts from its initializer below, so a fresh object shows a 11-pixel bar with
    // no border, square thumb corners and the default position.
    TovGPControlScrollBarOptions() = default;
    // Copies every field but OnChange, firing nothing.
    void Assign(rtl::TPersistent* ASource) override;

    TColor GetFillColor() const { return FFillColor; }
    void SetFillColor(TColor AValue);
    uint8_t GetFillColorAlpha() const { return FFillColorAlpha; }
    void SetFillColorAlpha(uint8_t AValue);
    TColor GetThumbColor() const { return FThumbColor; }
    void SetThumbColor(TColor AValue);
    uint8_t GetThumbColorAlpha() const { return FThumbColorAlpha; }
    void SetThumbColorAlpha(uint8_t AValue);
    uint8_t GetThumbColorHotAlpha() const { return FThumbColorHotAlpha; }
    void SetThumbColorHotAlpha(uint8_t AValue);
    uint8_t GetThumbColorPressedAlpha() const { return FThumbColorPressedAlpha; }
    void SetThumbColorPressedAlpha(uint8_t AValue);
    bool GetThumbRounded() const { return FThumbRounded; }
    void SetThumbRounded(bool AValue);
    // Only 0..win::MaxWindowCoordinate.
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    // Only 7..win::MaxWindowCoordinate.
    int GetSize() const { return FSize; }
    void SetSize(int AValue);
    TovGPScrollBarPosition GetPosition() const { return FPosition; }
    void SetPosition(TovGPScrollBarPosition AValue);

    // Fired by Changed; OnChange is excluded from Assign, so a handler attached here survives
    // copying another set of options in.
    rtl::TNotifyEvent OnChange;

private:
    friend class TovGPMemo; // rescaling sets the sizes without firing
    void Changed();

    // The alpha fields are uint8_t, so 0..255 covers every value; the thumb defaults grow more
    // opaque with interaction, 50 normal, 100 hot and 150 pressed.
    TColor FFillColor = vcl::clBtnFace;
    uint8_t FFillColorAlpha = 100;
    TColor FThumbColor = vcl::clWindowText;
    uint8_t FThumbColorAlpha = 50;
    uint8_t FThumbColorHotAlpha = 100;
    uint8_t FThumbColorPressedAlpha = 150;
    bool FThumbRounded = false;
    int FBorderWidth = 0;
    // Starts at 11, inside the 7..win::MaxWindowCoordinate range that SetSize accepts.
    int FSize = 11;
    TovGPScrollBarPosition FPosition = ovgpsbDefault;
};

// A scroll bar that is not a window: drawn inside its control's painting and fed with the
// control's mouse (client coordinates). Positions run FMin .. MaxPos, MaxPos = FMax - max(page,
// 1) + 1, so a bar without a page still stops at FMax.
class TovGPControlScrollBar : public rtl::TPersistent {
    RTL_CLASS(TovGPControlScrollBar, rtl::TPersistent)
public:
    // AControl is the window the bar paints into and whose client-coordinate mouse input it is
    // fed; AVertical is stored once and has no setter, so the orientation is fixed for the bar's
    // life.
    TovGPControlScrollBar(vcl::TWinControl* AControl, bool AVertical);
    ~TovGPControlScrollBar() override;

    // Visibility depends only on the range, never on the page: SetParams(0, 0, ...) hides the bar,
    // while Min 0, Max 10 and page 20 still shows it.
    bool GetVisible() const { return FMin < FMax; }
    bool GetVertical() const { return FVertical; }
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPageSize() const { return FPageSize; }
    int GetPosition() const { return FPosition; }
    // Left, top, width, height.
    void SetBoundsRect(const TRect& ARect) { FBoundsRect = ARect; }
    const TRect& GetBoundsRect() const { return FBoundsRect; }
    // The bar as (Left, Top, Right, Bottom).
    TRect GetScrollBarRect() const;
    // Fires nothing.
    void SetParams(int AMin, int AMax, int APageSize, int APosition, bool ARepaint);
    // With AUpdate and a visible bar: OnChange, then RePaint.
    void SetPosition(int APosition, bool AUpdate);

    // Each mouse handler takes client coordinates of FControl, not of the bar, and Along picks the
    // coordinate that matters for the bar's orientation.
    void MouseDown(int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp(int X, int Y);
    void MouseLeave();
    void Draw(gdip::TGPGraphics* G);

    // The base bar has no options and returns null; TovGPMemoScrollBar overrides this to supply a
    // set.
    virtual TovGPControlScrollBarOptions* GetOptions() { return nullptr; }
    virtual void RePaint();

    TRect ThumbRect;
    TRect TrackRect;
    bool FDown = false;
    // One state for the thumb; the options carry separate thumb alphas for normal, hot and
    // pressed.
    TovsCtrlState FThumbState = ovsNormal;
    rtl::TNotifyEvent OnChange;

protected:
    vcl::TWinControl* FControl;

private:
    // Worked numbers: FMax 100 with page 10 gives 100 - 10 + 1 = 91; with page 0, max(0, 1) is 1,
    // so MaxPos is 100, exactly FMax.
    int MaxPos() const { return FMax - std::max(FPageSize, 1) + 1; }
    // Y for a vertical bar, X for a horizontal one, so the dragging and stepping code can be
    // written once for both orientations.
    int Along(int X, int Y) const { return FVertical ? Y : X; }
    // Has the notify-event signature, so it can serve as the handler for FScrollTimer's event.
    void RepeatStep(rtl::TObject* Sender);

    // All zero, so FMin < FMax is false and a new bar stays hidden until SetParams gives it a
    // non-empty range.
    int FMin = 0;
    int FMax = 0;
    int FPosition = 0;
    int FPageSize = 0;
    bool FVertical;
    TRect FBoundsRect;
    int OMPos = 0;
    int ThumbPos = 0;
    int ScrollMPos = 0;
    int FDownPosition = 0;
    vcl::TTimer* FScrollTimer = nullptr;
};

class TovGPMemo;

// Inherits the base constructors unchanged, so it is built with the same control and orientation
// arguments as the base bar.
class TovGPMemoScrollBar : public TovGPControlScrollBar {
    RTL_CLASS(TovGPMemoScrollBar, TovGPControlScrollBar)
public:
    using TovGPControlScrollBar::TovGPControlScrollBar;
    TovGPControlScrollBarOptions* GetOptions() override;
    // The memo redraws at once through its buffer; any other control is invalidated.
    void RePaint() override;
};

// FrameWidth takes 1..win::MaxWindowCoordinate and ShapeCornerRadius 0..MaxWindowCoordinate;
// other values are ignored.
class TovGPMemoOptions : public rtl::TPersistent {
    RTL_CLASS(TovGPMemoOptions, rtl::TPersistent)
public:
    TovGPMemoOptions() = default;
    // Copies another memo options object into this one; the memo's SetOptions goes through here.
    void Assign(rtl::TPersistent* ASource) override;

    // By state: hot, pressed/focused, disabled, else normal.
    TColor GetColor(TovsCtrlState AState) const;
    TColor GetFrameColor(TovsCtrlState AState) const;
    TColor GetFontColor(TovsCtrlState AState) const;
    uint8_t GetColorAlpha(TovsCtrlState AState) const;
    uint8_t GetFrameColorAlpha(TovsCtrlState AState) const;

// Expands to an inline getter and a declared setter; for example OV_MEMO_OPTION(int, FrameWidth)
// yields GetFrameWidth returning FFrameWidth plus SetFrameWidth(int). The #undef below keeps the
// macro out of every file that includes this header.
#define OV_MEMO_OPTION(Type, Name)                                                                            \
    Type Get##Name() const { return F##Name; }                                                                 \
    void Set##Name(Type AValue);
    OV_MEMO_OPTION(TColor, NormalColor)
    OV_MEMO_OPTION(TColor, HotColor)
    OV_MEMO_OPTION(TColor, FocusedColor)
    OV_MEMO_OPTION(TColor, DisabledColor)
    OV_MEMO_OPTION(TColor, FrameNormalColor)
    OV_MEMO_OPTION(TColor, FrameHotColor)
    OV_MEMO_OPTION(TColor, FrameFocusedColor)
    OV_MEMO_OPTION(TColor, FrameDisabledColor)
    OV_MEMO_OPTION(int, FrameWidth)
    OV_MEMO_OPTION(TColor, FontNormalColor)
    OV_MEMO_OPTION(TColor, FontHotColor)
    OV_MEMO_OPTION(TColor, FontFocusedColor)
    OV_MEMO_OPTION(TColor, FontDisabledColor)
    OV_MEMO_OPTION(uint8_t, NormalColorAlpha)
    OV_MEMO_OPTION(uint8_t, HotColorAlpha)
    OV_MEMO_OPTION(uint8_t, FocusedColorAlpha)
    OV_MEMO_OPTION(uint8_t, DisabledColorAlpha)
    OV_MEMO_OPTION(uint8_t, FrameNormalColorAlpha)
    OV_MEMO_OPTION(uint8_t, FrameHotColorAlpha)
    OV_MEMO_OPTION(uint8_t, FrameFocusedColorAlpha)
    OV_MEMO_OPTION(uint8_t, FrameDisabledColorAlpha)
    OV_MEMO_OPTION(bool, StyleColors)
    OV_MEMO_OPTION(int, ShapeCornerRadius)
    OV_MEMO_OPTION(TovGPShapeFillStyle, ShapeFillStyle)
    OV_MEMO_OPTION(int, ShapeFillGradientAngle)
    OV_MEMO_OPTION(uint8_t, ShapeFillGradientBeginColorOffset)
    OV_MEMO_OPTION(uint8_t, ShapeFillGradientEndColorOffset)
    OV_MEMO_OPTION(bool, ScaleFrameWidth)
#undef OV_MEMO_OPTION

    TovsCtrlState FState = ovsNormal;
    // The memo declares OptionsChanged with this same notify-event signature, which lets it serve
    // as the handler.
    rtl::TNotifyEvent OnChange;

private:
    // Gives the memo access to Changed and to the private fields directly, outside the setters.
    friend class TovGPMemo;
    void Changed();

    TColor FNormalColor = vcl::clWindow, FHotColor = vcl::clWindow, FFocusedColor = vcl::clWindow,
           FDisabledColor = vcl::clWindow;
    TColor FFrameNormalColor = vcl::clBtnText, FFrameHotColor = vcl::clHighlight,
           FFrameFocusedColor = vcl::clHighlight, FFrameDisabledColor = vcl::clBtnText;
    // Starts at 1, the lowest value SetFrameWidth accepts, so no state is drawn without a frame by
    // default.
    int FFrameWidth = 1;
    TColor FFontNormalColor = vcl::clWindowText, FFontHotColor = vcl::clWindowText,
           FFontFocusedColor = vcl::clWindowText, FFontDisabledColor = vcl::clGrayText;
    // Normal is drawn at 200 while hot and focused are fully opaque at 255, and disabled is
    // fainter at 150.
    uint8_t FNormalColorAlpha = 200, FHotColorAlpha = 255, FFocusedColorAlpha = 255, FDisabledColorAlpha = 150;
    uint8_t FFrameNormalColorAlpha = 100, FFrameHotColorAlpha = 255, FFrameFocusedColorAlpha = 255,
            FFrameDisabledColorAlpha = 50;
    bool FStyleColors = true;
    int FShapeCornerRadius = 0;
    TovGPShapeFillStyle FShapeFillStyle = ovgpsfColor;
    // The gradient angle is a plain int with no range rule shown; its default is -90.
    int FShapeFillGradientAngle = -90;
    uint8_t FShapeFillGradientBeginColorOffset = 25;
    uint8_t FShapeFillGradientEndColorOffset = 25;
    bool FScaleFrameWidth = false;
};

// Owns its two option sets through unique_ptr and its two bars through raw pointers. The setters
// for options copy into the objects it already holds, so the pointers returned by GetOptions and
// GetScrollBarOptions stay the same for the memo's life.
class TovGPMemo : public vcl::TCustomMemo {
    RTL_CLASS(TovGPMemo, vcl::TCustomMemo)
    friend struct TovMemoRedraw;

public:
    explicit TovGPMemo(rtl::TComponent* AOwner);
    ~TovGPMemo() override;
    // The bars go before the owned timers do.
    void BeforeDestruction() override;

    TovGPMemoOptions* GetOptions() const { return FOptions.get(); }
    // Assigns into the existing FOptions rather than taking AValue, so the caller keeps ownership
    // of AValue and anything wired to the memo's own options object stays attached; FOptions must
    // already hold an object.
    void SetOptions(TovGPMemoOptions* AValue) { FOptions->Assign(AValue); }
    TovGPControlScrollBarOptions* GetScrollBarOptions() const { return FScrollBarOptions.get(); }
    // Same copy-in pattern; since scroll bar options Assign skips OnChange, the memo's own handler
    // on FScrollBarOptions is preserved.
    void SetScrollBarOptions(TovGPControlScrollBarOptions* AValue) { FScrollBarOptions->Assign(AValue); }
    // The margins ignore values outside 0..win::MaxWindowCoordinate.
    int GetContentMarginLeft() const { return FContentMarginLeft; }
    void SetContentMarginLeft(int AValue);
    int GetContentMarginTop() const { return FContentMarginTop; }
    void SetContentMarginTop(int AValue);
    int GetContentMarginRight() const { return FContentMarginRight; }
    void SetContentMarginRight(int AValue);
    int GetContentMarginBottom() const { return FContentMarginBottom; }
    void SetContentMarginBottom(int AValue);
    const std::string& GetPromptText() const { return FPromptText; }
    void SetPromptText(const std::string& AValue);
    TColor GetPromptTextColor() const { return FPromptTextColor; }
    void SetPromptTextColor(TColor AValue);
    bool GetHidePromptTextIfFocused() const { return FHidePromptTextIfFocused; }
    void SetHidePromptTextIfFocused(bool AValue);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool AValue);
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);

    // The memo owns both bars; callers get a borrowed pointer and must not delete it.
    TovGPMemoScrollBar* GetVertScrollBar() const { return FVertScrollBar; }
    TovGPMemoScrollBar* GetHorzScrollBar() const { return FHorzScrollBar; }

    // Fills R as an out-parameter; it is virtual so that a subclass can change the content area.
    virtual void GetContentRect(TRect& R);
    virtual void UpdateScrollBars();
    void UpdateEditRect();
    // Background, frame, bars, prompt and the edit's text into a bitmap, copied once.
    void RedrawViaBuffer();
    void PaintViaBuffer(win::HDC DC);
    bool CanUseFluentUIOpaque() const;

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(vcl::TMessage& Message) override;
    void Change() override;
    void Loaded() override;
    // AM over AD is the scale ratio, for example 144 over 96 for a move to 150%.
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

    void DrawMemoBackground(vcl::TCanvas* ACanvas);
    void DrawFrame(vcl::TCanvas* ACanvas);
    // The fill and frame; the bars over them.
    void DrawShape(vcl::TCanvas* ACanvas);
    void DrawBars(vcl::TCanvas* ACanvas);
    TovsCtrlState ShapeState();
    // Returns the same 18-value shape that FShapeKey stores, so a freshly computed key can be
    // compared with the one recorded for the cached layer.
    std::array<int64_t, 18> ShapeKey();
    void DrawPromptText(vcl::TCanvas* ACanvas);
    void CaptureParentBackground();

private:
    void SetRedrawState(bool AOn);
    // A redraw that keeps the captured parent background; later redraws capture as before.
    void RedrawReusingBackground();
    void EndHover();
    void PaintDisabled(win::HDC DC);
    void ComposeInto(win::HDC DC, bool AUseBitmapOnly);
    void OptionsChanged(rtl::TObject* Sender);
    void ScrollBarOptionsChanged(rtl::TObject* Sender);
    void VertBarChanged(rtl::TObject* Sender);
    void HorzBarChanged(rtl::TObject* Sender);
    // Returns borrowed pointers only; the vector owns nothing.
    std::vector<TovGPMemoScrollBar*> VisibleBars() const;

    bool FTransparent = false;
    std::unique_ptr<vcl::TBitmap> ParentBGBuffer;
    int FSelLen = 0, FSelPos = 0;
    // All four margins start at 5, inside the 0..win::MaxWindowCoordinate range the setters
    // accept.
    int FContentMarginLeft = 5, FContentMarginRight = 5, FContentMarginTop = 5, FContentMarginBottom = 5;
    std::unique_ptr<TovGPMemoOptions> FOptions;
    std::unique_ptr<TovGPControlScrollBarOptions> FScrollBarOptions;
    bool FMouseIn = false;
    bool FScrollCaptured = false;
    bool FSizeChanging = false;
    std::string FPromptText;
    TColor FPromptTextColor = vcl::clNone;
    bool FHidePromptTextIfFocused = false;
    bool FFluentUIOpaque = false;
    // Raw but owned, and released in BeforeDestruction ahead of the owned timers rather than in a
    // unique_ptr.
    TovGPMemoScrollBar* FVertScrollBar = nullptr; // owned
    TovGPMemoScrollBar* FHorzScrollBar = nullptr; // owned
    bool FStopDraw = false;
    bool FStopGetParentBG = false;
    // The background, fill and frame as last drawn, and what they showed.
    std::unique_ptr<vcl::TBitmap> FShapeLayer;
    std::array<int64_t, 18> FShapeKey{};
    unsigned FBackgroundCaptures = 0;
    bool FInKeyMessage = false;
    bool FStopRedraw = false;
};

} // namespace orvanta
