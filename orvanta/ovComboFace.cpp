// orvanta/ovComboFace.cpp: the closed face and the list items the styled combos share
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Styles.h"
#include "platform/win/SystemMetrics.h"

namespace orvanta {

namespace {

// Grows R by D on every side, so a negative D shrinks it: D = -2 turns (0,0,100,20) into
// (2,2,98,18).
TRect InflatedBy(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

} // namespace

// Paints the closed combo as a push button into a bitmap the control's size, then copies it onto
// ACanvas in one draw. A zero or negative size draws nothing, and an empty ADrawItem leaves the
// text area blank.
void DrawComboPushButtonFace(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas,
                             const TovComboFaceParams& AParams, const TovFaceItemPainter& ADrawItem) {
    const int W = AControl->GetWidth(), H = AControl->GetHeight();
    if (W <= 0 || H <= 0)
        return;
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(W, H);
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    TRect R(0, 0, W, H);
    {
        // While the parent background is captured, a painted parent is switched into its
        // control-background mode. The scope guard switches it back even if drawing raises.
        auto* PackParent = dynamic_cast<TovCustomControl*>(AControl->GetParent());
        if (PackParent)
            PackParent->SetControlBG(true);
        rtl::TScopeExit Captured([PackParent] {
            if (PackParent)
                PackParent->SetControlBG(false);
        });
        DrawParentBackground(AControl, Canvas);
    }
    if (AParams.W11Button)
        DrawPushButtonW11(Canvas, R, AParams.State, false, 1.0);
    else
        DrawPushButton(Canvas, R, AParams.State, false, AParams.ButtonScale);
    Canvas->GetFont()->Assign(AControl->GetFont());
    const TColor TextColor = GetButtonTextColor(AParams.State);
    Canvas->GetFont()->SetColor(TextColor);

    R = InflatedBy(R, -2);
    // B is the system's vertical scroll bar width, and the drop-down button takes that width.
    const int B = AControl->GetSystemMetrics(win::SM_CXVSCROLL);
    TRect Button;
    // Example with W = 100 and B = 17, where R is (2,2,98,..): right-to-left gives a button of
    // (2,..,19,..) and text from 19. Left-to-right gives a button of (81,..,98,..) and text up to
    // 81.
    if (AControl->GetBiDiMode() == vcl::bdRightToLeft) {
        Button = TRect(2, R.Top, R.Left + B, R.Bottom);
        R.Left += B;
    } else {
        Button = TRect(R.Right - B, R.Top, W - 2, R.Bottom);
        R.Right -= B;
    }
    // Focus is the text area before its 2-pixel padding, so FocusInset is measured from the area
    // next to the button.
    TRect Focus = R;
    R.Left += 2;
    R.Right -= 2;
    Canvas->GetBrush()->SetStyle(vcl::bsClear);
    if (ADrawItem)
        ADrawItem(Canvas, R);
    // A pressed button shows no focus rectangle.
    if (AParams.Focused && AParams.State != ovsPressed && AParams.ShowFocusRect) {
        Focus = InflatedBy(Focus, -AParams.FocusInset);
        DrawScaledFocusRect(Canvas, Focus, AControl->GetScaleFactor());
    }
    // Custom styles, disabled theming and XP get a plain arrow in the text colour. Otherwise a
    // themed drop-down button is drawn, disabled-looking when the control is disabled.
    if (IsCustomStyle() || !vcl::StyleServices()->Enabled() || IsWindowsXP())
        DrawDropDownArrow(Canvas, Button, TextColor, AControl->GetScaleFactor());
    else
        DrawDropDownButton(Canvas, Button, AControl->GetEnabled() ? ovsNormal : ovsDisabled, true, false,
                           AControl->GetScaleFactor());
    ACanvas->Draw(0, 0, &Bitmap);
}

void PaintComboListItem(vcl::TCustomComboBox* ACombo, const vcl::DRAWITEMSTRUCT& ADraw, const TovComboItemLook& ALook,
                        const TovItemContentPainter& AContent) {
    const TRect Item(ADraw.rcItem);
    const int Index = int(ADraw.itemID);
    const vcl::TOwnerDrawState State = vcl::TOwnerDrawState::FromMask(ADraw.itemState);
    vcl::TCanvas* Target = ACombo->GetCanvas();
    Target->SetHandle(ADraw.hDC);
    // The combo's canvas holds the item DC only for this call. The guard detaches it on every
    // return.
    rtl::TScopeExit Release([Target] { Target->SetHandle(nullptr); });
    if (Index < 0) {
        // The empty edit part of an owner-drawn combo: only where the focus is.
        if (State.Contains(vcl::odFocused)) {
            // The style's text colour is used only when the combo lets the style paint its font
            // and a custom style is active.
            const TColor Color = ACombo->GetStyleElements().Contains(vcl::seFont) && IsCustomStyle()
                                     ? GetStyledSystemColor(vcl::clWindowText)
                                     : ACombo->GetFont()->GetColor();
            DrawScaledFocusRectColor(Target, Item, Color, 1.0);
        }
        return;
    }
    // An index past the items (a stale selection) draws nothing.
    if (Item.IsEmpty() || Index >= ACombo->GetItems()->Count())
        return;
    // The item is drawn at origin 0,0 in its own bitmap, so the content painter never sees
    // rcItem's offsets. The bitmap is then placed at Item.Left and Item.Top.
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(Item.Width(), Item.Height());
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    Canvas->GetFont()->Assign(ACombo->GetFont());
    const TRect R(0, 0, Item.Width(), Item.Height());
    const bool Selected = State.Contains(vcl::odSelected);
    SetListItemColors(ACombo, Canvas, Selected, ALook.SelectionStyle, ALook.SelectionColor,
                      ALook.SelectionTextColor);
    Canvas->FillRect(R);
    // A styled selection paints over the plain fill. It shows as focused only while the list is
    // closed.
    if (Selected && ALook.SelectionStyle == ovstStyled) {
        Canvas->GetFont()->SetColor(GetSelectionTextColor());
        DrawSelectionBackground(Canvas, R, State.Contains(vcl::odFocused) && !ACombo->GetDroppedDown(), true);
    }
    // A clear brush lets the content's text keep the selection background beneath it.
    Canvas->GetBrush()->SetStyle(vcl::bsClear);
    AContent(Canvas, R, Index, State);
    Target->Draw(Item.Left, Item.Top, &Bitmap);
}

} // namespace orvanta
