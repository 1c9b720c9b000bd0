// orvanta/ovLabel.cpp
// The label: transparent text with auto size, glow, an accelerator and form dragging.
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"

namespace orvanta {

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TovLabel::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TovLabel::StaticClassInfo());
}

const rtl::TUnitRegistration Registration("ovLabel", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

RTL_DESCRIBE(TovLabel, B) {
    using L = TovLabel;
    B.Publish("Caption")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("ShowHint")
        .Publish("Hint")
        .Published("Alignment", &L::GetAlignment, &L::SetAlignment)
        .Published("VertAlignment", &L::GetVertAlignment, &L::SetVertAlignment)
        .Published("Layout", &L::GetLayout, &L::SetLayout)
        .Published("AutoSize", &L::GetAutoSize, &L::SetAutoSize)
        .Published("WordWrap", &L::GetWordWrap, &L::SetWordWrap)
        .Published("ShowEllipsis", &L::GetShowEllipsis, &L::SetShowEllipsis)
        .Published("ShowAccelChar", &L::GetShowAccelChar, &L::SetShowAccelChar)
        .Published("FocusControl", &L::GetFocusControl, &L::SetFocusControl)
        .Published("GlowEffect", &L::GetGlowEffect, &L::SetGlowEffect)
        .Published("UseFontColorToStyleColor", &L::GetUseFontColorToStyleColor, &L::SetUseFontColorToStyleColor)
        .Published("DragForm", &L::GetDragForm, &L::SetDragForm)
        .Published("DragTopForm", &L::GetDragTopForm, &L::SetDragTopForm);
}

// The default size is 65x17, the background is transparent, and the glow defaults to the
// button-shadow colour. Any glow change goes through GlowEffectChanged.
TovLabel::TovLabel(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FGlowEffect(std::make_unique<TovGlowEffect>()) {
    SetControlStyle({vcl::csCaptureMouse, vcl::csClickEvents, vcl::csSetCaption, vcl::csOpaque,
                     vcl::csDoubleClicks, vcl::csReplicatable});
    SetBounds(GetLeft(), GetTop(), 65, 17);
    FTransparentBackground = true;
    FGlowEffect->SetColor(vcl::clBtnShadow);
    FGlowEffect->OnChange = rtl::MakeEvent<&TovLabel::GlowEffectChanged>(this);
}

TovLabel::~TovLabel() = default;

namespace {

bool IsLoading(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csLoading);
}

} // namespace

void TovLabel::SetAlignment(TAlignment AValue) {
    if (FAlignment == AValue)
        return;
    FAlignment = AValue;
    RePaintControl();
}

void TovLabel::SetVertAlignment(TovVertAlignment AValue) {
    if (FVertAlignment == AValue)
        return;
    FVertAlignment = AValue;
    RePaintControl();
}

void TovLabel::SetLayout(vcl::TTextLayout AValue) {
    // Kept for forms that store it; painting follows VertAlignment.
    FLayout = AValue;
}

void TovLabel::SetAutoSize(bool AValue) {
    if (FAutoSize == AValue)
        return;
    FAutoSize = AValue;
    AdjustBounds();
    RePaintControl();
}

void TovLabel::SetWordWrap(bool AValue) {
    if (FWordWrap == AValue)
        return;
    FWordWrap = AValue;
    AdjustBounds();
    RePaintControl();
}

void TovLabel::SetShowEllipsis(bool AValue) {
    if (FShowEllipsis == AValue)
        return;
    FShowEllipsis = AValue;
    RePaintControl();
}

void TovLabel::SetShowAccelChar(bool AValue) {
    if (FShowAccelChar == AValue)
        return;
    FShowAccelChar = AValue;
    RePaintControl();
}

void TovLabel::SetFocusControl(vcl::TWinControl* AValue) {
    ReplaceReference(FFocusControl, AValue);
}

void TovLabel::SetUseFontColorToStyleColor(bool AValue) {
    if (FUseFontColorToStyleColor == AValue)
        return;
    FUseFontColorToStyleColor = AValue;
    RePaintControl();
}

void TovLabel::GetLabelText(std::string& AText) {
    AText = GetText();
}

// Flags map Alignment, WordWrap and ShowAccelChar, then go through the bidi-mode adjustment. For
// example, a centred wrapping label with accelerators hidden gets
// DT_EXPANDTABS|DT_WORDBREAK|DT_CENTER|DT_NOPREFIX.
win::UINT TovLabel::TextFlags() {
    win::UINT Flags = gdi::DT_EXPANDTABS;
    if (FWordWrap)
        Flags |= gdi::DT_WORDBREAK;
    if (FAlignment == taRightJustify)
        Flags |= gdi::DT_RIGHT;
    else if (FAlignment == taCenter)
        Flags |= gdi::DT_CENTER;
    if (!FShowAccelChar)
        Flags |= gdi::DT_NOPREFIX;
    Flags = DrawTextBiDiModeFlags(Flags);
    // Ellipsis applies only without AutoSize, since an auto-sized label grows to fit its text.
    if (FShowEllipsis && !FAutoSize)
        Flags |= gdi::DT_END_ELLIPSIS;
    return Flags;
}

// With accelerators shown, "&" is only a prefix marker and renders as nothing, so it gets the same
// extra space as empty text when measuring.
void TovLabel::DoDrawText(vcl::TCanvas* ACanvas, TRect& ARect, win::UINT AFlags) {
    std::string Text;
    GetLabelText(Text);
    // An empty line still has a height.
    if ((AFlags & gdi::DT_CALCRECT) && (Text.empty() || (FShowAccelChar && Text == "&")))
        Text += ' ';
    detail::CanvasDrawText(ACanvas, Text, ARect, AFlags);
}

bool TovLabel::CheckGlowBuffer(vcl::TCanvas* ACanvas, TColor AGlowColor) {
    std::string Caption;
    GetLabelText(Caption);
    // The key holds everything that changes the glow image: text, colour, font, wrap, size,
    // alignment, accelerators and ellipsis.
    TovTextGlowKey Key(Caption, AGlowColor, ACanvas->GetFont(), FWordWrap);
    Key.Width = GetWidth();
    Key.Height = GetHeight();
    Key.Alignment = FAlignment;
    Key.ShowAccelChar = FShowAccelChar;
    Key.VertAlignment = int(FVertAlignment);
    Key.ShowEllipsis = FShowEllipsis;
    // The result is DrawControl's Recreate flag for DrawGlowText. UpdateGlowBuffer is passed
    // alongside the old and new keys.
    return GlowKeyChanged(FGlowKey, std::move(Key), UpdateGlowBuffer);
}

void TovLabel::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) {
    ACanvas->SetFont(GetFont());
    if (GetStyleElements().Contains(vcl::seFont) && IsCustomStyle()) {
        if (GetEnabled() && FUseFontColorToStyleColor)
            ACanvas->GetFont()->SetColor(GetStyledSystemColor(GetFont()->GetColor()));
        else
            ACanvas->GetFont()->SetColor(GetCheckBoxTextColor(ACtrlState));
    }
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);

    const bool Glowing = FGlowEffect->GetEnabled();
    const int G = Glowing ? FGlowEffect->GetGlowSize() : 0;
    const int O = Glowing ? FGlowEffect->GetOffset() : 0;
    TRect R(0, 0, GetWidth(), GetHeight());
    // A glow inset leaves room for the halo: top and left shrink by G-O (not below 0), right and
    // bottom by G+O. For example, G=3 and O=1 give (2,2,Width-4,Height-4).
    if (Glowing)
        R = TRect(std::max(G - O, 0), std::max(G - O, 0), GetWidth() - G - O, GetHeight() - G - O);

    const win::UINT Flags = TextFlags();
    // For centre or bottom alignment, the text height is measured first with DT_CALCRECT using the
    // same flags, then R.Top is moved.
    if (FVertAlignment != ovvtaTop) {
        TRect Measured = R;
        DoDrawText(ACanvas, Measured, Flags | gdi::DT_CALCRECT);
        const int TextHeight = Measured.Height();
        if (FVertAlignment == ovvtaCenter)
            R.Top = (GetHeight() - TextHeight) / 2;
        else {
            // Bottom alignment also lifts the text by the glow size plus offset, so the halo stays
            // inside the control.
            R.Top = GetHeight() - TextHeight;
            if (Glowing)
                R.Top -= G + O;
        }
    }

    if (!Glowing) {
        DoDrawText(ACanvas, R, Flags);
        return;
    }
    std::string Text;
    GetLabelText(Text);
    const TColor GlowColor = FGlowEffect->GetStyledColor();
    TovGlowTextParams Params;
    Params.Offset = O;
    Params.Color = GlowColor;
    Params.Size = G;
    Params.Intensive = FGlowEffect->GetIntensive();
    Params.Alpha = FGlowEffect->GetStyledAlphaValue();
    const bool Recreate = CheckGlowBuffer(ACanvas, GlowColor);
    DrawGlowText(GlowBuffer, Recreate, ACanvas, R, Text, Flags, Params, IsRightToLeft(), false);
}

void TovLabel::AdjustBounds() {
    // While loading, sizing waits for Loaded. Top, bottom and client alignment let the parent set
    // the size, so the label keeps it.
    if (IsLoading(this) || !FAutoSize)
        return;
    const vcl::TAlign A = GetAlign();
    if (A == vcl::alTop || A == vcl::alBottom || A == vcl::alClient)
        return;
    // A 1x1 scratch bitmap gives a canvas with the label's font for measuring, without needing a
    // window handle.
    vcl::TBitmap Scratch;
    Scratch.SetSize(1, 1);
    vcl::TCanvas* Canvas = Scratch.GetCanvas();
    Canvas->SetFont(GetFont());
    TRect R(0, 0, GetWidth(), GetHeight());
    DoDrawText(Canvas, R, gdi::DT_CALCRECT | gdi::DT_EXPANDTABS | (FWordWrap ? gdi::DT_WORDBREAK : 0u));
    int W = R.Width();
    int H = R.Height();
    if (FGlowEffect->GetEnabled()) {
        // The glow adds its offset plus twice its size to both dimensions. For example, size 3 and
        // offset 1 add 7.
        const int Grow = FGlowEffect->GetOffset() + 2 * FGlowEffect->GetGlowSize();
        W += Grow;
        H += Grow;
    }
    // In right-to-left mode, left and right swap unless the bidi mode is reading-only.
    TAlignment Effective = FAlignment;
    if (IsRightToLeft() && GetBiDiMode() != vcl::bdRightToLeftReadingOnly) {
        if (Effective == taLeftJustify)
            Effective = taRightJustify;
        else if (Effective == taRightJustify)
            Effective = taLeftJustify;
    }
    int Left = GetLeft();
    // Right alignment keeps the right edge fixed. For example, Left 100 and width 65 growing to 80
    // gives Left 85.
    if (Effective == taRightJustify)
        Left += GetWidth() - W;
    SetBounds(Left, GetTop(), W, H);
}

void TovLabel::GlowEffectChanged(rtl::TObject*) {
    if (IsLoading(this))
        return;
    // This forces the cached glow image to be rebuilt on the next paint, even when the text key is
    // unchanged.
    UpdateGlowBuffer = true;
    AdjustBounds();
    RePaintControl();
}

void TovLabel::Loaded() {
    inherited::Loaded();
    AdjustBounds();
}

void TovLabel::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // After scaling, an auto-sized label remeasures with its rescaled font.
    if (FAutoSize)
        AdjustBounds();
}

void TovLabel::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TovLabel::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_TEXTCHANGED:
    case win::CM_FONTCHANGED:
        // Inherited handling runs first so the new text or font is in place before remeasuring.
        inherited::Dispatch(Message);
        AdjustBounds();
        RePaintControl();
        return;
    case win::CM_DIALOGCHAR: {
        inherited::Dispatch(Message);
        std::string Text;
        GetLabelText(Text);
        // The accelerator only acts when a focus target is set and can take focus. Result 1 marks
        // the key as handled.
        if (FFocusControl && GetEnabled() && FShowAccelChar && vcl::IsAccel(win::WORD(Message.WParam), Text) &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
        }
        return;
    }
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TovLabel::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseDown(AButton, AShift, X, Y);
    // Dragging starts only when DragForm is set. Moves and releases go to the dragger
    // unconditionally.
    if (FDragForm)
        FDragger.MouseDown(this, FDragTopForm, AButton, AShift);
}

void TovLabel::MouseMove(vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseMove(AShift, X, Y);
    FDragger.MouseMove();
}

void TovLabel::MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseUp(AButton, AShift, X, Y);
    FDragger.MouseUp();
}

} // namespace orvanta
