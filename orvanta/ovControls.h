// orvanta/ovControls.h
// The base of the pack's painted windowed controls. Every paint renders the whole control into an
// off-screen buffer and copies it in one step; a transparent control first captures what lies
// behind it (its parent and the graphic siblings below it) and draws on that. A control whose look
// changed tells its children with WM_PARENTBGCHANGED so transparent ones capture again.
// TovCustomActiveControl adds hot tracking and cross-faded state changes.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Lifetime.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/CheckListBox.h"
#include "platform/vcl/ColorLists.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/ScrollBars.h"

#include <functional>
#include <memory>
#include <string>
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
// Layered windows are usable: Windows 10 from build 17134 on.
bool FluentUISupported();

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
    // True on a parent while one of its children captures it. Controls that are not the pack's
    // painted controls (styled list and combo faces, memos) raise it around their own capture of
    // this parent, so the parent paints its plain background for them.
    bool GetControlBG() const { return FGetControlBG; }
    void SetControlBG(bool AValue) { FGetControlBG = AValue; }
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

    // Onto a buffer of AShown holding the background: the under part, the dynamic content, the over
    // part; the kept parts built first when what they depend on changed or do not cover AShown.
    void DrawWithFace(vcl::TBitmap* ABuffer, int AWidth, int AHeight, const vcl::TRect& AShown,
                      TovsCtrlState ACtrlState);
    // The part of a paint of this size that the canvas can show; empty when none.
    vcl::TRect ShownPart(int AWidth, int AHeight);

    bool FFaceLayers = false;
    unsigned long long FFaceGeneration = 0;
    unsigned FFaceBuilds = 0;
    std::unique_ptr<TFace> FFace;
    // Between paints of a control keeping its face, the buffer it paints in, kept with the face's
    // bitmaps so that a frame allocates nothing.
    std::unique_ptr<vcl::TBitmap> FFaceBuffer;
    // Paints begun: a paint that finds it moved on was overtaken by one nested in it.
    unsigned FPaintCount = 0;

    // The control whose background is captured: the parent, or the grandparent when only the
    // parent's own background counts.
    vcl::TWinControl* BackgroundParent() const;
    // The kept paint buffer of a pack parent when it has exactly the parent's size, else null.
    static vcl::TBitmap* KeptBufferOf(vcl::TWinControl* AParent);
    void HandleEraseBackground(vcl::TMessage& Message);
    // Captures the background again, repaints and tells the children.
    void RefreshBackground();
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


// ---------------------------------------------------------------------------------------------
// Panel, label and push buttons

class TovCustomImageCollection;
class TovGalleryMenu;

enum TovArrowPosition { ovapRight, ovapBottom };
RTL_ENUM(TovArrowPosition, ovapRight, ovapBottom)
enum TovArrowDirection { ovadDefault, ovadRight };
RTL_ENUM(TovArrowDirection, ovadDefault, ovadRight)

using TovButtonCloseUpEvent = rtl::TEvent<void(rtl::TObject* Sender, bool AAcceptChanges)>;
using TovPaintButtonEvent = rtl::TEvent<void(vcl::TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState)>;

// Everything a push button does besides painting: the state a painter is given, pressing by mouse
// and keys, popup, gallery and custom drop-downs, split buttons, toggle and group buttons, repeated
// clicks while held, actions and accelerators. Descendants paint and publish.
//
// The press flags form one small machine: idle -> pressed (FPressed, mouse) or held (FIsDown,
// keys) -> click on release; or -> dropped down (FMenuTracking with FIsDown, or FMenuDroppedDown
// in the split part) -> closed -> idle. FDown is latched and independent.
class TovCustomButtonControl : public TovCustomActiveControl {
    RTL_CLASS(TovCustomButtonControl, TovCustomActiveControl)
public:
    explicit TovCustomButtonControl(rtl::TComponent* AOwner);
    ~TovCustomButtonControl() override;

    // Ends a drop-down the application showed itself (OnDropDown), then fires OnCloseUp.
    void CloseUp(bool AAcceptChanges);

    TovArrowDirection GetArrowDirection() const { return FArrowDirection; }
    void SetArrowDirection(TovArrowDirection AValue);
    TovArrowPosition GetArrowPosition() const { return FArrowPosition; }
    void SetArrowPosition(TovArrowPosition AValue);
    bool GetCaptionCenterAlignment() const { return FCaptionCenterAlignment; }
    void SetCaptionCenterAlignment(bool AValue);
    // Also sets TabStop.
    bool GetCanFocused() const { return FCanFocused; }
    void SetCanFocused(bool AValue);
    bool GetCustomDropDown() const { return FCustomDropDown; }
    void SetCustomDropDown(bool AValue);
    // Margin and Spacing ignore values outside +-win::MaxWindowCoordinate.
    int GetMargin() const { return FMargin; }
    void SetMargin(int AValue);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int AValue);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout AValue);
    vcl::TCustomImageList* GetImages() const { return FImages; }
    void SetImages(vcl::TCustomImageList* AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool GetToggleMode() const { return FToggleMode; }
    void SetToggleMode(bool AValue);
    bool GetRepeatClick() const { return FRepeatClick; }
    void SetRepeatClick(bool AValue) { FRepeatClick = AValue; }
    int GetRepeatClickInterval() const { return FRepeatClickInterval; }
    void SetRepeatClickInterval(int AValue) { FRepeatClickInterval = AValue; }
    TovButtonGlowEffect* GetGlowEffect() const { return FGlowEffect.get(); }
    void SetGlowEffect(TovButtonGlowEffect* AValue) { FGlowEffect->Assign(AValue); }
    bool GetImageGlow() const { return FImageGlow; }
    void SetImageGlow(bool AValue);
    vcl::TPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(vcl::TPopupMenu* AValue);
    TovGalleryMenu* GetGalleryMenu() const { return FGalleryMenu; }
    void SetGalleryMenu(TovGalleryMenu* AValue);
    bool GetShowGalleryMenuFromTop() const { return FShowGalleryMenuFromTop; }
    void SetShowGalleryMenuFromTop(bool AValue) { FShowGalleryMenuFromTop = AValue; }
    bool GetShowGalleryMenuFromRight() const { return FShowGalleryMenuFromRight; }
    void SetShowGalleryMenuFromRight(bool AValue) { FShowGalleryMenuFromRight = AValue; }
    bool GetShowMenuArrow() const { return FShowMenuArrow; }
    void SetShowMenuArrow(bool AValue);
    bool GetSplitButton() const { return FSplitButton; }
    void SetSplitButton(bool AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue) { FShowFocusRect = AValue; }
    bool GetDown() const { return FDown; }
    void SetDown(bool AValue);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool GetUseImagesFromAction() const { return FUseImagesFromAction; }
    void SetUseImagesFromAction(bool AValue) { FUseImagesFromAction = AValue; }
    bool GetUseImageIndexFromAction() const { return FUseImageIndexFromAction; }
    void SetUseImageIndexFromAction(bool AValue) { FUseImageIndexFromAction = AValue; }
    // The split part's width (its height with the arrow at the bottom) that presses are tested
    // against: a descendant that paints a wider or narrower arrow part answers its painted width.
    virtual int GetSplitWidth() const { return FSplitWidth; }

    rtl::TNotifyEvent OnDropDown;
    TovButtonCloseUpEvent OnCloseUp;
    // The button's own click event: the platform's click on release is not used.
    rtl::TNotifyEvent OnClick;

protected:
    // The glow of a state: false (outputs untouched) for a state outside GlowEffect's States.
    virtual bool GetGlowParams(TovsCtrlState AState, TColor& AColor, uint8_t& AGlowSize, uint8_t& AAlphaValue);
    // Lifts the other down buttons of the group; the descendants know their siblings.
    virtual void ReleaseGroupButtons() {}
    virtual void DoAccelClick() {}
    // The one place a click is delivered.
    virtual void ButtonClick();
    // Whether the glow bitmaps must be built again; remembers the inputs it was given.
    bool CheckGlowBufferParams(vcl::TCanvas* ACanvas, TColor AGlowColor, uint8_t AGlowSize, uint8_t AAlphaValue,
                               const TRect& ARect, int AImageIndex, vcl::TCustomImageList* AImageList);
    // The rectangle of the split part for a width (or height) of ASplitWidth.
    TRect SplitPartRect(int ASplitWidth) const;
    bool HasDropDown() const { return FDropDownMenu || FGalleryMenu || FCustomDropDown; }
    bool IsSplit() const { return HasDropDown() && FSplitButton; }
    // Repaints and remembers the state painted.
    void StateChanged();
    // Lifts a latched button on a release, which clicks.
    void LiftLatched();

    void DoDropDownMenu(bool AInSplitPart);
    void DoGalleryMenuDropDown(bool AInSplitPart);
    void DoCustomDropDown(bool AInSplitPart);
    // Shows the popup menu below (or beside) the button and returns when it closes.
    virtual void PopupDropDownMenu();
    void StartRepeatClick();
    void StopRepeatClick();

    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;
    TovsCtrlState GetCtrlState() override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;
    bool CanAnimate() override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void Click() override {}
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void KeyDown(win::WORD& AKey, vcl::TShiftState AShift) override;
    void ActionChange(rtl::TObject* ASender, bool ACheckDefaults) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

    TButtonLayout FLayout = blGlyphLeft;
    vcl::TCustomImageList* FImages = nullptr;
    int FImageIndex = -1;
    bool FRepeatClick = false;
    int FRepeatClickInterval = 100;
    rtl::Owned<vcl::TTimer> FRepeatClickTimer;
    vcl::TPopupMenu* FDropDownMenu = nullptr;
    bool FSplitButton = false;
    bool FShowFocusRect = true;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FMustDoUp = false;
    std::unique_ptr<TovButtonGlowEffect> FGlowEffect;
    bool FImageGlow = true;
    TovGalleryMenu* FGalleryMenu = nullptr;
    bool FShowGalleryMenuFromTop = false;
    bool FShowGalleryMenuFromRight = false;
    bool FShowMenuArrow = true;
    bool FWordWrap = true;
    bool FUseImagesFromAction = true;
    bool FUseImageIndexFromAction = true;
    bool FCustomDropDown = false;
    bool FToggleMode = false;
    bool FCaptionCenterAlignment = false;
    bool FCanFocused = true;
    int FMargin = -1;
    int FSpacing = 1;
    std::unique_ptr<vcl::TBitmap> FGlowBuffer;
    std::unique_ptr<vcl::TBitmap> FGlowImageBuffer;
    bool FUpdateGlowBuffer = true;
    bool FDown = false;
    bool FPressed = false;
    bool FIsDown = false;
    bool FMenuDroppedDown = false;
    bool FMenuTracking = false;
    bool FDisableClick = false;
    int FSplitWidth = 19;
    TovArrowPosition FArrowPosition = ovapRight;
    TovArrowDirection FArrowDirection = ovadDefault;
    // Set when a drop-down opened, cleared at every mouse press.
    bool FDropDownCall = false;

private:
    // What the last glow was built from.
    struct TGlowInputs {
        std::string Caption;
        int Width = 0, Height = 0;
        TColor GlowColor = vcl::clNone;
        int GlowSize = 0, GlowAlphaValue = 0;
        TRect Rect;
        int FontSize = 0;
        std::string FontName;
        vcl::TFontStyles FontStyle;
        int ImageIndex = -1, Spacing = -1, Margin = -2;
        TButtonLayout Layout = blGlyphLeft;
        vcl::TCustomImageList* ImageList = nullptr;
        int ImageListW = 0, ImageListH = 0;
        bool WordWrap = false;
        bool operator==(const TGlowInputs&) const = default;
    };

    // The head every drop-down shares; false when a split button was pressed outside its split part.
    bool DropDownHead(bool AInSplitPart);
    // The first of custom drop-down, popup menu and gallery set on a button that is not split;
    // true when one opened.
    bool KeyboardDropDown();
    void ClosedDropDown();
    void UnhookGalleryMenu();
    void GalleryMenuChanged(rtl::TObject* Sender);
    void GalleryMenuClosed(rtl::TObject* Sender);
    void GlowEffectChanged(rtl::TObject* Sender);
    void RepeatClickFirstTick(rtl::TObject* Sender);
    void RepeatClickTick(rtl::TObject* Sender);
    void HandleKey(vcl::TMessage& Message);
    bool IsDesigningOrLoading() const;

    TGlowInputs FStoredGlow;
};


// The per-state colours of a colour button. The state getters answer for State and map system
// colours through the active style while StyleColors is on; the property readers return what is
// stored.
class TovButtonColorOptions : public rtl::TPersistent {
    RTL_CLASS(TovButtonColorOptions, rtl::TPersistent)
public:
    TovButtonColorOptions() = default;
    // From another colour options object: the twenty colours, FrameWidth and StyleColors, quietly.
    void Assign(rtl::TPersistent* ASource) override;

    TovsCtrlState GetState() const { return FState; }
    void SetState(TovsCtrlState AValue) { FState = AValue; }
    TColor GetColor() const;
    TColor GetFrameColor() const;
    TColor GetFontColor() const;
    TColor GetTitleFontColor() const;

    int GetFrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int AValue); // ignores values outside +-win::MaxWindowCoordinate
    bool GetStyleColors() const { return FStyleColors; }
    void SetStyleColors(bool AValue);

    // Normal, hot, pressed, focused, disabled for each of face, frame, font and title font.
    enum TColorKind { ckFace, ckFrame, ckFont, ckTitleFont };
    TColor GetStored(TColorKind AKind, TovsCtrlState AState) const { return FColors[AKind][AState]; }
    void SetStored(TColorKind AKind, TovsCtrlState AState, TColor AValue);

    rtl::TNotifyEvent OnChange;

protected:
    void Changed();

private:
    TColor Styled(TColor AColor) const;

    TColor FColors[4][5] = {
        {vcl::clBtnFace, vcl::clBtnFace, vcl::clBtnShadow, vcl::clBtnFace, vcl::clBtnFace},
        {vcl::clBtnShadow, vcl::clHighlight, vcl::clHighlight, vcl::clHighlight, vcl::clBtnShadow},
        {vcl::clBtnText, vcl::clBtnText, vcl::clBtnText, vcl::clBtnText, vcl::clBtnShadow},
        {vcl::clBtnText, vcl::clBtnText, vcl::clBtnText, vcl::clBtnText, vcl::clBtnShadow},
    };
    int FFrameWidth = 1;
    bool FStyleColors = true;
    TovsCtrlState FState = ovsNormal;
};

enum TovButtonStyleKind {
    ovbsPushButton,
    ovbsToolButton,
    ovbsPushButtonTransparent,
    ovbsToolButtonTransparent,
    ovbsTransparent,
    ovbsLink,
    ovbsHeaderSection,
    ovbsUpSpinButton,
    ovbsDownSpinButton,
    ovbsLeftSpinButton,
    ovbsRightSpinButton,
    ovbsDropDownButton,
    ovbsColorButton,
    ovbsCustomImage,
    ovbsCustomImageOverContent,
    ovbsTab,
    ovbsTabTransparent,
    ovbsSegmentedLeft,
    ovbsSegmentedMiddle,
    ovbsSegmentedRight,
    ovbsSegmentedToolLeft,
    ovbsSegmentedToolMiddle,
    ovbsSegmentedToolRight,
    ovbsDropDownCombo
};
RTL_ENUM(TovButtonStyleKind, ovbsPushButton, ovbsToolButton, ovbsPushButtonTransparent, ovbsToolButtonTransparent,
         ovbsTransparent, ovbsLink, ovbsHeaderSection, ovbsUpSpinButton, ovbsDownSpinButton, ovbsLeftSpinButton,
         ovbsRightSpinButton, ovbsDropDownButton, ovbsColorButton, ovbsCustomImage, ovbsCustomImageOverContent,
         ovbsTab, ovbsTabTransparent, ovbsSegmentedLeft, ovbsSegmentedMiddle, ovbsSegmentedRight,
         ovbsSegmentedToolLeft, ovbsSegmentedToolMiddle, ovbsSegmentedToolRight, ovbsDropDownCombo)

// The classic styled button: 24 looks on the shared button behaviour, with the default, cancel and
// modal-result roles of a dialog button, per-state images, a title line and caption-width switching.
class TovButton : public TovCustomButtonControl {
    RTL_CLASS(TovButton, TovCustomButtonControl)
public:
    explicit TovButton(rtl::TComponent* AOwner);
    ~TovButton() override;

    int GetImageMargin() const { return FImageMargin; }
    void SetImageMargin(int AValue); // ignores values outside 0..win::MaxWindowCoordinate
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool AValue);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool AValue) { FCancel = AValue; }
    vcl::TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(vcl::TModalResult AValue) { FModalResult = AValue; }
    bool GetModalSetting() const { return FModalSetting; }
    void SetModalSetting(bool AValue) { FModalSetting = AValue; }
    TColor GetDisabledFontColor() const { return FDisabledFontColor; }
    void SetDisabledFontColor(TColor AValue);
    TovButtonColorOptions* GetColorOptions() const { return FColorOptions.get(); }
    void SetColorOptions(TovButtonColorOptions* AValue) { FColorOptions->Assign(AValue); }
    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& AValue);
    vcl::TFont* GetTitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(vcl::TFont* AValue);
    int GetHotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int AValue);
    int GetFocusedImageIndex() const { return FFocusedImageIndex; }
    void SetFocusedImageIndex(int AValue);
    int GetPressedImageIndex() const { return FPressedImageIndex; }
    void SetPressedImageIndex(int AValue);
    TovButtonStyleKind GetStyleKind() const { return FStyleKind; }
    void SetStyleKind(TovButtonStyleKind AValue);
    bool GetUseGalleryMenuImage() const { return FUseGalleryMenuImage; }
    void SetUseGalleryMenuImage(bool AValue);
    bool GetUseGalleryMenuCaption() const { return FUseGalleryMenuCaption; }
    void SetUseGalleryMenuCaption(bool AValue);
    TovCustomImageCollection* GetCustomImages() const { return FCustomImages; }
    void SetCustomImages(TovCustomImageCollection* AValue);
    int GetCustomImageNormalIndex() const { return FCustomImageIndexes[ovsNormal]; }
    void SetCustomImageNormalIndex(int AValue) { SetCustomImageIndex(ovsNormal, AValue); }
    int GetCustomImageHotIndex() const { return FCustomImageIndexes[ovsHot]; }
    void SetCustomImageHotIndex(int AValue) { SetCustomImageIndex(ovsHot, AValue); }
    int GetCustomImagePressedIndex() const { return FCustomImageIndexes[ovsPressed]; }
    void SetCustomImagePressedIndex(int AValue) { SetCustomImageIndex(ovsPressed, AValue); }
    int GetCustomImageFocusedIndex() const { return FCustomImageIndexes[ovsFocused]; }
    void SetCustomImageFocusedIndex(int AValue) { SetCustomImageIndex(ovsFocused, AValue); }
    int GetCustomImageDisabledIndex() const { return FCustomImageIndexes[ovsDisabled]; }
    void SetCustomImageDisabledIndex(int AValue) { SetCustomImageIndex(ovsDisabled, AValue); }
    bool GetScaleMarginAndSpacing() const { return FScaleMarginAndSpacing; }
    void SetScaleMarginAndSpacing(bool AValue) { FScaleMarginAndSpacing = AValue; }
    int GetWidthWithCaption() const { return FWidthWithCaption; }
    void SetWidthWithCaption(int AValue) { FWidthWithCaption = AValue; }
    int GetWidthWithoutCaption() const { return FWidthWithoutCaption; }
    void SetWidthWithoutCaption(int AValue) { FWidthWithoutCaption = AValue; }
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    bool GetUseFontColorToStyleColor() const { return FUseFontColorToStyleColor; }
    void SetUseFontColorToStyleColor(bool AValue);
    // This default button is the one Enter clicks.
    bool GetActive() const { return FActive; }

    TovPaintButtonEvent OnPaintContent;

protected:
    // The image of a state: hot, pressed and focused fall back to HotImageIndex, then ImageIndex.
    int GetImageIndexForState(TovsCtrlState AState) const;
    int GetCustomImageIndexForState(TovsCtrlState AState) const { return FCustomImageIndexes[AState]; }

    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;
    TovsCtrlState GetCtrlState() override;
    bool CanAnimateFocused() override { return GetCanFocused(); }
    void ReleaseGroupButtons() override;
    void DoAccelClick() override { ButtonClick(); }
    void ButtonClick() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void Dispatch(vcl::TMessage& Message) override;

private:
    // The split part drawn pressed; answers the arrow's colour on it.
    TColor DrawDroppedSplitPart(vcl::TCanvas* ACanvas, const TRect& ASplitPart, TovsCtrlState S, TColor AArrowColor);
    void SetCustomImageIndex(TovsCtrlState AState, int AValue);
    void ColorOptionsChanged(rtl::TObject* Sender);
    void TitleFontChanged(rtl::TObject* Sender);
    bool IsFocusable() { return GetCanFocused() && CanFocus(); }

    std::unique_ptr<TovButtonColorOptions> FColorOptions;
    std::string FTitle;
    std::unique_ptr<vcl::TFont> FTitleFont;
    int FHotImageIndex = -1;
    int FFocusedImageIndex = -1;
    int FPressedImageIndex = -1;
    TovButtonStyleKind FStyleKind = ovbsPushButton;
    bool FUseGalleryMenuImage = false;
    bool FUseGalleryMenuCaption = false;
    TovCustomImageCollection* FCustomImages = nullptr;
    int FCustomImageIndexes[5] = {-1, -1, -1, -1, -1};
    bool FScaleMarginAndSpacing = false;
    int FWidthWithCaption = 0;
    int FWidthWithoutCaption = 0;
    bool FShowCaption = true;
    bool FActive = false;
    bool FDefault = false;
    bool FCancel = false;
    vcl::TModalResult FModalResult = vcl::mrNone;
    bool FModalSetting = false;
    int FImageMargin = 0;
    bool FUseFontColorToStyleColor = false;
    TColor FDisabledFontColor = vcl::clNone;
};

// ---------------------------------------------------------------------------------------------
// Dialog roles of the push buttons: default (Enter), cancel (Escape), modal result, groups

// Whether a default button reacts to Enter after the focus moved to AFocused: not while another
// push button of its own class has the focus (that one takes Enter itself).
template <class TButton> bool DefaultButtonActive(const TButton* AButton, const vcl::TWinControl* AFocused) {
    return dynamic_cast<const TButton*>(AFocused) ? AFocused == AButton : true;
}

// Whether a button answers the form's CM_DIALOGKEY: Enter while it is the active default and
// enabled, Escape when it is the cancel button and no shift key is down. Only a button that can
// take the focus answers, so one on a hidden page does not click.
bool AnswersDialogKey(vcl::TWinControl* AButton, const vcl::TMessage& AMessage, bool AActiveDefault,
                      bool ACancel);

// The form of AControl takes AResult (a button with ModalSetting ends a modal form so).
void SetParentFormModalResult(vcl::TControl* AControl, vcl::TModalResult AResult);

// Lifts the down siblings of AButton's group that are of its own class, without their clicking.
template <class TButton> void LiftGroupSiblings(TButton* AButton) {
    vcl::TWinControl* Parent = AButton->GetParent();
    if (!Parent)
        return;
    for (int I = 0; I < Parent->GetControlCount(); ++I) {
        auto* Sibling = dynamic_cast<TButton*>(Parent->GetControl(I));
        if (Sibling && Sibling != AButton && Sibling->GetGroupIndex() == AButton->GetGroupIndex() &&
            Sibling->GetDown())
            Sibling->SetDown(false);
    }
}

// Moves a form by the cursor while the left button is held on a control.
class TovFormDragger {
public:
    // A left press without a double click starts a drag of the control's form (the top form with
    // ATopForm); a maximized form does not move.
    void MouseDown(vcl::TControl* AControl, bool ATopForm, vcl::TMouseButton AButton, vcl::TShiftState AShift);
    void MouseMove();
    void MouseUp() { FDown = false; }
    bool Dragging() const { return FDown; }

private:
    vcl::TCustomForm* FForm = nullptr;
    bool FDown = false;
    TPoint FLast;
};

// What a kept caption glow was built from: the glow is built again when any of it changes. The
// panel fills the caption and font part; the label also its box and layout.
struct TovTextGlowKey {
    std::string Caption;
    TColor GlowColor = vcl::clNone;
    std::string FontName;
    int FontSize = 0;
    vcl::TFontStyles FontStyle;
    bool WordWrap = false;
    int Width = 0;
    int Height = 0;
    TAlignment Alignment = taLeftJustify;
    bool ShowAccelChar = false;
    int VertAlignment = 0;
    bool ShowEllipsis = false;

    TovTextGlowKey(const std::string& ACaption, TColor AGlowColor, vcl::TFont* AFont, bool AWordWrap);
    TovTextGlowKey() = default;
    bool operator==(const TovTextGlowKey&) const = default;
};

// Whether a glow must be built again (AUpdate set, or AKey differs from AStored); stores the key
// and clears AUpdate.
bool GlowKeyChanged(TovTextGlowKey& AStored, TovTextGlowKey AKey, bool& AUpdate);

enum TovPanelStyleKind {
    ovpsPanel,
    ovpsToolBar,
    ovpsHeader,
    ovpsFormBackground,
    ovpsTransparent,
    ovpsEmpty,
    ovpsEdit,
    ovpsTabSheet
};
RTL_ENUM(TovPanelStyleKind, ovpsPanel, ovpsToolBar, ovpsHeader, ovpsFormBackground, ovpsTransparent, ovpsEmpty,
         ovpsEdit, ovpsTabSheet)

enum TovPanelBorderStyle {
    ovpbsNone,
    ovpbsFlat,
    ovpbsRaised,
    ovpbsLowered,
    ovpbsLoweredBevel,
    ovpbsRaisedBevel,
    ovpbsTopBevel,
    ovpbsBottomBevel,
    ovpbsTopLightLine,
    ovpbsTopShadowLine,
    ovpbsBottomLightLine,
    ovpbsBottomShadowLine,
    ovpbsLeftBevel,
    ovpbsRightBevel,
    ovpbsLeftLightLine,
    ovpbsLeftShadowLine,
    ovpbsRightLightLine,
    ovpbsRightShadowLine,
    ovpbsHorzCenterBevel,
    ovpbsVertCenterBevel
};
RTL_ENUM(TovPanelBorderStyle, ovpbsNone, ovpbsFlat, ovpbsRaised, ovpbsLowered, ovpbsLoweredBevel, ovpbsRaisedBevel,
         ovpbsTopBevel, ovpbsBottomBevel, ovpbsTopLightLine, ovpbsTopShadowLine, ovpbsBottomLightLine,
         ovpbsBottomShadowLine, ovpbsLeftBevel, ovpbsRightBevel, ovpbsLeftLightLine, ovpbsLeftShadowLine,
         ovpbsRightLightLine, ovpbsRightShadowLine, ovpbsHorzCenterBevel, ovpbsVertCenterBevel)

using TovPanelPaintEvent = rtl::TEvent<void(vcl::TCanvas* ACanvas, const TRect& ARect)>;

// A container painted in one of eight looks with one of twenty borders, optional pictures from
// image collections, a caption that may glow, and form dragging.
class TovPanel : public TovCustomControl {
    RTL_CLASS(TovPanel, TovCustomControl)
public:
    explicit TovPanel(rtl::TComponent* AOwner);
    ~TovPanel() override;

    void Paint() override;
    void SetTransparentBackground(bool AValue) override;

    TovPanelStyleKind GetStyleKind() const { return FStyleKind; }
    void SetStyleKind(TovPanelStyleKind AValue);
    TovPanelBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TovPanelBorderStyle AValue);
    TColor GetLightBorderColor() const { return FLightBorderColor; }
    void SetLightBorderColor(TColor AValue);
    TColor GetShadowBorderColor() const { return FShadowBorderColor; }
    void SetShadowBorderColor(TColor AValue);
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    TovGlowEffect* GetCaptionGlowEffect() const { return FCaptionGlowEffect.get(); }
    void SetCaptionGlowEffect(TovGlowEffect* AValue) { FCaptionGlowEffect->Assign(AValue); }
    TovCustomImageCollection* GetWallpapers() const { return FWallpapers; }
    void SetWallpapers(TovCustomImageCollection* AValue);
    int GetWallpaperIndex() const { return FWallpaperIndex; }
    void SetWallpaperIndex(int AValue);
    TovCustomImageCollection* GetCustomImages() const { return FCustomImages; }
    void SetCustomImages(TovCustomImageCollection* AValue);
    int GetCustomImageIndex() const { return FCustomImageIndex; }
    void SetCustomImageIndex(int AValue);
    bool GetDragForm() const { return FDragForm; }
    void SetDragForm(bool AValue) { FDragForm = AValue; }
    bool GetDragTopForm() const { return FDragTopForm; }
    void SetDragTopForm(bool AValue) { FDragTopForm = AValue; }

    TovPanelPaintEvent OnPanelPaint;

protected:
    // After a resize that needed no full update of the children; empty here.
    virtual void UpdateAfterResize() {}
    virtual void GetCaption(std::string& ACaption);
    virtual TColor GetTextColor();
    // A descendant paints its content here and sets AHandled to keep the caption away.
    virtual void DrawPanelContent(vcl::TCanvas* ACanvas, const TRect& ARect, bool& AHandled,
                                  TovsCtrlState ACtrlState);
    void DrawPanelBorder(vcl::TCanvas* ACanvas, const TRect& ARect);

    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;
    void AdjustClientRect(TRect& ARect) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void Dispatch(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;

    // An empty panel paints nothing at all while this is set.
    bool CanEmpty = true;
    // The edit look of a drop-down window.
    bool PopupMode = false;
    std::unique_ptr<vcl::TBitmap> GlowBuffer;
    bool UpdateGlowBuffer = true;

private:
    void GlowEffectChanged(rtl::TObject* Sender);
    void DrawCaption(vcl::TCanvas* ACanvas, TRect ARect);
    // Whether the glow must be built again; remembers what it is built from.
    bool CheckGlowBuffer(vcl::TCanvas* ACanvas, TColor AGlowColor);
    void DrawImages(vcl::TCanvas* ACanvas, const TRect& ARect, bool ABorderAfterEach);
    TColor StyledClientColor(TColor AColor) const;

    TovPanelStyleKind FStyleKind = ovpsPanel;
    TovPanelBorderStyle FBorderStyle = ovpbsNone;
    TColor FLightBorderColor = vcl::clBtnHighlight;
    TColor FShadowBorderColor = vcl::clBtnShadow;
    bool FShowCaption = false;
    TAlignment FAlignment = taCenter;
    bool FWordWrap = false;
    std::unique_ptr<TovGlowEffect> FCaptionGlowEffect;
    TovCustomImageCollection* FWallpapers = nullptr;
    int FWallpaperIndex = -1;
    TovCustomImageCollection* FCustomImages = nullptr;
    int FCustomImageIndex = -1;
    bool FDragForm = false;
    bool FDragTopForm = true;
    TovFormDragger FDragger;
    TovTextGlowKey FGlowKey;
};

// ---------------------------------------------------------------------------------------------
// Gallery menu: a grid of image items (with full-width header and button rows) dropped down in a
// borderless popup, worked by mouse and keys. The popup is made for each opening and released
// (by a posted message) when it closes; while open it holds the mouse capture and sees every
// message the application takes from the queue.

class TovHint;
class TovGalleryMenu;

enum TovGalleryMenuBGStyle { ovgmPanel, ovgmToolBar, ovgmFormBackground };
RTL_ENUM(TovGalleryMenuBGStyle, ovgmPanel, ovgmToolBar, ovgmFormBackground)
enum TovMenuHeaderStyle { ovmhsDefault, ovmhsBottomLine };
RTL_ENUM(TovMenuHeaderStyle, ovmhsDefault, ovmhsBottomLine)

class TovGalleryMenuItem : public rtl::TCollectionItem {
    RTL_CLASS(TovGalleryMenuItem, rtl::TCollectionItem)
public:
    explicit TovGalleryMenuItem(rtl::TCollection* ACollection);
    // Copies image index, caption, button, header and hint.
    void Assign(rtl::TPersistent* ASource) override;

    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue) { FImageIndex = AValue; }
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue) { FCaption = AValue; }
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& AValue) { FHint = AValue; }
    // A full-width row with image and caption.
    bool GetButton() const { return FButton; }
    void SetButton(bool AValue) { FButton = AValue; }
    // A full-width caption row, never chosen.
    bool GetHeader() const { return FHeader; }
    void SetHeader(bool AValue) { FHeader = AValue; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }

    rtl::TNotifyEvent OnClick;
    // The item's cell in the popup's client coordinates, written by the layout.
    TRect ItemRect;

private:
    int FImageIndex = -1;
    std::string FCaption;
    std::string FHint;
    bool FButton = false;
    bool FHeader = false;
    bool FEnabled = true;
};

class TovGalleryMenuItems : public rtl::TCollection {
    RTL_CLASS(TovGalleryMenuItems, rtl::TCollection)
public:
    explicit TovGalleryMenuItems(TovGalleryMenu* AGalleryMenu);

    TovGalleryMenuItem* Add() { return static_cast<TovGalleryMenuItem*>(inherited::Add()); }
    TovGalleryMenuItem* GetItem(int AIndex) const;
    TovGalleryMenuItem* Items(int AIndex) const { return GetItem(AIndex); }
    void SetItem(int AIndex, TovGalleryMenuItem* AValue);
    rtl::TPersistent* GetOwner() const override;

    TovGalleryMenu* const GalleryMenu;
};

class TovGalleryMenuPopupWindow : public TovPanel {
    RTL_CLASS(TovGalleryMenuPopupWindow, TovPanel)
public:
    explicit TovGalleryMenuPopupWindow(rtl::TComponent* AOwner);
    ~TovGalleryMenuPopupWindow() override;

    // Lays the items out and shows the popup under PopupRect (screen coordinates), inside the work
    // area of the active form's display; then hooks the application's messages and takes the
    // mouse.
    void Show(const TRect& PopupRect);
    // Above the rectangle (AFromTop) and/or right-aligned with it (AFromRight) where that fits.
    void ShowExt(const TRect& PopupRect, bool AFromTop, bool AFromRight);
    // Hides the popup, gives back the message hook and the mouse, and lets the menu close: with
    // AProcessEvents the chosen item's events fire. The popup must not be used afterwards by the
    // caller: the menu releases it.
    void Hide(bool AProcessEvents);

    TovGalleryMenu* GalleryMenu = nullptr;
    // The hot item and the last one painted hot; -1: none.
    int MouseInItem = -1;
    int OldMouseInItem = -1;
    // The application's message hook while this one is installed.
    vcl::TMessageEvent OldAppMessage;

protected:
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void WndProc(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;

private:
    void AppMessage(win::MSG& Msg, bool& Handled);
    void HandleKey(win::WORD AKey);
    void SetHotItem(int AIndex);
    bool Selectable(int AIndex) const;
    int ItemAtPos(int X, int Y) const;
    void Layout(int& AWidth, int& AHeight);
    void Place(const TRect& ARect, bool AExt, bool AFromTop, bool AFromRight);
    void HideItemHint();
    void DrawItem(vcl::TCanvas* ACanvas, int AIndex, int ASelected);
    void DrawImageItem(vcl::TCanvas* ACanvas, TovGalleryMenuItem* AItem, TovsCtrlState AState);
    void DrawButtonItem(vcl::TCanvas* ACanvas, TovGalleryMenuItem* AItem, TovsCtrlState AState);
    void DrawHeaderItem(vcl::TCanvas* ACanvas, TovGalleryMenuItem* AItem);

    bool FDown = false;
    bool FItemDown = false;
    bool FShown = false;
};

class TovGalleryMenu : public rtl::TComponent {
    RTL_CLASS(TovGalleryMenu, rtl::TComponent)
public:
    explicit TovGalleryMenu(rtl::TComponent* AOwner);
    ~TovGalleryMenu() override;

    // Opens the popup at a screen point or under a screen rectangle (an open one closes first,
    // with its close events). OnMenuPopup fires; without images or items nothing opens.
    void Popup(int X, int Y);
    void PopupExt(int X, int Y, bool AFromTop, bool AFromRight);
    void PopupFromRect(const TRect& R);
    void PopupFromRectExt(const TRect& R, bool AFromTop, bool AFromRight);
    // Closes an open popup without the item's events.
    void Hide();

    vcl::TCustomImageList* GetImages() const { return FImages; }
    void SetImages(vcl::TCustomImageList* AValue);
    TovGalleryMenuItems* GetItems() const { return FItems.get(); }
    void SetItems(TovGalleryMenuItems* AValue) { FItems->Assign(AValue); }
    TovMenuHeaderStyle GetHeaderStyle() const { return FHeaderStyle; }
    void SetHeaderStyle(TovMenuHeaderStyle AValue) { FHeaderStyle = AValue; }
    // Unscaled.
    int GetHeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(int AValue) { FHeaderHeight = AValue; }
    // A header item or an index past the last item leaves the old value; negative values are
    // kept. A real change fires OnInternalChange, then OnChange (not while loading).
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    // The item at ItemIndex; null when it names none.
    TovGalleryMenuItem* GetSelectedItem() const;
    TovHint* GetHintComponent() const { return FHintComponent; }
    void SetHintComponent(TovHint* AValue);
    TovGalleryMenuBGStyle GetBackgroundStyle() const { return FBackgroundStyle; }
    void SetBackgroundStyle(TovGalleryMenuBGStyle AValue) { FBackgroundStyle = AValue; }
    vcl::TFont* GetItemFont() const { return FItemFont.get(); }
    void SetItemFont(vcl::TFont* AValue) { FItemFont->Assign(AValue); }
    vcl::TFont* GetHeaderFont() const { return FHeaderFont.get(); }
    void SetHeaderFont(vcl::TFont* AValue) { FHeaderFont->Assign(AValue); }
    // 1..50; other values are ignored.
    int GetColumnsCount() const { return FColumnsCount; }
    void SetColumnsCount(int AValue);
    bool GetShowSelectedItem() const { return FShowSelectedItem; }
    void SetShowSelectedItem(bool AValue) { FShowSelectedItem = AValue; }
    bool GetShowHints() const { return FShowHints; }
    void SetShowHints(bool AValue) { FShowHints = AValue; }
    bool GetButtonLeftAlignment() const { return FButtonLeftAlignment; }
    void SetButtonLeftAlignment(bool AValue) { FButtonLeftAlignment = AValue; }
    bool GetButtonGlyphLeftAlignment() const { return FButtonGlyphLeftAlignment; }
    void SetButtonGlyphLeftAlignment(bool AValue) { FButtonGlyphLeftAlignment = AValue; }
    // Set by the button that opens the menu (1.0 at 96 DPI).
    double GetScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double AValue) { FScaleFactor = AValue; }
    // The open popup; null while closed.
    TovGalleryMenuPopupWindow* GetPopupWindow() const { return FPopupWindow; }

    rtl::TNotifyEvent OnItemClick;
    rtl::TNotifyEvent OnChange;
    rtl::TNotifyEvent OnMenuPopup;
    rtl::TNotifyEvent OnMenuClose;
    // For the button that owns the menu's look: the selection changed; the popup closed.
    rtl::TNotifyEvent OnInternalChange;
    rtl::TNotifyEvent OnInternalMenuClose;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    friend class TovGalleryMenuPopupWindow;
    void Open(const TRect& ARect, bool AExt, bool AFromTop, bool AFromRight);
    // The popup closed: release it, then the close events and, with AProcessEvents, the item's.
    void PopupClosed(bool AProcessEvents);

    TovGalleryMenuBGStyle FBackgroundStyle = ovgmPanel;
    vcl::TCustomImageList* FImages = nullptr;
    std::unique_ptr<TovGalleryMenuItems> FItems;
    int FColumnsCount = 1;
    std::unique_ptr<vcl::TFont> FItemFont;
    std::unique_ptr<vcl::TFont> FHeaderFont;
    int FHeaderHeight = 25;
    TovMenuHeaderStyle FHeaderStyle = ovmhsDefault;
    TovHint* FHintComponent = nullptr;
    bool FShowHints = true;
    bool FShowSelectedItem = true;
    bool FButtonLeftAlignment = false;
    bool FButtonGlyphLeftAlignment = false;
    int FItemIndex = -1;
    double FScaleFactor = 1.0;
    int FOldItemIndex = -1;
    TovGalleryMenuPopupWindow* FPopupWindow = nullptr;
    // Event loops watch it, so a handler that frees the menu stops the rest.
    rtl::TLifetime FLifetime;
};

enum TovVertAlignment { ovvtaTop, ovvtaCenter, ovvtaBottom };
RTL_ENUM(TovVertAlignment, ovvtaTop, ovvtaCenter, ovvtaBottom)

// A transparent text control: word wrap, ellipsis, vertical alignment, auto size, an accelerator
// that focuses another control, a glow behind the text, form dragging.
class TovLabel : public TovCustomControl {
    RTL_CLASS(TovLabel, TovCustomControl)
public:
    explicit TovLabel(rtl::TComponent* AOwner);
    ~TovLabel() override;

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    TovVertAlignment GetVertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TovVertAlignment AValue);
    vcl::TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(vcl::TTextLayout AValue);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool GetShowEllipsis() const { return FShowEllipsis; }
    void SetShowEllipsis(bool AValue);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool AValue);
    vcl::TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(vcl::TWinControl* AValue);
    TovGlowEffect* GetGlowEffect() const { return FGlowEffect.get(); }
    void SetGlowEffect(TovGlowEffect* AValue) { FGlowEffect->Assign(AValue); }
    bool GetUseFontColorToStyleColor() const { return FUseFontColorToStyleColor; }
    void SetUseFontColorToStyleColor(bool AValue);
    bool GetDragForm() const { return FDragForm; }
    void SetDragForm(bool AValue) { FDragForm = AValue; }
    bool GetDragTopForm() const { return FDragTopForm; }
    void SetDragTopForm(bool AValue) { FDragTopForm = AValue; }

protected:
    virtual void GetLabelText(std::string& AText);
    // Sizes the label to its text while AutoSize is on.
    virtual void AdjustBounds();
    // Draws (or with DT_CALCRECT measures into ARect) the label's text.
    virtual void DoDrawText(vcl::TCanvas* ACanvas, TRect& ARect, win::UINT AFlags);

    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;
    void Loaded() override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void Dispatch(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;

    std::unique_ptr<vcl::TBitmap> GlowBuffer;
    bool UpdateGlowBuffer = true;

private:
    void GlowEffectChanged(rtl::TObject* Sender);
    win::UINT TextFlags();
    bool CheckGlowBuffer(vcl::TCanvas* ACanvas, TColor AGlowColor);

    TAlignment FAlignment = taLeftJustify;
    TovVertAlignment FVertAlignment = ovvtaTop;
    vcl::TTextLayout FLayout = vcl::tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FShowEllipsis = false;
    bool FShowAccelChar = true;
    vcl::TWinControl* FFocusControl = nullptr;
    std::unique_ptr<TovGlowEffect> FGlowEffect;
    bool FUseFontColorToStyleColor = false;
    bool FDragForm = false;
    bool FDragTopForm = true;
    TovFormDragger FDragger;
    TovTextGlowKey FGlowKey;
};

// --- The scrolling style hook

class TovScrollingStyleHook;

// An overlay laid exactly over one of a hooked control's system scroll bars, in which the hook
// paints the styled bar. It is a sibling of the control (a child of the control's parent window,
// in no Controls() list) and transparent to hit testing, so clicks reach the system bar below.
class TovScrollWindow : public vcl::TWinControl {
    RTL_CLASS(TovScrollWindow, vcl::TWinControl)
public:
    explicit TovScrollWindow(rtl::TComponent* AOwner);

    // The hook that paints it; cleared by the hook before it frees the overlay.
    TovScrollingStyleHook* GetScrollingHook() const { return FStyleHook; }
    void SetScrollingHook(TovScrollingStyleHook* AValue) { FStyleHook = AValue; }
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool AValue) { FVertical = AValue; }
    // The bar at its place in the control's window coordinates.
    void PaintToDC(win::HDC DC);

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void WndProc(vcl::TMessage& Message) override;

private:
    TovScrollingStyleHook* FStyleHook = nullptr;
    bool FVertical = false;
};

// Paints a control's system scroll bars in the custom style through two overlays made at the
// first non-client paint, and the control's frame. Arrow and track clicks stay the system bar's;
// only the thumb drag is done here. Rectangles are in the control's window coordinates (client
// coordinates moved by the frame), built from the system bar's geometry and the control's own
// metrics.
class TovScrollingStyleHook : public vcl::TMouseTrackControlStyleHook {
    RTL_CLASS(TovScrollingStyleHook, vcl::TMouseTrackControlStyleHook)
public:
    using TovScrollWindow = orvanta::TovScrollWindow;

    explicit TovScrollingStyleHook(vcl::TWinControl* AControl);
    ~TovScrollingStyleHook() override;

    TovScrollWindow* GetVertScrollWnd() const { return FVertScrollWnd; }
    TovScrollWindow* GetHorzScrollWnd() const { return FHorzScrollWnd; }

    // Empty when the bar is not shown.
    vcl::TRect GetVertScrollRect();
    vcl::TRect GetHorzScrollRect();
    vcl::TRect GetVertUpButtonRect();
    vcl::TRect GetVertDownButtonRect();
    vcl::TRect GetVertTrackRect();
    // The thumb; empty when the bar is hidden, disabled or has no room for one.
    vcl::TRect GetVertSliderRect();
    vcl::TRect GetHorzUpButtonRect();
    vcl::TRect GetHorzDownButtonRect();
    vcl::TRect GetHorzTrackRect();
    vcl::TRect GetHorzSliderRect();

    vcl::TThemedScrollBar GetVertSliderState() const { return FVertSliderState; }
    vcl::TThemedScrollBar GetVertUpState() const { return FVertUpState; }
    vcl::TThemedScrollBar GetVertDownState() const { return FVertDownState; }
    vcl::TThemedScrollBar GetHorzSliderState() const { return FHorzSliderState; }
    vcl::TThemedScrollBar GetHorzUpState() const { return FHorzUpState; }
    vcl::TThemedScrollBar GetHorzDownState() const { return FHorzDownState; }
    bool GetLeftButtonDown() const { return FLeftButtonDown; }

    // Repaints the overlays that exist.
    virtual void PaintScroll();
    // Each bar in its current states at its place in ADC (the control's window coordinates).
    virtual void DrawVertScroll(win::HDC ADC);
    virtual void DrawHorzScroll(win::HDC ADC);

protected:
    void WndProc(vcl::TMessage& Message) override;
    void Paint(vcl::TCanvas* ACanvas) override;
    void PaintBackground(vcl::TCanvas* ACanvas) override;
    void PaintNC(vcl::TCanvas* ACanvas) override;
    void MouseLeave() override;
    // The frame and the corner between two bars on the window DC.
    virtual void DrawBorder();
    // Frame and corner into a foreign DC (the capture's non-client step).
    virtual void PaintBorderToDC(win::HDC ADC);

    // The control is a popup or tool window: its overlays are topmost, in screen coordinates.
    bool CheckPopupWindow();
    void CreateScrollWindows();
    void UpdateScroll();
    void ResetScrollStates();
    // SetWindowPos with SWP_FRAMECHANGED and nothing else: the frame is laid out and painted again.
    void RefreshFrame();
    // True (and FPrevScrollPos moved to the edge crossed) while a dragging pointer (screen
    // coordinate along the bar) lies beyond the track and has not come back towards it.
    bool ThumbWaitsOutsideTrack(bool AVertical, int APointer);

    float FListPos = 0;
    float FScrollPos = 0;
    int FPrevScrollPos = 0;
    bool FIsPopupWindow = false;
    bool FIsMouseInScrolls = false;
    bool FNeedUpdateNCArea = false;

private:
    friend class orvanta::TovScrollWindow;

    // 2 with a client edge, 1 with a border, else 0.
    int BorderOffset();
    // The pointer (screen) in the rectangles' coordinates.
    vcl::TPoint ToControl(vcl::TPoint AScreen);
    vcl::TRect ToScreen(const vcl::TRect& ARect);
    vcl::TRect ScrollRect(bool AVertical);
    vcl::TRect SliderRect(bool AVertical);
    vcl::TRect OverlayRect(bool AVertical);
    void PlaceOverlay(TovScrollWindow* AWnd, const vcl::TRect& ARect, win::UINT AFlags);
    void DrawScroll(win::HDC ADC, bool AVertical);
    void FreeScrollWindows();
    void NCMouseMove(vcl::TMessage& Message);
    void NCButtonDown(vcl::TMessage& Message);
    void MouseMove(vcl::TMessage& Message);
    bool DragThumb(bool AVertical, vcl::TPoint AScreen);
    void ButtonUp(vcl::TMessage& Message);
    void NCButtonUp(vcl::TMessage& Message);
    // Pressed arrows become Hot under the pointer, else Normal; true when any changed.
    bool ReleaseArrows(vcl::TPoint APoint);

    vcl::TThemedScrollBar FHorzDownState = vcl::tsArrowBtnRightNormal;
    TovScrollWindow* FHorzScrollWnd = nullptr;
    vcl::TThemedScrollBar FHorzSliderState = vcl::tsThumbBtnHorzNormal;
    vcl::TThemedScrollBar FHorzUpState = vcl::tsArrowBtnLeftNormal;
    bool FLeftButtonDown = false;
    vcl::TThemedScrollBar FVertDownState = vcl::tsArrowBtnDownNormal;
    TovScrollWindow* FVertScrollWnd = nullptr;
    vcl::TThemedScrollBar FVertSliderState = vcl::tsThumbBtnVertNormal;
    vcl::TThemedScrollBar FVertUpState = vcl::tsArrowBtnUpNormal;
    bool FInitingScrollBars = false;
    bool FCallNCDefPaint = false;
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

class TovStatusBar : public vcl::TStatusBar {
    RTL_CLASS(TovStatusBar, vcl::TStatusBar)
public:
    explicit TovStatusBar(rtl::TComponent* AOwner);

protected:
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void WndProc(vcl::TMessage& Message) override;
    // A transparent child shows the bar's background and a pane reaching past the child's sides,
    // in every look, without asking the status window.
    bool PaintChildBackground(vcl::TControl* AChild, win::HDC ADC,
                              vcl::TParentBackgroundStage AStage) override;
};

class TovStatusBarStyleHook : public vcl::TStyleHook {
    RTL_CLASS(TovStatusBarStyleHook, vcl::TStyleHook)
public:
    explicit TovStatusBarStyleHook(vcl::TWinControl* AControl);

protected:
    void Paint(vcl::TCanvas* ACanvas) override;
    void PaintBackground(vcl::TCanvas*) override {}
    void WndProc(vcl::TMessage& Message) override;

private:
    bool FFromWMPaint = false;
};

// --- Styled list and combo boxes: owner-drawn platform lists and combos whose items are composed
// off-screen (image, bold title, wrapped or tabbed body, separator line, selection look) and
// copied in one step.

enum TovSelectionStyle { ovstStyled, ovstColor };
RTL_ENUM(TovSelectionStyle, ovstStyled, ovstColor)
enum TovComboStyleKind { ovscbDefault, ovscbPushButton };
RTL_ENUM(TovComboStyleKind, ovscbDefault, ovscbPushButton)

using TovDrawItemEvent =
    rtl::TEvent<void(int AIndex, vcl::TOwnerDrawState AState, vcl::TCanvas* ACanvas, const TRect& ARect)>;
// May replace the image list and choose the image of one item (-1 keeps the usual choice).
using TovGetDrawItemParamsEvent = rtl::TEvent<void(int AIndex, vcl::TOwnerDrawState AState, vcl::TCanvas* ACanvas,
                                                   vcl::TCustomImageList*& AImages, int& AImageIndex)>;

// Which painter lays out an item: they differ in insets, text flags and disabled images.
enum class TovItemPainter { ListBox, CheckListBox, ComboBox };

// What an item's content painter needs besides the canvas and the item.
struct TovItemContentParams {
    TovItemPainter Painter = TovItemPainter::ListBox;
    std::string Text;
    vcl::TCustomImageList* Images = nullptr;
    // The image of every item; -1: each item shows the image of its own index.
    int ImageIndex = -1;
    TovGetDrawItemParamsEvent OnGetDrawItemParams;
    std::string TitleDivider;
    // Tab stops, one number per line; null or empty: none.
    rtl::TStrings* TabWidths = nullptr;
    bool WordBreak = false;
    bool Enabled = true;
    bool RightToLeft = false;
};

// The content painter the styled lists and combos share: image, bold title before the first
// TitleDivider, then the body (tabbed, wrapped or one line), inside ARect.
void DrawListItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState,
                         const TovItemContentParams& AParams);
// The font colour and brush of an item's canvas: selection colours of ovstColor, the style's edit
// colours under a custom style with seClient, else the control's colours.
void SetListItemColors(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas, bool ASelected,
                       TovSelectionStyle ASelectionStyle, TColor ASelectionColor, TColor ASelectionTextColor);
// Moves an existing string to the top or inserts a new one there; an empty string does nothing.
void AddMRUString(rtl::TStrings* AItems, const std::string& AValue);
// The erase that leaves the rows alone: fills with AColor only what lies below the last item that
// shows in the client area.
void EraseListBelowItems(vcl::TCustomListBox* AList, win::HDC DC, TColor AColor);

// Draws one item's content (image, text, swatch, ...) into ARect of the item's bitmap.
using TovItemContentPainter =
    std::function<void(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState)>;

// What the list item painter takes of the list it paints for.
struct TovListItemLook {
    TovSelectionStyle SelectionStyle = ovstStyled;
    TColor SelectionColor = vcl::clNone;
    TColor SelectionTextColor = vcl::clHighlightText;
    bool ShowFocusRect = true;
    // A separator line under each unselected item.
    bool ShowLines = false;
    TColor LineColor = vcl::clBtnFace;
    // A check list gets its box (CheckBoxWidth wide) in front of each item and wider insets.
    vcl::TCheckListBox* CheckList = nullptr;
    int CheckBoxWidth = 0;
    // A captured copy takes only ItemIndex as selected, even in a multi-select list.
    bool CopySelectsItemIndexOnly = false;
};
// One owner-drawn item of a styled list box, composed in a bitmap of its size (check box,
// colours, line, selection, focus rectangle, then AContent for a real item) and copied onto the
// item in one step. Zero-area items are skipped.
void PaintListBoxItem(vcl::TCustomListBox* AList, const vcl::DRAWITEMSTRUCT& ADraw, const TovListItemLook& ALook,
                      const TovItemContentPainter& AContent);

// What the combo item painter takes of the combo it paints for.
struct TovComboItemLook {
    TovSelectionStyle SelectionStyle = ovstStyled;
    TColor SelectionColor = vcl::clNone;
    TColor SelectionTextColor = vcl::clHighlightText;
};
// One item of a styled combo's list (or its face in the owner-drawn edit part), composed in a
// bitmap and copied in one step; item -1 draws only the focus rectangle, an index past the items
// nothing.
void PaintComboListItem(vcl::TCustomComboBox* ACombo, const vcl::DRAWITEMSTRUCT& ADraw, const TovComboItemLook& ALook,
                        const TovItemContentPainter& AContent);

// The layered-window mode of the styled list and combo boxes, as the painted controls have it: in
// effect when the flag is set, the control is not being designed and the system supports it.
bool FluentUIInEffect(const vcl::TWinControl* AControl, bool AFlag);
// After the window is made: full opacity, and one redraw 10 ms later (timer 101) when visible.
void StartFluentUIWindow(vcl::TWinControl* AControl);
// Timer 101 while the mode is in effect: kills it and redraws the window with its frame and
// children; true when the message was that timer.
bool HandleFluentUITimer(vcl::TWinControl* AControl, bool AFlag, const vcl::TMessage& Message);
// A changed flag recreates the window unless the control is designed, loading or going, or the
// system cannot show it.
void FluentUIChanged(vcl::TWinControl* AControl);

// What the styled list box and check list box share on top of their different platform bases: the
// item look's settings, each setter storing a change and invalidating.
template <class TBase> class TovStyledListBase : public TBase {
public:
    explicit TovStyledListBase(rtl::TComponent* AOwner);
    ~TovStyledListBase() override;

    vcl::TCustomImageList* GetImages() const { return FImages; }
    void SetImages(vcl::TCustomImageList* AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool GetWordBreak() const { return FWordBreak; }
    void SetWordBreak(bool AValue);
    std::string GetTitleDivider() const { return FTitleDivider; }
    void SetTitleDivider(const std::string& AValue);
    bool GetShowLines() const { return FShowLines; }
    void SetShowLines(bool AValue);
    TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(TColor AValue);
    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue) { FShowFocusRect = AValue; }
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);
    rtl::TStrings* GetTabWidths() const { return FTabWidths.get(); }
    // Copies the lines.
    void SetTabWidths(rtl::TStrings* AValue);

    TovDrawItemEvent OnDrawItem;
    TovGetDrawItemParamsEvent OnGetDrawItemParams;

    // The content of one item on its off-screen canvas.
    virtual void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                 vcl::TOwnerDrawState AState) = 0;

protected:
    // Clears Images when that list goes.
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    // ItemHeight scales with the control.
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    // The classic erase below the rows and the repaint after a resize; false for other messages.
    bool HandleEraseAndSize(vcl::TMessage& Message);

private:
    vcl::TCustomImageList* FImages = nullptr;
    int FImageIndex = -1;
    bool FWordBreak = false;
    std::string FTitleDivider;
    bool FShowLines = false;
    TColor FLineColor = vcl::clBtnFace;
    TovSelectionStyle FSelectionStyle = ovstStyled;
    bool FShowFocusRect = true;
    TColor FSelectionColor = vcl::clNone;
    TColor FSelectionTextColor = vcl::clHighlightText;
    std::unique_ptr<rtl::TStringList> FTabWidths;
};

class TovCustomListBox : public TovStyledListBase<vcl::TCustomListBox> {
    RTL_CLASS(TovCustomListBox, TovStyledListBase<vcl::TCustomListBox>)
public:
    explicit TovCustomListBox(rtl::TComponent* AOwner);

    // A layered window on systems that support it (the change recreates the window).
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);

    void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) override;

protected:
    bool IsFluentUIOpaque() const;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;

    bool FFluentUIOpaque = false;
};

class TovListBox : public TovCustomListBox {
    RTL_CLASS(TovListBox, TovCustomListBox)
public:
    explicit TovListBox(rtl::TComponent* AOwner) : TovCustomListBox(AOwner) {}
    void AddMRUItem(const std::string& AValue) { AddMRUString(GetItems(), AValue); }
};

class TovCheckListBox : public TovStyledListBase<vcl::TCheckListBox> {
    RTL_CLASS(TovCheckListBox, TovStyledListBase<vcl::TCheckListBox>)
public:
    explicit TovCheckListBox(rtl::TComponent* AOwner) : TovStyledListBase(AOwner) {}

    // The check box's width at the last item paint (13 until then).
    int GetCheckBoxWidth() const { return FCheckBoxWidth; }

    void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) override;

protected:
    void Dispatch(vcl::TMessage& Message) override;
    void KeyPress(char32_t& AKey) override;

private:
    int FCheckBoxWidth = 13;
};

class TovCustomComboBox : public vcl::TCustomComboBox {
    RTL_CLASS(TovCustomComboBox, vcl::TCustomComboBox)
public:
    explicit TovCustomComboBox(rtl::TComponent* AOwner);
    ~TovCustomComboBox() override;

    vcl::TCustomImageList* GetImages() const { return FImages; }
    void SetImages(vcl::TCustomImageList* AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool GetWordBreak() const { return FWordBreak; }
    void SetWordBreak(bool AValue);
    std::string GetTitleDivider() const { return FTitleDivider; }
    void SetTitleDivider(const std::string& AValue);
    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);
    // The height of the list's items; a change recreates the window.
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AValue) override;
    // Runs the platform's setter; csDropDown then takes its item height from the font, and the
    // edit styles go back to the default face.
    void SetStyle(vcl::TComboBoxStyle AValue) override;
    // The push-button face is kept only for the styles without an edit.
    TovComboStyleKind GetStyleKind() const { return FStyleKind; }
    void SetStyleKind(TovComboStyleKind AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue) { FShowFocusRect = AValue; }
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);
    // The item the face shows while the list is open.
    int GetTempItemIndex() const { return FTempItemIndex; }

    // The closed combo paints its whole face as a push button: asked for, or a drop-down list
    // under the system theme.
    bool IsPushButtonFace();
    // Paints the combo into DC with its top-left corner at (X, Y), also when it is hidden.
    void PaintToDC(win::HDC DC, int X, int Y);

    TovDrawItemEvent OnDrawItem;
    TovGetDrawItemParamsEvent OnGetDrawItemParams;

    // AComboBoxEdit: the item is drawn on the closed face.
    virtual void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState,
                                 bool AComboBoxEdit);

protected:
    virtual void DrawPushButtonFace(vcl::TCanvas* ACanvas);
    bool IsFluentUIOpaque() const;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

    bool FFluentUIOpaque = false;

private:
    // The face's state by the rules of its painter.
    TovsCtrlState FaceState();
    void DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw);
    void PaintFace(vcl::TMessage& Message);
    void RedrawNow();
    // "Wq" in the control's font, plus 2.
    int FontItemHeight();

    vcl::TCustomImageList* FImages = nullptr;
    int FImageIndex = -1;
    bool FWordBreak = false;
    std::string FTitleDivider;
    TovSelectionStyle FSelectionStyle = ovstStyled;
    int FItemHeight = 16;
    TColor FSelectionColor = vcl::clNone;
    TColor FSelectionTextColor = vcl::clHighlightText;
    TovComboStyleKind FStyleKind = ovscbDefault;
    bool FShowFocusRect = true;
    int FTempItemIndex = -1;
};

class TovComboBox : public TovCustomComboBox {
    RTL_CLASS(TovComboBox, TovCustomComboBox)
public:
    explicit TovComboBox(rtl::TComponent* AOwner) : TovCustomComboBox(AOwner) {}
    void AddMRUItem(const std::string& AValue) { AddMRUString(GetItems(), AValue); }
};

// Under a custom style: the pack's list boxes keep the scrolling hook's styled bars and frame, with
// the style's list colours and an erase that spares the rows.
class TovListBoxStyleHook : public TovScrollingStyleHook {
    RTL_CLASS(TovListBoxStyleHook, TovScrollingStyleHook)
public:
    explicit TovListBoxStyleHook(vcl::TWinControl* AControl);

protected:
    void WndProc(vcl::TMessage& Message) override;
    virtual void UpdateColors();
};

// Under a custom style: the combo's styled frame and button, its item through the control's own
// owner drawing, the colours of its edit and list, and the drop-down list's frame and its own
// scroll bar (arrows with auto-repeat, paging, thumb drag) drawn in the list's non-client area.
// A combo that paints a push-button face keeps painting itself; its list is still styled here.
class TovComboBoxStyleHook : public vcl::TMouseTrackControlStyleHook {
    RTL_CLASS(TovComboBoxStyleHook, vcl::TMouseTrackControlStyleHook)
public:
    // The list's auto-repeat timer, on the list window.
    static constexpr win::UINT_PTR ListBoxTimerId = 1;

    explicit TovComboBoxStyleHook(vcl::TWinControl* AControl);
    ~TovComboBoxStyleHook() override;

    // The control's Style; for a foreign combo read from its window style.
    vcl::TComboBoxStyle GetComboBoxStyle();
    bool IsDroppedDown();
    virtual TRect GetButtonRect();

    win::HWND GetListHandle() const { return FListHandle; }
    win::HWND GetEditHandle() const { return FEditHandle; }
    int GetInvisibleCount() const { return FInvsibleCount; }
    int GetListBoxTimerCode() const { return FListBoxTimerCode; }
    vcl::TThemedScrollBar GetVSliderState() const { return FVSliderState; }
    vcl::TThemedScrollBar GetVUpState() const { return FVUpState; }
    vcl::TThemedScrollBar GetVDownState() const { return FVDownState; }

    // The list's bar, in the list's window coordinates (origin at its top-left corner).
    TRect ListBoxVertScrollRect();
    TRect ListBoxVertUpButtonRect();
    TRect ListBoxVertDownButtonRect();
    TRect ListBoxVertTrackRect();
    TRect ListBoxVertTrackRectUp();
    TRect ListBoxVertTrackRectDown();
    // Where presses count as the bar's; empty without WS_VSCROLL.
    TRect ListBoxVertScrollArea();
    // The thumb; also updates the invisible count and the thumb size.
    TRect ListBoxVertSliderRect();

protected:
    virtual void DrawItem(vcl::TCanvas* ACanvas, int AIndex, const TRect& ARect, bool ASelected);
    virtual void ListBoxWndProc(vcl::TMessage& Msg);
    virtual void PaintBorder(vcl::TCanvas* ACanvas);

    bool AcceptMessage(vcl::TMessage& Message) override;
    void WndProc(vcl::TMessage& Message) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool IsChildHandle(win::HWND Wnd) const override;

    void UpdateColors();
    void HookListBox(win::HWND AListHandle);
    void StartListBoxTimer(int ACode);
    void StopListBoxTimer();
    void DrawListBoxVertScroll(win::HDC DC);
    void DrawListBoxBorder();

    TPoint FDownPos;
    TPoint FMovePos;
    int FDownSliderPos = 0;
    int FOldIdx = 0;
    int FInvsibleCount = 0;
    int FSliderSize = 0;
    vcl::TThemedScrollBar FVSliderState = vcl::tsThumbBtnVertNormal;
    vcl::TThemedScrollBar FVUpState = vcl::tsArrowBtnUpNormal;
    vcl::TThemedScrollBar FVDownState = vcl::tsArrowBtnDownNormal;
    bool FIgnoreStyleChanged = false;
    bool FMouseOnButton = false;
    win::HWND FListHandle = nullptr;
    win::HWND FEditHandle = nullptr;
    win::WNDPROC FListBoxInstance = nullptr;
    win::WNDPROC FDefListBoxProc = nullptr;
    int FListBoxTimerCode = 0;
    bool FListBoxUpBtnDown = false;
    bool FListBoxDownBtnDown = false;
    bool FListBoxTrackUpDown = false;
    bool FListBoxTrackDownDown = false;
    bool FListBoxDown = false;
    int FTempItemIndex = -1;

private:
    int ListTopIndex();
    int ListCount();
    int ListItemHeight();
    // Rows of the list's client area (at least 1 when the item height is 0).
    int ListPageRows();
    bool ListHasVScroll();
    TRect ListWindowRect();
    // Redraw off, LB_SETTOPINDEX, redraw on, list and bar repainted.
    void SetListTopIndex(int AIndex);
    void RepaintListBar();
    bool ResetPartStates();
    // The WM_PAINT of the combo on ADC (or a BeginPaint DC when null).
    void PaintCombo(win::HDC ADC);
    void ListButtonDown(vcl::TMessage& Msg, TPoint P);
    void ListMouseMove(vcl::TMessage& Msg, TPoint P);
    void ListButtonUp(vcl::TMessage& Msg, TPoint P);
    void ListTimer();
    void ListNCCalcSize(vcl::TMessage& Msg);
    // The point of a list mouse message, X negated for a right-to-left control.
    TPoint ListPoint(win::LPARAM L);
    void CallDefListProc(vcl::TMessage& Msg);
    void UnhookListBox();

    // What the list's procedure thunk refers to; it may outlive the hook.
    std::shared_ptr<void> FListLink;
};

// --- Extended combo box and colour pickers: the platform's image combo and colour lists with the
// pack's item painting and push-button faces.

class TovCustomComboBoxEx;

// The closed face of a combo painted as a push button: the combo, the colour box, the extended combo
// and the extended combo's hook differ only in these.
struct TovComboFaceParams {
    TovsCtrlState State = ovsNormal;
    bool Focused = false;
    bool ShowFocusRect = true;
    // The button element: the newer push button at scale 1, else the classic one at ButtonScale.
    bool W11Button = true;
    double ButtonScale = 1.0;
    // How far inside the item area the focus rectangle sits.
    int FocusInset = 1;
};
// Paints the item on the face into the item area (the face minus its borders and the button).
using TovFaceItemPainter = std::function<void(vcl::TCanvas* ACanvas, const TRect& AItemRect)>;
// Composed over the parent's background in a bitmap of the control's size: the button, the item,
// the focus rectangle (focused, not pressed, with ShowFocusRect), the drop-down arrow or button.
void DrawComboPushButtonFace(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas, const TovComboFaceParams& AParams,
                             const TovFaceItemPainter& ADrawItem);
// The selected item of an extended combo on its face: image at x 5, caption 5 px after it; with
// AMirror, right-to-left from the right edge.
void DrawComboExFaceItem(vcl::TCustomComboBoxEx* AControl, vcl::TCanvas* ACanvas, TRect AItemRect, bool AMirror);

// How one list item of an extended combo is painted: the control and its hook differ in these.
struct TovComboExItemParams {
    // A selected item filled with the selection colours (clNone: the styled highlight).
    bool ColorSelection = false;
    TColor SelectionColor = vcl::clNone;
    TColor SelectionTextColor = vcl::clHighlightText;
    // The style's selection element over a selected item.
    bool StyledSelection = true;
    bool Mirror = true;
};
// Indent x0 = Indent x 10 + 5 (5 below 1), the image, 5 px, the caption; through a bitmap of
// ARect's size. Items outside ItemsEx draw nothing.
void DrawComboExListItem(vcl::TCustomComboBoxEx* AControl, win::HDC DC, const TRect& ARect, int AIndex,
                         bool ASelected, const TovComboExItemParams& AParams);

class TovCustomComboBoxEx : public vcl::TCustomComboBoxEx {
    RTL_CLASS(TovCustomComboBoxEx, vcl::TCustomComboBoxEx)
public:
    explicit TovCustomComboBoxEx(rtl::TComponent* AOwner);
    ~TovCustomComboBoxEx() override;

    // Redraw of the inner combo off while many items change; on again with one redraw. Nothing
    // happens while the control is not visible.
    void BeginUpdate();
    void EndUpdate();

    // A drop-down list painted as a push button: asked for, or under the system theme.
    bool IsPushButtonFace();
    // The pack paints the list's items (the push-button face, or the system theme).
    bool DrawsListItems();

    TovComboStyleKind GetStyleKind() const { return FStyleKind; }
    void SetStyleKind(TovComboStyleKind AValue);
    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);
    bool GetDrawSelectionWithStyles() const { return FDrawSelectionWithStyles; }
    void SetDrawSelectionWithStyles(bool AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue);
    // The inner combo this control subclasses (null before its window exists).
    win::HWND GetComboBoxHandle() const { return FComboBoxHandle; }
    bool GetMouseIn() const { return FMouseIn; }

    // One list item into DC at ARect, through a bitmap of its size.
    void DrawListBoxItem(win::HDC DC, const TRect& ARect, int AIndex, bool ASelected);

    virtual void DrawPushButtonFace(vcl::TCanvas* ACanvas);

protected:
    virtual void ComboBoxWndProc(vcl::TMessage& Msg);
    void CreateWnd() override;
    void Dispatch(vcl::TMessage& Message) override;

private:
    void HookComboBox();

    TovSelectionStyle FSelectionStyle = ovstStyled;
    TColor FSelectionColor = vcl::clNone;
    TColor FSelectionTextColor = vcl::clHighlightText;
    bool FDrawSelectionWithStyles = false;
    bool FShowFocusRect = true;
    win::HWND FComboBoxHandle = nullptr;
    win::WNDPROC FComboBoxInstance = nullptr;
    win::WNDPROC FDefComboBoxProc = nullptr;
    bool FMouseIn = false;
    TovComboStyleKind FStyleKind = ovscbDefault;
};

class TovComboBoxEx : public TovCustomComboBoxEx {
    RTL_CLASS(TovComboBoxEx, TovCustomComboBoxEx)
public:
    explicit TovComboBoxEx(rtl::TComponent* AOwner) : TovCustomComboBoxEx(AOwner) {}
};

// Under a custom style: the extended combo's inner combo is subclassed on the first frame paint
// and painted here (styled border, button and selection, or the push-button face); its list is
// styled by the base hook, found through the inner combo's WM_CTLCOLORLISTBOX.
class TovComboBoxExStyleHook : public TovComboBoxStyleHook {
    RTL_CLASS(TovComboBoxExStyleHook, TovComboBoxStyleHook)
public:
    explicit TovComboBoxExStyleHook(vcl::TWinControl* AControl);
    ~TovComboBoxExStyleHook() override;

    win::HWND GetComboBoxHandle() const { return FComboBoxHandle; }
    bool GetDroppedDown() const { return FDroppedDown; }

protected:
    virtual void DrawPushButtonFace(vcl::TCanvas* ACanvas);
    virtual void ComboBoxWndProc(vcl::TMessage& Msg);
    virtual void DrawComboBox(win::HDC DC);
    void DrawListBoxItem(win::HDC DC, const TRect& ARect, int AIndex, bool ASelected);

    void WndProc(vcl::TMessage& Message) override;
    bool IsChildHandle(win::HWND Wnd) const override;
    void DoHotTrackTimer() override;
    void MouseLeave() override;

    bool FDroppedDown = false;
    win::HWND FComboBoxHandle = nullptr;
    win::WNDPROC FComboBoxInstance = nullptr;
    win::WNDPROC FDefComboBoxProc = nullptr;
    int FTempItemIndex = -1;
    bool FPaintCopy = false;

private:
    void HookComboBox();
    void RedrawInner();
    void PaintInner(vcl::TMessage& Msg);
};

class TovColorListBox : public vcl::TColorListBox {
    RTL_CLASS(TovColorListBox, vcl::TColorListBox)
public:
    explicit TovColorListBox(rtl::TComponent* AOwner);

    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue);
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);

    // Swatch and colour name.
    virtual void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState);

protected:
    void Dispatch(vcl::TMessage& Message) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

private:
    void DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw);

    TovSelectionStyle FSelectionStyle = ovstStyled;
    bool FShowFocusRect = true;
    TColor FSelectionColor = vcl::clNone;
    TColor FSelectionTextColor = vcl::clHighlightText;
};

class TovColorBox : public vcl::TColorBox {
    RTL_CLASS(TovColorBox, vcl::TColorBox)
public:
    explicit TovColorBox(rtl::TComponent* AOwner);

    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);
    TovComboStyleKind GetStyleKind() const { return FStyleKind; }
    void SetStyleKind(TovComboStyleKind AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue);
    int GetTempItemIndex() const { return FTempItemIndex; }

    // Swatch and colour name; AComboBoxEdit: on the push-button face, a pixel smaller swatch.
    virtual void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState,
                                 bool AComboBoxEdit);
    virtual void DrawPushButtonFace(vcl::TCanvas* ACanvas);

protected:
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

private:
    void DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw);
    void RedrawNow();
    bool PointerInClient();

    TovSelectionStyle FSelectionStyle = ovstStyled;
    TColor FSelectionColor = vcl::clNone;
    TColor FSelectionTextColor = vcl::clHighlightText;
    TovComboStyleKind FStyleKind = ovscbDefault;
    bool FShowFocusRect = true;
    int FTempItemIndex = -1;
};

// --- Tool and cool bars

class TovToolBar : public vcl::TToolBar {
    RTL_CLASS(TovToolBar, vcl::TToolBar)
public:
    explicit TovToolBar(rtl::TComponent* AOwner) : vcl::TToolBar(AOwner) {}

protected:
    // Behind a transparent child: under a custom style the style's own parent background, else the
    // panel background, without the buttons.
    bool PaintChildBackground(vcl::TControl* AChild, win::HDC ADC,
                              vcl::TParentBackgroundStage AStage) override;
};

// Paints any tool bar window from what its messages report (buttons, states, rectangles, image
// list); a TToolBar adds its drawing style, flatness, captions and hot and disabled images.
class TovToolBarStyleHook : public vcl::TMouseTrackControlStyleHook {
    RTL_CLASS(TovToolBarStyleHook, vcl::TMouseTrackControlStyleHook)
public:
    explicit TovToolBarStyleHook(vcl::TWinControl* AControl);
    ~TovToolBarStyleHook() override;

    // The button under the mouse (-1: none) and the one whose arrow menu is open (-1: none).
    int GetHotButtonIndex() const { return FHotButtonIndex; }
    int GetArrowDownButtonIndex() const { return FArrowDownButtonIndex; }
    // The shared wrapper of the bar's image list, made by the first paint that needs it.
    vcl::TCustomImageList* GetImages() const { return FImages.get(); }

protected:
    void Paint(vcl::TCanvas* ACanvas) override;
    void PaintBackground(vcl::TCanvas*) override {}
    void PaintNC(vcl::TCanvas* ACanvas) override;
    void WndProc(vcl::TMessage& Message) override;
    void MouseLeave() override;

private:
    struct TButtonLook;
    bool MouseInside() const;
    void DrawButton(vcl::TCanvas* ACanvas, int AIndex);
    void DrawWrappedSeparator(vcl::TCanvas* ACanvas, const vcl::TRect& ARect);
    void DrawCaptionAndImage(vcl::TCanvas* ACanvas, const TButtonLook& ALook, vcl::TRect R);

    int FArrowDownButtonIndex = -1;
    int FHotButtonIndex = -1;
    std::unique_ptr<vcl::TCustomImageList> FImages;
    bool FRuntimeThemesEnabled = false;
    bool FFromWMPaint = false;
};

class TovCoolBar : public vcl::TCoolBar {
    RTL_CLASS(TovCoolBar, vcl::TCoolBar)
public:
    explicit TovCoolBar(rtl::TComponent* AOwner);

protected:
    void WndProc(vcl::TMessage& Message) override;
};

// Paints any cool bar window band by band from RB_GETRECT and RB_GETBANDBORDERS; a TCoolBar adds
// band texts, images and its vertical layout.
class TovCoolBarStyleHook : public vcl::TStyleHook {
    RTL_CLASS(TovCoolBarStyleHook, vcl::TStyleHook)
public:
    explicit TovCoolBarStyleHook(vcl::TWinControl* AControl);

protected:
    void Paint(vcl::TCanvas* ACanvas) override;
    void PaintBackground(vcl::TCanvas*) override {}
    void PaintNC(vcl::TCanvas* ACanvas) override;
    void WndProc(vcl::TMessage& Message) override;

private:
    void DrawBand(vcl::TCanvas* ACanvas, int AIndex);
};

// --- Styled memo and rich edit

// Copies what lies behind AControl into ABuffer (already of the control's size): from a scroll box
// parent's kept buffer of its client size, else from a pack parent's kept buffer of the parent's
// size (both at the control's bounds), else by painting the parent. A pack parent answers
// GetControlBG() with true while this runs.
void CaptureParentBackgroundInto(vcl::TWinControl* AControl, vcl::TBitmap* ABuffer);
// The window's WM_ERASEBKGND and then WM_PAINT into a memory DC of (AWidth + 1) x (AHeight + 1),
// AWidth x AHeight of it copied to ADC at (0, 0): one blit, so nothing flickers.
void PaintWindowThroughBitmap(win::HWND AWnd, int AWidth, int AHeight, win::HDC ADC);

// The platform memo with a prompt, background pictures, a transparent mode and flicker-free
// redraws: every repaint goes through an off-screen bitmap (the memo's background first, then the
// edit's text over it), and the window's own redrawing is off between user actions.
class TovMemo : public vcl::TMemo {
    RTL_CLASS(TovMemo, vcl::TMemo)
    friend struct TovMemoRedraw;

public:
    // The one-shot redraw of a layered memo after its window is made.
    static constexpr win::UINT_PTR FluentUITimerId = 101;

    explicit TovMemo(rtl::TComponent* AOwner);
    ~TovMemo() override;

    // Background and text through a bitmap onto the window; nothing without a window.
    void RedrawViaBuffer();
    // The same into ADC, caret left alone.
    void PaintViaBuffer(win::HDC ADC);

    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);
    const std::string& GetPromptText() const { return FPromptText; }
    void SetPromptText(const std::string& AValue);
    bool GetHidePromptTextIfFocused() const { return FHidePromptTextIfFocused; }
    void SetHidePromptTextIfFocused(bool AValue);
    TColor GetPromptTextColor() const { return FPromptTextColor; }
    void SetPromptTextColor(TColor AValue);
    TovCustomImageCollection* GetWallpapers() const { return FWallpapers; }
    void SetWallpapers(TovCustomImageCollection* AValue);
    int GetWallpaperIndex() const { return FWallpaperIndex; }
    void SetWallpaperIndex(int AValue);
    bool GetTransparent() const { return FTransparent; }
    // Captures the background again and redraws, even when the value stays.
    void SetTransparent(bool AValue);
    TovCustomImageCollection* GetCustomImages() const { return FCustomImages; }
    void SetCustomImages(TovCustomImageCollection* AValue);
    int GetCustomBackgroundImageNormalIndex() const { return FCustomBackgroundImageNormalIndex; }
    void SetCustomBackgroundImageNormalIndex(int AValue);
    int GetCustomBackgroundImageHotIndex() const { return FCustomBackgroundImageHotIndex; }
    void SetCustomBackgroundImageHotIndex(int AValue);
    int GetCustomBackgroundImageDisabledIndex() const { return FCustomBackgroundImageDisabledIndex; }
    void SetCustomBackgroundImageDisabledIndex(int AValue);
    bool GetUseFontColorToStyleColor() const { return FUseFontColorToStyleColor; }
    void SetUseFontColorToStyleColor(bool AValue);

    // The captured parent background; null unless transparent.
    vcl::TBitmap* GetParentBGBuffer() const { return ParentBGBuffer.get(); }

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(vcl::TMessage& Message) override;
    void Change() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

    virtual void DrawMemoBackground(vcl::TCanvas* ACanvas);
    virtual void DrawPromptText(vcl::TCanvas* ACanvas);
    void CaptureParentBackground();
    // Switches the window's own redrawing; repeated calls do nothing.
    void SetRedrawState(bool AOn);
    bool IsFluentUIOpaque() const;

    bool FStopDraw = false;
    bool FStopGetParentBG = false;
    bool FStopRedraw = false;
    bool FSizeChanging = false;
    bool FFluentUIOpaque = false;

private:
    void PaintMessage(vcl::TMessage& Message);
    // The lines that fit, from the first visible one, in the disabled text colour.
    void PaintDisabled(win::HDC ADC);
    void RedrawReusingBackground();
    void ColorAnswer(vcl::TMessage& Message);
    int CustomImageIndex();

    TovCustomImageCollection* FWallpapers = nullptr;
    int FWallpaperIndex = -1;
    bool FTransparent = false;
    std::unique_ptr<vcl::TBitmap> ParentBGBuffer;
    TovCustomImageCollection* FCustomImages = nullptr;
    int FCustomBackgroundImageNormalIndex = -1;
    int FCustomBackgroundImageHotIndex = -1;
    int FCustomBackgroundImageDisabledIndex = -1;
    int FSelLen = 0;
    int FSelPos = 0;
    bool FUseFontColorToStyleColor = false;
    std::string FPromptText;
    TColor FPromptTextColor = vcl::clDefault;
    bool FHidePromptTextIfFocused = false;
};

// The platform rich edit whose default text takes its font colour after each style change, so
// the style hook can give it the style's colours.
class TovRichEdit : public vcl::TRichEdit {
    RTL_CLASS(TovRichEdit, vcl::TRichEdit)
public:
    explicit TovRichEdit(rtl::TComponent* AOwner);

    // Under a custom style the hook replaces the colours the edit is given by the style's.
    bool GetStyleColors() const { return FStyleColors; }
    void SetStyleColors(bool AValue) { FStyleColors = AValue; }

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void WndProc(vcl::TMessage& Message) override;

private:
    bool FStyleColors = true;
};

// Gives a rich edit the style's background and default text colours by rewriting the colour
// messages it is sent, and keeps the styled bars current when it resizes or its selection moves.
class TovRichEditStyleHook : public TovScrollingStyleHook {
    RTL_CLASS(TovRichEditStyleHook, TovScrollingStyleHook)
public:
    explicit TovRichEditStyleHook(vcl::TWinControl* AControl);

protected:
    void WndProc(vcl::TMessage& Message) override;
    // StyleColors of a TovRichEdit; seClient in the style elements of any other rich edit.
    bool UseStyleColors() const;

private:
    void RewriteCharFormat(vcl::TMessage& Message);
};

// --- Styled tree view: check boxes that pass a node's state to its descendants, and the pack's own
// item painting (lines, expand buttons, check boxes, images, selection) in the three looks.


enum TovExpandButtonStyle { ovebsArrow, ovebsButton, ovebsModernArrow };
RTL_ENUM(TovExpandButtonStyle, ovebsArrow, ovebsButton, ovebsModernArrow)

using TovTreeViewCheckChangedEvent =
    rtl::TEvent<void(rtl::TObject* Sender, vcl::TTreeNode* Node, bool NewState)>;
using TovTreeViewCheckChangingEvent =
    rtl::TEvent<void(rtl::TObject* Sender, vcl::TTreeNode* Node, bool NewState, bool& AllowChanges)>;
using TovTreeViewCustomDrawItemTextEvent =
    rtl::TEvent<void(rtl::TObject* Sender, vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TTreeNode* Node,
                     vcl::TCustomDrawState State, bool& DefaultDraw)>;

class TovCustomTreeView : public vcl::TCustomTreeView {
    RTL_CLASS(TovCustomTreeView, vcl::TCustomTreeView)
public:
    // The layered window's first full redraw, on the tree's own window.
    static constexpr win::UINT_PTR FluentUITimerId = 101;

    explicit TovCustomTreeView(rtl::TComponent* AOwner);
    ~TovCustomTreeView() override;

    // The window's reading (state image 2 is checked); it never writes the window.
    bool GetChecked(vcl::TTreeNode* ANode) const;
    // A change writes the state image (asking OnNodeCheckedChanging) and passes it on.
    void SetChecked(vcl::TTreeNode* ANode, bool AValue);
    // With CheckHierarchy, every descendant, depth first, gets the node's state; re-entry does nothing.
    void PropagateCheck(vcl::TTreeNode* ANode);
    // Invalidates window, frame and children and paints them now.
    void FullRedraw();

    bool GetCheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool AValue); // recreates the window
    bool GetCheckHierarchy() const { return FCheckHierarchy; }
    void SetCheckHierarchy(bool AValue) { FCheckHierarchy = AValue; }
    vcl::TCustomImageList* GetButtonImages() const { return FButtonImages; }
    void SetButtonImages(vcl::TCustomImageList* AValue);
    int GetButtonCollapseImageIndex() const { return FButtonCollapseImageIndex; }
    void SetButtonCollapseImageIndex(int AValue);
    int GetButtonExpandImageIndex() const { return FButtonExpandImageIndex; }
    void SetButtonExpandImageIndex(int AValue);
    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    vcl::TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(vcl::TColor AValue);
    vcl::TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(vcl::TColor AValue);
    vcl::TColor GetButtonColor() const { return FButtonColor; }
    void SetButtonColor(vcl::TColor AValue);
    vcl::TColor GetButtonGlyphColor() const { return FButtonGlyphColor; }
    void SetButtonGlyphColor(vcl::TColor AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue);
    // True leaves the items to the window's own painting unless a custom style is active.
    bool GetDefaultDraw() const { return FDefaultDraw; }
    void SetDefaultDraw(bool AValue);
    TovExpandButtonStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TovExpandButtonStyle AValue);
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);

    TovTreeViewCustomDrawItemTextEvent OnCustomDrawItemText;
    TovTreeViewCheckChangedEvent OnNodeCheckedChanged;
    TovTreeViewCheckChangingEvent OnNodeCheckedChanging;

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(vcl::TMessage& Message) override;
    void CNNotify(vcl::TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    virtual void DoNodeCheckedChanged(vcl::TTreeNode* ANode, bool AChecked);
    virtual void DoNodeCheckedChanging(vcl::TTreeNode* ANode, bool ANewState, bool& AAllowChanges);

    // The item painter, bound as the window's advanced item custom-draw handler.
    void DrawTreeItem(vcl::TCustomTreeView* Sender, vcl::TTreeNode* Node, vcl::TCustomDrawState State,
                      vcl::TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw);
    // Lines and expand button of ANode's row ARect, the node's indent column starting at AX. Sets
    // FButtonSize.
    void DrawTreeLinesAndButton(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int AX, vcl::TTreeNode* ANode,
                                vcl::TColor ALineColor, vcl::TColor ABackColor, vcl::TColor ATextColor);
    // The node's image at AX, centred in ARow's height (between AX and ATextLeft with check boxes).
    void DrawTreeItemImage(vcl::TCanvas* ACanvas, const vcl::TRect& ARow, int AX, int ATextLeft,
                           vcl::TTreeNode* ANode, bool ASelected);
    bool IsFluentUIOpaque() const;

    // Half the expand button's size, as last painted.
    int FButtonSize = 0;

private:
    // Binds or unbinds DrawTreeItem: bound while a custom style is active or DefaultDraw is off.
    void UpdateItemPainter();
    void ApplyStyledBrush();
    void CheckUnderAction(vcl::TMessage& Message, vcl::TTreeNode* ANode);
    void DrawItemText(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TTreeNode* ANode,
                      vcl::TCustomDrawState AState, bool ASelected, vcl::TColor ABackColor);

    gdi::HIMAGELIST FThirdImages = nullptr;
    int FThirdImageWidth = 0;
    int FThirdImageHeight = 0;
    int FThirdImagesCount = 0;
    vcl::TCustomImageList* FButtonImages = nullptr;
    int FButtonCollapseImageIndex = 0;
    int FButtonExpandImageIndex = 1;
    TovSelectionStyle FSelectionStyle = ovstStyled;
    bool FShowFocusRect = true;
    TovExpandButtonStyle FButtonStyle = ovebsArrow;
    bool FDefaultDraw = false;
    vcl::TColor FButtonColor = vcl::clDefault;
    vcl::TColor FButtonGlyphColor = vcl::clBtnFace;
    vcl::TColor FSelectionColor = vcl::clDefault;
    vcl::TColor FSelectionTextColor = vcl::clHighlightText;
    bool FCheckingTree = false;
    bool FCheckBoxes = false;
    bool FCheckHierarchy = true;
    bool FCheckSetting = false;
    bool FFluentUIOpaque = false;
};

class TovTreeView : public TovCustomTreeView {
    RTL_CLASS(TovTreeView, TovCustomTreeView)
public:
    explicit TovTreeView(rtl::TComponent* AOwner) : TovCustomTreeView(AOwner) {}
};

// The tree's scroll bars and frame in the custom style, its colours from the style's tree
// elements, and a thumb drag that scrolls the tree as the pointer moves.
class TovTreeViewStyleHook : public TovScrollingStyleHook {
    RTL_CLASS(TovTreeViewStyleHook, TovScrollingStyleHook)
public:
    explicit TovTreeViewStyleHook(vcl::TWinControl* AControl);

protected:
    void WndProc(vcl::TMessage& Message) override;

private:
    vcl::TColor FontColor() const;
    vcl::TColor BrushColor() const;
    void DragThumbTo(bool AVertical, int APointer);
};


// --- Styled list view: the platform list view painting its own items in all four views, and the
// hook that paints its header and drags its thumb under a custom style.

using TovDrawSubItemEvent =
    rtl::TEvent<void(rtl::TObject* Sender, vcl::TListItem* Item, int SubItemIndex, vcl::TCustomDrawState State,
                     vcl::TCanvas* ACanvas, const TRect& ADrawRect)>;
// Draws an item's image in place of the control.
using TovDrawItemImageEvent = rtl::TEvent<void(vcl::TListItem* AItem, vcl::TCanvas* ACanvas, const TRect& ARect)>;

class TovCustomListView : public vcl::TCustomListView {
    RTL_CLASS(TovCustomListView, vcl::TCustomListView)
public:
    explicit TovCustomListView(rtl::TComponent* AOwner);
    ~TovCustomListView() override;

    // False: the control paints its items (always under a custom style).
    bool GetDefaultDraw() const { return FDefaultDraw; }
    void SetDefaultDraw(bool AValue);
    TovSelectionStyle GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TovSelectionStyle AValue);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool AValue);
    // Odd rows of the report view in a shade of the background, across the whole width.
    bool GetAlternateRow() const { return FAlternateRow; }
    void SetAlternateRow(bool AValue);
    // The control's own grid lines; the window's are never switched on.
    bool GetGridLines() const { return FGridLines; }
    void SetGridLines(bool AValue);
    // clDefault: the look's highlight colours.
    TColor GetSelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    TColor GetSelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor AValue);
    // Report columns whose Tag is 1 show a progress bar (0..100), Tag 2 a check box ("1" checked).
    bool GetExtendedColumnDraw() const { return FExtendedColumnDraw; }
    void SetExtendedColumnDraw(bool AValue);
    // A layered window on systems that support it (the change recreates the window).
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);

    // Redraws the window with its frame at once.
    void FullRedraw();

    TovDrawSubItemEvent OnDrawSubItem;
    TovDrawItemImageEvent OnDrawItemImage;

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void Loaded() override;
    void WndProc(vcl::TMessage& Message) override;
    // The item painter, run as the window's item custom-draw handler; paints at the post-paint
    // stage only, over what the window drew.
    virtual void PaintListItem(vcl::TCustomListView* Sender, vcl::TListItem* Item, vcl::TCustomDrawState State,
                               vcl::TCustomDrawStage Stage, bool& DefaultDraw);

private:
    // Installs or removes the item painter as the look and DefaultDraw ask.
    void UpdateItemPainter();
    void ApplyBrushColor();
    bool IsFluentUIOpaque() const;
    void LoadThirdImages(bool AIconView);
    int ColumnWidth(int AIndex) const;
    void DrawCaption(vcl::TCanvas* ACanvas, vcl::TListItem* Item, const TRect& ALabel, bool AOnBitmap);
    void DrawSubItems(vcl::TCanvas* ACanvas, vcl::TListItem* Item, vcl::TCustomDrawState State, const TRect& ABounds,
                      TColor ABack, bool AOnBitmap);
    void DrawSpecialCell(vcl::TCanvas* ACanvas, const TRect& ACell, const std::string& AText, int ATag);
    int DrawItemImage(vcl::TCanvas* ACanvas, vcl::TListItem* Item, const TRect& AIcon, TColor ABack, bool ABackFill);
    void DrawItemCheckBox(vcl::TCanvas* ACanvas, vcl::TListItem* Item, const TRect& AIcon, int AImageX,
                          const TRect& ALabel, const TRect& ABounds);
    void DrawGridLines(vcl::TCanvas* ACanvas, vcl::TListItem* Item, const TRect& ABounds, TColor AGrid);

    bool FDefaultDraw = false;
    TovSelectionStyle FSelectionStyle = ovstStyled;
    bool FShowFocusRect = true;
    gdi::HIMAGELIST FThirdImages = nullptr;
    int FThirdImageWidth = 0;
    int FThirdImageHeight = 0;
    int FThirdImagesCount = 0;
    bool FAlternateRow = false;
    bool FGridLines = false;
    TColor FSelectionColor = vcl::clDefault;
    TColor FSelectionTextColor = vcl::clHighlightText;
    bool FExtendedColumnDraw = false;
    bool FFluentUIOpaque = false;
};

class TovListView : public TovCustomListView {
    RTL_CLASS(TovListView, TovCustomListView)
public:
    explicit TovListView(rtl::TComponent* AOwner) : TovCustomListView(AOwner) {}
};

// The list view's hook: styled colours, scroll bars and frame, the header painted with hot and
// pressed sections (the header's window procedure is swapped for the hook's while it lives), and
// a thumb drag that scrolls the list itself.
class TovListViewStyleHook : public TovScrollingStyleHook {
    RTL_CLASS(TovListViewStyleHook, TovScrollingStyleHook)
public:
    explicit TovListViewStyleHook(vcl::TWinControl* AControl);
    ~TovListViewStyleHook() override;

    win::HWND GetHeaderHandle() const { return FHeaderHandle; }
    int GetHotSection() const { return FHotSection; }
    int GetPressedSection() const { return FPressedSection; }

protected:
    void WndProc(vcl::TMessage& Message) override;
    // One section (or, with IsBackground, the empty part right of the last one) into R.
    virtual void DrawHeaderSection(vcl::TCanvas* Canvas, const TRect& R, bool IsBackground, bool IsPressed,
                                   bool IsHot, const std::string& Text, int Index);
    virtual void HeaderWndProc(vcl::TMessage& Message);
    // The whole header into DC, or into the header's own paint DC when DC is null.
    virtual void PaintHeader(win::HDC DC);

private:
    void UpdateColors();
    void SubclassHeader();
    void ReleaseHeader();
    int HeaderHitTest(win::LPARAM APoint, bool& AOnDivider) const;
    void DragListThumb(vcl::TMessage& Message);

    win::HWND FHeaderHandle = nullptr;
    win::WNDPROC FHeaderInstance = nullptr;
    win::WNDPROC FDefHeaderProc = nullptr;
    int FHotSection = -1;
    int FPrevHotSection = -1;
    int FPressedSection = -1;
    bool FHeaderLBtnDown = false;
};

} // namespace orvanta
