// orvanta/ovTreeViewStyleHook.cpp: the tree view's style hook: styled colours, scroll bars and its own thumb drag
#include "orvanta/ovControls.h"

#include "platform/rtl/Math.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/ThemedElements.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using vcl::TColor;

// The second argument of RTL_DESCRIBE is used here exactly as it appears in the up-down's
// descriptions.
RTL_DESCRIBE(TovTreeViewStyleHook, B) {}

TovTreeViewStyleHook::TovTreeViewStyleHook(vcl::TWinControl* AControl) : TovScrollingStyleHook(AControl) {
    // The tree fills its own background.
    OverrideEraseBkgnd = false;
}

// With the seFont style element off, the control's own font colour is used. Otherwise the style's
// normal tree item text colour is used, falling back to the system window text colour when the
// lookup fails or still reports clDefault.
TColor TovTreeViewStyleHook::FontColor() const {
    vcl::TWinControl* C = GetControl();
    if (!C->GetStyleElements().Contains(vcl::seFont))
        return C->GetFont()->GetColor();
    TColor Color = vcl::clDefault;
    if (!StyleServices()->GetElementColor(vcl::GetElementDetails(vcl::ttItemNormal), vcl::ecTextColor, Color) ||
        Color == vcl::clDefault)
        Color = StyleServices()->GetSystemColor(vcl::clWindowText);
    return Color;
}

// The style's tree view colour applies only while seClient is among the control's style elements;
// otherwise the control's own Color is used.
TColor TovTreeViewStyleHook::BrushColor() const {
    vcl::TWinControl* C = GetControl();
    return C->GetStyleElements().Contains(vcl::seClient) ? StyleServices()->GetStyleColor(vcl::scTreeView)
                                                          : C->GetColor();
}

// Unlike the base drag, the thumb follows the pointer over the whole range, past the page and
// outside the track alike; the tree clamps what it is sent.
void TovTreeViewStyleHook::DragThumbTo(bool AVertical, int APointer) {
    // The drag is proportional to the track, not to the page. With a track 200 pixels long and a
    // range of 0..1000, a 10-pixel move adds 10/200*1000 = 50 to FScrollPos.
    const vcl::TRect Track = AVertical ? GetVertTrackRect() : GetHorzTrackRect();
    const int Length = AVertical ? Track.Height() : Track.Width();
    const int Bar = AVertical ? win::SB_VERT : win::SB_HORZ;
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(GetHandle(), Bar, &SI);
    // A zero-length track moves nothing, but FPrevScrollPos still advances, so no jump builds up
    // for later moves.
    if (Length > 0)
        FScrollPos += float(APointer - FPrevScrollPos) / float(Length) * float(SI.nMax - SI.nMin);
    // FScrollPos stays a float between moves, so sub-unit steps add up instead of being lost to
    // rounding.
    FScrollPos = std::clamp(FScrollPos, float(SI.nMin), float(SI.nMax));
    FPrevScrollPos = APointer;
    const int Pos = int(rtl::Round(FScrollPos));
    const win::UINT Msg = AVertical ? win::WM_VSCROLL : win::WM_HSCROLL;
    // A tree view gets a thumb-track message and has its bar position set and redrawn directly.
    // Any other control only gets a thumb-position message.
    if (dynamic_cast<vcl::TCustomTreeView*>(GetControl())) {
        win::PostMessage(GetHandle(), Msg, win::MAKEWPARAM(win::SB_THUMBTRACK, win::WORD(Pos)), 0);
        win::SCROLLINFO Set;
        Set.fMask = win::SIF_POS;
        Set.nPos = Pos;
        win::SetScrollInfo(GetHandle(), Bar, &Set, win::TRUE);
    } else {
        win::PostMessage(GetHandle(), Msg, win::MAKEWPARAM(win::SB_THUMBPOSITION, win::WORD(Pos)), 0);
    }
    // The styled bars are repainted so the thumb shows the new position.
    PaintScroll();
}

void TovTreeViewStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::TVM_SETBKCOLOR:
        // The requested colour is replaced before the message goes on, so the tree always takes
        // the styled background.
        Message.LParam = win::LPARAM(vcl::ColorToRGB(BrushColor()));
        break;
    case vcl::TVM_SETTEXTCOLOR:
        Message.LParam = win::LPARAM(vcl::ColorToRGB(FontColor()));
        break;
    case win::WM_MOUSEMOVE: {
        // The vertical thumb is checked first; when neither thumb is pressed, the move goes on to
        // the inherited handling.
        const bool Vertical = GetVertSliderState() == vcl::tsThumbBtnVertPressed;
        if (!Vertical && GetHorzSliderState() != vcl::tsThumbBtnHorzPressed)
            break;
        // The mouse-tracking base is called directly, so the scrolling hook's own thumb drag does
        // not run.
        vcl::TMouseTrackControlStyleHook::WndProc(Message);
        win::POINT P{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        // The pointer is taken in screen coordinates, the same frame DragThumbTo keeps in
        // FPrevScrollPos.
        win::ClientToScreen(GetHandle(), &P);
        DragThumbTo(Vertical, Vertical ? P.y : P.x);
        Message.Result = 0;
        Handled = true;
        return;
    }
    case win::WM_ERASEBKGND:
        // The tree erases first; the bars over it come after.
        CallDefaultProc(Message);
        // The bars are painted after the tree's erase, so they end up on top of it.
        PaintScroll();
        Handled = true;
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
    // After a horizontal scroll, a double-buffered control is invalidated as a whole.
    if (Message.Msg == win::WM_HSCROLL && GetControl()->GetDoubleBuffered())
        Invalidate();
}

} // namespace orvanta
