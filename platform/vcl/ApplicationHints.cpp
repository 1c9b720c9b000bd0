// platform/vcl/ApplicationHints.cpp: the application's message hook and its own hints
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Monitors.h"
#include "platform/win/SystemMetrics.h"

#include <algorithm>

namespace vcl {

namespace {

bool IsPress(win::UINT AMsg) {
    switch (AMsg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCMBUTTONDOWN:
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        return true;
    default:
        return false;
    }
}

// The control whose hint the pointer asks for: the one under it, or the nearest parent with a hint
// when it has none itself. Null over a hint window, so moving onto the hint keeps it.
TControl* HintTargetAt(const TPoint& APoint, bool& AOverHintWindow) {
    AOverHintWindow = false;
    TWinControl* Window = FindVCLWindow(APoint);
    if (!Window)
        return nullptr;
    if (Window->Is<THintWindow>()) {
        AOverHintWindow = true;
        return nullptr;
    }
    TControl* Target = Window;
    if (TControl* Child = Window->ControlAtPos(Window->ScreenToClient(APoint), true))
        Target = Child;
    while (Target && Target->GetHint().empty())
        Target = Target->GetParent();
    return Target && Target->GetShowHint() ? Target : nullptr;
}

} // namespace

// Returns true when OnMessage sets Handled. It also returns true when the handler turned a real
// message into WM_NULL, which counts as swallowing it. For example, a WM_KEYDOWN rewritten to
// WM_NULL gives true. A message that arrived as WM_NULL counts only through Handled.
bool TApplication::DoMessageHook(win::MSG& AMsg) {
    if (!OnMessage)
        return false;
    const win::UINT Original = AMsg.message;
    bool Handled = false;
    OnMessage(AMsg, Handled);
    return Handled || (AMsg.message == win::WM_NULL && Original != win::WM_NULL);
}

void TApplication::SetHintPause(int AValue) {
    // Negative pauses become 0, for example -5 gives 0; StartHintTimer then turns 0 into its
    // shortest interval.
    FHintPause = std::max(AValue, 0);
}

void TApplication::SetHintHidePause(int AValue) {
    FHintHidePause = std::max(AValue, 0);
}

// Switching hints off drops any pending or visible hint at once; switching them on waits for the
// next move onto a control.
void TApplication::SetShowHint(bool AValue) {
    if (FShowHint == AValue)
        return;
    FShowHint = AValue;
    if (!AValue)
        CancelHint();
}

// Hides the window, stops the timer and drops the free notification taken in HintMessage. Clearing
// FHintDone lets the next control show its hint again.
void TApplication::CancelHint() {
    HideHintWindow();
    if (FHintTimer)
        FHintTimer->SetEnabled(false);
    if (FHintControl)
        FHintControl->RemoveFreeNotification(this);
    FHintControl = nullptr;
    FHintDone = false;
}

void TApplication::HideHintWindow() {
    // FHintShown keeps a window that was never shown from being touched; the flag is cleared
    // either way.
    if (FHintWindow && FHintShown)
        FHintWindow->SetVisible(false);
    FHintShown = false;
}

void TApplication::StartHintTimer(int AInterval) {
    // The timer is made on first use with the application as owner, and one handler serves both
    // the show and hide phases.
    if (!FHintTimer) {
        FHintTimer = rtl::Create<TTimer>(this);
        FHintTimer->SetOnTimer(rtl::TNotifyEvent::Make<&TApplication::HintTimerFired>(this));
    }
    // Disabling before the new interval is set makes the wait count from this call.
    FHintTimer->SetEnabled(false);
    // A zero period would never tick; the shortest one the window system keeps stands for "now".
    FHintTimer->SetInterval(unsigned(std::max(AInterval, 1)));
    FHintTimer->SetEnabled(true);
}

void TApplication::HintMessage(const win::MSG& AMsg) {
    // Moves and leaves re-pick the hint target from where the pointer is now.
    const bool Leave = AMsg.message == win::WM_MOUSELEAVE || AMsg.message == win::WM_NCMOUSELEAVE;
    if (Leave || AMsg.message == win::WM_MOUSEMOVE || AMsg.message == win::WM_NCMOUSEMOVE) {
        // Leaving our windows brings no move message: where the pointer went decides.
        win::POINT Where = AMsg.pt;
        if (Leave)
            win::GetCursorPos(&Where);
        bool OverHintWindow = false;
        TControl* Target = HintTargetAt(TPoint(Where), OverHintWindow);
        // Over the hint window, or still over the same control, nothing changes, so a pending
        // timer keeps running and a shown hint stays.
        if (OverHintWindow || Target == FHintControl)
            return;
        // Any other target ends the current hint first, so moving onto an area without a hint
        // hides it.
        CancelHint();
        if (!Target || !FShowHint)
            return;
        FHintControl = Target;
        Target->FreeNotification(this);
        StartHintTimer(FHintPause);
    } else if (IsPress(AMsg.message) && FHintControl) {
        CancelHint();
    }
}

// The first tick shows the hint and re-arms for FHintHidePause; a tick while it is shown hides it.
void TApplication::HintTimerFired(rtl::TObject*) {
    FHintTimer->SetEnabled(false);
    if (FHintShown) {
        HideHintWindow();
        // FHintDone keeps the hint from coming back while the pointer stays on the same control.
        // Only a change of target, through CancelHint, clears it.
        FHintDone = true;
        return;
    }
    if (!FHintControl || FHintDone || !FShowHint)
        return;
    ShowHintNow();
    StartHintTimer(FHintHidePause);
}

void TApplication::ShowHintNow() {
    const rtl::TClass Kind = GetHintWindowClass();
    // GetHintWindowClass can change between hints, so a window of the old class is freed and one
    // of the new class is made.
    if (FHintWindow && FHintWindowKind != Kind)
        rtl::FreeAndNil(FHintWindow);
    if (!FHintWindow) {
        FHintWindow = static_cast<THintWindow*>(Kind->CreateInstance(this));
        FHintWindowKind = Kind;
    }
    win::POINT Cursor{};
    win::GetCursorPos(&Cursor);
    const std::string& Text = FHintControl->GetHint();
    // Only the size of the computed rectangle is used; the screen width bounds how wide the text
    // may run.
    TRect R = FHintWindow->CalcHintRect(Screen()->GetWidth(), Text);
    const int Width = R.Width(), Height = R.Height();
    // Below the pointer's image, kept on the display the pointer is on.
    int Left = Cursor.x, Top = Cursor.y + win::GetSystemMetrics(win::SM_CYCURSOR);
    const TRect Work = Screen()->MonitorFromPoint(TPoint(Cursor))->GetWorkareaRect();
    // A hint 300 wide at Left 1800 with Work.Right 1920 moves to Left 1620.
    if (Left + Width > Work.Right)
        Left = Work.Right - Width;
    // When the hint runs off the bottom, it flips above the pointer instead.
    if (Top + Height > Work.Bottom)
        Top = Cursor.y - Height;
    // These clamps keep the top-left corner on the work area when the flip or the shift goes past
    // its left or top edge.
    Left = std::max(Left, Work.Left);
    Top = std::max(Top, Work.Top);
    // The flag is set before the window shows, so HideHintWindow and the timer's next tick know
    // there is a hint to hide.
    FHintShown = true;
    FHintWindow->ActivateHint(Bounds(Left, Top, Width, Height), Text);
}

} // namespace vcl
