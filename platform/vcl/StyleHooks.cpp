// platform/vcl/StyleHooks.cpp: style hooks: painting controls in the custom style
#include "platform/vcl/StyleHooks.h"

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace vcl {

namespace {

// What the control holds in its hook slot. The hook is shared so that a dispatch keeps it alive:
// a style switch inside the hook's WndProc replaces the slot (and frees this object), and the hook
// goes when the dispatch returns.
class THookSlot : public TStyleHookSlot {
public:
    // The control owns the slot, and the slot holds a shared reference to the hook.
    explicit THookSlot(std::shared_ptr<TStyleHook> AHook) : FHook(std::move(AHook)) {}
    TStyleHook* Hook() const { return FHook.get(); }

    bool HandleMessage(TMessage& Message) override {
        // The local copy keeps the hook alive for this call even if the slot, and FHook with it,
        // is destroyed during dispatch.
        std::shared_ptr<TStyleHook> Hook = FHook;
        const THookSlot* Self = this;
        const bool Destroying = Message.Msg == win::WM_DESTROY;
        bool Handled = Hook->HandleMessage(Message);
        if (Destroying) {
            // The control takes its WM_DESTROY first; the hook goes while the window still exists.
            if (!Handled) {
                // A hook that ignores WM_DESTROY still gets the control's own handling here, once,
                // before the slot goes.
                Hook->CallDefaultProc(Message);
                Handled = true;
            }
            TWinControl* Control = Hook->GetControl();
            // The slot is cleared only if it is still this one; a slot installed during dispatch
            // stays.
            if (Control->GetStyleHook() == Self)
                Control->SetStyleHook(nullptr); // frees this object; nothing of it is used below
        }
        return Handled;
    }

private:
    std::shared_ptr<TStyleHook> FHook;
};

// Lists every top-level window and all of its descendants (EnumChildWindows walks the whole tree)
// before any hook changes, then keeps the windows that belong to a TWinControl.
std::vector<TWinControl*> ControlsWithWindows() {
    std::vector<win::HWND> Windows;
    std::vector<win::HWND> TopLevel;
    win::EnumWindows([&](win::HWND W) {
        TopLevel.push_back(W);
        return win::TRUE;
    });
    // Children are enumerated only after EnumWindows has finished listing the top-level windows.
    for (win::HWND Top : TopLevel) {
        Windows.push_back(Top);
        win::EnumChildWindows(Top, [&](win::HWND W) {
            Windows.push_back(W);
            return win::TRUE;
        });
    }
    std::vector<TWinControl*> Result;
    for (win::HWND W : Windows)
        if (TWinControl* C = TWinControl::FindControl(W))
            Result.push_back(C);
    return Result;
}

} // namespace

// --- TStyleHook

RTL_DESCRIBE(TStyleHook, B) {}

// The handle is taken once, here. A hook made before the control has a window keeps a null
// FHandle, and painting and invalidation then do nothing.
TStyleHook::TStyleHook(TWinControl* AControl)
    : FControl(AControl), FHandle(AControl->HandleAllocated() ? AControl->GetHandle() : nullptr),
      FBrush(std::make_unique<TBrush>()) {
    // The background brush starts as the style's clBtnFace, which PaintBackground fills with.
    FBrush->SetColor(StyleServices()->GetSystemColor(clBtnFace));
    FFocused = FControl->Focused();
}

TStyleHook::~TStyleHook() = default;

TCustomStyleServices* TStyleHook::StyleServices() const {
    return vcl::StyleServices(FControl);
}

int TStyleHook::GetSystemMetrics(int AIndex) const {
    // Scales a 96-PPI metric to the control's density: at 144 PPI, 16 becomes 24.
    return rtl::MulDiv(win::GetSystemMetrics(AIndex), FControl->GetCurrentPPI(), 96);
}

bool TStyleHook::HandleMessage(TMessage& Message) {
    if (!AcceptMessage(Message))
        return false;
    // Cleared before each dispatch so an earlier message's value can't carry over. A rejected
    // message leaves it untouched.
    Handled = false;
    WndProc(Message);
    return Handled;
}

bool TStyleHook::AcceptMessage(TMessage&) {
    // A control whose style elements are all off bypasses the hook entirely.
    return !FControl->GetStyleElements().Empty();
}

void TStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT:
        if (OverridePaint) {
            // A nonzero WParam is used as the DC to paint on; zero makes PaintClient open its own
            // paint cycle.
            PaintClient(reinterpret_cast<win::HDC>(Message.WParam));
            Message.Result = 0;
            Handled = true;
        }
        break;
    case win::WM_ERASEBKGND:
        if (OverrideEraseBkgnd) {
            // Returning 1 reports the background as erased without painting it, leaving all
            // drawing to WM_PAINT.
            Message.Result = 1;
            Handled = true;
        }
        break;
    case win::WM_NCPAINT:
        // The frame is painted on the whole window DC, which is released right after. Without a
        // handle the message goes on to the control.
        if (OverridePaintNC && FHandle) {
            win::HDC DC = win::GetWindowDC(FHandle);
            TCanvas Canvas;
            Canvas.SetHandle(DC);
            PaintNC(&Canvas);
            Canvas.SetHandle(nullptr);
            win::ReleaseDC(FHandle, DC);
            Message.Result = 0;
            Handled = true;
        }
        break;
    case win::CM_SENCPAINT:
        // Always swallowed, with nothing painted.
        Message.Result = 0;
        Handled = true;
        break;
    case win::WM_SETFOCUS:
        // Focus changes only update FFocused. Handled stays false, so the control still processes
        // them.
        FFocused = true;
        break;
    case win::WM_KILLFOCUS:
        FFocused = false;
        break;
    default:
        break;
    }
}

void TStyleHook::PaintClient(win::HDC AGivenDC) {
    if (!FHandle)
        return;
    win::PAINTSTRUCT PS;
    // BeginPaint and EndPaint are paired only when no DC was given, and that pair validates the
    // update region.
    win::HDC DC = AGivenDC ? AGivenDC : win::BeginPaint(FHandle, &PS);
    const TRect R = FControl->GetClientRect();
    // Double buffering draws into a 32-bit bitmap of the client's size and copies it to the DC's
    // origin in one blit. An empty client rect takes the direct path.
    if (DoubleBuffered && !R.IsEmpty()) {
        TBitmap Buffer;
        Buffer.SetPixelFormat(pf32bit);
        Buffer.SetSize(R.Width(), R.Height());
        TCanvas* C = Buffer.GetCanvas();
        C->SetFont(FControl->GetFont());
        PaintBackground(C);
        Paint(C);
        gdi::BitBlt(DC, 0, 0, R.Width(), R.Height(), C->GetHandle(), 0, 0, gdi::SRCCOPY);
    } else {
        TCanvas Canvas;
        Canvas.SetHandle(DC);
        Canvas.SetFont(FControl->GetFont());
        PaintBackground(&Canvas);
        Paint(&Canvas);
        // The canvas only borrowed DC, so its handle is detached before the canvas is destroyed.
        Canvas.SetHandle(nullptr);
    }
    if (!AGivenDC)
        win::EndPaint(FHandle, &PS);
}

void TStyleHook::Paint(TCanvas*) {}

void TStyleHook::PaintBackground(TCanvas* ACanvas) {
    ACanvas->SetBrush(FBrush.get());
    ACanvas->FillRect(FControl->GetClientRect());
}

void TStyleHook::PaintNC(TCanvas*) {}

bool TStyleHook::HasBorder() {
    if (!FHandle)
        return false;
    return (win::GetWindowLong(FHandle, win::GWL_STYLE) & win::WS_BORDER) ||
           (win::GetWindowLong(FHandle, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE);
}

void TStyleHook::PaintControlBorder(bool AEraseLRCorner) {
    if (!FHandle || !win::IsWindow(FHandle))
        return;
    win::RECT WR;
    win::GetWindowRect(FHandle, &WR);
    // Window coordinates with the origin at 0,0, matching the window DC.
    const TRect R(0, 0, WR.right - WR.left, WR.bottom - WR.top);
    if (R.IsEmpty())
        return;
    const win::DWORD Style = win::DWORD(win::GetWindowLong(FHandle, win::GWL_STYLE));
    const win::DWORD ExStyle = win::DWORD(win::GetWindowLong(FHandle, win::GWL_EXSTYLE));
    // A client edge wins over a plain border: 2 pixels for it, 1 for WS_BORDER, 0 without either.
    const int Border = (ExStyle & win::WS_EX_CLIENTEDGE) ? 2 : (Style & win::WS_BORDER) ? 1 : 0;
    TCustomStyleServices* Styles = StyleServices();
    const win::HDC DC = win::GetWindowDC(FHandle);
    if (Border > 0) {
        const int Saved = gdi::SaveDC(DC);
        // Clipping out the inside limits drawing to the frame ring, so the element drawn over the
        // whole rectangle leaves the client area untouched.
        gdi::ExcludeClipRect(DC, R.Left + Border, R.Top + Border, R.Right - Border, R.Bottom - Border);
        if (Border == 2) {
            Styles->DrawElement(DC, teEditTextNormal, R);
        } else {
            const win::HBRUSH Brush = gdi::CreateSolidBrush(ColorToRGB(Styles->GetSystemColor(clWindowFrame)));
            const win::RECT Frame{R.Left, R.Top, R.Right, R.Bottom};
            gdi::FrameRect(DC, &Frame, Brush);
            gdi::DeleteObject(Brush);
        }
        gdi::RestoreDC(DC, Saved);
    }
    // Only when both bars are shown. Example: a 200 by 100 window with border 2 and 17-pixel bars
    // at 96 PPI gives the corner 181,81 to 198,98 on the right. With WS_EX_LEFTSCROLLBAR its left
    // edge is 2.
    if (AEraseLRCorner && (Style & win::WS_VSCROLL) && (Style & win::WS_HSCROLL)) {
        const int W = GetSystemMetrics(win::SM_CXVSCROLL);
        const int H = GetSystemMetrics(win::SM_CYHSCROLL);
        const bool LeftBar = ExStyle & win::WS_EX_LEFTSCROLLBAR;
        const int Left = LeftBar ? R.Left + Border : R.Right - Border - W;
        const win::RECT Corner{Left, R.Bottom - Border - H, Left + W, R.Bottom - Border};
        const win::HBRUSH Brush = gdi::CreateSolidBrush(ColorToRGB(Styles->GetSystemColor(clBtnFace)));
        gdi::FillRect(DC, &Corner, Brush);
        gdi::DeleteObject(Brush);
    }
    win::ReleaseDC(FHandle, DC);
}

void TStyleHook::DrawControlText(TCanvas* ACanvas, const TThemedElementDetails& ADetails,
                                 const std::string& AText, TRect& ARect, win::UINT AFlags) {
    win::HDC DC = ACanvas->GetHandle();
    // The canvas font is selected for the call, and the previous font is restored afterwards.
    win::HGDIOBJ OldFont = gdi::SelectObject(DC, ACanvas->GetFont()->GetHandle());
    StyleServices()->DrawText(DC, ADetails, AText, ARect, AFlags, FFontColor);
    gdi::SelectObject(DC, OldFont);
}

void TStyleHook::Invalidate() {
    // Does nothing without a handle or once the window no longer exists. FALSE leaves the
    // background unerased.
    if (FHandle && win::IsWindow(FHandle))
        win::InvalidateRect(FHandle, nullptr, win::FALSE);
}

void TStyleHook::InvalidateNC() {
    if (FHandle && win::IsWindow(FHandle))
        win::RedrawWindow(FHandle, nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_NOCHILDREN);
}

void TStyleHook::CallDefaultProc(TMessage& Message) {
    const TWndMethod Proc = FControl->GetWindowProc();
    Proc(Message);
}

// --- TMouseTrackControlStyleHook

RTL_DESCRIBE(TMouseTrackControlStyleHook, B) {}

TMouseTrackControlStyleHook::TMouseTrackControlStyleHook(TWinControl* AControl) : TStyleHook(AControl) {}

TMouseTrackControlStyleHook::~TMouseTrackControlStyleHook() {
    StopHotTrackTimer();
}

void TMouseTrackControlStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_MOUSEMOVE:
        // Only the first move after entering starts the timer and fires MouseEnter; later moves
        // pass straight to the base.
        if (!FMouseInControl) {
            FMouseInControl = true;
            StartHotTrackTimer();
            MouseEnter();
        }
        break;
    case win::WM_TIMER:
        // The hook's own timer is answered here and hidden from both the base and the control;
        // other timers fall through.
        if (Message.WParam == HotTrackTimerId) {
            DoHotTrackTimer();
            Message.Result = 0;
            Handled = true;
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

void TMouseTrackControlStyleHook::DoHotTrackTimer() {
    win::POINT P;
    win::GetCursorPos(&P);
    const win::HWND Under = win::WindowFromPoint(P);
    // Each tick checks where the cursor is. While it stays over the control or a child, the timer
    // keeps running.
    if (Under == GetHandle() || IsChildHandle(Under))
        return;
    // The timer stops before the flag clears and MouseLeave runs, so each enter is matched by one
    // leave.
    StopHotTrackTimer();
    FMouseInControl = false;
    MouseLeave();
}

bool TMouseTrackControlStyleHook::IsChildHandle(win::HWND Wnd) const {
    return Wnd && GetHandle() && win::IsChild(GetHandle(), Wnd);
}

void TMouseTrackControlStyleHook::StartHotTrackTimer() {
    if (!GetHandle())
        return;
    win::SetTimer(GetHandle(), HotTrackTimerId, HotTrackInterval, nullptr);
    // Recording the timer lets StopHotTrackTimer kill only one that was actually set. SetTimer
    // with the same id replaces an existing timer.
    FTimerActive = true;
}

void TMouseTrackControlStyleHook::StopHotTrackTimer() {
    if (!FTimerActive)
        return;
    FTimerActive = false;
    // The kill is skipped once the window no longer exists.
    if (win::IsWindow(GetHandle()))
        win::KillTimer(GetHandle(), HotTrackTimerId);
}

// --- TCustomStyleEngine

void TCustomStyleEngine::RegisterStyleHook(rtl::TClass AControlClass, TStyleHookClass AHookClass) {
    if (!AControlClass || !AHookClass)
        return;
    // The observer hears every call, including duplicates and calls that then throw.
    if (FObserver)
        FObserver(true, AControlClass, AHookClass);
    // Registering the same pair again changes nothing. Another hook class for the same control
    // class throws before anything changes.
    for (const TRegistration& R : FRegistrations)
        if (R.ControlClass == AControlClass) {
            if (R.HookClass == AHookClass)
                return;
            throw ECustomStyleException("Style hook already registered for " + AControlClass->Name);
        }
    FRegistrations.push_back({AControlClass, AHookClass});
    // Windows that already exist get their hooks right away.
    UpdateAllHooks();
}

void TCustomStyleEngine::UnRegisterStyleHook(rtl::TClass AControlClass, TStyleHookClass AHookClass) {
    if (FObserver)
        FObserver(false, AControlClass, AHookClass);
    // Only the exact pair is removed. A different hook class leaves the registration in place, and
    // nothing is updated.
    auto It = std::find_if(FRegistrations.begin(), FRegistrations.end(), [&](const TRegistration& R) {
        return R.ControlClass == AControlClass && R.HookClass == AHookClass;
    });
    if (It == FRegistrations.end())
        return;
    FRegistrations.erase(It);
    UpdateAllHooks();
}

TStyleHookClass TCustomStyleEngine::FindStyleHookClass(rtl::TClass AControlClass) const {
    // Walks from the class up through its parents, so the nearest registered ancestor wins. An
    // empty TStyleHookClass means none was found.
    for (rtl::TClass C = AControlClass; C; C = C->Parent)
        for (const TRegistration& R : FRegistrations)
            if (R.ControlClass == C)
                return R.HookClass;
    return {};
}

TStyleHook* TCustomStyleEngine::GetHook(const TControl* AControl) {
    // Slots not made by this engine don't cast to THookSlot and count as no hook.
    auto* Slot = AControl ? dynamic_cast<THookSlot*>(AControl->GetStyleHook()) : nullptr;
    return Slot ? Slot->Hook() : nullptr;
}

void TCustomStyleEngine::UpdateHook(TWinControl* AControl) {
    if (!AControl)
        return;
    TStyleHookClass Wanted;
    TCustomStyleServices* Style = StyleServices(AControl);
    // A hook is wanted only with a window, a non-system style, outside design mode and without
    // csOverrideStylePaint. Otherwise Wanted stays empty and any current hook is removed.
    if (AControl->HandleAllocated() && Style && !Style->IsSystemStyle() &&
        !AControl->GetComponentState().Contains(rtl::csDesigning) &&
        !AControl->GetControlStyle().Contains(csOverrideStylePaint))
        Wanted = FindStyleHookClass(AControl->ClassType());
    TStyleHook* Current = GetHook(AControl);
    // When the same class is already attached it is kept, not recreated, so its state survives.
    if (Current && Wanted && Current->ClassType() == Wanted.ClassInfo)
        return;
    if (!Current && !Wanted)
        return;
    // A slot someone else put there is left alone.
    if (!Current && AControl->GetStyleHook())
        return;
    // Setting a new slot frees the old one; its hook goes once no running dispatch still holds it.
    if (Wanted)
        AControl->SetStyleHook(
            std::make_unique<THookSlot>(std::shared_ptr<TStyleHook>(Wanted.Create(AControl))));
    else
        AControl->SetStyleHook(nullptr);
}

void TCustomStyleEngine::HandleDestroying(TWinControl* AControl) {
    // Only a slot made by this engine is cleared, before the window goes.
    if (AControl && GetHook(AControl))
        AControl->SetStyleHook(nullptr);
}

void TCustomStyleEngine::UpdateAllHooks() {
    // The list is built in full before any hook changes.
    for (TWinControl* C : ControlsWithWindows())
        UpdateHook(C);
}

} // namespace vcl
