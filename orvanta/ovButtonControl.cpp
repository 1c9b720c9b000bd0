// orvanta/ovButtonControl.cpp
// The push-button behaviour every button of the pack shares: state, pressing, drop-downs, groups,
// toggling, repeated clicks, actions and accelerators.
#include "orvanta/ovControls.h"

#include "platform/rtl/Math.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

namespace orvanta {

namespace {

// Ends the swallowing of presses after a popup menu returned.
constexpr win::UINT_PTR MenuTrackingTimerId = 21;
// Fifty milliseconds after a popup menu returns, the WM_TIMER branch of Dispatch clears
// FMenuTracking; until then MouseDown and MouseUp treat every press as the one that closed the
// menu.
constexpr win::UINT MenuTrackingMs = 50;
// The cross-fade phase timer of the active control; a tick closes the phase.
constexpr win::UINT_PTR AnimationPhaseTimerId = 1;
// The first repeat waits this long; RepeatClickFirstTick then switches the same timer to
// FRepeatClickInterval.
constexpr unsigned RepeatClickDelayMs = 500;

// Used by WndProc so that clicking a button on a design surface does not move focus to it.
bool IsDesigning(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csDesigning);
}

} // namespace

// Registers each public name with its getter and setter; the three events pass the same member as
// both reader and writer.
RTL_DESCRIBE(TovCustomButtonControl, B) {
    using C = TovCustomButtonControl;
    B.Public("ArrowDirection", &C::GetArrowDirection, &C::SetArrowDirection)
        .Public("ArrowPosition", &C::GetArrowPosition, &C::SetArrowPosition)
        .Public("CaptionCenterAlignment", &C::GetCaptionCenterAlignment, &C::SetCaptionCenterAlignment)
        .Public("CanFocused", &C::GetCanFocused, &C::SetCanFocused)
        .Public("CustomDropDown", &C::GetCustomDropDown, &C::SetCustomDropDown)
        .Public("Margin", &C::GetMargin, &C::SetMargin)
        .Public("Spacing", &C::GetSpacing, &C::SetSpacing)
        .Public("Layout", &C::GetLayout, &C::SetLayout)
        .Public("Images", &C::GetImages, &C::SetImages)
        .Public("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
        .Public("ToggleMode", &C::GetToggleMode, &C::SetToggleMode)
        .Public("RepeatClick", &C::GetRepeatClick, &C::SetRepeatClick)
        .Public("RepeatClickInterval", &C::GetRepeatClickInterval, &C::SetRepeatClickInterval)
        .Public("GlowEffect", &C::GetGlowEffect, &C::SetGlowEffect)
        .Public("ImageGlow", &C::GetImageGlow, &C::SetImageGlow)
        .Public("DropDownMenu", &C::GetDropDownMenu, &C::SetDropDownMenu)
        .Public("GalleryMenu", &C::GetGalleryMenu, &C::SetGalleryMenu)
        .Public("ShowGalleryMenuFromTop", &C::GetShowGalleryMenuFromTop, &C::SetShowGalleryMenuFromTop)
        .Public("ShowGalleryMenuFromRight", &C::GetShowGalleryMenuFromRight, &C::SetShowGalleryMenuFromRight)
        .Public("ShowMenuArrow", &C::GetShowMenuArrow, &C::SetShowMenuArrow)
        .Public("SplitButton", &C::GetSplitButton, &C::SetSplitButton)
        .Public("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Public("Down", &C::GetDown, &C::SetDown)
        .Public("GroupIndex", &C::GetGroupIndex, &C::SetGroupIndex)
        .Public("AllowAllUp", &C::GetAllowAllUp, &C::SetAllowAllUp)
        .Public("WordWrap", &C::GetWordWrap, &C::SetWordWrap)
        .Public("UseImagesFromAction", &C::GetUseImagesFromAction, &C::SetUseImagesFromAction)
        .Public("UseImageIndexFromAction", &C::GetUseImageIndexFromAction, &C::SetUseImageIndexFromAction)
        .Public("OnDropDown", &C::OnDropDown, &C::OnDropDown)
        .Public("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp)
        .Public("OnClick", &C::OnClick, &C::OnClick);
}

// The glow effect is owned here, and its OnChange is wired so any change to it marks the glow
// buffer stale.
TovCustomButtonControl::TovCustomButtonControl(rtl::TComponent* AOwner)
    : TovCustomActiveControl(AOwner), FGlowEffect(std::make_unique<TovButtonGlowEffect>()) {
    FGlowEffect->OnChange = rtl::MakeEvent<&TovCustomButtonControl::GlowEffectChanged>(this);
    // Keeps the current position and sets the default size of 100 by 35.
    SetBounds(GetLeft(), GetTop(), 100, 35);
    vcl::TControlStyle Style = GetControlStyle();
    Style.Include(vcl::csSetCaption);
    SetControlStyle(Style);
    SetTabStop(true);
}

TovCustomButtonControl::~TovCustomButtonControl() {
    // The menu may outlive the button: it must not call back into it.
    UnhookGalleryMenu();
    // A running repeat timer would otherwise tick into ButtonClick on a destroyed button.
    StopRepeatClick();
    // The menu-tracking timer belongs to the window handle, so it is killed only when a handle
    // exists.
    if (HandleAllocated())
        win::KillTimer(GetHandle(), MenuTrackingTimerId);
}

// Guards every click path (SetDown, ButtonClick) so that designing or streaming in a Down value
// fires no click.
bool TovCustomButtonControl::IsDesigningOrLoading() const {
    const rtl::TComponentState State = GetComponentState();
    return State.Contains(rtl::csDesigning) || State.Contains(rtl::csLoading);
}

// Repaints, then records the state just painted in FOldCtrlState; the record is skipped if the
// repaint destroyed the button.
void TovCustomButtonControl::StateChanged() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    RePaintControl(); // a paint handler may free the button
    if (!Alive.expired())
        FOldCtrlState = GetCtrlState();
}

// SetDown(false) runs while FMustDoUp is still true, so SetDown's click condition (AValue ||
// FMustDoUp) fires the click for the release; clearing the flag first would swallow that click.
void TovCustomButtonControl::LiftLatched() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    SetDown(false); // clicks: a release lifted it
    if (!Alive.expired())
        FMustDoUp = false;
}

// ---------------------------------------------------------------------------------------------
// Properties

#define OV_REPAINTING_SETTER(Name, Type, Field)                                                              \
    void TovCustomButtonControl::Set##Name(Type AValue) {                                                    \
        if (Field == AValue)                                                                                 \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        RePaintControl();                                                                                    \
    }

// Each generated setter ignores an unchanged value, so assigning the current value never repaints.
OV_REPAINTING_SETTER(ArrowDirection, TovArrowDirection, FArrowDirection)
OV_REPAINTING_SETTER(ArrowPosition, TovArrowPosition, FArrowPosition)
OV_REPAINTING_SETTER(CaptionCenterAlignment, bool, FCaptionCenterAlignment)
OV_REPAINTING_SETTER(CustomDropDown, bool, FCustomDropDown)
OV_REPAINTING_SETTER(Layout, TButtonLayout, FLayout)
OV_REPAINTING_SETTER(ImageIndex, int, FImageIndex)
OV_REPAINTING_SETTER(ToggleMode, bool, FToggleMode)
OV_REPAINTING_SETTER(ImageGlow, bool, FImageGlow)
OV_REPAINTING_SETTER(ShowMenuArrow, bool, FShowMenuArrow)
OV_REPAINTING_SETTER(SplitButton, bool, FSplitButton)
OV_REPAINTING_SETTER(WordWrap, bool, FWordWrap)

#undef OV_REPAINTING_SETTER

void TovCustomButtonControl::SetMargin(int AValue) {
    // A value that win::IsCoordinate rejects is ignored and the old margin stays.
    if (FMargin == AValue || !win::IsCoordinate(AValue))
        return;
    FMargin = AValue;
    RePaintControl();
}

void TovCustomButtonControl::SetSpacing(int AValue) {
    if (FSpacing == AValue || !win::IsCoordinate(AValue))
        return;
    FSpacing = AValue;
    RePaintControl();
}

// Focusability and tab stop move together; WndProc also handles clicks-to-focus and keys only
// while FCanFocused is set.
void TovCustomButtonControl::SetCanFocused(bool AValue) {
    if (FCanFocused == AValue)
        return;
    FCanFocused = AValue;
    SetTabStop(AValue);
}

void TovCustomButtonControl::SetImages(vcl::TCustomImageList* AValue) {
    // Repaints only when ReplaceReference reports a change; Notification clears the reference if
    // the list is removed.
    if (ReplaceReference(FImages, AValue))
        RePaintControl();
}

void TovCustomButtonControl::SetDropDownMenu(vcl::TPopupMenu* AValue) {
    if (ReplaceReference(FDropDownMenu, AValue))
        RePaintControl();
}

// Setting the current value returns at once, so pressing an already latched button neither
// repaints nor clicks.
void TovCustomButtonControl::SetDown(bool AValue) {
    if (FDown == AValue)
        return;
    // A latched state is never cross-faded: the running phase ends as its timer would end it.
    if (GetAnimation() && HandleAllocated())
        Perform(win::WM_TIMER, AnimationPhaseTimerId, 0);
    FDown = AValue;
    StateChanged();
    // Only a press, not a release, calls ReleaseGroupButtons for a button with a positive group
    // index.
    if (FGroupIndex > 0 && AValue)
        ReleaseGroupButtons();
    // A press always clicks; a release clicks only when FMustDoUp is set. For example, a
    // programmatic SetDown(false) fires no click, while LiftLatched after a user press does.
    if (!IsDesigningOrLoading() && (AValue || FMustDoUp))
        ButtonClick();
}

void TovCustomButtonControl::GlowEffectChanged(rtl::TObject*) {
    // Forces the next CheckGlowBufferParams to return true, even when every measured input is
    // unchanged; the repaint is deferred while loading.
    FUpdateGlowBuffer = true;
    if (!GetComponentState().Contains(rtl::csLoading))
        RePaintControl();
}

void TovCustomButtonControl::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Only removals matter: each reference to the removed component is cleared so no dangling
    // pointer is painted or popped up later.
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
    if (AComponent == FGalleryMenu)
        FGalleryMenu = nullptr;
}

// ---------------------------------------------------------------------------------------------
// State

TovsCtrlState TovCustomButtonControl::GetCtrlState() {
    // Order sets priority: a latched button shows pressed even when disabled, and an open menu
    // shows hot rather than pressed. FIsDown covers keyboard and drop-down presses, when the mouse
    // may be elsewhere.
    if (FDown)
        return ovsPressed;
    if (!GetEnabled())
        return ovsDisabled;
    if (FMenuDroppedDown)
        return ovsHot;
    if ((FMouseIn && FPressed) || FIsDown)
        return ovsPressed;
    if (FMouseIn)
        return ovsHot;
    if (Focused() && FCanFocused)
        return ovsFocused;
    return ovsNormal;
}

bool TovCustomButtonControl::CanAnimate() {
    // No cross-fade runs while the button is held, latched, showing its menu or swallowing presses
    // after one.
    return inherited::CanAnimate() && !FPressed && !FDown && !FMenuDroppedDown && !FMenuTracking;
}

void TovCustomButtonControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // The split width follows DPI scaling. For example, 16 scaled from 96 to 144 becomes
    // MulDiv(16, 144, 96) = 24.
    FSplitWidth = rtl::MulDiv(FSplitWidth, AM, AD);
}

// The split part is a strip across the bottom when the arrow sits below, on the left edge in
// right-to-left layout, and otherwise on the right edge. For a 100 by 35 button with width 20,
// that is (80, 0, 100, 35).
TRect TovCustomButtonControl::SplitPartRect(int ASplitWidth) const {
    const int W = GetWidth();
    const int H = GetHeight();
    if (FArrowPosition == ovapBottom)
        return TRect(0, H - ASplitWidth, W, H);
    if (IsRightToLeft())
        return TRect(0, 0, ASplitWidth, H);
    return TRect(W - ASplitWidth, 0, W, H);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TovCustomButtonControl::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    // Handlers run from here on (OnMouseDown, drop-downs, clicks) may free the button.
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::MouseDown(AButton, AShift, X, Y);
    if (Alive.expired())
        return;
    // While tracking, the press only marks the mouse as inside and hot; no click, latch or
    // drop-down follows.
    if (FMenuTracking) {
        // The press that closed a drop-down over the button.
        FMouseIn = true;
        FOldCtrlState = ovsHot;
        return;
    }
    // Cleared on every press that is not swallowed; only DropDownHead sets it again.
    FDropDownCall = false;
    // Right and middle presses change nothing beyond the inherited handling.
    if (AButton != vcl::mbLeft)
        return;
    // Toggle and group buttons latch on the press itself and never set FPressed. If already down
    // and allowed to come up, FMustDoUp makes MouseUp lift them.
    if (FGroupIndex > 0 || FToggleMode) {
        if ((FAllowAllUp || FToggleMode) && FDown)
            FMustDoUp = true;
        SetDown(true);
        return;
    }
    // FPressed marks an ordinary held press; MouseUp clicks only if the mouse is still inside when
    // it clears.
    FPressed = true;
    // InSplitPart can be true only for split buttons, and only when the press lands inside the
    // strip from SplitPartRect.
    const bool InSplitPart = IsSplit() && SplitPartRect(GetSplitWidth()).Contains(TPoint(X, Y));
    // A popup menu takes precedence over a gallery, and a gallery over a custom drop-down; with
    // none of them, only the pressed look is painted.
    if (FDropDownMenu)
        DoDropDownMenu(InSplitPart);
    else if (FGalleryMenu)
        DoGalleryMenuDropDown(InSplitPart);
    else if (FCustomDropDown)
        DoCustomDropDown(InSplitPart);
    else
        StateChanged();
    // The drop-down handlers may have freed the button, so the repeat timer is started only if it
    // still lives.
    if (!Alive.expired() && FRepeatClick)
        StartRepeatClick();
}

void TovCustomButtonControl::MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    // Releases are ignored while tracking, which covers the release of the press that closed a
    // menu.
    if (!FMenuTracking && AButton == vcl::mbLeft) {
        // A latched toggle or group button marked to come up is lifted here; LiftLatched fires the
        // click.
        if ((FGroupIndex > 0 || FToggleMode) && FMustDoUp) {
            LiftLatched();
        } else if (FPressed) {
            FPressed = false;
            StateChanged();
            if (Alive.expired())
                return;
            // Releasing a plain press ends repeats; a latched button keeps them.
            if (FRepeatClickTimer && !FDown)
                StopRepeatClick();
            // A press dragged off the button and released outside gives no click.
            if (FMouseIn && !FDown)
                ButtonClick();
        }
    }
    if (!Alive.expired())
        inherited::MouseUp(AButton, AShift, X, Y);
}

void TovCustomButtonControl::DoMouseEnter() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::DoMouseEnter(); // repaints: a paint handler may free the button
    if (Alive.expired())
        return;
    // Returning while still holding the button restarts repeats from the first delay; DoMouseLeave
    // had stopped them.
    if (FPressed && FRepeatClick)
        StartRepeatClick();
    FOldCtrlState = GetCtrlState();
}

void TovCustomButtonControl::DoMouseLeave() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::DoMouseLeave();
    if (Alive.expired())
        return;
    // Leaving stops repeats but keeps FPressed, so returning resumes the pressed look and MouseUp
    // can still click.
    StopRepeatClick();
    FOldCtrlState = GetCtrlState();
}

// ---------------------------------------------------------------------------------------------
// Drop-downs

bool TovCustomButtonControl::DropDownHead(bool AInSplitPart) {
    // Only a hit in the split part shows the menu as dropped; a button that is not split shows
    // pressed through FIsDown instead.
    if (AInSplitPart)
        FMenuDroppedDown = true;
    if (!FSplitButton)
        FIsDown = true;
    const rtl::TLifeWatch Alive = GetAliveToken();
    StateChanged();
    // A split button pressed outside its split part gets false, so no menu opens and the press
    // continues as a plain one that MouseUp clicks.
    if (Alive.expired() || (FSplitButton && !AInSplitPart))
        return false;
    // From here presses are swallowed until ClosedDropDown or the menu-tracking timer clears the
    // flag.
    FMenuTracking = true;
    FDropDownCall = true;
    return true;
}

void TovCustomButtonControl::DoDropDownMenu(bool AInSplitPart) {
    if (!FDropDownMenu || !DropDownHead(AInSplitPart))
        return;
    const rtl::TLifeWatch Alive = GetAliveToken();
    PopupDropDownMenu(); // a menu item's handler may free the button
    if (Alive.expired())
        return;
    // Reached once the popup call returns; the three press flags are reset before the timer
    // starts.
    FMenuDroppedDown = false;
    FIsDown = false;
    FPressed = false;
    // Presses and releases stay ignored a little longer: the press that closed the menu over the
    // button must not press it again.
    if (HandleAllocated())
        win::SetTimer(GetHandle(), MenuTrackingTimerId, MenuTrackingMs, nullptr);
    StateChanged();
}

void TovCustomButtonControl::PopupDropDownMenu() {
    // The menu's own alignment and the reading order win over a right-pointing arrow.
    TPoint P(0, GetHeight());
    if (FDropDownMenu->GetAlignment() == vcl::paCenter)
        P = TPoint(GetWidth() / 2, GetHeight());
    else if (IsRightToLeft() || FDropDownMenu->GetAlignment() == vcl::paRight)
        P = TPoint(GetWidth(), GetHeight());
    else if (FArrowDirection == ovadRight)
        P = TPoint(GetWidth(), 0);
    P = ClientToScreen(P);
    // Records this button as the component that raised the menu before it shows.
    FDropDownMenu->SetPopupComponent(this);
    FDropDownMenu->Popup(P.X, P.Y);
}

// Unlike a popup menu, no timer clears tracking here: presses stay swallowed until CloseUp is
// called, typically by whatever the OnDropDown handler shows.
void TovCustomButtonControl::DoCustomDropDown(bool AInSplitPart) {
    if (!DropDownHead(AInSplitPart))
        return;
    RePaintControl();
    if (OnDropDown)
        OnDropDown(this);
}

// Shared end of every drop-down, reached through CloseUp and through the gallery's close event. It
// clears all four press and menu flags and repaints the normal state.
void TovCustomButtonControl::ClosedDropDown() {
    FPressed = false;
    FIsDown = false;
    FMenuDroppedDown = false;
    FMenuTracking = false;
    StateChanged();
}

void TovCustomButtonControl::CloseUp(bool AAcceptChanges) {
    ClosedDropDown();
    if (OnCloseUp)
        OnCloseUp(this, AAcceptChanges);
}

void TovCustomButtonControl::DoGalleryMenuDropDown(bool AInSplitPart) {
    if (!FGalleryMenu || !DropDownHead(AInSplitPart))
        return;
    // The gallery is placed against the button's screen rectangle, given its scale factor first so
    // it matches the button's DPI.
    const TPoint TopLeft = ClientToScreen(TPoint(0, 0));
    const TRect R(TopLeft.X, TopLeft.Y, TopLeft.X + GetWidth(), TopLeft.Y + GetHeight());
    FGalleryMenu->SetScaleFactor(GetScaleFactor());
    const rtl::TLifeWatch Alive = GetAliveToken();
    // The extended popup is used only when opening upward or to the right was asked for.
    if (FShowGalleryMenuFromTop || FShowGalleryMenuFromRight)
        FGalleryMenu->PopupFromRectExt(R, FShowGalleryMenuFromTop, FShowGalleryMenuFromRight);
    else
        FGalleryMenu->PopupFromRect(R);
    if (Alive.expired())
        return;
    // A gallery with nothing to show does not open and never reports a close: without this the
    // button would stay tracking and swallow every later press.
    if (FGalleryMenu && !FGalleryMenu->GetPopupWindow())
        GalleryMenuClosed(FGalleryMenu);
}

// Clears only the handlers that still point at this button, so handlers another owner installed
// are left in place.
void TovCustomButtonControl::UnhookGalleryMenu() {
    if (!FGalleryMenu)
        return;
    if (FGalleryMenu->OnInternalChange == rtl::MakeEvent<&TovCustomButtonControl::GalleryMenuChanged>(this))
        FGalleryMenu->OnInternalChange = {};
    if (FGalleryMenu->OnInternalMenuClose == rtl::MakeEvent<&TovCustomButtonControl::GalleryMenuClosed>(this))
        FGalleryMenu->OnInternalMenuClose = {};
}

void TovCustomButtonControl::SetGalleryMenu(TovGalleryMenu* AValue) {
    if (FGalleryMenu == AValue)
        return;
    // The old gallery is unhooked before the reference changes, since afterwards it could no
    // longer be reached.
    UnhookGalleryMenu();
    ReplaceReference(FGalleryMenu, AValue);
    if (FGalleryMenu) {
        FGalleryMenu->OnInternalChange = rtl::MakeEvent<&TovCustomButtonControl::GalleryMenuChanged>(this);
        FGalleryMenu->OnInternalMenuClose = rtl::MakeEvent<&TovCustomButtonControl::GalleryMenuClosed>(this);
    }
    RePaintControl();
}

void TovCustomButtonControl::GalleryMenuChanged(rtl::TObject*) {
    RePaintControl();
}

void TovCustomButtonControl::GalleryMenuClosed(rtl::TObject*) {
    ClosedDropDown();
}

bool TovCustomButtonControl::KeyboardDropDown() {
    // Split buttons open only from their split part, so keyboard paths that call this get false
    // and fall back to a plain press.
    if (FSplitButton)
        return false;
    // What is pending (paint, input) is handled before a drop-down takes over; it may free the
    // button, which the caller tells by its own watch.
    const rtl::TLifeWatch Alive = GetAliveToken();
    vcl::Application()->ProcessMessages();
    if (Alive.expired())
        return false;
    // The order differs from MouseDown: a custom drop-down comes before a popup menu or gallery.
    // True means a drop-down path ran, not that anything was shown.
    if (FCustomDropDown)
        DoCustomDropDown(false);
    else if (FDropDownMenu)
        DoDropDownMenu(false);
    else if (FGalleryMenu)
        DoGalleryMenuDropDown(false);
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Repeated clicks

void TovCustomButtonControl::StartRepeatClick() {
    // Each start builds a fresh timer, so a repeat already running begins again from the first
    // delay.
    StopRepeatClick();
    FRepeatClickTimer = rtl::MakeOwned<vcl::TTimer>(nullptr);
    // Kept disabled while it is configured, then enabled once, so it first fires after
    // RepeatClickDelayMs.
    FRepeatClickTimer->SetEnabled(false);
    FRepeatClickTimer->SetInterval(RepeatClickDelayMs);
    FRepeatClickTimer->SetOnTimer(rtl::MakeEvent<&TovCustomButtonControl::RepeatClickFirstTick>(this));
    FRepeatClickTimer->SetEnabled(true);
}

void TovCustomButtonControl::StopRepeatClick() {
    if (!FRepeatClickTimer)
        return;
    FRepeatClickTimer->SetEnabled(false);
    FRepeatClickTimer.reset();
}

void TovCustomButtonControl::RepeatClickFirstTick(rtl::TObject*) {
    FRepeatClickTimer->SetOnTimer(rtl::MakeEvent<&TovCustomButtonControl::RepeatClickTick>(this));
    // Later ticks use the user's interval, raised to at least 1 ms, so 0 or a negative value
    // repeats every millisecond.
    FRepeatClickTimer->SetInterval(unsigned(std::max(FRepeatClickInterval, 1)));
}

void TovCustomButtonControl::RepeatClickTick(rtl::TObject*) {
    ButtonClick();
}

// ---------------------------------------------------------------------------------------------
// Clicks, glow, actions

void TovCustomButtonControl::ButtonClick() {
    // FDisableClick blocks every click path, including repeats and keyboard clicks.
    if (FDisableClick || IsDesigningOrLoading())
        return;
    vcl::TBasicAction* Action = GetAction();
    // When OnClick is the action's own OnExecute it is called directly. Otherwise an action link,
    // if present, executes in place of OnClick, and OnClick runs only when there is no link.
    if (OnClick && Action && OnClick == Action->GetOnExecute())
        OnClick(this);
    else if (GetActionLink())
        GetActionLink()->Execute(this);
    else if (OnClick)
        OnClick(this);
}

bool TovCustomButtonControl::GetGlowParams(TovsCtrlState AState, TColor& AColor, uint8_t& AGlowSize,
                                           uint8_t& AAlphaValue) {
    const TovButtonGlowEffect& G = *FGlowEffect;
    // False means the effect does not cover this state and no glow is drawn.
    if (!G.GetStates().Contains(AState))
        return false;
    TColor Color = G.GetStyledColor();
    switch (AState) {
    case ovsHot:
        Color = G.GetStyledHotColor();
        break;
    case ovsPressed:
        Color = G.GetStyledPressedColor();
        break;
    case ovsFocused:
        Color = G.GetStyledFocusedColor();
        break;
    default:
        break;
    }
    // A state colour set to clNone falls back to the base colour.
    AColor = Color == vcl::clNone ? G.GetStyledColor() : Color;
    if (AState == ovsPressed) {
        AGlowSize = G.GetPressedGlowSize();
        AAlphaValue = G.GetStyledPressedAlphaValue();
    } else {
        AGlowSize = G.GetGlowSize();
        AAlphaValue = G.GetStyledAlphaValue();
        if (AState == ovsDisabled)
            AAlphaValue /= 2;
    }
    return true;
}

bool TovCustomButtonControl::CheckGlowBufferParams(vcl::TCanvas* ACanvas, TColor AGlowColor, uint8_t AGlowSize,
                                                   uint8_t AAlphaValue, const TRect& ARect, int AImageIndex,
                                                   vcl::TCustomImageList* AImageList) {
    // Snapshots every input the glow buffer depends on, from caption and font to image list size.
    TGlowInputs Now;
    Now.Caption = GetText();
    Now.Width = GetWidth();
    Now.Height = GetHeight();
    Now.GlowColor = AGlowColor;
    Now.GlowSize = AGlowSize;
    Now.GlowAlphaValue = AAlphaValue;
    Now.Rect = ARect;
    Now.FontSize = ACanvas->GetFont()->GetSize();
    Now.FontName = ACanvas->GetFont()->GetName();
    Now.FontStyle = ACanvas->GetFont()->GetStyle();
    Now.ImageIndex = AImageIndex;
    Now.Spacing = FSpacing;
    Now.Margin = FMargin;
    Now.Layout = FLayout;
    Now.ImageList = AImageList;
    Now.ImageListW = AImageList ? AImageList->GetWidth() : 0;
    Now.ImageListH = AImageList ? AImageList->GetHeight() : 0;
    Now.WordWrap = FWordWrap;
    // True when a change was forced or any input differs from the stored snapshot. The snapshot is
    // then replaced, so a second call with the same inputs returns false.
    const bool Result = FUpdateGlowBuffer || !(Now == FStoredGlow);
    FStoredGlow = std::move(Now);
    FUpdateGlowBuffer = false;
    return Result;
}

void TovCustomButtonControl::ActionChange(rtl::TObject* ASender, bool ACheckDefaults) {
    inherited::ActionChange(ASender, ACheckDefaults);
    auto* Action = dynamic_cast<vcl::TCustomAction*>(ASender);
    // Only a custom action that belongs to an action list can supply images.
    if (!Action || !Action->GetActionList())
        return;
    vcl::TCustomImageList* List = Action->GetActionList()->GetImages();
    const int Index = Action->GetImageIndex();
    // Without a list, or with an index outside 0 to Count-1, the button's images stay untouched.
    if (!List || Index < 0 || Index >= List->GetCount())
        return;
    if (FUseImagesFromAction)
        SetImages(List);
    if (FUseImageIndexFromAction)
        SetImageIndex(Index);
    RePaintControl();
}

// ---------------------------------------------------------------------------------------------
// Keys and messages

void TovCustomButtonControl::KeyDown(win::WORD& AKey, vcl::TShiftState AShift) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::KeyDown(AKey, AShift);
    // Only the up and down arrows open anything here; Dispatch asks for them through
    // CM_WANTSPECIALKEY.
    if (Alive.expired() || (AKey != win::VK_UP && AKey != win::VK_DOWN))
        return;
    // Passes FSplitButton as the split-part flag, so a split button opens as if its split part
    // were pressed. A button with both a menu and a gallery tries both in turn.
    if (FDropDownMenu)
        DoDropDownMenu(FSplitButton);
    if (!Alive.expired() && FGalleryMenu)
        DoGalleryMenuDropDown(FSplitButton);
}

void TovCustomButtonControl::HandleKey(vcl::TMessage& Message) {
    // Receives both WM_KEYDOWN and WM_KEYUP from WndProc; only Space and Enter matter, and the
    // key-up branches below finish what the key-down branches started.
    const bool KeyDown = Message.Msg == win::WM_KEYDOWN;
    const int Key = int(Message.WParam);
    if (Key != win::VK_SPACE && Key != win::VK_RETURN)
        return;
    const bool Group = FGroupIndex > 0;
    // Clicks and drop-downs may free the button: every branch returns once they have.
    const rtl::TLifeWatch Alive = GetAliveToken();
    if (KeyDown && Key == win::VK_SPACE) {
        // A down toggle only marks FMustDoUp on key-down; the final branch lifts it on key-up.
        if (FToggleMode) {
            if (FDown)
                FMustDoUp = true;
            else
                SetDown(true);
        } else if (!FDown || (Group && FAllowAllUp)) {
            if (Group) {
                if (FAllowAllUp && FDown)
                    FMustDoUp = true;
                SetDown(true);
            } else {
                // For a plain button, the first Space press tries a drop-down and clicks at once
                // if one ran; otherwise it shows pressed and the click waits for key-up. FIsDown
                // makes auto-repeated key-downs skip this.
                if (!FIsDown) {
                    const bool Dropped = KeyboardDropDown();
                    if (Alive.expired())
                        return;
                    if (Dropped)
                        ButtonClick();
                    else {
                        FIsDown = true;
                        StateChanged();
                    }
                }
                // Repeats on a held Space start once; auto-repeated key-downs see the existing
                // timer.
                if (!Alive.expired() && FRepeatClick && !FRepeatClickTimer)
                    StartRepeatClick();
            }
        }
        return;
    }
    if (KeyDown) { // Enter
        if (!Group && FToggleMode) {
            if (FDown)
                FMustDoUp = true;
            else
                SetDown(true);
        } else if (!Group) {
            // A popup menu leaves FMenuTracking set after it closes, so Enter on a button with a
            // menu does not also click.
            if (!FMenuTracking)
                KeyboardDropDown();
            if (!Alive.expired() && !FMenuTracking)
                ButtonClick();
        } else if (FAllowAllUp && FDown)
            FMustDoUp = true;
        else if (!FDown)
            SetDown(true);
        return;
    }
    // Enter released on a latched group button that may come up lifts it.
    if (Key == win::VK_RETURN && FDown && Group && FAllowAllUp && FMustDoUp) {
        LiftLatched();
        return;
    }
    if (Key == win::VK_SPACE && (!FDown || (Group && FAllowAllUp))) {
        if (Group && FMustDoUp) {
            LiftLatched();
        } else if (!FGalleryMenu || FSplitButton) {
            FIsDown = false;
            StateChanged();
            if (Alive.expired())
                return;
            StopRepeatClick();
            ButtonClick();
        }
        return;
    }
    // Catches the key-up that lifts a down toggle marked by either Space or Enter.
    if (FDown && FToggleMode && FMustDoUp)
        LiftLatched();
}

void TovCustomButtonControl::WndProc(vcl::TMessage& Message) {
    // Buttons that cannot take focus skip both click-to-focus and keyboard handling here.
    if (FCanFocused) {
        switch (Message.Msg) {
        case win::WM_LBUTTONDOWN:
        case win::WM_LBUTTONDBLCLK:
            if (!IsDesigning(this) && !Focused() && CanFocus())
                SetFocus();
            break;
        case win::WM_KEYDOWN:
        case win::WM_KEYUP: {
            // The inherited handler must not run on a freed button, so the watch decides whether
            // to pass the message on.
            const rtl::TLifeWatch Alive = GetAliveToken();
            HandleKey(Message);
            if (Alive.expired())
                return; // a click freed the button
            break;
        }
        default:
            break;
        }
    }
    inherited::WndProc(Message);
}

void TovCustomButtonControl::Dispatch(vcl::TMessage& Message) {
    // Most of these repaint or reach a user's handler, either of which may free the button.
    const rtl::TLifeWatch Alive = GetAliveToken();
    switch (Message.Msg) {
    case win::WM_CREATE:
        // A new window has no timer, so tracking left over from an earlier handle is cleared.
        FMenuTracking = false;
        inherited::Dispatch(Message);
        return;
    case win::WM_TIMER:
        // The tracking timer is one-shot in effect: it is killed on its first tick. Other timer
        // ids, such as the animation phase, go to the inherited handler.
        if (Message.WParam == MenuTrackingTimerId && FMenuTracking) {
            win::KillTimer(GetHandle(), MenuTrackingTimerId);
            FMenuTracking = false;
            // No repaint is attempted while the component is being destroyed.
            if (!GetComponentState().Contains(rtl::csDestroying))
                RePaintControl();
            if (!Alive.expired())
                FOldCtrlState = GetCtrlState();
            return;
        }
        inherited::Dispatch(Message);
        return;
    case win::CM_ENABLEDCHANGED:
        inherited::Dispatch(Message);
        // A disabled or re-enabled button forgets the mouse, so GetCtrlState shows no hot state
        // until the next enter.
        if (!Alive.expired())
            FMouseIn = false;
        return;
    case win::CM_TEXTCHANGED:
        inherited::Dispatch(Message);
        if (!Alive.expired())
            RePaintControl();
        return;
    case win::CM_DIALOGCHAR:
        // A matching accelerator focuses the button when it can take focus, then clicks it. Result
        // 1 tells the sender the character was used.
        if (vcl::IsAccel(win::WORD(Message.WParam), GetText()) && CanFocus()) {
            if (FCanFocused)
                SetFocus();
            DoAccelClick();
            Message.Result = 1;
            return;
        }
        inherited::Dispatch(Message);
        return;
    case win::CM_WANTSPECIALKEY:
        // Arrows are wanted only when they can open something, so that KeyDown receives them
        // instead of focus navigation.
        if (FCanFocused && (FDropDownMenu || FGalleryMenu) &&
            (Message.WParam == win::VK_UP || Message.WParam == win::VK_DOWN)) {
            Message.Result = 1;
            return;
        }
        inherited::Dispatch(Message);
        return;
    case win::WM_SETFOCUS:
        inherited::Dispatch(Message);
        if (!Alive.expired() && FCanFocused) {
            SetUpdateParentBuffer(true);
            // In GDI+ text mode the repaint is queued through Invalidate rather than drawn at
            // once.
            if (GetDrawTextMode() == ovdtmGDIPlus)
                Invalidate();
            else
                Repaint();
        }
        if (Alive.expired())
            return;
        // A focus change ends any running repeat.
        StopRepeatClick();
        FOldCtrlState = GetCtrlState();
        return;
    case win::WM_KILLFOCUS:
        inherited::Dispatch(Message);
        // The focus look is removed with an immediate repaint.
        if (!Alive.expired() && FCanFocused)
            Repaint();
        if (!Alive.expired())
            FOldCtrlState = GetCtrlState();
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

} // namespace orvanta
