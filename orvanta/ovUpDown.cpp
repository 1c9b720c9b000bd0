// orvanta/ovUpDown.cpp: the styled up-down: two spin halves painted over the platform's control
#include "orvanta/ovControls.h"

#include "platform/vcl/UpDownControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

namespace orvanta {

using namespace vcl;

RTL_DESCRIBE(TovUpDown, B) {}
RTL_DESCRIBE(TovUpDownStyleHook, B) {}

// The hook paints the whole face itself, into a double buffer.
TovUpDownStyleHook::TovUpDownStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {
    OverridePaint = true;
    DoubleBuffered = true;
}

// A TCustomUpDown reports its Orientation. Any other control is read from its UDS_HORZ style bit,
// and without a handle it counts as vertical.
bool TovUpDownStyleHook::IsVertical() const {
    if (auto* UpDown = dynamic_cast<TCustomUpDown*>(GetControl()))
        return UpDown->GetOrientation() == udVertical;
    return !GetHandle() || !(win::GetWindowLong(GetHandle(), win::GWL_STYLE) & UDS_HORZ);
}

TRect TovUpDownStyleHook::FirstHalf() const {
    const int W = GetControl()->GetWidth();
    const int H = GetControl()->GetHeight();
    // For an odd size the halves leave a middle line between them. With H = 21 the first half
    // covers rows 0..9 and the second rows 11..20, so row 10 belongs to neither.
    return IsVertical() ? TRect(0, 0, W, H / 2) : TRect(0, 0, W / 2, H);
}

TRect TovUpDownStyleHook::SecondHalf() const {
    const int W = GetControl()->GetWidth();
    const int H = GetControl()->GetHeight();
    return IsVertical() ? TRect(0, H - H / 2, W, H) : TRect(W - W / 2, 0, W, H);
}

void TovUpDownStyleHook::Paint(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    // Without an available style nothing is painted, not even the background.
    if (!Style || !Style->Available())
        return;
    ACanvas->GetBrush()->SetColor(Style->GetSystemColor(clBtnFace));
    ACanvas->FillRect(GetControl()->GetClientRect());
    const bool Vertical = IsVertical();
    // Hot only while the mouse is in the control: the leave timer may lag behind a fast exit.
    auto Offset = [&](bool APressed, bool AOver) { return APressed ? 2 : AOver && FMouseInControl ? 1 : 0; };
    // The horizontal up element points right, and the right half is the one that increments.
    const TThemedSpin First = Vertical ? tsUpNormal : tsDownHorzNormal;
    const TThemedSpin Second = Vertical ? tsDownNormal : tsUpHorzNormal;
    win::HDC DC = ACanvas->GetHandle();
    // The offsets of 0, 1 and 2 rely on each spin element's hot and pressed states following its
    // normal state. A pressed half always draws as pressed, even when the mouse is elsewhere.
    Style->DrawElement(DC, TThemedSpin(int(First) + Offset(FLeftPressed, FMouseOnLeft)), FirstHalf());
    Style->DrawElement(DC, TThemedSpin(int(Second) + Offset(FRightPressed, FMouseOnRight)), SecondHalf());
}

void TovUpDownStyleHook::DefaultWithoutRedraw(TMessage& Message) {
    // The control repaints its own face as it steps; ours follows with one Invalidate.
    win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::FALSE, 0);
    CallDefaultProc(Message);
    // The default handling may destroy the window, so redraw is turned back on only while the
    // handle is still valid.
    if (win::IsWindow(GetHandle()))
        win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::TRUE, 0);
}

void TovUpDownStyleHook::WndProc(TMessage& Message) {
    const int X = win::GET_X_LPARAM(Message.LParam);
    const int Y = win::GET_Y_LPARAM(Message.LParam);
    // The test is half-open, and it is meaningful only for messages that carry mouse coordinates
    // in LParam.
    auto In = [X, Y](const TRect& R) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; };
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        // WParam carries the DC to paint on. The canvas only borrows it and is detached before it
        // goes out of scope.
        if (Message.WParam) {
            TCanvas Canvas;
            Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
            Paint(&Canvas);
            Canvas.SetHandle(nullptr);
        }
        // A result of 1 tells the caller that the background is erased, so no default erase
        // follows.
        Message.Result = 1;
        Handled = true;
        return;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        DefaultWithoutRedraw(Message);
        // A press in the middle line of an odd-sized control sets neither flag.
        FLeftPressed = In(FirstHalf());
        FRightPressed = In(SecondHalf());
        Invalidate();
        Handled = true;
        return;
    case win::WM_LBUTTONUP:
        DefaultWithoutRedraw(Message);
        FLeftPressed = FRightPressed = false;
        Invalidate();
        Handled = true;
        return;
    case win::WM_MOUSEMOVE: {
        // The inherited hook tracks enter and leave first, then the control does its own handling
        // of the move.
        inherited::WndProc(Message);
        CallDefaultProc(Message);
        const bool OnLeft = In(FirstHalf());
        const bool OnRight = In(SecondHalf());
        // Either flag: moving from one half onto the other changes both, entering only one.
        const bool Changed = OnLeft != FMouseOnLeft || OnRight != FMouseOnRight;
        FMouseOnLeft = OnLeft;
        FMouseOnRight = OnRight;
        if (Changed)
            Invalidate();
        Handled = true;
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

void TovUpDownStyleHook::MouseLeave() {
    // Both hover flags are cleared so the halves repaint in their normal state.
    FMouseOnLeft = FMouseOnRight = false;
    Invalidate();
}

} // namespace orvanta
