// orvanta/ovButtonPaint.cpp
// How the classic styled button paints: which painter, state and rectangle each kind uses for its
// face, title, focus rectangle, drop-down part and content.
#include "orvanta/ovControls.h"

#include "orvanta/ovImageCollection.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Frame3D.h"
#include "platform/vcl/Styles.h"

namespace orvanta {

namespace {

// The range test relies on the segmented push kinds being declared together, from
// ovbsSegmentedLeft to ovbsSegmentedRight. IsSegmentedTool makes the same assumption for the tool
// range.
bool IsSegmentedPush(TovButtonStyleKind AKind) {
    return AKind >= ovbsSegmentedLeft && AKind <= ovbsSegmentedRight;
}

bool IsSegmentedTool(TovButtonStyleKind AKind) {
    return AKind >= ovbsSegmentedToolLeft && AKind <= ovbsSegmentedToolRight;
}

// The segment a segmented kind draws: 1 first, 2 middle, 3 last.
int SegmentOf(TovButtonStyleKind AKind) {
    // The segment number is the kind's offset from the first kind of its range plus one, so
    // ovbsSegmentedMiddle gives 1 + 1 = 2. Any kind outside the push range is measured from
    // ovbsSegmentedToolLeft.
    if (IsSegmentedPush(AKind))
        return 1 + int(AKind - ovbsSegmentedLeft);
    return 1 + int(AKind - ovbsSegmentedToolLeft);
}

// DrawDroppedSplitPart uses this to give the classic tool faces a one-pixel inset inside the split
// part.
bool IsToolKind(TovButtonStyleKind AKind) {
    return AKind == ovbsToolButton || AKind == ovbsToolButtonTransparent || IsSegmentedTool(AKind);
}

bool StyleServicesEnabled() {
    return vcl::StyleServices()->Enabled();
}

// The brush stays solid and in AColor after the call, so later drawing that needs another brush
// style has to set it again.
void Fill(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
}

// Clips the canvas to ARect until the guard goes, also when a painter throws.
class TClipGuard {
public:
    // SaveDC records the DC state, including its clip region. IntersectClipRect then narrows the
    // clip to ARect. RestoreDC in the destructor goes back to that saved level, which undoes the
    // clip and any other DC changes made in between. Copying is deleted so that each saved level
    // is restored only once.
    TClipGuard(vcl::TCanvas* ACanvas, const TRect& ARect)
        : FDC(ACanvas->GetHandle()), FSaved(gdi::SaveDC(FDC)) {
        gdi::IntersectClipRect(FDC, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    }
    ~TClipGuard() { gdi::RestoreDC(FDC, FSaved); }
    TClipGuard(const TClipGuard&) = delete;
    TClipGuard& operator=(const TClipGuard&) = delete;

private:
    win::HDC FDC;
    int FSaved;
};

} // namespace

// R is the working rectangle and gets narrowed step by step: the title takes its top, the
// drop-down part takes its arrow strip, then margins and insets apply. Client always stays the
// whole control. Because of this, the steps must keep their order: face, title, caption font,
// focus, drop-down part, content rectangle, content, overlay image.
void TovButton::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState S) {
    const int W = GetWidth();
    const int H = GetHeight();
    const double Scale = GetScaleFactor();
    const TRect Client(0, 0, W, H);
    TRect R = Client;
    // Only the custom-image kinds set Margins, from their image. Step 9 falls back to a fixed
    // inset when all four margins are zero.
    TRect Margins; // left, top, right, bottom content margins
    const bool CS = IsCustomStyle();
    const bool Services = StyleServicesEnabled();
    const bool RTL = IsRightToLeft();
    const bool Split = IsSplit();
    const int SW = FSplitWidth;
    const TRect SplitPart = SplitPartRect(SW);
    const bool SeFont = GetStyleElements().Contains(vcl::seFont);
    const bool Focusable = GetCanFocused();
    const bool HasFocus = Focused();

    // 1. Background and painting layout.
    if (!GetTransparentBackground())
        Fill(ACanvas, Client, GetStyledSystemColor(vcl::clBtnFace));
    // In right-to-left mode the glyph moves to the mirrored side. Top and bottom layouts are left
    // as they are.
    TButtonLayout Layout = FLayout;
    if (RTL && Layout == blGlyphLeft)
        Layout = blGlyphRight;
    else if (RTL && Layout == blGlyphRight)
        Layout = blGlyphLeft;

    // 2. Kinds that are nothing but their arrow button.
    switch (FStyleKind) {
    // These kinds paint the whole client with a single arrow painter and return early. They get no
    // title, no focus rectangle and no content.
    case ovbsUpSpinButton:
        DrawUpArrowButton(ACanvas, Client, S, Scale);
        return;
    case ovbsDownSpinButton:
        DrawDownArrowButton(ACanvas, Client, S, Scale);
        return;
    case ovbsLeftSpinButton:
        DrawLeftArrowButton(ACanvas, Client, S, Scale);
        return;
    case ovbsRightSpinButton:
        DrawRightArrowButton(ACanvas, Client, S, Scale);
        return;
    case ovbsDropDownButton:
        DrawDropDownButton(ACanvas, Client, S, false, RTL, Scale);
        return;
    default:
        break;
    }

    // 4. The face and the text colour of the state.
    const bool FocusFlag = Focusable && HasFocus && !Split && (FShowFocusRect || !Services);
    // FontColorRule gives the text colour for kinds that paint no face. For ovbsTabTransparent,
    // "enabled" comes from the control's enabled flag; for every other kind it comes from the
    // state. If FUseFontColorToStyleColor is set and the control is enabled, the font colour is
    // mapped through the style to RGB. Otherwise the check box text colour for the state is used.
    auto FontColorRule = [&] {
        const bool Enabled = FStyleKind == ovbsTabTransparent ? GetEnabled() : S != ovsDisabled;
        if (FUseFontColorToStyleColor && Enabled)
            return vcl::ColorToRGB(GetStyledSystemColor(GetFont()->GetColor()));
        return GetCheckBoxTextColor(S);
    };
    // The transparent push, tool and tab kinds paint a face only in these three states. In any
    // other state they keep the FontColorRule colour.
    const bool Lit = S == ovsHot || S == ovsPressed || S == ovsFocused;
    // TC is the default text colour, and the branches below may replace it. Steps 5 and 6 apply it
    // only when seFont is set and the control has a custom style or is disabled.
    TColor TC = GetButtonTextColor(S);
    {
        // 3. A dropped split part keeps the face off itself.
        std::unique_ptr<TClipGuard> Clip;
        // While the menu is dropped with style services on, the face is clipped away from a strip
        // SW wide on the arrow side. That strip is the bottom, the left in right-to-left mode, or
        // the right otherwise. With W = 100 and SW = 20 on the right, Main is (0, 0, 80, H). Step
        // 8 paints the pressed split part into the strip. The clip ends when this block closes.
        if (Services && FMenuDroppedDown && FStyleKind != ovbsTransparent && FStyleKind != ovbsColorButton &&
            FStyleKind != ovbsLink) {
            TRect Main = Client;
            if (FArrowPosition == ovapBottom)
                Main.Bottom -= SW;
            else if (RTL)
                Main.Left += SW;
            else
                Main.Right -= SW;
            Clip = std::make_unique<TClipGuard>(ACanvas, Main);
        }
        switch (FStyleKind) {
        case ovbsPushButton:
            // FocusFlag asks the painter for its own focus cue only when all of these hold: the
            // button is focused, it is not split, and either ShowFocusRect is set or style
            // services are off. Split push buttons get their focus rectangle in step 7 instead.
            DrawPushButton(ACanvas, R, S, FocusFlag, Scale);
            break;
        case ovbsToolButton:
            DrawToolButtonFrame(ACanvas, R, S);
            TC = GetToolButtonTextColor(S);
            break;
        case ovbsPushButtonTransparent:
            if (Lit)
                DrawPushButton(ACanvas, R, S, FocusFlag, Scale);
            else
                TC = FontColorRule();
            break;
        case ovbsToolButtonTransparent:
            if (Lit) {
                DrawToolButtonFrame2(ACanvas, R, S);
                TC = GetToolButtonTextColor(S);
            } else
                TC = FontColorRule();
            break;
        case ovbsTransparent:
        case ovbsLink:
            TC = FontColorRule();
            break;
        case ovbsHeaderSection:
            DrawButtonFrame(ACanvas, R, S);
            TC = GetHeaderTextColor(S);
            break;
        case ovbsColorButton: {
            // SetState comes first so the colours read below belong to state S. The fill is
            // skipped for clNone. The frame is drawn only when it has a colour and a width above
            // zero. Frame3D is given the copy F, so R stays as it is.
            FColorOptions->SetState(S);
            if (FColorOptions->GetColor() != vcl::clNone)
                Fill(ACanvas, R, FColorOptions->GetColor());
            const TColor Frame = FColorOptions->GetFrameColor();
            if (Frame != vcl::clNone && FColorOptions->GetFrameWidth() > 0) {
                TRect F = R;
                vcl::Frame3D(ACanvas, F, Frame, Frame, FColorOptions->GetFrameWidth());
            }
            TC = FColorOptions->GetFontColor();
            break;
        }
        case ovbsCustomImage:
        case ovbsCustomImageOverContent: {
            // ovbsCustomImage draws its image as the face here. ovbsCustomImageOverContent draws
            // its image in step 13, over the content. Both take their content margins from the
            // image, but only when that index exists.
            const int Index = GetCustomImageIndexForState(S);
            if (FCustomImages && FCustomImages->IsIndexAvailable(Index)) {
                if (FStyleKind == ovbsCustomImage)
                    FCustomImages->Draw(ACanvas, R, Index, Scale);
                Margins = FCustomImages->GetContentMargins(Index, Scale);
            }
            FColorOptions->SetState(S);
            TC = FColorOptions->GetFontColor();
            break;
        }
        case ovbsTab:
            DrawTabButton(ACanvas, R, S);
            TC = GetTabButtonTextColor(S);
            break;
        case ovbsTabTransparent:
            if (Lit) {
                DrawTabButton(ACanvas, R, S);
                TC = GetTabButtonTextColor(S);
            } else
                TC = FontColorRule();
            break;
        case ovbsSegmentedLeft:
        case ovbsSegmentedMiddle:
        case ovbsSegmentedRight:
            DrawSegmentedPushButton(ACanvas, R, S, FocusFlag, SegmentOf(FStyleKind), Scale);
            break;
        case ovbsSegmentedToolLeft:
        case ovbsSegmentedToolMiddle:
        case ovbsSegmentedToolRight:
            DrawSegmentedToolButton(ACanvas, R, S, SegmentOf(FStyleKind));
            TC = GetToolButtonTextColor(S);
            break;
        case ovbsDropDownCombo:
            // The combo draws a focused state as hot and asks for no focus cue. Step 7 draws its
            // focus rectangle instead.
            DrawPushButton(ACanvas, R, S == ovsFocused ? ovsHot : S, false, Scale);
            break;
        default:
            break;
        }
    }

    // 5. Title.
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    if (!FTitle.empty()) {
        ACanvas->SetFont(FTitleFont.get());
        if (FStyleKind == ovbsColorButton)
            ACanvas->GetFont()->SetColor(FColorOptions->GetTitleFontColor());
        else if (SeFont && (CS || S == ovsDisabled))
            ACanvas->GetFont()->SetColor(TC);
        // With no left margin the title starts 5 pixels in. If FScaleMarginAndSpacing is set and
        // the scale is 2, that becomes 10.
        int Offset = Margins.Left < 1 ? 5 : Margins.Left;
        if (FScaleMarginAndSpacing)
            Offset = int(rtl::Round(Offset * Scale));
        const int TitleHeight = ACanvas->TextHeight("Wq");
        TRect Title(Offset, 5, W - 5, 5 + TitleHeight);
        // A side arrow keeps the title clear of the split strip. With W = 100, SW = 20 and no
        // right-to-left mode, the title runs from Offset to 79.
        if (HasDropDown() && FArrowPosition != ovapBottom) {
            if (RTL)
                Title = TRect(SW + 1, 5, W - Offset, 5 + TitleHeight);
            else
                Title = TRect(Offset, 5, W - SW - 1, 5 + TitleHeight);
        }
        if (Scale > 1.25) {
            Title.Left += 2;
            Title.Right -= 2;
        }
        DrawVCenteredText(ACanvas, FTitle, Title, RTL);
        // The content is pushed below the title by the title's height.
        R.Top += Title.Height();
    }

    // 6. Caption font and the arrow's colour.
    ACanvas->SetFont(GetFont());
    // The caption colour is chosen in this order: the colour button's own font colour, then TC,
    // then clGrayText when disabled. FDisabledFontColor then overrides all of these when the
    // control is disabled and that colour is set.
    if (FStyleKind == ovbsColorButton)
        ACanvas->GetFont()->SetColor(FColorOptions->GetFontColor());
    else if (SeFont && (CS || S == ovsDisabled))
        ACanvas->GetFont()->SetColor(TC);
    else if (S == ovsDisabled)
        ACanvas->GetFont()->SetColor(vcl::clGrayText);
    if (S == ovsDisabled && FDisabledFontColor != vcl::clNone)
        ACanvas->GetFont()->SetColor(FDisabledFontColor);
    // AC is read once the caption colour is settled, and it colours the arrow.
    // DrawDroppedSplitPart may replace it with the pressed text colour.
    TColor AC = ACanvas->GetFont()->GetColor();
    // Links are underlined while hot, pressed or focused.
    if (FStyleKind == ovbsLink && Lit) {
        vcl::TFontStyles Style = ACanvas->GetFont()->GetStyle();
        Style.Include(vcl::fsUnderline);
        ACanvas->GetFont()->SetStyle(Style);
    }

    // 7. A focus rectangle of its own.
    if (Focusable && HasFocus && FShowFocusRect) {
        TRect Focus;
        bool Draw = false;
        // A transparent push button counts as push-like only in states where it paints a face.
        const bool PushLike = FStyleKind == ovbsPushButton || IsSegmentedPush(FStyleKind) ||
                              (FStyleKind == ovbsPushButtonTransparent && S != ovsNormal && S != ovsDisabled);
        // In the classic style, a split push button's focus rectangle is inset by 3 and stops one
        // pixel short of the split strip. With W = 100, H = 30 and SW = 20 it is (3, 3, 79, 27).
        if (PushLike && Split && !CS) {
            Draw = true;
            if (FArrowPosition == ovapBottom)
                Focus = TRect(3, 3, W - 3, H - SW - 1);
            else if (RTL)
                Focus = TRect(SW + 1, 3, W - 3, H - 3);
            else
                Focus = TRect(3, 3, W - SW - 1, H - 3);
        } else if (FStyleKind == ovbsTransparent || FStyleKind == ovbsLink) {
            // Without a split part, transparent and link buttons frame R, which has already lost
            // the title's height. With a split part, they frame the client minus the strip and one
            // more pixel.
            Draw = true;
            if (!Split)
                Focus = R;
            else if (FArrowPosition == ovapBottom)
                Focus = TRect(0, 0, W, H - SW - 1);
            else if (RTL)
                Focus = TRect(SW + 1, 0, W, H);
            else
                Focus = TRect(0, 0, W - SW - 1, H);
        } else if (FStyleKind == ovbsDropDownCombo) {
            // The combo's focus rectangle is inset by 4 and kept off its arrow strip.
            Draw = true;
            Focus = RTL ? TRect(SW + 1, 4, W - 4, H - 4) : TRect(4, 4, W - SW - 1, H - 4);
        }
        if (Draw)
            DrawScaledFocusRect(ACanvas, Focus, Scale);
    }

    // 8. The drop-down part.
    if (HasDropDown()) {
        // R gives up the arrow strip, keeping 2 pixels of it for a split button and 5 for a menu
        // arrow only. With SW = 20 on the right side, R.Right goes from 100 to 82 for a split
        // button and to 85 for a menu arrow only.
        if (Split || FShowMenuArrow) {
            const int Keep = Split ? 2 : 5;
            if (FArrowPosition == ovapBottom)
                R.Bottom -= SW - Keep;
            else if (RTL)
                R.Left += SW + Keep;
            else
                R.Right -= SW - Keep;
        }
        // The pressed split part is painted into the strip that step 3 clipped away, and its
        // pressed text colour becomes the arrow colour.
        if (Split && FMenuDroppedDown && FStyleKind != ovbsTransparent && FStyleKind != ovbsLink)
            AC = DrawDroppedSplitPart(ACanvas, SplitPart, S, AC);
        // AR is the arrow's rectangle. At the bottom it spans the width less 2 pixels on each
        // side. At a side it is the strip less 2 pixels at top and bottom. With W = 100, H = 30
        // and SW = 20 on the right, AR is (80, 2, 100, 28).
        TRect AR = FArrowPosition == ovapBottom ? TRect(2, H - SW, W - 2, H)
                   : RTL                        ? TRect(0, 2, SW, H - 2)
                                                : TRect(W - SW, 2, W, H - 2);
        // Half of the image's right or bottom margin comes off the arrow's rectangle. A right
        // margin of 6 moves AR.Right from 100 to 97.
        if (Margins.Right > 0 && FArrowPosition != ovapBottom) {
            if (RTL)
                AR.Left += Margins.Right / 2;
            else
                AR.Right -= Margins.Right / 2;
        }
        if (Margins.Bottom > 0 && FArrowPosition == ovapBottom)
            AR.Bottom -= Margins.Bottom / 2;
        if (FShowMenuArrow || FSplitButton) {
            // The combo draws a plain arrow under a custom style, with style services off, or on
            // Windows XP. Otherwise it draws the themed drop-down button, and that button's state
            // depends only on whether the control is enabled.
            if (FStyleKind == ovbsDropDownCombo) {
                AR.Right -= 2;
                if (CS || !Services || IsWindowsXP())
                    DrawDropDownArrow(ACanvas, AR, AC, Scale);
                else
                    DrawDropDownButton(ACanvas, AR, GetEnabled() ? ovsNormal : ovsDisabled, true, RTL, Scale);
            } else if (Win10ArrowInCustomStyles && CS) {
                // When Win10ArrowInCustomStyles is set, custom styles draw chevrons: a right
                // chevron for ovadRight and a down chevron otherwise.
                if (FArrowDirection == ovadRight)
                    DrawChevronArrow(ACanvas, AR, AC, 1, Scale);
                else
                    DrawDownChevron(ACanvas, AR, AC, Scale);
            } else
                DrawTriangleArrow(ACanvas, AR, AC, FArrowDirection == ovadRight ? 2 : 4, Scale);
        }
        if (Split) {
            // The split line uses the frame colour of the current state. If that is clNone, it
            // uses the pressed fill colour instead. The line is one pixel wide, on the edge of AR
            // that faces the main part; for a right arrow at AR (80, 2, 100, 28) it is (80, 2, 81,
            // 28).
            if (FStyleKind == ovbsColorButton) {
                FColorOptions->SetState(S);
                TColor Line = FColorOptions->GetFrameColor();
                if (Line == vcl::clNone) {
                    FColorOptions->SetState(ovsPressed);
                    Line = FColorOptions->GetColor();
                }
                if (FArrowPosition == ovapBottom)
                    Fill(ACanvas, TRect(AR.Left, AR.Top, AR.Right, AR.Top + 1), Line);
                else if (RTL)
                    Fill(ACanvas, TRect(AR.Right - 1, AR.Top, AR.Right, AR.Bottom), Line);
                else
                    Fill(ACanvas, TRect(AR.Left, AR.Top, AR.Left + 1, AR.Bottom), Line);
            } else if (FStyleKind == ovbsPushButton || (S != ovsNormal && S != ovsDisabled)) {
                // A push button always shows the etched separator. Other kinds show it only in
                // states other than normal and disabled.
                if (FArrowPosition == ovapBottom)
                    DrawEtchedHorzSeparator(ACanvas, AR);
                else
                    DrawEtchedSeparator(ACanvas, AR, RTL);
            }
        }
    }

    // 9. The content rectangle.
    if (Margins.Left > 0 || Margins.Top > 0 || Margins.Right > 0 || Margins.Bottom > 0) {
        // The image's left and top margins apply in full. When there is a drop-down or gallery
        // menu, only half of the margin on the arrow's side is taken, because step 8 has already
        // removed the arrow strip.
        R.Left += Margins.Left;
        R.Top += Margins.Top;
        if (FDropDownMenu || FGalleryMenu) {
            if (FArrowPosition == ovapBottom) {
                R.Bottom -= Margins.Bottom / 2;
                R.Right -= Margins.Right;
            } else if (RTL) {
                R.Left += Margins.Right / 2;
                R.Bottom -= Margins.Bottom;
            } else {
                R.Right -= Margins.Right / 2;
                R.Bottom -= Margins.Bottom;
            }
        } else {
            R.Right -= Margins.Right;
            R.Bottom -= Margins.Bottom;
        }
    } else
        R = TRect(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3);
    // With no margins, R is first inset by 3 on each side. Taking R = (0, 0, 100, 30), that gives
    // (3, 3, 97, 27). A scale above 1.25 adds 2 more, giving (5, 5, 95, 25). A glow size of 6 then
    // takes 3 more, giving (8, 8, 92, 22).
    auto Inset = [&R](int D) { R = TRect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); };
    if (Scale > 1.25)
        Inset(2);
    const bool Glow = FGlowEffect->GetEnabled();
    if (Glow)
        Inset(FGlowEffect->GetGlowSize() / 2);

    // 10. Caption and image.
    TovImageTextParams P;
    P.Caption = GetText();
    P.Images = FImages;
    P.ImageIndex = GetImageIndexForState(S);
    // Without style services, a classic tab that is neither pressed nor focused has its content
    // lowered by 2 pixels.
    if (FStyleKind == ovbsTab && S != ovsPressed && S != ovsFocused && !Services)
        R.Top += 2;
    // The selected gallery item can supply the caption, the image, or both. The image is replaced
    // only when the gallery menu has its own image list.
    if (TovGalleryMenuItem* Item = FGalleryMenu ? FGalleryMenu->GetSelectedItem() : nullptr) {
        if (FUseGalleryMenuCaption)
            P.Caption = Item->GetCaption();
        if (FUseGalleryMenuImage && FGalleryMenu->GetImages()) {
            P.Images = FGalleryMenu->GetImages();
            P.ImageIndex = Item->GetImageIndex();
        }
    }
    // A hidden caption only clears the text, so the image is still drawn.
    if (!FShowCaption)
        P.Caption.clear();

    // 11. Margin and spacing.
    P.Margin = FMargin;
    P.Spacing = FSpacing;
    // With an image margin, the margin centres the image within FImageMargin, and the spacing
    // makes the text start FImageMargin + FSpacing from the start. For example, with FImageMargin
    // = 40, a width of 16 and FSpacing = 4: Margin = 20 - 8 - 3 = 9 and Spacing = 40 + 4 - 9 - 16
    // = 19. A glow size of 4 lowers these to 7 and 17.
    if (FImageMargin > 0 && P.Images) {
        const int ImageWidth = P.Images->GetWidth();
        P.Margin = FImageMargin / 2 - ImageWidth / 2 - 3;
        P.Spacing = FImageMargin + FSpacing - P.Margin - ImageWidth;
        if (Glow) {
            P.Margin -= FGlowEffect->GetGlowSize() / 2;
            P.Spacing -= FGlowEffect->GetGlowSize() / 2;
        }
    }

    // 12. Content.
    P.Rect = R;
    P.Layout = Layout;
    P.WordWrap = FWordWrap;
    P.ScaleFactor = Scale;
    P.RightToLeft = RTL;
    P.Enabled = S != ovsDisabled;
    if (OnPaintContent) {
        // The handler may destroy the button. When the token has expired, no member is touched
        // again, so step 13 is skipped.
        const rtl::TLifeWatch Alive = GetAliveToken();
        OnPaintContent(ACanvas, R, S);
        if (Alive.expired())
            return; // the handler freed the button
    } else {
        // Top and bottom layouts, or a centred caption, use the stacked painter. Every other
        // layout uses the horizontal one.
        const bool Vertical = Layout == blGlyphTop || Layout == blGlyphBottom || FCaptionCenterAlignment;
        TColor GlowColor = vcl::clNone;
        uint8_t GlowSize = 0, GlowAlpha = 0;
        // Glow is drawn only if GetGlowParams accepts the state. CheckGlowBufferParams reports
        // whether the cached glow buffers must be rebuilt for the current colour, size, alpha,
        // rectangle and image.
        if (Glow && GetGlowParams(S, GlowColor, GlowSize, GlowAlpha)) {
            const bool Recreate =
                CheckGlowBufferParams(ACanvas, GlowColor, GlowSize, GlowAlpha, R, P.ImageIndex, P.Images);
            TovGlowTextParams G;
            G.Offset = FGlowEffect->GetOffset();
            G.Color = GlowColor;
            G.Size = GlowSize;
            G.Intensive = FGlowEffect->GetIntensive();
            G.Alpha = GlowAlpha;
            if (Vertical)
                DrawImageAndTextGlow(FGlowBuffer, FGlowImageBuffer, Recreate, ACanvas, P, G, FImageGlow);
            else
                DrawImageAndTextGlowHorz(FGlowBuffer, FGlowImageBuffer, Recreate, ACanvas, P, G, FImageGlow);
        } else if (Vertical)
            DrawImageAndText(ACanvas, P);
        else
            DrawImageAndTextHorz(ACanvas, P);
    }

    // 13. An image over everything.
    if (FStyleKind == ovbsCustomImageOverContent) {
        // The overlay image covers Client, not R, so it also lies over the title and the arrow.
        const int Index = GetCustomImageIndexForState(S);
        if (FCustomImages && FCustomImages->IsIndexAvailable(Index))
            FCustomImages->Draw(ACanvas, Client, Index, Scale);
    }
}

TColor TovButton::DrawDroppedSplitPart(vcl::TCanvas* ACanvas, const TRect& ASplitPart, TovsCtrlState S,
                                       TColor AArrowColor) {
    const TRect Client(0, 0, GetWidth(), GetHeight());
    const bool Services = StyleServicesEnabled();
    // With style services the pressed face is drawn whole and cut to the split part, so its edges
    // match the main part's; classic faces are drawn into the part itself.
    std::unique_ptr<TClipGuard> Clip;
    TRect Face = ASplitPart;
    // With style services on, except for the colour button, the pressed face is drawn over the
    // whole client but clipped to the split part. Without services, tool kinds get a one-pixel
    // inset inside the part.
    if (Services && FStyleKind != ovbsColorButton) {
        Clip = std::make_unique<TClipGuard>(ACanvas, ASplitPart);
        Face = Client;
    } else if (!Services && IsToolKind(FStyleKind))
        Face = TRect(Face.Left + 1, Face.Top + 1, Face.Right - 1, Face.Bottom - 1);
    const double Scale = GetScaleFactor();
    // The return value becomes the arrow colour. Most kinds return the pressed text colour, but
    // the header and tab kinds return the colour for S. Kinds not listed paint nothing here and
    // return AArrowColor unchanged.
    switch (FStyleKind) {
    case ovbsPushButton:
    case ovbsPushButtonTransparent:
    case ovbsDropDownCombo:
        DrawPushButton(ACanvas, Face, ovsPressed, false, Scale);
        return GetButtonTextColor(ovsPressed);
    case ovbsToolButton:
    case ovbsToolButtonTransparent:
        DrawToolButtonFrame(ACanvas, Face, ovsPressed);
        return GetToolButtonTextColor(ovsPressed);
    case ovbsHeaderSection:
        DrawButtonFrame(ACanvas, Face, ovsPressed);
        return GetHeaderTextColor(S);
    case ovbsColorButton: {
        FColorOptions->SetState(ovsPressed);
        if (FColorOptions->GetColor() != vcl::clNone)
            Fill(ACanvas, Face, FColorOptions->GetColor());
        const TColor Frame = FColorOptions->GetFrameColor();
        if (Frame != vcl::clNone && FColorOptions->GetFrameWidth() > 0) {
            TRect F = Face;
            vcl::Frame3D(ACanvas, F, Frame, Frame, FColorOptions->GetFrameWidth());
        }
        return FColorOptions->GetFontColor();
    }
    case ovbsCustomImage: {
        const int Index = GetCustomImageIndexForState(ovsPressed);
        if (FCustomImages && FCustomImages->IsIndexAvailable(Index))
            FCustomImages->Draw(ACanvas, Face, Index, Scale);
        FColorOptions->SetState(ovsPressed);
        return FColorOptions->GetFontColor();
    }
    case ovbsTab:
    case ovbsTabTransparent:
        DrawTabButton(ACanvas, Face, ovsPressed);
        return GetTabButtonTextColor(S);
    case ovbsSegmentedLeft:
    case ovbsSegmentedMiddle:
    case ovbsSegmentedRight:
        DrawSegmentedPushButton(ACanvas, Face, ovsPressed, false, SegmentOf(FStyleKind), Scale);
        return GetButtonTextColor(ovsPressed);
    case ovbsSegmentedToolLeft:
    case ovbsSegmentedToolMiddle:
    case ovbsSegmentedToolRight:
        DrawSegmentedToolButton(ACanvas, Face, ovsPressed, SegmentOf(FStyleKind));
        return GetToolButtonTextColor(ovsPressed);
    default:
        return AArrowColor;
    }
}

} // namespace orvanta
