// orvanta/ovPanel.cpp
// The panel: eight looks, twenty borders, pictures, a glowing caption and form dragging.
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovImageCollection.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Frame3D.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace orvanta {

namespace {

// Registering the class lets streamed forms create TovPanel by name; FinalizeUnit removes the
// registration again.
void InitializeUnit() {
    rtl::RegisterClass(TovPanel::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TovPanel::StaticClassInfo());
}

// Depends on "ovDrawUtils", so the OS probes and bound entry points of that unit exist before
// panels are registered.
const rtl::TUnitRegistration Registration("ovPanel", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

using detail::CanvasDrawText;

// ---------------------------------------------------------------------------------------------
// TovFormDragger

void TovFormDragger::MouseDown(vcl::TControl* AControl, bool ATopForm, vcl::TMouseButton AButton,
                               vcl::TShiftState AShift) {
    // Only a single left press starts a drag; a double click leaves the dragger as it was.
    if (AButton != vcl::mbLeft || AShift.Contains(vcl::ssDouble))
        return;
    FForm = vcl::GetParentForm(AControl, ATopForm);
    // With no parent form, or a maximized one, no drag is armed.
    if (!FForm || FForm->GetWindowState() == vcl::wsMaximized)
        return;
    // Screen coordinates are kept rather than the control's X and Y, because those shift as the
    // form moves under the cursor.
    win::POINT P{};
    win::GetCursorPos(&P);
    FLast = TPoint(P.x, P.y);
    FDown = true;
}

void TovFormDragger::MouseMove() {
    // Moves are ignored until MouseDown has armed a drag on a form.
    if (!FDown || !FForm)
        return;
    win::POINT P{};
    win::GetCursorPos(&P);
    // The form moves by the cursor's travel since the last move. Going from 100,100 to 105,98
    // shifts it 5 right and 2 up, and FLast then becomes the new point so that no travel is
    // counted twice.
    const int DX = P.x - FLast.X;
    const int DY = P.y - FLast.Y;
    FLast = TPoint(P.x, P.y);
    // A zero move skips SetBounds, so a still cursor causes no relayout.
    if (DX != 0 || DY != 0)
        FForm->SetBounds(FForm->GetLeft() + DX, FForm->GetTop() + DY, FForm->GetWidth(), FForm->GetHeight());
}

// ---------------------------------------------------------------------------------------------
// Caption glow keys

TovTextGlowKey::TovTextGlowKey(const std::string& ACaption, TColor AGlowColor, vcl::TFont* AFont, bool AWordWrap)
    : Caption(ACaption), GlowColor(AGlowColor), FontName(AFont->GetName()), FontSize(AFont->GetSize()),
      FontStyle(AFont->GetStyle()), WordWrap(AWordWrap) {}

// Answers whether the glow buffer must be rebuilt: yes when AUpdate forces it or when the new key
// differs from the stored one. Either way the key is stored and the force is consumed, so the next
// call with the same key answers false.
bool GlowKeyChanged(TovTextGlowKey& AStored, TovTextGlowKey AKey, bool& AUpdate) {
    const bool Result = AUpdate || !(AKey == AStored);
    AStored = std::move(AKey);
    AUpdate = false;
    return Result;
}

// ---------------------------------------------------------------------------------------------
// TovPanel

RTL_DESCRIBE(TovPanel, B) {
    using P = TovPanel;
    // Names given with Publish come from ancestors. Published binds this class's getters and
    // setters, with the colour type passed for the two border colours.
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Publish("Caption")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("ShowHint")
        .Publish("Hint")
        .Published("StyleKind", &P::GetStyleKind, &P::SetStyleKind)
        .Published("BorderStyle", &P::GetBorderStyle, &P::SetBorderStyle)
        .Published("LightBorderColor", &P::GetLightBorderColor, &P::SetLightBorderColor, Color)
        .Published("ShadowBorderColor", &P::GetShadowBorderColor, &P::SetShadowBorderColor, Color)
        .Published("ShowCaption", &P::GetShowCaption, &P::SetShowCaption)
        .Published("Alignment", &P::GetAlignment, &P::SetAlignment)
        .Published("WordWrap", &P::GetWordWrap, &P::SetWordWrap)
        .Published("CaptionGlowEffect", &P::GetCaptionGlowEffect, &P::SetCaptionGlowEffect)
        .Published("Wallpapers", &P::GetWallpapers, &P::SetWallpapers)
        .Published("WallpaperIndex", &P::GetWallpaperIndex, &P::SetWallpaperIndex)
        .Published("CustomImages", &P::GetCustomImages, &P::SetCustomImages)
        .Published("CustomImageIndex", &P::GetCustomImageIndex, &P::SetCustomImageIndex)
        .Publish("StorePaintBuffer")
        .Published("DragForm", &P::GetDragForm, &P::SetDragForm)
        .Published("DragTopForm", &P::GetDragTopForm, &P::SetDragTopForm)
        .Published("OnPanelPaint", &P::OnPanelPaint, &P::OnPanelPaint);
}

TovPanel::TovPanel(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FCaptionGlowEffect(std::make_unique<TovGlowEffect>()) {
    FTransparentBackground = false;
    SetControlStyle({vcl::csAcceptsControls, vcl::csCaptureMouse, vcl::csClickEvents, vcl::csSetCaption,
                     vcl::csOpaque, vcl::csDoubleClicks, vcl::csReplicatable, vcl::csPannable, vcl::csGestures});
    SetParentColor(false);
    SetColor(vcl::clBtnFace);
    FCaptionGlowEffect->SetColor(vcl::clBtnShadow);
    // Every change to the glow settings marks the glow buffer stale through GlowEffectChanged.
    FCaptionGlowEffect->OnChange = rtl::MakeEvent<&TovPanel::GlowEffectChanged>(this);
}

TovPanel::~TovPanel() = default;

void TovPanel::Paint() {
    // When CanEmpty is set, the empty style paints nothing at all, not even what the inherited
    // Paint would draw.
    if (FStyleKind == ovpsEmpty && CanEmpty)
        return;
    inherited::Paint();
}

void TovPanel::SetTransparentBackground(bool AValue) {
    if (AValue == FTransparentBackground)
        return;
    inherited::SetTransparentBackground(AValue);
    // Entering captures the parent; leaving empties the captured picture.
    GetParentBG();
}

void TovPanel::SetStyleKind(TovPanelStyleKind AValue) {
    if (FStyleKind == AValue)
        return;
    // Only a move into or out of the transparent style touches the background. Panel to Header
    // leaves it alone, while Panel to Transparent turns it on.
    const bool WasTransparent = FStyleKind == ovpsTransparent;
    FStyleKind = AValue;
    if (WasTransparent || AValue == ovpsTransparent)
        SetTransparentBackground(AValue == ovpsTransparent);
    // Realign is needed because AdjustClientRect insets by style: 2 pixels for Edit, and the
    // border only for Panel, FormBackground and Transparent.
    Realign();
    RePaintControl();
    UpdateControls();
}

void TovPanel::SetBorderStyle(TovPanelBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    RePaintControl();
    // The border decides the client inset, so child controls are realigned as well.
    Realign();
}

void TovPanel::SetLightBorderColor(TColor AValue) {
    if (FLightBorderColor == AValue)
        return;
    FLightBorderColor = AValue;
    RePaintControl();
}

void TovPanel::SetShadowBorderColor(TColor AValue) {
    if (FShadowBorderColor == AValue)
        return;
    FShadowBorderColor = AValue;
    RePaintControl();
}

void TovPanel::SetShowCaption(bool AValue) {
    if (FShowCaption == AValue)
        return;
    FShowCaption = AValue;
    RePaintControl();
}

void TovPanel::SetAlignment(TAlignment AValue) {
    if (FAlignment == AValue)
        return;
    FAlignment = AValue;
    RePaintControl();
}

void TovPanel::SetWordWrap(bool AValue) {
    if (FWordWrap == AValue)
        return;
    FWordWrap = AValue;
    RePaintControl();
}

void TovPanel::SetWallpapers(TovCustomImageCollection* AValue) {
    // The repaint and child update follow only when ReplaceReference returns true.
    if (!ReplaceReference(FWallpapers, AValue))
        return;
    RePaintControl();
    UpdateControls();
}

void TovPanel::SetWallpaperIndex(int AValue) {
    if (FWallpaperIndex == AValue)
        return;
    FWallpaperIndex = AValue;
    RePaintControl();
    UpdateControls();
}

void TovPanel::SetCustomImages(TovCustomImageCollection* AValue) {
    if (!ReplaceReference(FCustomImages, AValue))
        return;
    RePaintControl();
    UpdateControls();
}

void TovPanel::SetCustomImageIndex(int AValue) {
    if (FCustomImageIndex == AValue)
        return;
    FCustomImageIndex = AValue;
    RePaintControl();
    UpdateControls();
}

void TovPanel::GetCaption(std::string& ACaption) {
    ACaption = GetText();
}

TColor TovPanel::GetTextColor() {
    // The font's own colour is used unless the style owns fonts and a custom style is active.
    // Header and edit colours then take the normal state, while every other style follows the
    // checkbox colour for the current state.
    if (!GetStyleElements().Contains(vcl::seFont) || !IsCustomStyle())
        return GetFont()->GetColor();
    switch (FStyleKind) {
    case ovpsHeader:
        return GetHeaderTextColor(ovsNormal);
    case ovpsEdit:
        return GetEditTextColor(ovsNormal);
    default:
        return GetCheckBoxTextColor(GetCtrlState());
    }
}

void TovPanel::DrawPanelContent(vcl::TCanvas*, const TRect&, bool&, TovsCtrlState) {}

TColor TovPanel::StyledClientColor(TColor AColor) const {
    // The colour is mapped through the style only when client styling is on and a custom style is
    // active.
    if (GetStyleElements().Contains(vcl::seClient) && IsCustomStyle())
        return GetStyledSystemColor(AColor);
    return AColor;
}

namespace {

void FillWith(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
}

// Draws a one-pixel line across ARect's full width at row Y, or in VertLine across its full height
// at column X, by filling a rectangle.
void HorzLine(vcl::TCanvas* ACanvas, const TRect& ARect, int Y, TColor AColor) {
    FillWith(ACanvas, TRect(ARect.Left, Y, ARect.Right, Y + 1), AColor);
}

void VertLine(vcl::TCanvas* ACanvas, const TRect& ARect, int X, TColor AColor) {
    FillWith(ACanvas, TRect(X, ARect.Top, X + 1, ARect.Bottom), AColor);
}

} // namespace

void TovPanel::DrawPanelBorder(vcl::TCanvas* ACanvas, const TRect& ARect) {
    // Both colours go through the style, so custom styles recolour the borders.
    const TColor Light = StyledClientColor(FLightBorderColor);
    const TColor Shadow = StyledClientColor(FShadowBorderColor);
    TRect R = ARect;
    // These are the centres for the centre bevels. A rect 101 wide from 0 gives CX 50, so the
    // shadow falls on column 49 and the light on column 50.
    const int CX = R.Left + R.Width() / 2;
    const int CY = R.Top + R.Height() / 2;
    switch (FBorderStyle) {
    case ovpbsNone:
        break;
    case ovpbsFlat:
        vcl::Frame3D(ACanvas, R, Shadow, Shadow, 1);
        break;
    case ovpbsRaised:
        vcl::Frame3D(ACanvas, R, Light, Shadow, 1);
        break;
    case ovpbsLowered:
        vcl::Frame3D(ACanvas, R, Shadow, Light, 1);
        break;
    case ovpbsLoweredBevel:
        // Two one-pixel frames with swapped colours; AdjustClientRect keeps 2 pixels free for
        // these two styles.
        vcl::Frame3D(ACanvas, R, Shadow, Light, 1);
        vcl::Frame3D(ACanvas, R, Light, Shadow, 1);
        break;
    case ovpbsRaisedBevel:
        vcl::Frame3D(ACanvas, R, Light, Shadow, 1);
        vcl::Frame3D(ACanvas, R, Shadow, Light, 1);
        break;
    case ovpbsTopBevel:
        HorzLine(ACanvas, R, R.Top, Shadow);
        HorzLine(ACanvas, R, R.Top + 1, Light);
        break;
    case ovpbsBottomBevel:
        // Right and Bottom are exclusive, so Bottom - 1 is the last row inside and Bottom - 2 is
        // the row above it.
        HorzLine(ACanvas, R, R.Bottom - 2, Shadow);
        HorzLine(ACanvas, R, R.Bottom - 1, Light);
        break;
    case ovpbsTopLightLine:
        HorzLine(ACanvas, R, R.Top, Light);
        break;
    case ovpbsTopShadowLine:
        HorzLine(ACanvas, R, R.Top, Shadow);
        break;
    case ovpbsBottomLightLine:
        HorzLine(ACanvas, R, R.Bottom - 1, Light);
        break;
    case ovpbsBottomShadowLine:
        HorzLine(ACanvas, R, R.Bottom - 1, Shadow);
        break;
    case ovpbsLeftBevel:
        VertLine(ACanvas, R, R.Left, Shadow);
        VertLine(ACanvas, R, R.Left + 1, Light);
        break;
    case ovpbsRightBevel:
        VertLine(ACanvas, R, R.Right - 2, Shadow);
        VertLine(ACanvas, R, R.Right - 1, Light);
        break;
    case ovpbsLeftLightLine:
        VertLine(ACanvas, R, R.Left, Light);
        break;
    case ovpbsLeftShadowLine:
        VertLine(ACanvas, R, R.Left, Shadow);
        break;
    case ovpbsRightLightLine:
        VertLine(ACanvas, R, R.Right - 1, Light);
        break;
    case ovpbsRightShadowLine:
        VertLine(ACanvas, R, R.Right - 1, Shadow);
        break;
    case ovpbsHorzCenterBevel:
        HorzLine(ACanvas, R, CY - 1, Shadow);
        HorzLine(ACanvas, R, CY, Light);
        break;
    case ovpbsVertCenterBevel:
        VertLine(ACanvas, R, CX - 1, Shadow);
        VertLine(ACanvas, R, CX, Light);
        break;
    }
}

void TovPanel::DrawImages(vcl::TCanvas* ACanvas, const TRect& ARect, bool ABorderAfterEach) {
    const double Scale = GetScaleFactor();
    // The custom image is drawn first and the wallpaper over it. With ABorderAfterEach the border
    // is redrawn after each picture, so neither picture hides it.
    if (FCustomImages && FCustomImages->IsIndexAvailable(FCustomImageIndex)) {
        FCustomImages->Draw(ACanvas, ARect, FCustomImageIndex, Scale);
        if (ABorderAfterEach)
            DrawPanelBorder(ACanvas, ARect);
    }
    if (FWallpapers && FWallpapers->IsIndexAvailable(FWallpaperIndex)) {
        FWallpapers->Draw(ACanvas, ARect, FWallpaperIndex, Scale);
        if (ABorderAfterEach)
            DrawPanelBorder(ACanvas, ARect);
    }
}

void TovPanel::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) {
    const TRect R(0, 0, GetWidth(), GetHeight());
    const double Scale = GetScaleFactor();
    if (FWallpapers && FWallpapers->IsSolidDrawing(FWallpaperIndex)) {
        // The wallpaper covers everything: no style background under it.
        FWallpapers->Draw(ACanvas, R, FWallpaperIndex, Scale);
        // The custom image still goes over the wallpaper, and the border over both.
        if (FCustomImages && FCustomImages->IsIndexAvailable(FCustomImageIndex))
            FCustomImages->Draw(ACanvas, R, FCustomImageIndex, Scale);
        DrawPanelBorder(ACanvas, R);
    } else {
        switch (FStyleKind) {
        case ovpsPanel:
        case ovpsEmpty:
            // Panel and Empty fill with the control's colour, styled when client styling applies.
            FillWith(ACanvas, R, StyledClientColor(GetColor()));
            DrawPanelBorder(ACanvas, R);
            break;
        case ovpsToolBar:
        case ovpsHeader:
            // Under a custom style the back is first filled with the styled button face.
            if (IsCustomStyle())
                FillWith(ACanvas, R, GetStyledSystemColor(vcl::clBtnFace));
            if (FStyleKind == ovpsToolBar)
                DrawPanelBackground(ACanvas, R);
            else
                DrawButtonFrame(ACanvas, R, ovsNormal);
            DrawPanelBorder(ACanvas, R);
            break;
        case ovpsFormBackground:
            DrawFormBackground(ACanvas, R);
            DrawPanelBorder(ACanvas, R);
            break;
        case ovpsTransparent:
            DrawPanelBorder(ACanvas, R);
            break;
        case ovpsEdit:
            // PopupMode gives a flat window-coloured box. Otherwise the panel draws an edit frame
            // with its interior 2 pixels in, matching the 2-pixel client inset AdjustClientRect
            // gives Edit.
            if (PopupMode) {
                FillWith(ACanvas, R, StyledClientColor(vcl::clWindow));
                DrawPanelBorder(ACanvas, R);
            } else {
                FillWith(ACanvas, R, GetStyledSystemColor(vcl::clBtnFace));
                DrawEditBorder(ACanvas, R, ovsNormal);
                FillWith(ACanvas, TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2),
                         GetEditBackgroundColor(false));
            }
            break;
        case ovpsTabSheet:
            // The pane's own frame falls outside the panel.
            DrawTabPaneBackground(ACanvas, TRect(R.Left - 4, R.Top - 4, R.Right + 4, R.Bottom + 4));
            break;
        }
        // Header and Edit draw their own frames, so the border is not redrawn over their pictures.
        DrawImages(ACanvas, R, FStyleKind != ovpsHeader && FStyleKind != ovpsEdit);
    }

    TRect Content = R;
    // Any border style, even a single line, shrinks the content rect by 2 pixels on every side.
    if (FBorderStyle != ovpbsNone)
        Content = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    bool Handled = false;
    // The base DrawPanelContent draws nothing and leaves Handled false. A descendant that sets it
    // suppresses the caption, while OnPanelPaint still runs.
    DrawPanelContent(ACanvas, Content, Handled, ACtrlState);
    if (OnPanelPaint)
        OnPanelPaint(ACanvas, Content);

    std::string Caption;
    GetCaption(Caption);
    // The caption is drawn 3 pixels in from the panel's edges.
    if (FShowCaption && !Caption.empty() && !Handled)
        DrawCaption(ACanvas, TRect(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3));
}

bool TovPanel::CheckGlowBuffer(vcl::TCanvas* ACanvas, TColor AGlowColor) {
    std::string Caption;
    GetCaption(Caption);
    // The key takes the canvas font, so a font change alone also forces a rebuild.
    return GlowKeyChanged(FGlowKey, TovTextGlowKey(Caption, AGlowColor, ACanvas->GetFont(), FWordWrap),
                          UpdateGlowBuffer);
}

void TovPanel::DrawCaption(vcl::TCanvas* ACanvas, TRect ARect) {
    std::string Caption;
    GetCaption(Caption);
    ACanvas->SetFont(GetFont());
    ACanvas->GetFont()->SetColor(GetTextColor());
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    const win::UINT AlignFlag = FAlignment == taRightJustify ? gdi::DT_RIGHT
                                : FAlignment == taCenter     ? gdi::DT_CENTER
                                                             : gdi::DT_LEFT;
    if (!FCaptionGlowEffect->GetEnabled()) {
        win::UINT Flags = AlignFlag | gdi::DT_NOPREFIX;
        // DT_VCENTER works only on single lines, so wrapped text is measured and its top moved
        // down by half the free height. A rect 100 high with 40 measured moves it 30 down.
        if (FWordWrap) {
            Flags |= gdi::DT_WORDBREAK;
            TRect Measured = ARect;
            CanvasDrawText(ACanvas, Caption, Measured, Flags | gdi::DT_CALCRECT);
            ARect.Top += (ARect.Height() - Measured.Height()) / 2;
        } else
            Flags |= gdi::DT_VCENTER | gdi::DT_SINGLELINE;
        CanvasDrawText(ACanvas, Caption, ARect, Flags);
        return;
    }

    const TovGlowEffect& Glow = *FCaptionGlowEffect;
    const int G = Glow.GetGlowSize();
    win::UINT MeasureFlags = gdi::DT_NOPREFIX | gdi::DT_CALCRECT;
    TRect Box = ARect;
    if (FWordWrap) {
        MeasureFlags |= gdi::DT_WORDBREAK;
        Box.Top += G;
    }
    CanvasDrawText(ACanvas, Caption, Box, MeasureFlags);
    // The glow box is the measured text plus the glow size and offset: text 80 by 16 with size 4
    // and offset 2 gives 86 by 22. The box is then aligned horizontally and centred vertically in
    // ARect.
    const int W = Box.Width() + G + Glow.GetOffset();
    const int H = Box.Height() + G + Glow.GetOffset();
    int Left = ARect.Left;
    if (FAlignment == taRightJustify)
        Left = ARect.Right - W;
    else if (FAlignment == taCenter)
        Left = ARect.Left + (ARect.Width() - W) / 2;
    const int Top = ARect.Top + (ARect.Height() - H) / 2;
    const TRect Target(Left, Top, Left + W, Top + H);

    const TColor GlowColor = Glow.GetStyledColor();
    // Recreate tells DrawGlowText to rebuild GlowBuffer. It is true after a change to the glow
    // settings, caption, glow colour, font or wrapping.
    const bool Recreate = CheckGlowBuffer(ACanvas, GlowColor);
    const win::UINT Flags = gdi::DT_NOPREFIX | gdi::DT_VCENTER | gdi::DT_CENTER |
                            (FWordWrap ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE);
    TovGlowTextParams Params;
    Params.Offset = Glow.GetOffset();
    Params.Color = GlowColor;
    Params.Size = G;
    Params.Intensive = Glow.GetIntensive();
    Params.Alpha = Glow.GetStyledAlphaValue();
    DrawGlowText(GlowBuffer, Recreate, ACanvas, Target, Caption, Flags, Params, IsRightToLeft(), true);
}

void TovPanel::GlowEffectChanged(rtl::TObject*) {
    // The buffer is always marked stale, even while loading. The repaint waits until loading has
    // ended and is skipped when no caption is shown.
    UpdateGlowBuffer = true;
    if (!GetComponentState().Contains(rtl::csLoading) && FShowCaption)
        RePaintControl();
}

void TovPanel::AdjustClientRect(TRect& ARect) {
    inherited::AdjustClientRect(ARect);
    // Edit reserves 2 pixels on every side for its frame, whatever the border style.
    if (FStyleKind == ovpsEdit) {
        ARect = TRect(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
        return;
    }
    // Other styles give the whole rect to child controls even when they draw a border.
    if (FStyleKind != ovpsPanel && FStyleKind != ovpsFormBackground && FStyleKind != ovpsTransparent)
        return;
    switch (FBorderStyle) {
    case ovpbsFlat:
    case ovpbsRaised:
    case ovpbsLowered:
        ARect = TRect(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
        break;
    case ovpbsLoweredBevel:
    case ovpbsRaisedBevel:
        ARect = TRect(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
        break;
    case ovpbsTopBevel:
        ARect.Top += 2;
        break;
    case ovpbsBottomBevel:
        ARect.Bottom -= 2;
        break;
    case ovpbsTopLightLine:
    case ovpbsTopShadowLine:
        ARect.Top += 1;
        break;
    case ovpbsBottomLightLine:
    case ovpbsBottomShadowLine:
        ARect.Bottom -= 1;
        break;
    case ovpbsLeftBevel:
        ARect.Left += 2;
        break;
    case ovpbsRightBevel:
        ARect.Right -= 2;
        break;
    case ovpbsLeftLightLine:
    case ovpbsLeftShadowLine:
        ARect.Left += 1;
        break;
    case ovpbsRightLightLine:
    case ovpbsRightShadowLine:
        ARect.Right -= 1;
        break;
    case ovpbsNone:
    // Centre bevels cross the middle, so no edge is reserved for them.
    case ovpbsHorzCenterBevel:
    case ovpbsVertCenterBevel:
        break;
    }
}

void TovPanel::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Without these class styles a resize does not invalidate the whole window; the WM_SIZE
    // handler decides what repaints.
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TovPanel::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    // Collections being freed are dropped, so drawing never reaches them afterwards.
    if (AComponent == FWallpapers)
        FWallpapers = nullptr;
    if (AComponent == FCustomImages)
        FCustomImages = nullptr;
}

void TovPanel::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_SIZE: {
        inherited::Dispatch(Message);
        // A stored paint buffer skips the immediate repaint.
        if (!FStorePaintBuffer)
            Repaint();
        // Transparent panels and stored buffers stop here, with no child update.
        if (FTransparentBackground || FStorePaintBuffer)
            return;
        // Child controls get a full update only when a picture in use needs one at its index.
        // Otherwise the lighter after-resize update runs.
        const bool Full = (FWallpapers && FWallpapers->NeedFullUpdate(FWallpaperIndex)) ||
                          (FCustomImages && FCustomImages->NeedFullUpdate(FCustomImageIndex));
        if (Full)
            UpdateControls();
        else
            UpdateAfterResize();
        return;
    }
    case win::CM_TEXTCHANGED:
        inherited::Dispatch(Message);
        // A text change repaints only when the caption is shown.
        if (FShowCaption)
            RePaintControl();
        return;
    case win::CM_COLORCHANGED:
        inherited::Dispatch(Message);
        RePaintControl();
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TovPanel::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseDown(AButton, AShift, X, Y);
    // The dragger is armed only when DragForm is on. Moves always reach it, and it ignores them
    // while no drag is armed.
    if (FDragForm)
        FDragger.MouseDown(this, FDragTopForm, AButton, AShift);
}

void TovPanel::MouseMove(vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseMove(AShift, X, Y);
    FDragger.MouseMove();
}

void TovPanel::MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseUp(AButton, AShift, X, Y);
    FDragger.MouseUp();
}

} // namespace orvanta
