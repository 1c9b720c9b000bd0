// orvanta/ovStatusBar.cpp: the styled status bar: panes, gripper and texts read from the status window
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBarControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <vector>

namespace orvanta {

using namespace vcl;

RTL_DESCRIBE(TovStatusBar, B) {}
RTL_DESCRIBE(TovStatusBarStyleHook, B) {}

// --- TovStatusBar

TovStatusBar::TovStatusBar(rtl::TComponent* AOwner) : TStatusBar(AOwner) {
    // csAcceptsControls lets other controls be placed on the bar. Those children are why
    // PaintChildBackground draws the bar behind them and why WndProc realigns them on resize.
    SetControlStyle(GetControlStyle().Include(csAcceptsControls).Include(csOpaque));
    // The bar starts with its own font. ChangeScale rebuilds the font from the screen's hint font
    // only while UseSystemFont is true.
    SetUseSystemFont(false);
}

bool TovStatusBar::PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage) {
    // Only the child stage is painted here; every other stage goes to the base class unchanged.
    if (AStage != pbChild)
        return inherited::PaintChildBackground(AChild, ADC, AStage);
    // The pane's frame falls outside the child: 5 pixels beyond its sides, at the bar's own edges.
    TRect Rc(-5, 0, AChild->GetWidth() + 5, AChild->GetHeight());
    // Rc is in the child's coordinates, so raising Top by the child's top puts it at the bar's top
    // edge. Example: a child at top 3, height 16, in a bar 22 high gets Top = -3.
    Rc.Top -= AChild->GetTop();
    // Bottom is pushed down by the gap under the child. In the same example it becomes 16 + (22 -
    // 3 - 16) = 19, so Rc covers the bar's full 22 rows.
    Rc.Bottom += GetHeight() - AChild->GetTop() - AChild->GetHeight();
    TCanvas Canvas;
    Canvas.SetHandle(ADC);
    // The handle is detached on every way out of the method, so the temporary canvas never keeps
    // the caller's DC.
    const rtl::TScopeExit Unbind([&Canvas] { Canvas.SetHandle(nullptr); });
    // The bar background is drawn first and the pane over it. Drawing them the other way round
    // would hide the pane's frame.
    DrawStatusBarBackground(&Canvas, Rc);
    DrawStatusPaneBackground(&Canvas, Rc);
    return true;
}

void TovStatusBar::WndProc(TMessage& Message) {
    // The base handles the message first, so the bar already has its new size. Children are then
    // realigned only when there are any, so controls on the bar follow a resize.
    inherited::WndProc(Message);
    if (Message.Msg == win::WM_SIZE && GetControlCount() > 0)
        Realign();
}

void TovStatusBar::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // The platform's bar leaves its panels and its system font alone; scale them here, once.
    TStatusPanels* Panels = GetPanels();
    // Before the base scales, the first panel with a positive width and that width are recorded.
    // Comparing them afterwards shows whether the base already scaled the panels.
    int First = -1;
    int FirstWidth = 0;
    for (int I = 0; I < Panels->GetCount(); ++I)
        if (Panels->GetItem(I)->GetWidth() > 0) {
            First = I;
            FirstWidth = Panels->GetItem(I)->GetWidth();
            break;
        }
    // The font height is recorded for the same reason: to tell whether the base changed it.
    const int FontHeight = GetFont()->GetHeight();
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // Panels are scaled only if the base left the sample width unchanged, or if no panel had a
    // positive width. Example: with AM 144 and AD 96, a panel 100 wide becomes 150.
    if (Panels->GetCount() > 0 && (First < 0 || Panels->GetItem(First)->GetWidth() == FirstWidth))
        for (int I = 0; I < Panels->GetCount(); ++I)
            Panels->GetItem(I)->SetWidth(rtl::MulDiv(Panels->GetItem(I)->GetWidth(), AM, AD));
    // The font is touched only if the base left its height alone. It is then taken from the
    // screen's hint font, scaled from screen PPI to the bar's PPI. Example: height 12 at screen 96
    // and current 144 gives 18.
    if (GetUseSystemFont() && GetFont()->GetHeight() == FontHeight)
        GetFont()->SetHeight(
            rtl::MulDiv(Screen()->GetHintFont()->GetHeight(), GetCurrentPPI(), Screen()->GetPixelsPerInch()));
}

// --- TovStatusBarStyleHook

TovStatusBarStyleHook::TovStatusBarStyleHook(TWinControl* AControl) : TStyleHook(AControl) {
    // The hook paints the bar itself through Paint and uses a buffer for it.
    OverridePaint = true;
    DoubleBuffered = true;
}

void TovStatusBarStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT: {
        // The flag is raised only while the inherited WM_PAINT runs. The scope guard lowers it
        // even if that call leaves early.
        FFromWMPaint = true;
        const rtl::TScopeExit Done([this] { FFromWMPaint = false; });
        inherited::WndProc(Message);
        return;
    }
    case win::WM_ERASEBKGND:
        // An erase sent while WM_PAINT is running draws nothing, because the paint that follows
        // covers the whole bar. An erase at any other time paints the full bar through a bitmap
        // into the DC in WParam.
        if (!FFromWMPaint)
            detail::PaintThroughBitmap(GetControl(), reinterpret_cast<win::HDC>(Message.WParam),
                                       [this](TCanvas* ACanvas) { Paint(ACanvas); });
        // The result of 1 reports the background as erased, and Handled keeps the message from
        // going further.
        Message.Result = 1;
        Handled = true;
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

void TovStatusBarStyleHook::Paint(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    // Without an available style or a window handle, nothing is drawn.
    if (!Style || !Style->Available() || !GetHandle())
        return;
    TWinControl* Control = GetControl();
    // Bar is null when the hooked window is not a TCustomStatusBar. Panels and texts are then read
    // from the window with status-bar messages.
    auto* Bar = dynamic_cast<TCustomStatusBar*>(Control);
    auto* Form = Bar ? dynamic_cast<TCustomForm*>(Bar->GetParent()) : nullptr;
    const win::HDC DC = ACanvas->GetHandle();
    const TRect Client = Control->GetClientRect();
    Style->DrawElement(DC, tsStatusRoot, Client);
    // The gripper is hidden when the parent form is maximized. Otherwise it follows the bar's
    // SizeGrip, or the SBARS_SIZEGRIP window style when there is no Bar.
    const bool Grip = (!Form || Form->GetWindowState() != wsMaximized) &&
                      (Bar ? Bar->GetSizeGrip()
                           : (win::GetWindowLong(GetHandle(), win::GWL_STYLE) & SBARS_SIZEGRIP) != 0);
    // The gripper is a fixed 17 by 17 pixel square in the bottom-right corner of the client area.
    const TRect GripRect(Client.Right - 17, Client.Bottom - 17, Client.Right, Client.Bottom);
    const TThemedElementDetails Pane = GetElementDetails(tsPane);
    // SB_GETTEXTLENGTH returns the text length in its low word and the drawing type in its high
    // word. The buffer gets one extra zeroed byte for the terminator.
    auto PartText = [&](int AIndex, win::UINT& AType) {
        const win::LRESULT Info = win::SendMessage(GetHandle(), SB_GETTEXTLENGTH, win::WPARAM(AIndex), 0);
        AType = win::HIWORD(win::DWORD(Info));
        std::vector<char> Text(win::LOWORD(win::DWORD(Info)) + 1, 0);
        win::SendMessage(GetHandle(), SB_GETTEXT, win::WPARAM(AIndex), win::LPARAM(Text.data()));
        return std::string(Text.data());
    };
    // A simple-mode bar shows one text across its whole width; that case is handled after this
    // block.
    if (!win::SendMessage(GetHandle(), SB_ISSIMPLE, 0, 0)) {
        // With no Bar, SB_GETPARTS with a zero count returns the number of parts.
        const int Count = Bar ? Bar->GetPanels()->GetCount()
                              : int(win::SendMessage(GetHandle(), SB_GETPARTS, 0, 0));
        for (int I = 0; I < Count; ++I) {
            win::RECT WR;
            // Parts whose rectangle cannot be read, or is empty, are skipped entirely, text
            // included.
            if (!win::SendMessage(GetHandle(), SB_GETRECT, win::WPARAM(I), win::LPARAM(&WR)))
                continue;
            TRect R(WR.left, WR.top, WR.right, WR.bottom);
            if (R.IsEmpty())
                continue;
            const bool Last = I == Count - 1;
            TRect PaneRect = R;
            // The last pane reaches 5 pixels past the client's right edge, so no right frame shows
            // at the bar's end.
            if (Last)
                PaneRect.Right = Client.Right + 5;
            Style->DrawElement(DC, Pane, PaneRect);
            // The gripper is drawn after the last pane so that it lies on top of it.
            if (Last && Grip)
                Style->DrawElement(DC, tsGripper, GripRect);
            TRect TextRect = R;
            // Text is inset 1 pixel on every side inside the pane's rectangle.
            TextRect = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            if (Bar) {
                TStatusPanel* Panel = Bar->GetPanels()->GetItem(I);
                // Right and centre alignments map to their DrawText flags; any other alignment
                // draws left.
                const win::UINT Align = Panel->GetAlignment() == taRightJustify ? gdi::DT_RIGHT
                                        : Panel->GetAlignment() == taCenter   ? gdi::DT_CENTER
                                                                              : gdi::DT_LEFT;
                const win::UINT Flags = Control->DrawTextBiDiModeFlags(Align | gdi::DT_VCENTER);
                // A panel that is not owner-draw and has text draws that text. Owner-draw panels
                // and panels with empty text go to OnDrawPanel, if one is assigned.
                if (Panel->GetStyle() != psOwnerDraw && !Panel->GetText().empty()) {
                    DrawControlText(ACanvas, Pane, Panel->GetText(), TextRect, Flags);
                } else if (Bar->OnDrawPanel) {
                    // The bar's own canvas is locked and pointed at this paint's DC for the
                    // duration of the handler.
                    TCanvas* Canvas = Bar->GetCanvas();
                    Canvas->Lock();
                    Canvas->SetHandle(DC);
                    // The bar's canvas must not keep a DC that is gone after this paint.
                    const rtl::TScopeExit Unbind([Canvas] {
                        Canvas->SetHandle(nullptr);
                        Canvas->Unlock();
                    });
                    // The handler receives the full pane rectangle R, not the inset text
                    // rectangle.
                    Bar->OnDrawPanel(Bar, Panel, R);
                }
            } else {
                win::UINT Type = 0;
                const std::string Text = PartText(I, Type);
                // Parts marked SBT_OWNERDRAW, and parts without text, are left as the bare pane
                // here.
                if (!(Type & SBT_OWNERDRAW) && !Text.empty())
                    DrawControlText(ACanvas, Pane, Text, TextRect, Control->DrawTextBiDiModeFlags(gdi::DT_VCENTER));
            }
        }
        // Returning here keeps the simple-mode drawing below from also running.
        return;
    }
    int Borders[3] = {0, 0, 0};
    // SB_GETBORDERS fills the horizontal border, the vertical border and the gap between parts.
    win::SendMessage(GetHandle(), SB_GETBORDERS, 0, win::LPARAM(Borders));
    // The left edge takes both the horizontal border and the gap. Example: borders {0, 2, 2} give
    // R = Left + 2, Top + 2, Right - 2, Bottom - 2.
    TRect R(Client.Left + Borders[0] + Borders[2], Client.Top + Borders[1], Client.Right - Borders[2],
            Client.Bottom - Borders[1]);
    TRect PaneRect = R;
    // As in the panel loop, the single pane runs 5 pixels past the right edge.
    PaneRect.Right = Client.Right + 5;
    Style->DrawElement(DC, Pane, PaneRect);
    if (Grip)
        Style->DrawElement(DC, tsGripper, GripRect);
    std::string Text;
    if (Bar) {
        // A Bar supplies its SimpleText. A plain window supplies part 0's text, and its type is
        // not checked.
        Text = Bar->GetSimpleText();
    } else {
        win::UINT Type = 0;
        Text = PartText(0, Type);
    }
    // The simple text is drawn in R without the 1-pixel inset that panel texts get.
    DrawControlText(ACanvas, Pane, Text, R, Control->DrawTextBiDiModeFlags(gdi::DT_VCENTER));
}

} // namespace orvanta
