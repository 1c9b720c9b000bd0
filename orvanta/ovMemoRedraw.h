// orvanta/ovMemoRedraw.h: the redraw switching the pack's buffered memos share
#pragma once
#include "orvanta/ovControls.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

namespace orvanta {

// The window's own drawing of a buffered memo is off between user actions, and each action ends in
// one redraw through the memo's bitmap. A memo using this befriends it and has FStopRedraw,
// FSizeChanging, FSelPos, FSelLen, FStopGetParentBG, FTransparent, SetRedrawState,
// RedrawViaBuffer and RedrawReusingBackground (a redraw that keeps the captured parent).
struct TovMemoRedraw {
    // Repeated calls do nothing; nothing happens without a shown window or inside a size change.
    template <class TMemo> static void SetRedrawState(TMemo* AMemo, bool AOn) {
        if (!AMemo->HandleAllocated() || !AMemo->GetVisible() || AMemo->FSizeChanging || AOn != AMemo->FStopRedraw)
            return;
        AMemo->FStopRedraw = !AOn;
        win::SendMessage(AMemo->GetHandle(), win::WM_SETREDRAW, AOn ? 1 : 0, 0);
    }

    // Handles the messages the switching is about, ADefault being the memo's platform handling;
    // false for any other message, which it leaves alone.
    template <class TMemo, class TDefault>
    static bool WndProc(TMemo* AMemo, vcl::TMessage& Message, const TDefault& ADefault) {
        switch (Message.Msg) {
        case win::WM_VSCROLL:
        case win::WM_HSCROLL:
            AMemo->SetRedrawState(false);
            ADefault();
            AMemo->SetRedrawState(true);
            AMemo->RedrawViaBuffer();
            return true;
        case win::CN_COMMAND: {
            ADefault();
            const win::WORD Code = win::HIWORD(Message.WParam);
            if (Code == vcl::EN_HSCROLL || Code == vcl::EN_VSCROLL) {
                AMemo->RedrawViaBuffer();
                AMemo->SetRedrawState(false);
            }
            return true;
        }
        case win::WM_KEYDOWN:
        case win::WM_KEYUP:
        case win::WM_CHAR:
            ADefault();
            AMemo->SetRedrawState(true);
            AMemo->RedrawReusingBackground();
            return true;
        case win::WM_MOUSEMOVE:
            ADefault();
            if (AMemo->HandleAllocated() && win::GetCapture() == AMemo->GetHandle()) {
                const int Pos = AMemo->GetSelStart(), Len = AMemo->GetSelLength();
                if (Pos != AMemo->FSelPos || Len != AMemo->FSelLen) {
                    AMemo->FSelPos = Pos;
                    AMemo->FSelLen = Len;
                    AMemo->SetRedrawState(true);
                    AMemo->RedrawReusingBackground();
                }
            }
            return true;
        case win::WM_LBUTTONUP:
            ADefault();
            AMemo->FSelPos = AMemo->FSelLen = 0;
            // A drag that ended on an auto-scroll tick left redrawing off with nothing to turn it on.
            if (AMemo->FStopRedraw) {
                AMemo->SetRedrawState(true);
                AMemo->RedrawViaBuffer();
            }
            return true;
        case win::WM_MOUSEWHEEL:
            // One line a notch, whatever the delta: the edit's own wheel handling never runs.
            win::SendMessage(AMemo->GetHandle(), win::WM_VSCROLL,
                             win::GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? win::SB_LINEUP : win::SB_LINEDOWN, 0);
            Message.Result = 1;
            return true;
        case win::WM_SIZE: {
            AMemo->FStopGetParentBG = false;
            if (AMemo->FStopRedraw)
                AMemo->SetRedrawState(true);
            const rtl::TRestore<bool> Sizing(AMemo->FSizeChanging, true);
            ADefault();
            return true;
        }
        case win::WM_MOVE:
            ADefault();
            if (AMemo->FTransparent) {
                AMemo->FStopGetParentBG = false;
                AMemo->RedrawViaBuffer();
            }
            return true;
        default:
            return false;
        }
    }
};

} // namespace orvanta
