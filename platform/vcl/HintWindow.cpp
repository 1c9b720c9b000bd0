// platform/vcl/HintWindow.cpp: the hint window and the application's choice of its class
#include "platform/vcl/HintWindow.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

namespace vcl {

namespace {

// Implements the popup hint window and the application-wide choice of its class. CalcHintRect
// measures the hint with DT_CALCRECT in the screen's hint font. ActivateHint places the window and
// shows it topmost without activation. Paint fills the info background and draws the caption using
// the same text flags. GHintWindowClass holds the class chosen with SetHintWindowClass; null means
// THintWindow itself.
rtl::TClass GHintWindowClass = nullptr;

// Shared by measuring and painting, so the measured rect fits the wrapped text exactly.
constexpr win::UINT HintTextFlags = gdi::DT_LEFT | gdi::DT_NOPREFIX | gdi::DT_WORDBREAK;

// DrawText in the hint font, transparent, in the font's colour.
void DrawHintText(TCanvas* ACanvas, const std::string& AText, win::RECT& ARect, win::UINT AFlags) {
    TFont* Font = Screen()->GetHintFont();
    const win::HDC DC = ACanvas->GetHandle();
    const win::HGDIOBJ Old = gdi::SelectObject(DC, Font->GetHandle());
    gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Font->GetColor())));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    gdi::DrawText(DC, AText.c_str(), -1, &ARect, AFlags);
    // The previous font is selected back, so the canvas keeps its own font after the call.
    gdi::SelectObject(DC, Old);
}

} // namespace

rtl::TClass GetHintWindowClass() {
    return GHintWindowClass ? GHintWindowClass : THintWindow::StaticClassInfo();
}

void SetHintWindowClass(rtl::TClass AValue) {
    // A null value is accepted and restores the default class; any class not derived from
    // THintWindow throws.
    if (AValue && !AValue->InheritsFrom(THintWindow::StaticClassInfo()))
        throw rtl::EInvalidCast("Invalid class typecast");
    GHintWindowClass = AValue;
}

RTL_DESCRIBE(THintWindow, B) {}

THintWindow::THintWindow(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    SetColor(clInfoBk);
}

void THintWindow::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.Style = win::WS_POPUP | win::WS_BORDER;
    AParams.ExStyle = win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
    // CS_SAVEBITS lets the system restore what was under the hint when it hides.
    AParams.WindowClass.style |= win::CS_SAVEBITS | win::CS_DROPSHADOW;
}

void THintWindow::WndProc(TMessage& Message) {
    if (Message.Msg == win::WM_MOUSEACTIVATE) {
        // Clicking the hint never takes activation away from the form below.
        Message.Result = win::MA_NOACTIVATE;
        return;
    }
    inherited::WndProc(Message);
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const std::string& AHint) {
    win::RECT R{0, 0, AMaxWidth, 0};
    DrawHintText(GetCanvas(), AHint, R, HintTextFlags | gdi::DT_CALCRECT);
    const int Border = 2 * win::GetSystemMetrics(win::SM_CXBORDER);
    // Adds 6 pixels of padding plus both borders. A 100x14 text with 1-pixel borders yields
    // 108x22.
    return Rect(0, 0, R.right + 6 + Border, R.bottom + 6 + Border);
}

void THintWindow::ActivateHint(const TRect& ARect, const std::string& AHint) {
    SetCaption(AHint);
    SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    // SetWindowPos keeps the hint topmost and shows it without activating it.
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
    // Text starts 2 pixels in, inside the padding that CalcHintRect added.
    win::RECT R = Rect(Client.Left + 2, Client.Top + 2, Client.Right, Client.Bottom);
    DrawHintText(C, GetCaption(), R, HintTextFlags);
}

} // namespace vcl
