// orvanta/ovGPButton.cpp
// The vector-drawn push button: state rule, default and cancel roles, scaling, the light effect
// and the parts of its face.
#include "orvanta/ovGPControls.h"

#include "orvanta/ovStyledColors.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"

namespace orvanta {

// Entries given accessors read and write through this class's getters and setters, with their
// guards and repaints; the others are published by name only. OnPaintContent names the same member
// as getter and setter, so it is published as a plain field.
RTL_DESCRIBE(TovGPButton, B) {
    using T = TovGPButton;
    B.Publish("Action")
        .Publish("Align")
        .Publish("Anchors")
        .Publish("Animation")
        .Publish("ArrowDirection")
        .Publish("ArrowPosition")
        .Published("Badge", &T::GetBadge, &T::SetBadge)
        .Published("Cancel", &T::GetCancel, &T::SetCancel)
        .Publish("CanFocused")
        .Publish("Caption")
        .Publish("CaptionCenterAlignment")
        .Publish("CustomDropDown")
        .Published("Default", &T::GetDefault, &T::SetDefault)
        .Publish("Down")
        .Publish("DropDownMenu")
        .Publish("Enabled")
        .Published("FluentLightEffect", &T::GetFluentLightEffect, &T::SetFluentLightEffect)
        .Published("FocusedImageIndex", &T::GetFocusedImageIndex, &T::SetFocusedImageIndex)
        .Publish("Font")
        .Publish("GalleryMenu")
        .Publish("GlowEffect")
        .Publish("GroupIndex")
        .Publish("AllowAllUp")
        .Publish("Hint")
        .Published("HotImageIndex", &T::GetHotImageIndex, &T::SetHotImageIndex)
        .Publish("ImageGlow")
        .Publish("ImageIndex")
        .Published("ImageMargin", &T::GetImageMargin, &T::SetImageMargin)
        .Publish("Images")
        .Publish("Layout")
        .Publish("Margin")
        .Published("ModalResult", &T::GetModalResult, &T::SetModalResult)
        .Published("ModalSetting", &T::GetModalSetting, &T::SetModalSetting)
        .Published("Options", &T::GetOptions, &T::SetOptions)
        .Publish("ParentFont")
        .Publish("ParentShowHint")
        .Publish("PopupMenu")
        .Published("PressedImageIndex", &T::GetPressedImageIndex, &T::SetPressedImageIndex)
        .Publish("RepeatClick")
        .Publish("RepeatClickInterval")
        .Published("ScaleFrameWidth", &T::GetScaleFrameWidth, &T::SetScaleFrameWidth)
        .Published("ScaleMarginAndSpacing", &T::GetScaleMarginAndSpacing, &T::SetScaleMarginAndSpacing)
        .Published("ShowCaption", &T::GetShowCaption, &T::SetShowCaption)
        .Publish("ShowFocusRect")
        .Publish("ShowGalleryMenuFromRight")
        .Publish("ShowGalleryMenuFromTop")
        .Publish("ShowHint")
        .Publish("ShowMenuArrow")
        .Publish("Spacing")
        .Publish("SplitButton")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("ToggleMode")
        .Published("UseGalleryMenuCaption", &T::GetUseGalleryMenuCaption, &T::SetUseGalleryMenuCaption)
        .Published("UseGalleryMenuImage", &T::GetUseGalleryMenuImage, &T::SetUseGalleryMenuImage)
        .Publish("UseImageIndexFromAction")
        .Publish("UseImagesFromAction")
        .Publish("Visible")
        .Published("WidthWithCaption", &T::GetWidthWithCaption, &T::SetWidthWithCaption)
        .Published("WidthWithoutCaption", &T::GetWidthWithoutCaption, &T::SetWidthWithoutCaption)
        .Publish("WordWrap")
        .Publish("OnClick")
        .Publish("OnCloseUp")
        .Publish("OnDropDown")
        .Published("OnPaintContent", &T::OnPaintContent, &T::OnPaintContent);
}

// Options and badge are owned by the button, and both report changes to OptionsChanged, so editing
// any option or badge setting rebuilds the face and repaints.
TovGPButton::TovGPButton(rtl::TComponent* AOwner)
    : TovCustomButtonControl(AOwner), FBadge(rtl::MakeOwned<TovGPButtonBadge>()),
      FOptions(rtl::MakeOwned<TovGPButtonOptions>()) {
    FOptions->OnChange = rtl::MakeEvent<&TovGPButton::OptionsChanged>(this);
    FBadge->OnChange = rtl::MakeEvent<&TovGPButton::OptionsChanged>(this);
    SetFaceLayers(true);
}

// The ripple timer only runs while FMouseLDown is set, and it can only be killed through a live
// window handle.
TovGPButton::~TovGPButton() {
    if (FMouseLDown && HandleAllocated())
        win::KillTimer(GetHandle(), RippleTimerId);
}

void TovGPButton::OptionsChanged(rtl::TObject*) {
    RePaintControl();
}

// FaceChanged marks the cached face stale before the repaint, so changed options, images or
// captions show up rather than the old face being reused.
void TovGPButton::RePaintControl() {
    FaceChanged();
    inherited::RePaintControl();
}

// Pointer moves and ripple steps change only the dynamic part: the face stays.
void TovGPButton::RepaintLight() {
    // Calling TovCustomControl's version goes past TovCustomButtonControl's override and skips
    // FaceChanged, so the cached face is kept and only the light layer is redrawn.
    TovCustomControl::RePaintControl();
}

void TovGPButton::Loaded() {
    inherited::Loaded();
    // Sending the current bounds back through SetBounds applies the rounded-shape rule to a size
    // set while loading: an 80x24 rounded button becomes 24x24.
    if (FOptions->GetShapeStyle() == ovgpRounded && GetWidth() != GetHeight())
        SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TovGPButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A rounded button is always square, with width following height: asking for 100x30 gives
    // 30x30. The null check covers a call made while FOptions is empty.
    if (FOptions && FOptions->GetShapeStyle() == ovgpRounded)
        AWidth = AHeight;
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Each generated setter ignores an unchanged value and any value its guard rejects, and repaints
// with a rebuilt face otherwise. ImageMargin takes only values accepted by win::IsExtent.
#define OV_SET_REPAINT(Name, Type, Guard)                                                                    \
    void TovGPButton::Set##Name(Type AValue) {                                                               \
        if (!(Guard) || F##Name == AValue)                                                                   \
            return;                                                                                          \
        F##Name = AValue;                                                                                    \
        RePaintControl();                                                                                    \
    }
OV_SET_REPAINT(HotImageIndex, int, true)
OV_SET_REPAINT(FocusedImageIndex, int, true)
OV_SET_REPAINT(PressedImageIndex, int, true)
OV_SET_REPAINT(UseGalleryMenuImage, bool, true)
OV_SET_REPAINT(UseGalleryMenuCaption, bool, true)
OV_SET_REPAINT(ImageMargin, int, win::IsExtent(AValue))
#undef OV_SET_REPAINT

// A button that stops being the default no longer takes Enter; one that becomes it takes Enter at
// once unless another vector button has the focus.
void TovGPButton::SetDefault(bool AValue) {
    if (FDefault == AValue)
        return;
    FDefault = AValue;
    vcl::TCustomForm* Form = vcl::GetParentForm(this);
    // FActive can only be true while FDefault is, so clearing Default also drops the Enter role at
    // once. With no parent form, DefaultButtonActive is asked with no active control.
    FActive = AValue && DefaultButtonActive(this, Form ? Form->GetActiveControl() : nullptr);
    RePaintControl();
}

void TovGPButton::SetFluentLightEffect(bool AValue) {
    if (FFluentLightEffect == AValue)
        return;
    FFluentLightEffect = AValue;
    // Turning the effect off mid-press also stops the ripple and kills its timer, so no ticks
    // arrive afterwards.
    if (!AValue)
        StopRipple();
    RePaintControl();
}

void TovGPButton::SetShowCaption(bool AValue) {
    if (FShowCaption == AValue)
        return;
    FShowCaption = AValue;
    // A stored width of 0 or less means no preset width, and only a repaint happens. With
    // WidthWithCaption 120, showing the caption resizes the button to 120.
    if (AValue && FWidthWithCaption > 0)
        SetWidth(FWidthWithCaption);
    else if (!AValue && FWidthWithoutCaption > 0)
        SetWidth(FWidthWithoutCaption);
    else
        RePaintControl();
}

void TovGPButton::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // Values are scaled by AM/AD through MulDiv; at 144/96 a frame width of 2 becomes 3.
    auto Scale = [&](int AValue) { return rtl::MulDiv(AValue, AM, AD); };
    // Margins, spacing and preset widths are scaled only when positive, so 0 and negative values
    // keep their meaning instead of being rescaled.
    if (FImageMargin > 0)
        FImageMargin = Scale(FImageMargin);
    if (FScaleMarginAndSpacing) {
        if (GetMargin() > 0)
            FMargin = Scale(FMargin);
        if (GetSpacing() > 0)
            FSpacing = Scale(FSpacing);
    }
    TovGPButtonOptions& O = *FOptions;
    if (FScaleFrameWidth)
        O.FFrameWidth = Scale(O.FFrameWidth);
    // Shape line size, corner radius and arrow sizes are always scaled. The frame width is scaled
    // only when ScaleFrameWidth is set.
    O.FShapeStyleLineSize = Scale(O.FShapeStyleLineSize);
    O.FShapeCornerRadius = Scale(O.FShapeCornerRadius);
    O.FArrowSize = Scale(O.FArrowSize);
    O.FArrowAreaSize = Scale(O.FArrowAreaSize);
    if (O.FArrowThicknessScaled)
        O.FArrowThickness = uint8_t(std::clamp(Scale(O.FArrowThickness), 1, 255));
    FBadge->GetFont()->SetHeight(Scale(FBadge->GetFont()->GetHeight()));
    if (FWidthWithCaption > 0)
        FWidthWithCaption = Scale(FWidthWithCaption);
    if (FWidthWithoutCaption > 0)
        FWidthWithoutCaption = Scale(FWidthWithoutCaption);
    // All these fields feed the cached face, so it is marked stale after they change.
    FaceChanged();
}

// --- state, roles, clicks

TovsCtrlState TovGPButton::GetCtrlState() {
    // A down button is checked before Enabled, so a disabled down button still looks pressed, or
    // hot when hovered with PressedHotColors.
    if (GetDown())
        return FMouseIn && FOptions->GetPressedHotColors() ? ovsHot : ovsPressed;
    if (!GetEnabled())
        return ovsDisabled;
    // An open drop-down keeps the button hot even after the pointer has left it.
    if (FMenuDroppedDown)
        return ovsHot;
    // FPressed counts as pressed only while the pointer is inside; FIsDown counts wherever the
    // pointer is.
    if ((FMouseIn && FPressed) || FIsDown)
        return ovsPressed;
    if (FMouseIn)
        return ovsHot;
    // An active default button looks hot, and this is checked before focus, so a focused default
    // button shows hot rather than focused.
    if (FActive && FDefault && GetCanFocused())
        return ovsHot;
    if (Focused() && GetCanFocused())
        return ovsFocused;
    return ovsNormal;
}

bool TovGPButton::CanAnimateFocused() {
    // Focus animation runs only for buttons that can take focus, the same test that GetCtrlState
    // applies to the focused look.
    return GetCanFocused();
}

// Presses hit the split part where it is painted: the arrow area, else three arrow sizes less
// the frame.
int TovGPButton::GetSplitWidth() const {
    return GPButtonSplitWidth(*FOptions);
}

void TovGPButton::ReleaseGroupButtons() {
    inherited::ReleaseGroupButtons();
    LiftGroupSiblings(this);
}

void TovGPButton::DoAccelClick() {
    // Accelerators go through ButtonClick, so FDisableClick and the modal result apply to them
    // just as to a mouse click.
    ButtonClick();
}

void TovGPButton::ButtonClick() {
    // FDisableClick blocks the whole click, including the modal result.
    if (FDisableClick)
        return;
    // The parent form's modal result is set before the inherited click runs.
    if (FModalSetting)
        SetParentFormModalResult(this, FModalResult);
    inherited::ButtonClick();
}

// --- light

void TovGPButton::MouseMove(vcl::TShiftState AShift, int X, int Y) {
    // The token is taken before the inherited handler runs because that handler may free the
    // button; after it, fields are touched only if the token has not expired.
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::MouseMove(AShift, X, Y);
    if (Alive.expired() || !FFluentLightEffect || FMenuTracking)
        return;
    FMouseX = X;
    FMouseY = Y;
    // A ripple past step 10 is finished but not yet stopped; the position is still stored, but no
    // repaint is made for it.
    if (!(FMouseLDown && FFluentLightPressedEffectAmount > 10))
        RepaintLight();
}

void TovGPButton::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::MouseDown(AButton, AShift, X, Y); // a toggle clicks here and may be freed
    // Only a left press that does not come from a drop-down call starts a ripple; other presses
    // leave the light as it is.
    if (Alive.expired() || !FFluentLightEffect || AButton != vcl::mbLeft || FDropDownCall)
        return;
    // Each press restarts the ripple at step 0, even if one was still running.
    FFluentLightPressedEffectAmount = 0;
    FMouseLDown = true;
    // The ripple keeps the horizontal position of the last move.
    FMouseY = Y;
    RepaintLight();
    // Without a window handle no timer starts, and the ripple stays at step 0 until StopRipple
    // runs on mouse leave or when the effect is turned off.
    if (HandleAllocated())
        win::SetTimer(GetHandle(), RippleTimerId, RippleIntervalMs, nullptr);
}

// A tick moves the ripple a step on and shows it; the tick after the last (empty) step ends it.
void TovGPButton::RippleTick() {
    // Steps 1 to 11 are shown on the first eleven ticks. The twelfth tick finds step 11, stops the
    // timer and repaints without the ripple.
    if (FFluentLightPressedEffectAmount > 10) {
        StopRipple();
        RepaintLight();
        return;
    }
    ++FFluentLightPressedEffectAmount;
    RepaintLight();
}

void TovGPButton::StopRipple() {
    // Repeated calls do nothing. The step count is not reset here; the next MouseDown sets it back
    // to 0.
    if (!FMouseLDown)
        return;
    FMouseLDown = false;
    if (HandleAllocated())
        win::KillTimer(GetHandle(), RippleTimerId);
}

void TovGPButton::DoMouseLeave() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::DoMouseLeave(); // repaints: a paint handler may free the button
    // Leaving the button ends a running ripple at once instead of letting the timer finish it.
    if (!Alive.expired() && FMouseLDown) {
        StopRipple();
        RepaintLight();
    }
}

void TovGPButton::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_TIMER: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        // The inherited handler sees every timer message first. The ripple advances only for its
        // own timer id, only while a ripple runs, and only if the button survived that handler.
        inherited::Dispatch(Message);
        if (!Alive.expired() && Message.WParam == RippleTimerId && FMouseLDown)
            RippleTick();
        return;
    }
    case win::CM_FOCUSCHANGED:
        // LParam carries the control that received focus. Only focusable default buttons track
        // this, and they repaint only when their Enter role actually changes.
        if (GetCanFocused() && FDefault) {
            const bool Active =
                DefaultButtonActive(this, reinterpret_cast<const vcl::TWinControl*>(Message.LParam));
            if (Active != FActive) {
                FActive = Active;
                RePaintControl();
            }
        }
        inherited::Dispatch(Message);
        return;
    case win::CM_DIALOGKEY:
        // AnswersDialogKey decides from the active-default and Cancel roles. A handled key is
        // answered with Result 1 and is not passed on, so the form does not process it again.
        if (GetCanFocused() && AnswersDialogKey(this, Message, FActive, FCancel)) {
            ButtonClick();
            Message.Result = 1;
            return;
        }
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
    }
}

// --- painting

TovGPButtonPaintParams TovGPButton::PaintParams(TovsCtrlState AState) {
    // The painter gets a snapshot of the button's state and settings, taken afresh for each part.
    TovGPButtonPaintParams P;
    P.Width = GetWidth();
    P.Height = GetHeight();
    P.Options = FOptions.get();
    P.Badge = FBadge.get();
    P.State = AState;
    P.TransparentBackground = GetTransparentBackground();
    P.RightToLeft = IsRightToLeft();
    P.ScaleFactor = GetScaleFactor();
    P.MouseIn = FMouseIn;
    P.Down = GetDown();
    P.SplitButton = GetSplitButton();
    P.SplitDropped = FMenuDroppedDown;
    P.SplitMenu = GetDropDownMenu() || GetCustomDropDown();
    P.AnyMenu = P.SplitMenu || GetGalleryMenu();
    P.ShowMenuArrow = GetShowMenuArrow();
    P.MenuTracking = FMenuTracking;
    P.ArrowAtBottom = GetArrowPosition() == ovapBottom;
    P.ArrowPointsRight = GetArrowDirection() == ovadRight;
    P.FluentLightEffect = FFluentLightEffect;
    P.MouseX = FMouseX;
    P.MouseY = FMouseY;
    P.Ripple = FMouseLDown;
    P.RippleStep = FFluentLightPressedEffectAmount;
    P.Font = GetFont();
    // A hidden caption is passed as empty text, so layout reserves no room for it.
    P.Caption = FShowCaption ? GetText() : std::string();
    P.Images = GetImages();
    P.ImageIndex = GetImageIndex();
    P.HotImageIndex = FHotImageIndex;
    P.PressedImageIndex = FPressedImageIndex;
    P.FocusedImageIndex = FFocusedImageIndex;
    // A selected gallery item can replace the caption, but only while captions are shown. It
    // replaces all four image indexes only when the gallery has images: an item with index 5 makes
    // the normal, hot, pressed and focused images all 5.
    if (TovGalleryMenu* Gallery = GetGalleryMenu()) {
        if (TovGalleryMenuItem* Item = Gallery->GetSelectedItem()) {
            if (FUseGalleryMenuCaption && FShowCaption)
                P.Caption = Item->GetCaption();
            if (FUseGalleryMenuImage && Gallery->GetImages()) {
                P.Images = Gallery->GetImages();
                P.ImageIndex = P.HotImageIndex = P.PressedImageIndex = P.FocusedImageIndex =
                    Item->GetImageIndex();
            }
        }
    }
    P.Layout = GetLayout();
    P.Margin = GetMargin();
    P.Spacing = GetSpacing();
    P.ImageMargin = FImageMargin;
    // GlowSize is 0 whenever the glow effect is off.
    P.GlowSize = GetGlowEffect()->GetEnabled() ? GetGlowEffect()->GetGlowSize() : 0;
    P.WordWrap = GetWordWrap();
    P.CaptionCenterAlignment = GetCaptionCenterAlignment();
    P.DrawTextMode = GetDrawTextMode();
    if (OnPaintContent)
        P.PaintContent = [this](vcl::TCanvas* C, const vcl::TRect& R, TovsCtrlState S) {
            const rtl::TLifeWatch Alive = GetAliveToken();
            OnPaintContent(C, R, S);
            return !Alive.expired();
        };
    if (GetGlowEffect()->GetEnabled())
        P.GlowContent = [this](vcl::TCanvas* C, const TovImageTextParams& T, TovsCtrlState S) {
            return DrawGlowContent(C, T, S);
        };
    return P;
}

bool TovGPButton::DrawGlowContent(vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                                  TovsCtrlState AState) {
    TColor Color = vcl::clNone;
    uint8_t Size = 0, Alpha = 0;
    // A state for which GetGlowParams gives no glow draws nothing and returns false.
    if (!GetGlowParams(AState, Color, Size, Alpha))
        return false;
    TovGlowTextParams Glow;
    Glow.Offset = GetGlowEffect()->GetOffset();
    Glow.Color = Color;
    Glow.Size = Size;
    Glow.Intensive = GetGlowEffect()->GetIntensive();
    Glow.Alpha = Alpha;
    // CheckGlowBufferParams reports whether colour, size, alpha, rectangle or image changed, and
    // so whether the cached glow buffers must be rebuilt.
    const bool Rebuild =
        CheckGlowBufferParams(ACanvas, Color, Size, Alpha, AParams.Rect, AParams.ImageIndex, AParams.Images);
    // Vertical layouts and centred captions use the general glow routine; side-by-side layouts use
    // the horizontal one.
    if (AParams.Layout == blGlyphTop || AParams.Layout == blGlyphBottom || GetCaptionCenterAlignment())
        DrawImageAndTextGlow(FGlowBuffer, FGlowImageBuffer, Rebuild, ACanvas, AParams, Glow, GetImageGlow());
    else
        DrawImageAndTextGlowHorz(FGlowBuffer, FGlowImageBuffer, Rebuild, ACanvas, AParams, Glow,
                                 GetImageGlow());
    return true;
}

// The split part's open menu and a down button's hovered frame change the static parts without
// changing the state.
unsigned TovGPButton::GetFaceLayout() const {
    // The bits are 1 for an open menu, 2 for a down button hovered with PressedHotColors, and 4
    // for a custom content handler. An open menu together with a handler gives 5.
    return (FMenuDroppedDown ? 1u : 0u) | (FMouseIn && FDown && FOptions->GetPressedHotColors() ? 2u : 0u) |
           (OnPaintContent ? 4u : 0u);
}

void TovGPButton::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) {
    DrawControlParts(ACanvas, ACtrlState);
}

void TovGPButton::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState, TovFacePart APart) {
    // Each part is painted from its own fresh PaintParams snapshot, so parts never share stale
    // values.
    PaintGPButtonPart(ACanvas, PaintParams(ACtrlState), APart);
}

namespace {

void InitializeUnit() {
    // Registering the option, badge and button classes lets forms create them by class name.
    rtl::RegisterClasses({TovGPButtonOptions::StaticClassInfo(), TovGPButtonBadge::StaticClassInfo(),
                          TovGPButton::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TovGPButtonOptions::StaticClassInfo(), TovGPButtonBadge::StaticClassInfo(),
                            TovGPButton::StaticClassInfo()});
}

// The unit is registered under ovGPControls with ovDrawUtils listed as a unit it depends on.
const rtl::TUnitRegistration Registration("ovGPControls", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

// Forms name the button without any code calling the unit.
RTL_KEEP_UNIT;

} // namespace orvanta
