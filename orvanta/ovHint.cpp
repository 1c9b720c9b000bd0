// orvanta/ovHint.cpp
// The styled hint window and the component that times it.
#include "orvanta/ovHint.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphUtil.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/Monitors.h"
#include "platform/win/OSVersion.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

namespace {

// FadeTimerId is the WM_TIMER id that WndProc routes to FadeStep and that the destructor and
// FadeStep kill. FadePeriod is the milliseconds between fade steps.
constexpr win::UINT_PTR FadeTimerId = 10;
constexpr win::UINT FadePeriod = 30;

void InitializeUnit() {
    rtl::RegisterClasses({TovHint::StaticClassInfo(), TovHintWindow::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TovHint::StaticClassInfo(), TovHintWindow::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ovHint", {"Forms", "ovDrawUtils"}, InitializeUnit, FinalizeUnit);

// Search resumes just past the inserted text, so a replacement that contains AFrom is never
// rescanned. An empty AFrom returns the text unchanged. For example, "a@@b@@c" with "@@" and
// "\n\r" gives "a\n\rb\n\rc".
std::string ReplaceAll(std::string AText, const std::string& AFrom, const std::string& ATo) {
    if (AFrom.empty())
        return AText;
    for (size_t At = AText.find(AFrom); At != std::string::npos; At = AText.find(AFrom, At + ATo.size()))
        AText.replace(At, AFrom.size(), ATo);
    return AText;
}

// Size of AText as MeasureText reports it from a zero rectangle. ShowHintAt uses it to size the
// window and PaintContent uses it to place the title and text.
TSize TextSize(TCanvas* ACanvas, const std::string& AText, win::UINT AFlags) {
    const TRect R = detail::MeasureText(ACanvas, AText, Rect(0, 0, 0, 0), AFlags);
    return TSize{R.Width(), R.Height()};
}

// A window on the screen, found by the form that is active, else by the visible main form.
TCustomForm* PlacementForm() {
    // A hidden main form is not used, so WorkArea then falls back to the whole screen's width and
    // height.
    if (TCustomForm* Active = Screen()->GetActiveForm())
        return Active;
    TCustomForm* Main = Application()->GetMainForm();
    return Main && Main->GetVisible() ? Main : nullptr;
}

} // namespace

RTL_KEEP_UNIT;

// ---------------------------------------------------------------------------------------------
// TovHintWindow

RTL_DESCRIBE(TovHintWindow, B) {}

TovHintWindow::TovHintWindow(rtl::TComponent* AOwner) : THintWindow(AOwner) {}

// The handle check keeps the destructor from calling GetHandle, which could create a window only
// to kill its timer.
TovHintWindow::~TovHintWindow() {
    if (HandleAllocated())
        win::KillTimer(GetHandle(), FadeTimerId);
}

void TovHintWindow::SetHintComponent(TovHint* AValue) {
    ReplaceReference(FHint, AValue);
}

void TovHintWindow::SetImageList(TCustomImageList* AValue) {
    ReplaceReference(FImageList, AValue);
}

// Losing the component also clears AppHint, so the next ActivateHint searches the main form again
// for an application-wide component.
void TovHintWindow::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FHint) {
        FHint = nullptr;
        AppHint = false;
    }
    if (AComponent == FImageList)
        FImageList = nullptr;
}

void TovHintWindow::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // The border is dropped because Paint draws its own raised edge inside the client area.
    AParams.Style &= ~win::WS_BORDER;
}

void TovHintWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // Paint fills the whole client area from an off-screen buffer, so the non-client paint and
    // background erase are reported as done and skipped.
    case win::WM_NCPAINT:
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case win::WM_TIMER:
        if (Message.WParam == FadeTimerId) {
            FadeStep();
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

bool TovHintWindow::ValidImage() const {
    return detail::ImageIndexValid(FImageList, FImageIndex);
}

void TovHintWindow::PrepareFont(TCanvas* ACanvas) const {
    ACanvas->GetFont()->Assign(Screen()->GetHintFont());
    // Hints follow the DPI of the display the user works on.
    ACanvas->GetFont()->SetHeight(detail::ScaleToActiveMonitor(ACanvas->GetFont()->GetHeight()));
}

TRect TovHintWindow::WorkArea() const {
    // Clamping uses the work area of the monitor holding the placement form, so a hint near a
    // taskbar or a second display's edge stays visible.
    if (TCustomForm* Form = PlacementForm())
        return Screen()->MonitorFromWindow(Form->GetHandle())->GetWorkareaRect();
    return Rect(0, 0, Screen()->GetWidth(), Screen()->GetHeight());
}

void TovHintWindow::ActivateHint(const TRect& ARect, const std::string& AHint) {
    // A window the application created as its hint window class has no component yet. It adopts
    // the first main-form component with ActiveForApplication and shows nothing if none exists.
    if (!FHint) {
        if (TCustomForm* Main = Application()->GetMainForm())
            for (int I = 0; I < Main->GetComponentCount(); ++I)
                if (auto* H = dynamic_cast<TovHint*>(Main->GetComponent(I));
                    H && H->GetActiveForApplication()) {
                    SetHintComponent(H);
                    AppHint = true;
                    break;
                }
        if (!FHint)
            return;
    }
    TRect R = ARect;
    // Application hints are pushed below the pointer's image, whatever top the caller asked for.
    if (AppHint) {
        win::POINT Cursor{};
        win::GetCursorPos(&Cursor);
        R.Top = Cursor.y + GetCursorHeight();
    }
    // Only a component's own window shows the extended layout; application hints stay plain even
    // when the component holds a title or image list.
    if (!AppHint && (!FHint->GetHintTitle().empty() || FHint->GetHintImageList())) {
        ActivateHintEx(R, FHint->GetHintTitle(), AHint, FHint->GetHintImageIndex(),
                       FHint->GetHintImageList());
        return;
    }
    FExtendedStyle = false;
    FTitle.clear();
    SetImageList(nullptr);
    ShowHintAt(R, AHint, TPlacement::AtRect);
}

void TovHintWindow::ActivateHintEx(const TRect& ARect, const std::string& AHintTitle,
                                   const std::string& AHint, int AImageIndex, TCustomImageList* AImageList) {
    FExtendedStyle = true;
    FTitle = AHintTitle;
    FImageIndex = AImageIndex;
    SetImageList(AImageList);
    ShowHintAt(ARect, AHint, TPlacement::AtRect);
}

void TovHintWindow::ActivateHintFromRect(const TRect& ARect, const std::string& AHint, bool ATop) {
    FExtendedStyle = false;
    FTitle.clear();
    SetImageList(nullptr);
    ShowHintAt(ARect, AHint, ATop ? TPlacement::FromRectAbove : TPlacement::FromRectBelow);
}

void TovHintWindow::ShowHintAt(const TRect& ARect, const std::string& AHint, TPlacement APlacement) {
    const bool AlphaBlend = FHint && FHint->GetAlphaBlend();
    const win::HWND Wnd = GetHandle();
    // WS_EX_LAYERED is removed whenever blending is on now or was on last time. This resets the
    // layered state before the window is resized and repainted, and it is re-added below only when
    // AlphaBlend still holds.
    if (AlphaBlend || FOldAlphaBlend)
        win::SetWindowLong(Wnd, win::GWL_EXSTYLE,
                           win::GetWindowLong(Wnd, win::GWL_EXSTYLE) & ~win::LONG(win::WS_EX_LAYERED));
    FOldAlphaBlend = AlphaBlend;

    TCanvas* C = GetCanvas();
    PrepareFont(C);
    // Each separator (default "@@") becomes a line break. Without a component, "@@" is used.
    const std::string Text = ReplaceAll(AHint, FHint ? FHint->GetLineSeparator() : "@@", "\n\r");
    SetCaption(Text);

    TSize Size = TextSize(C, Text, gdi::DT_NOPREFIX);
    // Worked example: text 100x15 and bold title 80x16 give 100x41 (15+16+10). A 16x16 image makes
    // it 126 wide and max(41, 16+16+5)=41 high, so the window is 132x45. Without an image, only 4
    // is added to the width.
    if (FExtendedStyle) {
        int TitleHeight = 0;
        if (!FTitle.empty()) {
            C->GetFont()->SetStyle(C->GetFont()->GetStyle().Include(fsBold));
            const TSize Title = TextSize(C, FTitle, gdi::DT_NOPREFIX);
            PrepareFont(C);
            TitleHeight = Title.cy;
            Size.cy += Title.cy + 10;
            Size.cx = std::max(Size.cx, Title.cx);
        }
        if (ValidImage()) {
            Size.cx += FImageList->GetWidth() + 10;
            Size.cy = std::max(Size.cy, FImageList->GetHeight() + TitleHeight + 5);
        } else {
            Size.cx += 4;
        }
    }
    // The 6 and 4 pixels leave room for the edge and the text inset PaintContent uses.
    const int Width = Size.cx + 6, Height = Size.cy + 4;

    int Left = ARect.Left, Top = ARect.Top;
    if (APlacement != TPlacement::AtRect) {
        // Integer halves centre the window on the rectangle. Above places the bottom edge on
        // ARect.Top; below places the top edge on ARect.Bottom.
        Left = (ARect.Left + ARect.Right) / 2 - Width / 2;
        Top = APlacement == TPlacement::FromRectAbove ? ARect.Top - Height : ARect.Bottom;
    }
    const TRect Work = WorkArea();
    // An overflow flips the hint to the other side of the anchor rather than clamping it. For
    // example, Left 1900 with Width 132 against a right edge of 1920 becomes 1766.
    if (Left + Width > Work.Right)
        Left -= Width + 2;
    if (Top + Height > Work.Bottom)
        Top -= Height + 2;

    SetBounds(Left, Top, Width, Height);
    if (AlphaBlend) {
        win::SetWindowLong(Wnd, win::GWL_EXSTYLE,
                           win::GetWindowLong(Wnd, win::GWL_EXSTYLE) | win::LONG(win::WS_EX_LAYERED));
        // With animation the window starts fully transparent and FadeStep raises it; otherwise it
        // appears at once at AlphaBlendValue.
        win::SetLayeredWindowAttributes(
            Wnd, 0, FHint->GetAlphaBlendAnimation() ? 0 : FHint->GetAlphaBlendValue(), win::LWA_ALPHA);
    }
    win::SetWindowPos(Wnd, win::HWND_TOPMOST, Left, Top, 0, 0,
                      win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOSIZE);
    SetVisible(true);
    Repaint();
    if (AlphaBlend && FHint->GetAlphaBlendAnimation()) {
        FAnimationAlpha = 0;
        // Each step adds a seventh of the target, at least 1. For 255, the step is 36 and the
        // eighth 30 ms tick reaches 255 after clamping; for 5, the step is 1 and five ticks are
        // needed.
        FAnimationStep = std::max(FHint->GetAlphaBlendValue() / 7, 1);
        win::SetTimer(Wnd, FadeTimerId, FadePeriod, nullptr);
    }
}

void TovHintWindow::FadeStep() {
    // Without a component, the fade runs to fully opaque.
    const int Final = FHint ? FHint->GetAlphaBlendValue() : 255;
    FAnimationAlpha = std::min(FAnimationAlpha + FAnimationStep, Final);
    Repaint();
    win::SetLayeredWindowAttributes(GetHandle(), 0, win::BYTE(FAnimationAlpha), win::LWA_ALPHA);
    // The timer also stops once the hint is hidden, so a fade never continues on an invisible
    // window.
    if (FAnimationAlpha >= Final || !GetVisible())
        win::KillTimer(GetHandle(), FadeTimerId);
}

void TovHintWindow::PaintBackground(TCanvas* ACanvas, const TRect& AClient, TColor& ATextColor) {
    TCustomStyleServices* Style = StyleServices(this);
    if (!Style->Enabled()) {
        // A new bitmap is black: without a style the hint keeps the classic info colour.
        ACanvas->GetBrush()->SetColor(clInfoBk);
        ACanvas->FillRect(AClient);
        return;
    }
    // The element is drawn 4 pixels larger on each side and clipped to AClient, so the theme's own
    // tooltip border falls outside the window and Paint's edge replaces it.
    const TRect Grown(AClient.Left - 4, AClient.Top - 4, AClient.Right + 4, AClient.Bottom + 4);
    // Under the system style on OS major version 6 or later, the native tooltip background is
    // used. Custom styles get a vertical gradient from the hint element's colours.
    if (Style->IsSystemStyle() && win::GetOSIdentity().Major >= 6) {
        Style->DrawElement(ACanvas->GetHandle(), tttStandardNormal, Grown, &AClient);
        return;
    }
    const TThemedElementDetails Details = GetElementDetails(thHintNormal);
    TColor From = clInfoBk, To = clInfoBk, Text = clNone;
    // A colour the style lacks or reports as clNone falls back to clInfoBk, so the gradient never
    // uses an undefined colour.
    if (!Style->GetElementColor(Details, ecGradientColor1, From) || From == clNone)
        From = clInfoBk;
    if (!Style->GetElementColor(Details, ecGradientColor2, To) || To == clNone)
        To = clInfoBk;
    GradientFillCanvas(ACanvas, From, To, Grown, gdVertical);
    if (Style->GetElementColor(Details, ecTextColor, Text) && Text != clNone)
        ATextColor = Text;
}

void TovHintWindow::PaintContent(TCanvas* ACanvas, const TRect& AClient) {
    const win::UINT Reading = IsRightToLeft() ? gdi::DT_RTLREADING : 0;
    // Plain hints are word-wrapped with a 2 pixel inset from the top-left.
    if (!FExtendedStyle) {
        detail::DrawTextIn(ACanvas, GetCaption(),
                           Rect(AClient.Left + 2, AClient.Top + 2, AClient.Right, AClient.Bottom),
                           gdi::DT_NOPREFIX | gdi::DT_WORDBREAK | Reading);
        return;
    }
    int ContentTop = AClient.Top;
    if (!FTitle.empty()) {
        ACanvas->GetFont()->SetStyle(ACanvas->GetFont()->GetStyle().Include(fsBold));
        const TSize Title = TextSize(ACanvas, FTitle, gdi::DT_NOPREFIX);
        detail::DrawTextIn(ACanvas, FTitle, Bounds(AClient.Left + 5, AClient.Top + 3, Title.cx, Title.cy),
                           gdi::DT_NOPREFIX | Reading);
        ACanvas->GetFont()->SetStyle(ACanvas->GetFont()->GetStyle().Exclude(fsBold));
        // The bold title takes its own height plus 7 pixels; the text and image are centred in
        // what remains below it.
        ContentTop += Title.cy + 7;
    }
    const int Remaining = AClient.Bottom - ContentTop;
    int TextLeft = AClient.Left + 5;
    if (ValidImage()) {
        FImageList->Draw(ACanvas, AClient.Left + 5, ContentTop + (Remaining - FImageList->GetHeight()) / 2,
                         FImageIndex);
        TextLeft = AClient.Left + FImageList->GetWidth() + 10;
    }
    const TSize Text = TextSize(ACanvas, GetCaption(), gdi::DT_NOPREFIX);
    // With a title, the text moves up 2 pixels so it sits closer to the title.
    int TextTop = ContentTop + (Remaining - Text.cy) / 2;
    if (!FTitle.empty())
        TextTop -= 2;
    detail::DrawTextIn(ACanvas, GetCaption(), Rect(TextLeft, TextTop, AClient.Right, TextTop + Text.cy),
                       gdi::DT_NOPREFIX | Reading);
}

void TovHintWindow::Paint() {
    const TRect Client = GetClientRect();
    // Drawing into a 32-bit bitmap and copying it once keeps the hint from flickering during
    // repaints and fade steps.
    TBitmap Buffer;
    Buffer.SetPixelFormat(pf32bit);
    Buffer.SetSize(Client.Width(), Client.Height());
    TCanvas* C = Buffer.GetCanvas();
    PrepareFont(C);
    // The text starts in the hint font's colour; PaintBackground replaces it only when the active
    // style defines a text colour.
    TColor TextColor = Screen()->GetHintFont()->GetColor();
    PaintBackground(C, Client, TextColor);
    C->GetFont()->SetColor(TextColor);
    C->GetBrush()->SetStyle(bsClear);
    PaintContent(C, Client);
    TCustomStyleServices* Style = StyleServices(this);
    if (Style->Enabled()) {
        Style->DrawEdge(C->GetHandle(), GetElementDetails(tttStandardNormal), Client, gdi::BDR_RAISEDOUTER,
                        gdi::BF_RECT);
    } else {
        win::RECT R = Client;
        gdi::DrawEdge(C->GetHandle(), &R, gdi::BDR_RAISEDOUTER, gdi::BF_RECT);
    }
    GetCanvas()->Draw(0, 0, &Buffer);
}

// ---------------------------------------------------------------------------------------------
// TovHint

RTL_DESCRIBE(TovHint, B) {
    using H = TovHint;
    B.Published("ActiveForApplication", &H::GetActiveForApplication, &H::SetActiveForApplication)
        .Published("LineSeparator", &H::GetLineSeparator, &H::SetLineSeparator)
        .Published("AlphaBlend", &H::GetAlphaBlend, &H::SetAlphaBlend)
        .Published("AlphaBlendValue", &H::GetAlphaBlendValue, &H::SetAlphaBlendValue)
        .Published("AlphaBlendAnimation", &H::GetAlphaBlendAnimation, &H::SetAlphaBlendAnimation);
}

TovHint::TovHint(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
    // The window has no owner, so the destructor frees it explicitly; SetHintComponent makes this
    // component's settings apply to it.
    HW = rtl::Create<TovHintWindow>(nullptr);
    HW->SetHintComponent(this);
}

TovHint::~TovHint() {
    FreeTimer();
    rtl::FreeAndNil(HW);
}

void TovHint::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FHintImageList)
        FHintImageList = nullptr;
    if (AComponent == HintTimer)
        HintTimer = nullptr;
}

void TovHint::SetHintImageList(TCustomImageList* AValue) {
    ReplaceReference(FHintImageList, AValue);
}

// At design time the application's hint class is left alone. Setting False does not restore the
// previous class.
void TovHint::SetActiveForApplication(bool AValue) {
    FActiveForApplication = AValue;
    if (AValue && !GetComponentState().Contains(rtl::csDesigning))
        SetHintWindowClass(TovHintWindow::StaticClassInfo());
}

void TovHint::FreeTimer() {
    if (HintTimer) {
        HintTimer->SetEnabled(false);
        rtl::FreeAndNil(HintTimer);
    }
}

// A fresh timer owned by this component is made for each hint, so Notification clears HintTimer
// when it is freed. It stays disabled until the interval and handler are both set, and a zero or
// negative hint pause becomes 1 ms.
void TovHint::StartTimer(const rtl::TNotifyEvent& AHandler) {
    FreeTimer();
    HintTimer = rtl::Create<TTimer>(this);
    HintTimer->SetEnabled(false);
    HintTimer->SetInterval(unsigned(std::max(Application()->GetHintPause(), 1)));
    HintTimer->SetOnTimer(AHandler);
    HintTimer->SetEnabled(true);
}

// The same timer is reused for hiding after HintHidePause. Without a timer there is no automatic
// hide.
void TovHint::TurnIntoHideTimer() {
    if (!HintTimer)
        return;
    HintTimer->SetEnabled(false);
    HintTimer->SetInterval(unsigned(std::max(Application()->GetHintHidePause(), 1)));
    HintTimer->SetOnTimer(rtl::TNotifyEvent::Make<&TovHint::HideHintTimer>(this));
    HintTimer->SetEnabled(true);
}

// This is a zero-size rectangle at the pointer, moved down by the cursor's height so the hint does
// not cover the pointer.
TRect TovHint::CursorRect() const {
    win::POINT Cursor{};
    win::GetCursorPos(&Cursor);
    const int Y = Cursor.y + GetCursorHeight();
    return Rect(Cursor.x, Y, Cursor.x, Y);
}

// Title and image are cleared so the window's ActivateHint shows a plain hint when the timer
// fires.
void TovHint::ActivateHint(const std::string& AHint) {
    FreeTimer();
    HintText = AHint;
    FHintTitle.clear();
    SetHintImageList(nullptr);
    FHintImageIndex = 0;
    StartTimer(rtl::TNotifyEvent::Make<&TovHint::ShowHintTimer>(this));
}

void TovHint::ActivateHint(const TRect& AFromRect, const std::string& AHint, bool ATop) {
    FreeTimer();
    HintText = AHint;
    FromRect = AFromRect;
    Top = ATop;
    FHintTitle.clear();
    SetHintImageList(nullptr);
    FHintImageIndex = 0;
    StartTimer(rtl::TNotifyEvent::Make<&TovHint::ShowHintFromRectTimer>(this));
}

void TovHint::ActivateHintEx(const std::string& AHintTitle, const std::string& AHint, int AImageIndex,
                             TCustomImageList* AImageList) {
    FreeTimer();
    HintText = AHint;
    FHintTitle = AHintTitle;
    FHintImageIndex = AImageIndex;
    SetHintImageList(AImageList);
    StartTimer(rtl::TNotifyEvent::Make<&TovHint::ShowHintExTimer>(this));
}

// The window's ActivateHint still sees this component, so the hint appears at once. No timer is
// started, so it stays until HideHint.
void TovHint::ActivateHint(const TPoint& P, const std::string& AHint) {
    FreeTimer();
    HintText = AHint;
    FHintTitle.clear();
    SetHintImageList(nullptr);
    FHintImageIndex = 0;
    HW->ActivateHint(Rect(P.X, P.Y, P.X, P.Y), AHint);
}

void TovHint::ActivateHintEx(const TPoint& P, const std::string& AHintTitle, const std::string& AHint,
                             int AImageIndex, TCustomImageList* AImageList) {
    FreeTimer();
    HintText = AHint;
    FHintTitle = AHintTitle;
    FHintImageIndex = AImageIndex;
    SetHintImageList(AImageList);
    HW->ActivateHintEx(Rect(P.X, P.Y, P.X, P.Y), AHintTitle, AHint, AImageIndex, AImageList);
}

void TovHint::ShowHintTimer(rtl::TObject*) {
    HW->ActivateHint(CursorRect(), HintText);
    TurnIntoHideTimer();
}

void TovHint::ShowHintFromRectTimer(rtl::TObject*) {
    HW->ActivateHintFromRect(FromRect, HintText, Top);
    TurnIntoHideTimer();
}

void TovHint::ShowHintExTimer(rtl::TObject*) {
    // The handler does nothing once the timer has been freed.
    if (!HintTimer)
        return;
    HW->ActivateHintEx(CursorRect(), FHintTitle, HintText, FHintImageIndex, FHintImageList);
    TurnIntoHideTimer();
}

void TovHint::HideHintTimer(rtl::TObject*) {
    HideHint();
}

void TovHint::HideHint() {
    // The timer is freed first, so a pending show cannot fire after the hide.
    FreeTimer();
    if (HW && HW->GetVisible()) {
        HW->SetVisible(false);
        win::SetWindowPos(HW->GetHandle(), win::HWND_TOPMOST, 0, 0, 0, 0,
                          win::SWP_HIDEWINDOW | win::SWP_NOACTIVATE | win::SWP_NOSIZE | win::SWP_NOMOVE);
        FHintTitle.clear();
        SetHintImageList(nullptr);
        FHintImageIndex = 0;
    }
}

bool TovHint::IsVisible() const {
    return HW && HW->GetVisible();
}

} // namespace orvanta
