// orvanta/ovCoolBar.cpp: the styled cool bar: band grippers, images and texts read from the cool bar window
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovTextLayout.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/RebarControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

RTL_DESCRIBE(TovCoolBar, B) {}
RTL_DESCRIBE(TovCoolBarStyleHook, B) {}

// Clears the band border style and every edge so the bar draws no frame of its own; with an empty
// edge set, the hook's PaintNC also returns before drawing anything.
TovCoolBar::TovCoolBar(rtl::TComponent* AOwner) : TCoolBar(AOwner) {
    SetBandBorderStyle(bsNone);
    SetEdgeBorders(TEdgeBorders{});
    SetEdgeInner(esNone);
    SetEdgeOuter(esNone);
}

void TovCoolBar::WndProc(TMessage& Message) {
    // The inherited handler runs first, so the forced redraw on WM_SIZE sees the bands already
    // laid out at the new size.
    inherited::WndProc(Message);
    // Without the hook the platform's bar leaves stale band headers behind when it grows.
    if (Message.Msg == win::WM_SIZE && !TStyleManager::IsCustomStyleActive() && HandleAllocated())
        win::RedrawWindow(GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
}

// Sets both override flags, which go with the Paint and PaintNC methods defined below.
TovCoolBarStyleHook::TovCoolBarStyleHook(TWinControl* AControl) : TStyleHook(AControl) {
    OverridePaint = true;
    OverridePaintNC = true;
}

void TovCoolBarStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // Reports the background as erased and does no erasing, which leaves all filling to Paint.
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        Handled = true;
        return;
    case win::WM_SIZE:
        // The default procedure lays out the bands at the new size before Invalidate repaints the
        // whole bar.
        CallDefaultProc(Message);
        Invalidate();
        Handled = true;
        return;
    default:
        inherited::WndProc(Message);
    }
}

void TovCoolBarStyleHook::PaintNC(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    if (!Style || !Style->Available())
        return;
    auto* Bar = dynamic_cast<TCoolBar*>(GetControl());
    // A cool bar whose edges are all cleared, as the constructor above does, gets no styled frame.
    if (Bar && Bar->GetEdgeBorders().Empty())
        return;
    win::RECT Window;
    win::GetWindowRect(GetHandle(), &Window);
    // Puts the window rectangle at the origin; for example, a 200×30 window gives (0,0,200,30).
    const TRect Bounds(0, 0, Window.right - Window.left, Window.bottom - Window.top);
    const win::HDC DC = ACanvas->GetHandle();
    const int Saved = gdi::SaveDC(DC);
    // Restores the saved DC state on every exit path, which undoes the clip exclusion.
    const rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
    // Clips out the interior and leaves a 2-pixel ring; for a 200×30 window the excluded area is
    // (2,2,198,28), so the fill and the toolbar element paint only the frame.
    gdi::ExcludeClipRect(DC, 2, 2, Bounds.Right - 2, Bounds.Bottom - 2);
    ACanvas->GetBrush()->SetColor(Style->GetSystemColor(clBtnFace));
    ACanvas->FillRect(Bounds);
    Style->DrawElement(DC, ttbToolBarRoot, Bounds);
}

void TovCoolBarStyleHook::Paint(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    if (!Style || !Style->Available() || !GetHandle())
        return;
    const TRect C = GetControl()->GetClientRect();
    // Grows the client rectangle by 2 on each side; for example, a client area of (0,0,200,30)
    // gives a fill of (-2,-2,202,32).
    const TRect Fill(C.Left - 2, C.Top - 2, C.Right + 2, C.Bottom + 2);
    ACanvas->GetBrush()->SetColor(Style->GetSystemColor(clBtnFace));
    ACanvas->FillRect(Fill);
    // Asks the rebar window for its band count instead of reading the Bands collection, so bands
    // are drawn even when the control is not a TCoolBar.
    const int Count = int(win::SendMessage(GetHandle(), RB_GETBANDCOUNT, 0, 0));
    for (int I = 0; I < Count; ++I)
        DrawBand(ACanvas, I);
}

void TovCoolBarStyleHook::DrawBand(TCanvas* ACanvas, int AIndex) {
    TCustomStyleServices* Style = StyleServices();
    auto* Bar = dynamic_cast<TCoolBar*>(GetControl());
    const win::HWND Wnd = GetHandle();
    // Without a TCoolBar, the orientation comes from the CCS_VERT style bit.
    const bool Vertical = Bar ? Bar->GetVertical() : (win::GetWindowLong(Wnd, win::GWL_STYLE) & CCS_VERT) != 0;
    // Band is null when the index is past the collection; the method then skips the image and text
    // and draws only the gripper.
    TCoolBand* Band = Bar && AIndex < Bar->GetBands()->GetCount() ? Bar->GetBands()->GetItem(AIndex) : nullptr;

    win::RECT WR{};
    win::SendMessage(Wnd, RB_GETRECT, win::WPARAM(AIndex), win::LPARAM(&WR));
    win::RECT Borders{};
    win::SendMessage(Wnd, RB_GETBANDBORDERS, win::WPARAM(AIndex), win::LPARAM(&Borders));
    TRect R(WR.left, WR.top, WR.right, WR.bottom);
    if (Bar && Vertical && Band && Band->GetControl()) {
        R = Band->GetControl()->GetBoundsRect();
        // For a vertical band holding a control, the band's top edge comes from the control; for
        // example, a control top of 30 with Borders.top 20 gives R.Top = 14.
        R.Top += 4 - Borders.top;
    }
    const TRect Client = GetControl()->GetClientRect();
    // Widens the band by 1 pixel each way, clamped to the client area; for example, (0,5,100,25)
    // in a 100×26 client becomes (0,4,100,26).
    R = TRect(std::max(R.Left - 1, 0), std::max(R.Top - 1, 0), std::min(R.Right + 1, Client.Right),
              std::min(R.Bottom + 1, Client.Bottom));

    // The vertical caption area is the header strip of height Borders.top. The horizontal one runs
    // from 10 pixels in to Borders.left; for example, with R.Left 0 and Borders.left 60 it spans x
    // 10..60.
    TRect Caption = Vertical ? TRect(R.Left, R.Top, R.Right, R.Top + Borders.top)
                             : TRect(R.Left + 10, R.Top, R.Left + Borders.left, R.Bottom);
    TCustomImageList* Images = Bar ? Bar->GetImages() : nullptr;
    if (Band && detail::ImageIndexValid(Images, Band->GetImageIndex())) {
        if (Vertical) {
            Images->Draw(ACanvas, Caption.Left + (Caption.Width() - Images->GetWidth()) / 2, Caption.Top + 10,
                         Band->GetImageIndex());
            // Moves the text below the image; for example, a 16-pixel image list shifts
            // Caption.Top down by 21.
            Caption.Top += Images->GetHeight() + 5;
        } else {
            Images->Draw(ACanvas, Caption.Left, Caption.Top + (Caption.Height() - Images->GetHeight()) / 2,
                         Band->GetImageIndex());
            // Moves the text past the image; for example, a 16-pixel-wide image list shifts
            // Caption.Left right by 19.
            Caption.Left += Images->GetWidth() + 3;
        }
    }
    if (Band && !Band->GetText().empty()) {
        ACanvas->SetFont(GetControl()->GetFont());
        ACanvas->GetFont()->SetColor(Style->GetSystemColor(clBtnText));
        ACanvas->GetBrush()->SetStyle(bsClear);
        DrawVCenteredText(ACanvas, Band->GetText(), Caption, GetControl()->IsRightToLeft());
    }
    const win::HDC DC = ACanvas->GetHandle();
    if (Bar && Vertical) {
        // With band borders, the 4-pixel vertical gripper moves 3 pixels down, to
        // R.Top+3..R.Top+7.
        const bool BandBorders = (win::GetWindowLong(Wnd, win::GWL_STYLE) & RBS_BANDBORDERS) != 0;
        Style->DrawElement(DC, trGripperVert,
                           BandBorders ? TRect(R.Left, R.Top + 3, R.Right, R.Top + 7)
                                       : TRect(R.Left, R.Top, R.Right, R.Top + 4));
    } else {
        // The horizontal gripper is a 4-pixel-wide strip near the left edge, inset 2 pixels from
        // the top and bottom.
        Style->DrawElement(DC, trGripper, TRect(R.Left + 2, R.Top + 2, R.Left + 6, R.Bottom - 2));
    }
}

} // namespace orvanta
