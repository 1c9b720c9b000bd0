// orvanta/ovComboFace.cpp: the push-button face the colour box and the extended combo share
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/win/SystemMetrics.h"

namespace orvanta {

namespace {

TRect InflatedBy(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

} // namespace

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
    const int B = AControl->GetSystemMetrics(win::SM_CXVSCROLL);
    TRect Button;
    if (AControl->GetBiDiMode() == vcl::bdRightToLeft) {
        Button = TRect(2, R.Top, R.Left + B, R.Bottom);
        R.Left += B;
    } else {
        Button = TRect(R.Right - B, R.Top, W - 2, R.Bottom);
        R.Right -= B;
    }
    TRect Focus = R;
    R.Left += 2;
    R.Right -= 2;
    Canvas->GetBrush()->SetStyle(vcl::bsClear);
    if (ADrawItem)
        ADrawItem(Canvas, R);
    if (AParams.Focused && AParams.State != ovsPressed && AParams.ShowFocusRect) {
        Focus = InflatedBy(Focus, -AParams.FocusInset);
        DrawScaledFocusRect(Canvas, Focus, AControl->GetScaleFactor());
    }
    if (IsCustomStyle() || !vcl::StyleServices()->Enabled() || IsWindowsXP())
        DrawDropDownArrow(Canvas, Button, TextColor, AControl->GetScaleFactor());
    else
        DrawDropDownButton(Canvas, Button, AControl->GetEnabled() ? ovsNormal : ovsDisabled, true, false,
                           AControl->GetScaleFactor());
    ACanvas->Draw(0, 0, &Bitmap);
}

} // namespace orvanta
