// orvanta/ovButton.cpp
// The classic styled button: its colour options, its dialog roles and its painting by kind.
#include "orvanta/ovControls.h"

#include "orvanta/ovImageCollection.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Frame3D.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"

namespace orvanta {

namespace {

// Registers both classes with rtl's class registry when the unit starts. FinalizeUnit removes the
// same two classes.
void InitializeUnit() {
    rtl::RegisterClasses({TovButton::StaticClassInfo(), TovButtonColorOptions::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TovButton::StaticClassInfo(), TovButtonColorOptions::StaticClassInfo()});
}

// Registers the unit under the name ovButton, lists ovDrawUtils as its dependency, and supplies
// the two hooks above.
const rtl::TUnitRegistration Registration("ovButton", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

// ---------------------------------------------------------------------------------------------
// TovButtonColorOptions

namespace {

using TColorKind = TovButtonColorOptions::TColorKind;

// A published colour property reading and writing one stored colour.
template <TColorKind K, TovsCtrlState S> TColor ReadStored(const TovButtonColorOptions& O) {
    // K and S are fixed at compile time, so each instantiation reads one cell of the 4x5 colour
    // table.
    return O.GetStored(K, S);
}
// Writes go through SetStored, so OnChange fires only when the value actually changes.
template <TColorKind K, TovsCtrlState S> void WriteStored(TovButtonColorOptions& O, const TColor& AValue) {
    O.SetStored(K, S, AValue);
}

template <TColorKind K, TovsCtrlState S>
void PublishColor(rtl::TClassBuilder<TovButtonColorOptions>& B, const char* AName) {
    // Passes the colour type info so the property is described as a colour rather than a plain
    // integer.
    B.Published(AName, &ReadStored<K, S>, &WriteStored<K, S>, vcl::TColorTypeInfo());
}

// Publishes five properties named prefix + state + suffix. For example, Frame gives
// FrameNormalColor through FrameDisabledColor, and the face kind gives NormalColor through
// DisabledColor.
template <TColorKind K>
void PublishStates(rtl::TClassBuilder<TovButtonColorOptions>& B, const char* APrefix, const char* ASuffix) {
    const std::string P = APrefix, X = ASuffix;
    PublishColor<K, ovsNormal>(B, (P + "Normal" + X).c_str());
    PublishColor<K, ovsHot>(B, (P + "Hot" + X).c_str());
    PublishColor<K, ovsPressed>(B, (P + "Pressed" + X).c_str());
    PublishColor<K, ovsFocused>(B, (P + "Focused" + X).c_str());
    PublishColor<K, ovsDisabled>(B, (P + "Disabled" + X).c_str());
}

} // namespace

// Describes twenty colour properties (four kinds times five states), then FrameWidth, StyleColors
// and OnChange.
RTL_DESCRIBE(TovButtonColorOptions, B) {
    using O = TovButtonColorOptions;
    PublishStates<O::ckFace>(B, "", "Color");
    PublishStates<O::ckFrame>(B, "Frame", "Color");
    PublishStates<O::ckFont>(B, "Font", "Color");
    PublishStates<O::ckTitleFont>(B, "TitleFont", "Color");
    B.Published("FrameWidth", &O::GetFrameWidth, &O::SetFrameWidth)
        .Published("StyleColors", &O::GetStyleColors, &O::SetStyleColors)
        .Published("OnChange", &O::OnChange, &O::OnChange);
}

// Copies the whole colour table, the frame width and the style flag directly, without firing
// OnChange. FState and OnChange are not copied. Sources of any other type go to the inherited
// Assign.
void TovButtonColorOptions::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovButtonColorOptions*>(ASource)) {
        for (int K = 0; K < 4; ++K)
            for (int S = 0; S < 5; ++S)
                FColors[K][S] = Source->FColors[K][S];
        FFrameWidth = Source->FFrameWidth;
        FStyleColors = Source->FStyleColors;
        return;
    }
    inherited::Assign(ASource);
}

void TovButtonColorOptions::Changed() {
    if (OnChange)
        OnChange(this);
}

// Writing an equal value does nothing, so OnChange fires only on a real change.
void TovButtonColorOptions::SetStored(TColorKind AKind, TovsCtrlState AState, TColor AValue) {
    if (FColors[AKind][AState] == AValue)
        return;
    FColors[AKind][AState] = AValue;
    Changed();
}

// Values rejected by win::IsCoordinate are ignored without an exception, and so are unchanged
// values.
void TovButtonColorOptions::SetFrameWidth(int AValue) {
    if (FFrameWidth == AValue || !win::IsCoordinate(AValue))
        return;
    FFrameWidth = AValue;
    Changed();
}

void TovButtonColorOptions::SetStyleColors(bool AValue) {
    if (FStyleColors == AValue)
        return;
    FStyleColors = AValue;
    Changed();
}

// When StyleColors is set, each colour is mapped through GetStyledSystemColor; otherwise it is
// returned as stored.
TColor TovButtonColorOptions::Styled(TColor AColor) const {
    return FStyleColors ? GetStyledSystemColor(AColor) : AColor;
}

// These getters read the cell for the current FState, so their results change with the button's
// state.
TColor TovButtonColorOptions::GetColor() const {
    return Styled(FColors[ckFace][FState]);
}

TColor TovButtonColorOptions::GetFrameColor() const {
    return Styled(FColors[ckFrame][FState]);
}

TColor TovButtonColorOptions::GetFontColor() const {
    return Styled(FColors[ckFont][FState]);
}

TColor TovButtonColorOptions::GetTitleFontColor() const {
    return Styled(FColors[ckTitleFont][FState]);
}

// ---------------------------------------------------------------------------------------------
// TovButton

RTL_DESCRIBE(TovButton, B) {
    using C = TovButton;
    B.Publish("Action")
        .Publish("Caption")
        .Publish("Enabled")
        .Publish("ParentFont")
        .Publish("ShowHint")
        .Publish("Hint")
        .Publish("TransparentBackground")
        .Publish("Animation")
        .Publish("ArrowDirection")
        .Publish("ArrowPosition")
        .Publish("CaptionCenterAlignment")
        .Publish("CanFocused")
        .Publish("CustomDropDown")
        .Publish("Margin")
        .Publish("Spacing")
        .Publish("Layout")
        .Publish("Images")
        .Publish("ImageIndex")
        .Publish("ToggleMode")
        .Publish("RepeatClick")
        .Publish("RepeatClickInterval")
        .Publish("GlowEffect")
        .Publish("ImageGlow")
        .Publish("DropDownMenu")
        .Publish("GalleryMenu")
        .Publish("ShowGalleryMenuFromTop")
        .Publish("ShowGalleryMenuFromRight")
        .Publish("ShowMenuArrow")
        .Publish("SplitButton")
        .Publish("ShowFocusRect")
        .Publish("Down")
        .Publish("GroupIndex")
        .Publish("AllowAllUp")
        .Publish("WordWrap")
        .Publish("UseImagesFromAction")
        .Publish("UseImageIndexFromAction")
        .Published("ImageMargin", &C::GetImageMargin, &C::SetImageMargin)
        .Published("Default", &C::GetDefault, &C::SetDefault)
        .Published("Cancel", &C::GetCancel, &C::SetCancel)
        .Published("ModalResult", &C::GetModalResult, &C::SetModalResult)
        .Published("ModalSetting", &C::GetModalSetting, &C::SetModalSetting)
        .Published("DisabledFontColor", &C::GetDisabledFontColor, &C::SetDisabledFontColor, vcl::TColorTypeInfo())
        .Published("ColorOptions", &C::GetColorOptions, &C::SetColorOptions)
        .Published("Title", &C::GetTitle, &C::SetTitle)
        .Published("TitleFont", &C::GetTitleFont, &C::SetTitleFont)
        .Published("HotImageIndex", &C::GetHotImageIndex, &C::SetHotImageIndex)
        .Published("FocusedImageIndex", &C::GetFocusedImageIndex, &C::SetFocusedImageIndex)
        .Published("PressedImageIndex", &C::GetPressedImageIndex, &C::SetPressedImageIndex)
        .Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("UseGalleryMenuImage", &C::GetUseGalleryMenuImage, &C::SetUseGalleryMenuImage)
        .Published("UseGalleryMenuCaption", &C::GetUseGalleryMenuCaption, &C::SetUseGalleryMenuCaption)
        .Published("CustomImages", &C::GetCustomImages, &C::SetCustomImages)
        .Published("CustomImageNormalIndex", &C::GetCustomImageNormalIndex, &C::SetCustomImageNormalIndex)
        .Published("CustomImageHotIndex", &C::GetCustomImageHotIndex, &C::SetCustomImageHotIndex)
        .Published("CustomImagePressedIndex", &C::GetCustomImagePressedIndex, &C::SetCustomImagePressedIndex)
        .Published("CustomImageFocusedIndex", &C::GetCustomImageFocusedIndex, &C::SetCustomImageFocusedIndex)
        .Published("CustomImageDisabledIndex", &C::GetCustomImageDisabledIndex, &C::SetCustomImageDisabledIndex)
        .Published("ScaleMarginAndSpacing", &C::GetScaleMarginAndSpacing, &C::SetScaleMarginAndSpacing)
        .Published("WidthWithCaption", &C::GetWidthWithCaption, &C::SetWidthWithCaption)
        .Published("WidthWithoutCaption", &C::GetWidthWithoutCaption, &C::SetWidthWithoutCaption)
        .Published("ShowCaption", &C::GetShowCaption, &C::SetShowCaption)
        .Published("UseFontColorToStyleColor", &C::GetUseFontColorToStyleColor, &C::SetUseFontColorToStyleColor)
        .Published("OnPaintContent", &C::OnPaintContent, &C::OnPaintContent)
        .Publish("OnDropDown")
        .Publish("OnCloseUp")
        .Publish("OnClick");
}

// The title font starts as a bold copy of the control's font. Both events are wired only after
// setup, so the constructor triggers no repaint.
TovButton::TovButton(rtl::TComponent* AOwner)
    : TovCustomButtonControl(AOwner), FColorOptions(std::make_unique<TovButtonColorOptions>()),
      FTitleFont(std::make_unique<vcl::TFont>()) {
    FColorOptions->OnChange = rtl::MakeEvent<&TovButton::ColorOptionsChanged>(this);
    FTitleFont->Assign(GetFont());
    FTitleFont->SetStyle({vcl::fsBold});
    FTitleFont->OnChange = rtl::MakeEvent<&TovButton::TitleFontChanged>(this);
}

// Frees the title font first, then the colour options, both before the base destructor runs.
TovButton::~TovButton() {
    FTitleFont.reset();
    FColorOptions.reset();
}

// Colour changes repaint only in the ovbsColorButton style.
void TovButton::ColorOptionsChanged(rtl::TObject*) {
    if (FStyleKind == ovbsColorButton)
        RePaintControl();
}

void TovButton::TitleFontChanged(rtl::TObject*) {
    RePaintControl();
}

// Each generated setter ignores an equal value; otherwise it stores the new one and repaints.
#define OV_BUTTON_SETTER(Name, Type, Field)                                                                  \
    void TovButton::Set##Name(Type AValue) {                                                                 \
        if (Field == AValue)                                                                                 \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        RePaintControl();                                                                                    \
    }

OV_BUTTON_SETTER(Title, const std::string&, FTitle)
OV_BUTTON_SETTER(HotImageIndex, int, FHotImageIndex)
OV_BUTTON_SETTER(FocusedImageIndex, int, FFocusedImageIndex)
OV_BUTTON_SETTER(PressedImageIndex, int, FPressedImageIndex)
OV_BUTTON_SETTER(StyleKind, TovButtonStyleKind, FStyleKind)
OV_BUTTON_SETTER(UseGalleryMenuImage, bool, FUseGalleryMenuImage)
OV_BUTTON_SETTER(UseGalleryMenuCaption, bool, FUseGalleryMenuCaption)
OV_BUTTON_SETTER(UseFontColorToStyleColor, bool, FUseFontColorToStyleColor)

#undef OV_BUTTON_SETTER

void TovButton::SetImageMargin(int AValue) {
    // Values rejected by win::IsExtent are ignored, and so are unchanged values.
    if (!win::IsExtent(AValue) || FImageMargin == AValue)
        return;
    FImageMargin = AValue;
    RePaintControl();
}

void TovButton::SetDefault(bool AValue) {
    if (FDefault == AValue)
        return;
    FDefault = AValue;
    // Active unless another button of the form has the focus.
    vcl::TCustomForm* Form = vcl::GetParentForm(this);
    vcl::TWinControl* Focus = Form ? Form->GetActiveControl() : nullptr;
    // FActive is true only when Default is being set and the form's active control is not a
    // different TovButton. With no parent form, Focus is null and the button is active.
    FActive = AValue && !(dynamic_cast<TovButton*>(Focus) && Focus != this);
    RePaintControl();
}

void TovButton::SetDisabledFontColor(TColor AValue) {
    if (FDisabledFontColor == AValue)
        return;
    FDisabledFontColor = AValue;
    // The disabled font colour is visible only while the button is disabled, so only then does it
    // repaint.
    if (!GetEnabled())
        RePaintControl();
}

void TovButton::SetTitleFont(vcl::TFont* AValue) {
    // The font's own change event repaints; only a title shows it.
    FTitleFont->OnChange = {};
    FTitleFont->Assign(AValue);
    FTitleFont->OnChange = rtl::MakeEvent<&TovButton::TitleFontChanged>(this);
    if (!FTitle.empty())
        RePaintControl();
}

void TovButton::SetCustomImages(TovCustomImageCollection* AValue) {
    // Repaints only when ReplaceReference reports that the reference was replaced.
    if (ReplaceReference(FCustomImages, AValue))
        RePaintControl();
}

void TovButton::SetCustomImageIndex(TovsCtrlState AState, int AValue) {
    if (FCustomImageIndexes[AState] == AValue)
        return;
    FCustomImageIndexes[AState] = AValue;
    RePaintControl();
}

void TovButton::SetShowCaption(bool AValue) {
    if (FShowCaption == AValue)
        return;
    FShowCaption = AValue;
    // Uses the stored width for the new mode when it is at least 1. For example, with
    // WidthWithoutCaption 0, hiding the caption only repaints.
    const int Width = AValue ? FWidthWithCaption : FWidthWithoutCaption;
    if (Width >= 1)
        SetWidth(Width);
    else
        RePaintControl();
}

// The value -1 means unset. Pressed and focused fall back to the hot index, and any state still
// unset falls back to ImageIndex. For example, pressed -1 with hot 3 gives 3.
int TovButton::GetImageIndexForState(TovsCtrlState AState) const {
    int Index = -1;
    switch (AState) {
    case ovsHot:
        Index = FHotImageIndex;
        break;
    case ovsPressed:
        Index = FPressedImageIndex != -1 ? FPressedImageIndex : FHotImageIndex;
        break;
    case ovsFocused:
        Index = FFocusedImageIndex != -1 ? FFocusedImageIndex : FHotImageIndex;
        break;
    default:
        break;
    }
    return Index == -1 ? FImageIndex : Index;
}

TovsCtrlState TovButton::GetCtrlState() {
    const TovsCtrlState State = inherited::GetCtrlState();
    // An active default button that is not under the mouse shows as hot when its state is normal
    // or focused. Other states pass through unchanged.
    if (!FMouseIn && GetCanFocused() && FDefault && FActive && (State == ovsNormal || State == ovsFocused))
        return ovsHot;
    return State;
}

void TovButton::ReleaseGroupButtons() {
    LiftGroupSiblings(this);
}

void TovButton::ButtonClick() {
    // The form's modal result is set before the inherited click, so click handlers already see it.
    if (FModalSetting)
        SetParentFormModalResult(this, FModalResult);
    inherited::ButtonClick();
}

void TovButton::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // When the custom image collection is removed, the reference is cleared without a repaint.
    if (AOperation == rtl::opRemove && AComponent == FCustomImages)
        FCustomImages = nullptr;
}

void TovButton::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // The title font height is always rescaled, while sizes are rescaled only when positive. For
    // example, AM 144 and AD 96 turn an image margin of 4 into 6.
    FTitleFont->SetHeight(rtl::MulDiv(FTitleFont->GetHeight(), AM, AD));
    if (FImageMargin > 0)
        FImageMargin = rtl::MulDiv(FImageMargin, AM, AD);
    if (FWidthWithCaption > 0)
        FWidthWithCaption = rtl::MulDiv(FWidthWithCaption, AM, AD);
    if (FWidthWithoutCaption > 0)
        FWidthWithoutCaption = rtl::MulDiv(FWidthWithoutCaption, AM, AD);
    // Margin and spacing are rescaled only when ScaleMarginAndSpacing is set.
    if (FScaleMarginAndSpacing) {
        if (FMargin > 0)
            FMargin = rtl::MulDiv(FMargin, AM, AD);
        if (FSpacing > 0)
            FSpacing = rtl::MulDiv(FSpacing, AM, AD);
    }
}

void TovButton::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_FOCUSCHANGED:
        if (GetCanFocused() && FDefault) {
            // LParam carries the control that now has focus. It decides whether this default
            // button is active, and a repaint happens only when that changes.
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
        // A dialog key the button answers clicks it, sets Result to 1 and is not passed on. Every
        // other message reaches the inherited Dispatch.
        if (GetCanFocused() && AnswersDialogKey(this, Message, FActive, FCancel)) {
            ButtonClick();
            Message.Result = 1;
            return;
        }
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

} // namespace orvanta
