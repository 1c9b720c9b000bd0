// platform/vcl/HintWindow.cpp: the hint window and the application's choice of its class
#include "platform/vcl/HintWindow.h"

#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

namespace vcl {

namespace {

rtl::TClass GHintWindowClass = nullptr;

constexpr win::UINT HintTextFlags = gdi::DT_LEFT | gdi::DT_NOPREFIX | gdi::DT_WORDBREAK;

} // namespace

rtl::TClass GetHintWindowClass() {
    return GHintWindowClass ? GHintWindowClass : THintWindow::StaticClassInfo();
}

void SetHintWindowClass(rtl::TClass AValue) {
    if (AValue && !AValue->InheritsFrom(THintWindow::StaticClassInfo()))
        throw rtl::EInvalidCast("Invalid class typecast");
    GHintWindowClass = AValue;
}

RTL_DESCRIBE(THintWindow, B) {}

THintWindow::THintWindow(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    SetColor(clInfoBk);
    GetCanvas()->GetFont()->Assign(Screen()->GetHintFont());
}

void THintWindow::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.Style = win::WS_POPUP | win::WS_BORDER;
    AParams.ExStyle = win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
    AParams.WindowClass.style |= win::CS_SAVEBITS | win::CS_DROPSHADOW;
}

void THintWindow::WndProc(TMessage& Message) {
    if (Message.Msg == win::WM_MOUSEACTIVATE) {
        Message.Result = win::MA_NOACTIVATE;
        return;
    }
    inherited::WndProc(Message);
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const std::string& AHint) {
    TCanvas* C = GetCanvas();
    C->GetFont()->Assign(Screen()->GetHintFont());
    win::RECT R{0, 0, AMaxWidth, 0};
    gdi::DrawText(C->GetHandle(), AHint.c_str(), -1, &R, HintTextFlags | gdi::DT_CALCRECT);
    const int Border = 2 * win::GetSystemMetrics(win::SM_CXBORDER);
    return Rect(0, 0, R.right + 6 + Border, R.bottom + 6 + Border);
}

void THintWindow::ActivateHint(const TRect& ARect, const std::string& AHint) {
    SetCaption(AHint);
    SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    win::SetWindowPos(GetHandle(), win::HWND_TOPMOST, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                      win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE);
    SetVisible(true);
    Repaint();
}

void THintWindow::Paint() {
    TCanvas* C = GetCanvas();
    const TRect Client = GetClientRect();
    C->GetBrush()->SetColor(clInfoBk);
    C->FillRect(Client);
    C->GetFont()->Assign(Screen()->GetHintFont());
    C->GetBrush()->SetStyle(bsClear);
    win::RECT R = Rect(Client.Left + 2, Client.Top + 2, Client.Right, Client.Bottom);
    gdi::DrawText(C->GetHandle(), GetCaption().c_str(), -1, &R, HintTextFlags);
}

} // namespace vcl
