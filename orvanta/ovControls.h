// orvanta/ovControls.h
// The base of the pack's painted windowed controls. Every paint renders the whole control into an
// off-screen buffer and copies it in one step; a transparent control first captures what lies
// behind it (its parent and the graphic siblings below it) and draws on that. A control whose look
// changed tells its children with WM_PARENTBGCHANGED so transparent ones capture again.
// TovCustomActiveControl adds hot tracking and cross-faded state changes.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/ScrollBars.h"

#include <memory>
#include <string_view>

namespace orvanta {

// Sent (no parameters) to the children of a control whose look changed.
constexpr win::UINT WM_PARENTBGCHANGED = win::WM_USER + 260;
static_assert(WM_PARENTBGCHANGED == 0x504);

enum TovDrawTextMode { ovdtmGDI, ovdtmGDIPlus };
RTL_ENUM(TovDrawTextMode, ovdtmGDI, ovdtmGDIPlus)

// The parts of a look that is split for keeping, in paint order: what lies under the content that
// changes from paint to paint, that content, and what lies over it.
enum TovFacePart { ovfpUnder, ovfpDynamic, ovfpOver };

// Not empty and nothing but decimal digits.
bool IsDigitsOnly(std::string_view AText);

class TovCustomControl : public vcl::TCustomControl {
    RTL_CLASS(TovCustomControl, vcl::TCustomControl)
public:
    explicit TovCustomControl(rtl::TComponent* AOwner);
    ~TovCustomControl() override;

    // Buffer, background, DrawBackground, DrawControl, one blit.
    void Paint() override;
    // Paints now, reusing the captured background.
    virtual void RePaintControl();
    // WM_PARENTBGCHANGED to every visible child, in Controls() order. Windowed children without a
    // window yet are skipped: they capture when their window is made.
    virtual void UpdateControls();
    void FullUpdateControl();
    void SetRedraw(bool AValue, bool AUpdate);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void ScaleForPPI(int ANewPPI) override;

    // Pack controls count only bdRightToLeft as right to left.
    bool IsRightToLeft() const { return GetBiDiMode() == vcl::bdRightToLeft; }

    bool GetTransparentBackground() const { return FTransparentBackground; }
    // The base only stores the flag.
    virtual void SetTransparentBackground(bool AValue);
    // Clearing it frees the kept buffer.
    bool GetStorePaintBuffer() const { return FStorePaintBuffer; }
    void SetStorePaintBuffer(bool AValue);
    // The kept paint buffer; null when none is kept.
    vcl::TBitmap* GetPaintBuffer() const { return FPaintBuffer.get(); }
    vcl::TBitmap* GetParentBGBuffer() const { return FParentBGBuffer.get(); }
    TovDrawTextMode GetDrawTextMode() const { return FDrawTextMode; }
    void SetDrawTextMode(TovDrawTextMode AValue);
    // A layered window on systems that support it (the change recreates the window).
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);

    bool GetDrawOnBackground() const { return FDrawOnBackground; }
    void SetDrawOnBackground(bool AValue) { FDrawOnBackground = AValue; }
    bool GetDrawInClientRect() const { return FDrawInClientRect; }
    void SetDrawInClientRect(bool AValue) { FDrawInClientRect = AValue; }
    bool GetUseOnlyParentBackground() const { return FUseOnlyParentBackground; }
    void SetUseOnlyParentBackground(bool AValue) { FUseOnlyParentBackground = AValue; }
    bool GetBlurBackground() const { return FBlurBackground; }
    void SetBlurBackground(bool AValue) { FBlurBackground = AValue; }
    int GetBlurBackgroundAmount() const { return FBlurBackgroundAmount; }
    void SetBlurBackgroundAmount(int AValue) { FBlurBackgroundAmount = AValue; }
    // Forces the next capture to paint the parent instead of copying its kept buffer.
    bool GetUpdateParentBuffer() const { return FUpdateParentBuffer; }
    void SetUpdateParentBuffer(bool AValue) { FUpdateParentBuffer = AValue; }
    int GetBackgroundLeft() const { return FBackgroundLeft; }
    void SetBackgroundLeft(int AValue) { FBackgroundLeft = AValue; }
    int GetBackgroundTop() const { return FBackgroundTop; }
    void SetBackgroundTop(int AValue) { FBackgroundTop = AValue; }
    // Set while painting must not go into the erase DC (repaints, moves).
    bool GetForceDraw() const { return FForceDraw; }
    void SetForceDraw(bool AValue) { FForceDraw = AValue; }
    // True on a parent while one of its children captures it.
    bool GetControlBG() const { return FGetControlBG; }
    bool GetStopEraseBackground() const { return FStopEraseBackground; }
    bool GetFromWMPaint() const { return FFromWMPaint; }
    bool GetFullUpdating() const { return FFullUpdating; }

    // Keeps the static parts of the look (under and over the dynamic content) as two layers of the
    // control's size, each laid with one copy or blend, so a paint draws only what moves.
    // For descendants that draw their look in parts (DrawControlPart); clearing it frees the layers.
    bool GetFaceLayers() const { return FFaceLayers; }
    void SetFaceLayers(bool AValue);
    // A property the static parts show changed: the next paint builds the face again. Size, scale,
    // style, DrawTextMode, TransparentBackground, state, font, colour and BiDi mode need no call.
    void FaceChanged() { ++FFaceGeneration; }
    // How many times the face was built.
    unsigned GetFaceBuilds() const { return FFaceBuilds; }

    // Fired after a rescale that changed the scale factor.
    rtl::TNotifyEvent OnChangeScale;

protected:
    virtual bool CanDrawOnBackground();
    // Captures what lies behind the control into the parent background buffer.
    virtual void GetParentBG();
    virtual TovsCtrlState GetCtrlState();
    // The captured background; nothing unless TransparentBackground.
    virtual void DrawBackground(vcl::TCanvas* ACanvas);
    virtual void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState);
    // One part of a look split for keeping; empty in the base.
    virtual void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState, TovFacePart APart);
    // The whole look of a split control, part after part: its direct drawing.
    void DrawControlParts(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState);
    // Whatever else decides which steps are static (an event handler assigned or not): a different
    // value builds the face again.
    virtual unsigned GetFaceLayout() const { return 0; }

    bool IsFluentUIOpaque() const;

    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void UpdateStyleElements() override;

    bool FStopEraseBackground = false;
    bool FFromWMPaint = false;
    bool FFullUpdating = false;
    bool FUseOnlyParentBackground = false;
    std::unique_ptr<vcl::TBitmap> FParentBGBuffer;
    bool FBlurBackground = false;
    int FBlurBackgroundAmount = 5;
    bool FStorePaintBuffer = false;
    bool FDrawOnBackground = true;
    bool FTransparentBackground = true;
    bool FDrawInClientRect = false;
    bool FUpdateParentBuffer = false;
    int FBackgroundLeft = 0;
    int FBackgroundTop = 0;
    bool FFluentUIOpaque = false;
    TovDrawTextMode FDrawTextMode = ovdtmGDI;
    bool FForceDraw = false;
    bool FGetControlBG = false;
    std::unique_ptr<vcl::TBitmap> FPaintBuffer;

private:
    struct TFace;

    // Onto a buffer holding the background: the under part, the dynamic content, the over part;
    // the kept parts built first when what they depend on changed.
    void DrawWithFace(vcl::TBitmap* ABuffer, int AWidth, int AHeight, TovsCtrlState ACtrlState);

    bool FFaceLayers = false;
    unsigned long long FFaceGeneration = 0;
    unsigned FFaceBuilds = 0;
    std::unique_ptr<TFace> FFace;

    // The control whose background is captured: the parent, or the grandparent when only the
    // parent's own background counts.
    vcl::TWinControl* BackgroundParent() const;
    // The kept paint buffer of a pack parent when it has exactly the parent's size, else null.
    static vcl::TBitmap* KeptBufferOf(vcl::TWinControl* AParent);
    void HandleEraseBackground(vcl::TMessage& Message);
};

class TovCustomActiveControl : public TovCustomControl {
    RTL_CLASS(TovCustomActiveControl, TovCustomControl)
public:
    explicit TovCustomActiveControl(rtl::TComponent* AOwner);
    ~TovCustomActiveControl() override;

    // Inside an open animation phase, cross-fades from the state painted last.
    void Paint() override;

    // Cross-fade state changes (descendants publish it).
    bool GetAnimation() const { return FAnimation; }
    void SetAnimation(bool AValue) { FAnimation = AValue; }
    bool GetMouseIn() const { return FMouseIn; }

protected:
    // The mouse poll: a leave the window system did not report.
    virtual void CheckMouseLeave(rtl::TObject* Sender);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual bool CanAnimate();
    virtual bool CanAnimateFocused();
    // One frame of the cross-fade from the last painted state into ADC; false when no animation
    // could be started.
    virtual bool AnimatedPaint(win::HDC ADC);

    TovsCtrlState GetCtrlState() override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void Dispatch(vcl::TMessage& Message) override;

    bool FMouseIn = false;
    TovsCtrlState FOldCtrlState = ovsNormal;

private:
    void MouseEntered();
    void MouseLeft();
    void StartMouseTimer();
    void StopMouseTimer();
    void OpenAnimationPhase();
    void PaintStateTo(win::HDC ADC, TovsCtrlState AState, bool AThroughBitmap);

    rtl::Owned<vcl::TTimer> FMouseTimer;
    bool FCanAnimate = false;
    bool FAnimation = false;
};

// --- Styled standard bars: the platform's scroll bar, up-down, status, tool and cool bar windows
// painted by the pack's hooks while a custom style is active.

// Where the parts of a scroll bar lie in its client area. Vertical: Up is the top button, Down the
// bottom one; horizontal: Up is the left button, Down the right one. Empty rectangles for parts
// that are not shown.
struct TovScrollBarParts {
    vcl::TRect Up;
    vcl::TRect Down;
    vcl::TRect Track;
    vcl::TRect Thumb;
};

// AButtonSize is the thumb metric at the bar's pixel density; AInfo holds nMin, nMax, nPage, nPos.
TovScrollBarParts CalcScrollBarParts(bool AVertical, int AWidth, int AHeight, int AButtonSize, bool AEnabled,
                                     const win::SCROLLINFO& AInfo);

class TovScrollBar : public vcl::TScrollBar {
    RTL_CLASS(TovScrollBar, vcl::TScrollBar)
public:
    explicit TovScrollBar(rtl::TComponent* AOwner);

protected:
    void WndProc(vcl::TMessage& Message) override;
};

class TovScrollBarStyleHook : public vcl::TMouseTrackControlStyleHook {
    RTL_CLASS(TovScrollBarStyleHook, vcl::TMouseTrackControlStyleHook)
public:
    // The real bar keeps doing the scrolling; this window lies over it, lets the mouse through and
    // shows the styled bar.
    class TovScrollWindow : public vcl::TWinControl {
        RTL_CLASS(TovScrollWindow, vcl::TWinControl)
    public:
        explicit TovScrollWindow(rtl::TComponent* AOwner);
        ~TovScrollWindow() override;
        void PaintToDC(win::HDC DC);
        TovScrollBarStyleHook* GetStyleHook() const { return FStyleHook; }
        bool GetVertical() const { return FVertical; }

    protected:
        void CreateParams(vcl::TCreateParams& AParams) override;
        void WndProc(vcl::TMessage& Message) override;

    private:
        friend class TovScrollBarStyleHook;
        bool FSizeBox = false;
        TovScrollBarStyleHook* FStyleHook = nullptr;
        bool FVertical = false;
        win::HWND FParentWnd = nullptr;
    };

    explicit TovScrollBarStyleHook(vcl::TWinControl* AControl);
    ~TovScrollBarStyleHook() override;

    TovScrollWindow* GetScrollWindow() const { return FScrollWnd; }
    TovScrollBarParts GetParts() const;
    vcl::TThemedScrollBar GetSliderState() const { return IsVertical() ? FVSliderState : FHSliderState; }
    vcl::TThemedScrollBar GetUpState() const { return IsVertical() ? FVUpState : FHUpState; }
    vcl::TThemedScrollBar GetDownState() const { return IsVertical() ? FVDownState : FHDownState; }
    // The styled bar at the control's size into DC at (0, 0); nothing without style services.
    void PaintScroll(win::HDC DC);

protected:
    bool AcceptMessage(vcl::TMessage& Message) override;
    bool HasBorder() override { return false; }
    void WndProc(vcl::TMessage& Message) override;
    void MouseLeave() override;

private:
    bool IsVertical() const;
    void UpdateScrollWindow(bool ACreate);
    void RepaintScrollWindow();
    void MouseDown(int X, int Y);
    void MouseUp(int X, int Y);
    void MouseMove(int X, int Y);
    void CaptureChanged(win::HWND ANewCapture);

    TovScrollWindow* FScrollWnd = nullptr;
    vcl::TThemedScrollBar FVSliderState = vcl::tsThumbBtnVertNormal;
    vcl::TThemedScrollBar FVUpState = vcl::tsArrowBtnUpNormal;
    vcl::TThemedScrollBar FVDownState = vcl::tsArrowBtnDownNormal;
    vcl::TThemedScrollBar FHSliderState = vcl::tsThumbBtnHorzNormal;
    vcl::TThemedScrollBar FHUpState = vcl::tsArrowBtnLeftNormal;
    vcl::TThemedScrollBar FHDownState = vcl::tsArrowBtnRightNormal;
};

class TovUpDown : public vcl::TUpDown {
    RTL_CLASS(TovUpDown, vcl::TUpDown)
public:
    explicit TovUpDown(rtl::TComponent* AOwner) : vcl::TUpDown(AOwner) {}
};

class TovUpDownStyleHook : public vcl::TMouseTrackControlStyleHook {
    RTL_CLASS(TovUpDownStyleHook, vcl::TMouseTrackControlStyleHook)
public:
    explicit TovUpDownStyleHook(vcl::TWinControl* AControl);

protected:
    void Paint(vcl::TCanvas* ACanvas) override;
    void PaintBackground(vcl::TCanvas* ACanvas) override { Paint(ACanvas); }
    void WndProc(vcl::TMessage& Message) override;
    void MouseLeave() override;

private:
    bool IsVertical() const;
    // The first (top or left) and second half of the client area.
    vcl::TRect FirstHalf() const;
    vcl::TRect SecondHalf() const;
    void DefaultWithoutRedraw(vcl::TMessage& Message);

    bool FLeftPressed = false;
    bool FRightPressed = false;
    bool FMouseOnLeft = false;
    bool FMouseOnRight = false;
};

} // namespace orvanta
