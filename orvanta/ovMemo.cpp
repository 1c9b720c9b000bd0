// orvanta/ovMemo.cpp: the pack's memo, painted through an off-screen bitmap with prompt, pictures and
// transparency
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovImageCollection.h"
#include "orvanta/ovMemoRedraw.h"
#include "orvanta/ovOSProbes.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Carets.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

namespace orvanta {

namespace {

// Delay of the one-shot timer that CreateWnd starts for a layered memo. WndProc kills the timer on
// its first tick and then redraws the window, frame and children included.
constexpr win::UINT FluentUIRedrawMs = 10;
// Recreating for a change of FluentUIOpaque needs what layered child windows need.
constexpr int FluentUIRecreateBuild = 17133;

bool StateHas(const rtl::TComponent* AComponent, rtl::TComponentStateItem AItem) {
    return AComponent->GetComponentState().Contains(AItem);
}

// True only when a custom style is active and the control lets that style set its font.
// DrawPromptText, PaintDisabled and ColorAnswer use it to pick styled text colors over the plain
// ones.
bool StyledFont(const vcl::TControl* AControl) {
    return vcl::TStyleManager::IsCustomStyleActive() && AControl->GetStyleElements().Contains(vcl::seFont);
}

} // namespace

// --- Shared by the pack's memos

void CaptureParentBackgroundInto(vcl::TWinControl* AControl, vcl::TBitmap* ABuffer) {
    // Fills ABuffer with what lies behind AControl in its parent, trying three sources in order: a
    // pack scroll box's client-sized paint buffer, then a pack control's kept paint buffer, then
    // the parent drawing itself. With no parent, ABuffer is left as it was.
    vcl::TWinControl* Parent = AControl->GetParent();
    if (!Parent)
        return;
    // A pack parent has SetControlBG set for the whole capture. The scope guard below clears it on
    // every way out, the two early returns included.
    auto* Pack = dynamic_cast<TovCustomControl*>(Parent);
    if (Pack)
        Pack->SetControlBG(true);
    rtl::TScopeExit Captured([Pack] {
        if (Pack)
            Pack->SetControlBG(false);
    });
    // Own is the control's rect in its own coordinates, and the source rect is its bounds in
    // parent coordinates. For example, a 100x20 memo at (10,30) copies parent pixels
    // (10,30)-(110,50) to (0,0)-(100,20).
    const vcl::TRect Own(0, 0, AControl->GetWidth(), AControl->GetHeight());
    auto* Box = dynamic_cast<TovCustomScrollBox*>(Parent);
    if (vcl::TBitmap* BoxBuffer = Box ? Box->GetClientSizedPaintBuffer() : nullptr) {
        ABuffer->GetCanvas()->CopyRect(Own, BoxBuffer->GetCanvas(), AControl->GetBoundsRect());
        return;
    }
    // A kept buffer is used only if the parent stores one, it is non-empty, and it is exactly the
    // parent's size. A buffer left from an earlier parent size would put the wrong pixels behind
    // the control.
    vcl::TBitmap* Kept = Pack && Pack->GetStorePaintBuffer() ? Pack->GetPaintBuffer() : nullptr;
    if (Kept && !Kept->GetEmpty() && Kept->GetWidth() == Parent->GetWidth() &&
        Kept->GetHeight() == Parent->GetHeight()) {
        ABuffer->GetCanvas()->CopyRect(Own, Kept->GetCanvas(), AControl->GetBoundsRect());
        return;
    }
    // Last resort when neither buffer is available: the parent paints its background straight onto
    // the capture canvas.
    DrawParentBackground(AControl, ABuffer->GetCanvas());
}

// Lets the window erase and paint into a memory bitmap, then copies AWidth x AHeight to ADC in one
// BitBlt, so the screen receives only the finished picture. The bitmap is one pixel larger each
// way, but only the requested size is copied.
void PaintWindowThroughBitmap(win::HWND AWnd, int AWidth, int AHeight, win::HDC ADC) {
    const win::HDC Mem = gdi::CreateCompatibleDC(ADC);
    const win::HBITMAP Bitmap = gdi::CreateCompatibleBitmap(ADC, AWidth + 1, AHeight + 1);
    const win::HGDIOBJ Old = gdi::SelectObject(Mem, Bitmap);
    // Sent, not called: hooks and subclasses see what a screen paint gives them.
    win::SendMessage(AWnd, win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Mem), 0);
    // WParam carries the memory DC. Callers have set FStopDraw, so PaintMessage sends this paint
    // to the edit's own drawing or to PaintDisabled rather than buffering again.
    win::SendMessage(AWnd, win::WM_PAINT, reinterpret_cast<win::WPARAM>(Mem), 0);
    gdi::BitBlt(ADC, 0, 0, AWidth, AHeight, Mem, 0, 0, gdi::SRCCOPY);
    // The old object goes back into the memory DC before the bitmap is deleted, because GDI will
    // not delete a bitmap that is still selected into a DC.
    gdi::SelectObject(Mem, Old);
    gdi::DeleteObject(Bitmap);
    gdi::DeleteDC(Mem);
}

// --- TovMemo

RTL_DESCRIBE(TovMemo, B) {
    using T = TovMemo;
    B.Published("FluentUIOpaque", &T::GetFluentUIOpaque, &T::SetFluentUIOpaque)
        .Published("PromptText", &T::GetPromptText, &T::SetPromptText)
        .Published("HidePromptTextIfFocused", &T::GetHidePromptTextIfFocused, &T::SetHidePromptTextIfFocused)
        .Published("PromptTextColor", &T::GetPromptTextColor, &T::SetPromptTextColor, vcl::TColorTypeInfo())
        .Published("Wallpapers", &T::GetWallpapers, &T::SetWallpapers)
        .Published("WallpaperIndex", &T::GetWallpaperIndex, &T::SetWallpaperIndex)
        .Published("Transparent", &T::GetTransparent, &T::SetTransparent)
        .Published("CustomImages", &T::GetCustomImages, &T::SetCustomImages)
        .Published("CustomBackgroundImageNormalIndex", &T::GetCustomBackgroundImageNormalIndex,
                   &T::SetCustomBackgroundImageNormalIndex)
        .Published("CustomBackgroundImageHotIndex", &T::GetCustomBackgroundImageHotIndex,
                   &T::SetCustomBackgroundImageHotIndex)
        .Published("CustomBackgroundImageDisabledIndex", &T::GetCustomBackgroundImageDisabledIndex,
                   &T::SetCustomBackgroundImageDisabledIndex)
        .Published("UseFontColorToStyleColor", &T::GetUseFontColorToStyleColor,
                   &T::SetUseFontColorToStyleColor);
}

TovMemo::TovMemo(rtl::TComponent* AOwner) : vcl::TMemo(AOwner) {}

// Clears both collection references through their setters, so ReplaceReference lets go of each
// one. The setters call Invalidate only when ReplaceReference reports a change.
TovMemo::~TovMemo() {
    SetWallpapers(nullptr);
    SetCustomImages(nullptr);
}

// The value only takes effect when the window is created: CreateParams adds WS_EX_LAYERED and
// CreateWnd sets the alpha. So a change recreates the window when the build allows it and a handle
// exists. At design time, during destruction, or on older builds, only the field is stored.
void TovMemo::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    if (StateHas(this, rtl::csDesigning) || StateHas(this, rtl::csDestroying))
        return;
    if (IsWindows10OrLater() && GetWindowsBuild() > FluentUIRecreateBuild && HandleAllocated())
        Perform(win::CM_RECREATEWND, 0, 0);
}

// Unlike the other pack controls the memo asks for no particular build: any Windows 10 takes it.
bool TovMemo::IsFluentUIOpaque() const {
    return FFluentUIOpaque && !StateHas(this, rtl::csDesigning) && IsWindows10OrLater();
}

void TovMemo::SetPromptText(const std::string& AValue) {
    // An equal value returns before Invalidate, so assigning the same prompt again causes no
    // repaint. The other plain setters below follow the same rule.
    if (FPromptText == AValue)
        return;
    FPromptText = AValue;
    Invalidate();
}

void TovMemo::SetHidePromptTextIfFocused(bool AValue) {
    if (FHidePromptTextIfFocused == AValue)
        return;
    FHidePromptTextIfFocused = AValue;
    Invalidate();
}

void TovMemo::SetPromptTextColor(TColor AValue) {
    if (FPromptTextColor == AValue)
        return;
    FPromptTextColor = AValue;
    Invalidate();
}

void TovMemo::SetWallpapers(TovCustomImageCollection* AValue) {
    // Invalidate runs only when ReplaceReference reports that the reference actually changed.
    if (ReplaceReference(FWallpapers, AValue))
        Invalidate();
}

void TovMemo::SetWallpaperIndex(int AValue) {
    if (FWallpaperIndex == AValue)
        return;
    FWallpaperIndex = AValue;
    Invalidate();
}

void TovMemo::SetTransparent(bool AValue) {
    // There is no equality check here: every call captures again and redraws, even when the value
    // is unchanged.
    FTransparent = AValue;
    // This must be cleared before capturing. Otherwise CaptureParentBackground returns at once and
    // keeps a buffer taken by an earlier RedrawReusingBackground.
    FStopGetParentBG = false;
    CaptureParentBackground();
    // The redraw shows what was just captured instead of capturing it a second time.
    RedrawReusingBackground();
}

void TovMemo::SetCustomImages(TovCustomImageCollection* AValue) {
    if (ReplaceReference(FCustomImages, AValue))
        Invalidate();
}

void TovMemo::SetCustomBackgroundImageNormalIndex(int AValue) {
    if (FCustomBackgroundImageNormalIndex == AValue)
        return;
    FCustomBackgroundImageNormalIndex = AValue;
    Invalidate();
}

void TovMemo::SetCustomBackgroundImageHotIndex(int AValue) {
    if (FCustomBackgroundImageHotIndex == AValue)
        return;
    FCustomBackgroundImageHotIndex = AValue;
    Invalidate();
}

void TovMemo::SetCustomBackgroundImageDisabledIndex(int AValue) {
    if (FCustomBackgroundImageDisabledIndex == AValue)
        return;
    FCustomBackgroundImageDisabledIndex = AValue;
    Invalidate();
}

void TovMemo::SetUseFontColorToStyleColor(bool AValue) {
    if (FUseFontColorToStyleColor == AValue)
        return;
    FUseFontColorToStyleColor = AValue;
    Invalidate();
}

// When a linked image collection is removed, its pointer is cleared so DrawMemoBackground never
// draws through a freed collection.
void TovMemo::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FWallpapers)
        FWallpapers = nullptr;
    if (AComponent == FCustomImages)
        FCustomImages = nullptr;
}

// --- window

void TovMemo::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // The memo is never a WS_EX_TRANSPARENT window. Its see-through look comes from drawing the
    // captured parent background into the bitmap instead.
    AParams.ExStyle &= ~win::WS_EX_TRANSPARENT;
    // Without CS_HREDRAW and CS_VREDRAW, a change of width or height does not invalidate the whole
    // window. Resizes are repainted through the WM_SIZE handling in TovMemoRedraw instead.
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovMemo::CreateWnd() {
    inherited::CreateWnd();
    if (!IsFluentUIOpaque())
        return;
    // A layered memo drops transparency and its parent capture. The field is set directly, not
    // through SetTransparent, so no capture or redraw is triggered from here.
    FTransparent = false;
    ParentBGBuffer.reset();
    // Alpha 255 makes the layered window fully opaque. The timer started next forces one full
    // redraw shortly after creation, but only for a visible memo.
    win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
    if (GetVisible())
        win::SetTimer(GetHandle(), FluentUITimerId, FluentUIRedrawMs, nullptr);
}

// --- painting

void TovMemo::RedrawViaBuffer() {
    // Does nothing without a handle or while a buffered draw is already running. This check stops
    // the erase and paint messages sent from PaintWindowThroughBitmap from starting another
    // redraw.
    if (!HandleAllocated() || FStopDraw)
        return;
    const win::HWND Wnd = GetHandle();
    const win::HDC DC = win::GetDC(Wnd);
    // If GetDC fails, the redraw is skipped.
    if (!DC)
        return;
    {
        // FStopDraw stays true only for this block, so WM_ERASEBKGND and WM_PAINT arriving inside
        // it take their drawing paths. The caret is hidden while the client area is overwritten
        // and shown again afterwards.
        const rtl::TRestore<bool> Drawing(FStopDraw, true);
        win::HideCaret(Wnd);
        PaintWindowThroughBitmap(Wnd, GetWidth(), GetHeight(), DC);
        win::ShowCaret(Wnd);
    }
    win::ReleaseDC(Wnd, DC);
}

void TovMemo::PaintViaBuffer(win::HDC ADC) {
    // Same guarded path as RedrawViaBuffer, but onto a DC that the caller already owns, so there
    // is no GetDC/ReleaseDC and no caret handling.
    if (!HandleAllocated() || FStopDraw || !ADC)
        return;
    const rtl::TRestore<bool> Drawing(FStopDraw, true);
    PaintWindowThroughBitmap(GetHandle(), GetWidth(), GetHeight(), ADC);
}

void TovMemo::CaptureParentBackground() {
    // A set FStopGetParentBG keeps the current buffer. RedrawReusingBackground sets it. Only
    // SetTransparent, WM_PARENTBGCHANGED, WM_SIZE and WM_MOVE clear it, so after a key press every
    // paint reuses the old capture until one of those happens.
    if (FStopGetParentBG)
        return;
    if (!FTransparent) {
        // An opaque memo keeps no capture buffer.
        ParentBGBuffer.reset();
        return;
    }
    if (!ParentBGBuffer)
        ParentBGBuffer = std::make_unique<vcl::TBitmap>();
    const int W = GetWidth(), H = GetHeight();
    // Without windows there is nothing to capture yet; the first buffered paint does it.
    if (W <= 0 || H <= 0 || !HandleAllocated())
        return;
    // The 32-bit format is set before the size, so the bitmap is allocated once in that format.
    ParentBGBuffer->SetPixelFormat(vcl::pf32bit);
    ParentBGBuffer->SetSize(W, H);
    CaptureParentBackgroundInto(this, ParentBGBuffer.get());
}

// Disabled wins over focus. An enabled memo with keyboard focus uses the hot index whether or not
// the pointer is over it.
int TovMemo::CustomImageIndex() {
    if (!GetEnabled())
        return FCustomBackgroundImageDisabledIndex;
    return Focused() ? FCustomBackgroundImageHotIndex : FCustomBackgroundImageNormalIndex;
}

void TovMemo::DrawMemoBackground(vcl::TCanvas* ACanvas) {
    // With a custom style active and seClient allowed, the fill is the styled clWindow and the
    // memo's own Color is ignored.
    const bool StyledClient =
        vcl::TStyleManager::IsCustomStyleActive() && GetStyleElements().Contains(vcl::seClient);
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->GetBrush()->SetColor(GetStyledSystemColor(StyledClient ? vcl::clWindow : GetColor()));
    const vcl::TRect Client = GetClientRect();
    // A transparent memo paints its captured parent at (0,0) instead of a solid fill. If no buffer
    // exists, nothing is painted under the images.
    if (FTransparent) {
        CaptureParentBackground();
        if (ParentBGBuffer)
            ACanvas->Draw(0, 0, ParentBGBuffer.get());
    } else {
        ACanvas->FillRect(Client);
    }
    // Layering order: background, then the state's custom image, then the wallpaper on top, then
    // the prompt. IsIndexAvailable skips indices the collection cannot draw, such as an unset one.
    const int Custom = CustomImageIndex();
    if (FCustomImages && FCustomImages->IsIndexAvailable(Custom))
        FCustomImages->Draw(ACanvas, Client, Custom, GetScaleFactor());
    if (FWallpapers && FWallpapers->IsIndexAvailable(FWallpaperIndex))
        FWallpapers->Draw(ACanvas, Client, FWallpaperIndex, GetScaleFactor());
    DrawPromptText(ACanvas);
}

void TovMemo::DrawPromptText(vcl::TCanvas* ACanvas) {
    // The prompt shows only when there is prompt text, the memo is empty, and it is not hidden by
    // focus.
    if (FPromptText.empty() || !GetText().empty() || (Focused() && FHidePromptTextIfFocused))
        return;
    const vcl::TRect Client = GetClientRect();
    // The inset depends on the border. Example: for a bsSingle client of (0,0,200,50), R becomes
    // (4,1,196,49); without a single border it becomes (3,0,197,50).
    const int DX = GetBorderStyle() == vcl::bsSingle ? 4 : 3, DY = GetBorderStyle() == vcl::bsSingle ? 1 : 0;
    const vcl::TRect R(Client.Left + DX, Client.Top + DY, Client.Right - DX, Client.Bottom - DY);
    // Color priority: an explicit PromptTextColor first, then under a styled font the style's
    // disabled check-box color (transparent memo) or disabled edit color, and plain clGrayText
    // otherwise.
    TColor Color = vcl::clGrayText;
    if (FPromptTextColor != vcl::clDefault)
        Color = GetStyledSystemColor(FPromptTextColor);
    else if (StyledFont(this))
        Color = FTransparent ? GetCheckBoxTextColor(ovsDisabled) : GetEditTextColor(ovsDisabled);
    ACanvas->GetFont()->Assign(GetFont());
    ACanvas->GetFont()->SetColor(Color);
    // A clear brush lets the prompt lie on the background already drawn instead of boxing it in.
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    DrawWordWrapText(ACanvas, FPromptText, R, GetAlignment(), GetBiDiMode() == vcl::bdRightToLeft);
}

// Draws the visible lines of a disabled memo in gray onto the given DC. Each line of Lines takes
// one row, starting at the edit's first visible line.
void TovMemo::PaintDisabled(win::HDC ADC) {
    vcl::TCanvas Canvas;
    Canvas.SetHandle(ADC);
    // The canvas only borrows ADC. Detaching it on exit leaves the caller's DC with the caller.
    rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
    Canvas.GetFont()->Assign(GetFont());
    Canvas.GetFont()->SetColor(StyledFont(this) ? GetEditTextColor(ovsDisabled) : vcl::clGrayText);
    Canvas.GetBrush()->SetStyle(vcl::bsClear);
    const int TextHeight = Canvas.TextHeight("Wq");
    // Rows that fit fully in the client area. Example: a client height of 100 with a text height
    // of 16 gives 6 rows, and the partial seventh is not drawn. A zero text height falls back to
    // one row.
    const int Count = TextHeight > 0 ? GetClientHeight() / TextHeight : 1;
    const int First = int(win::SendMessage(GetHandle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0));
    const vcl::TRect Client = GetClientRect();
    const vcl::TRect Box(Client.Left + 4, Client.Top + 1, Client.Right - 1, Client.Bottom - 1);
    const win::UINT Align = GetAlignment() == vcl::taRightJustify ? gdi::DT_RIGHT
                            : GetAlignment() == vcl::taCenter     ? gdi::DT_CENTER
                                                                  : gdi::DT_LEFT;
    rtl::TStrings* Lines = GetLines();
    const int LineCount = Lines->GetCount();
    // Stops at whichever comes first: the rows that fit or the last line of the memo.
    for (int I = 0; I < Count && First + I < LineCount; ++I) {
        const std::string Line = Lines->Get(First + I);
        win::RECT R{Box.Left, Box.Top + I * TextHeight, Box.Right, Box.Bottom};
        // Memo text is literal: an ampersand is no accelerator here.
        gdi::DrawText(Canvas.GetHandle(), Line.c_str(), int(Line.size()), &R, Align | gdi::DT_NOPREFIX);
    }
}

// The disabled memo draws its own text where the system would draw it: inside the bitmap of a
// buffered paint. Every other paint goes through that bitmap.
void TovMemo::PaintMessage(vcl::TMessage& Message) {
    const auto Given = reinterpret_cast<win::HDC>(Message.WParam);
    // FStopDraw means this WM_PAINT was sent by PaintWindowThroughBitmap with the memory DC. An
    // enabled memo lets the edit paint its text there; a disabled one uses PaintDisabled.
    if (FStopDraw) {
        if (GetEnabled())
            inherited::WndProc(Message);
        else if (Given)
            PaintDisabled(Given);
        return;
    }
    // A paint that arrives with a DC draws through the bitmap straight onto it. A plain WM_PAINT
    // gets its DC from BeginPaint.
    if (Given) {
        PaintViaBuffer(Given);
    } else {
        win::PAINTSTRUCT P;
        const win::HDC DC = win::BeginPaint(GetHandle(), &P);
        if (DC)
            PaintViaBuffer(DC);
        // EndPaint is called even when BeginPaint returned no DC, so every BeginPaint is matched.
        win::EndPaint(GetHandle(), &P);
    }
    if (GetEnabled() && HandleAllocated())
        win::ShowCaret(GetHandle());
}

// --- redraw switching

void TovMemo::SetRedrawState(bool AOn) {
    TovMemoRedraw::SetRedrawState(this, AOn);
}

// Keys and text changes leave what lies behind the memo as it was.
void TovMemo::RedrawReusingBackground() {
    // This flag makes CaptureParentBackground keep the existing capture, so RedrawViaBuffer only
    // repaints the memo over the stored parent pixels.
    FStopGetParentBG = true;
    RedrawViaBuffer();
}

void TovMemo::Change() {
    // After the inherited change handling, redraw is switched back on and the memo is repainted
    // over its kept background.
    inherited::Change();
    SetRedrawState(true);
    RedrawReusingBackground();
}

void TovMemo::ColorAnswer(vcl::TMessage& Message) {
    const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
    // The edit's text goes onto the bitmap with a transparent background mode. Returning the null
    // stock brush keeps the edit from filling its background, so the drawn background stays
    // visible.
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    TColor Text = GetFont()->GetColor();
    // Under a styled font: the memo's own font color is styled only when asked for and enabled.
    // Otherwise it is the check-box color when transparent, or the styled window-text color.
    if (StyledFont(this)) {
        if (FUseFontColorToStyleColor && GetEnabled())
            Text = GetStyledSystemColor(GetFont()->GetColor());
        else if (FTransparent)
            Text = GetCheckBoxTextColor(ovsNormal);
        else
            Text = GetStyledSystemColor(vcl::clWindowText);
    }
    gdi::SetTextColor(DC, win::COLORREF(vcl::ColorToRGB(Text)));
    Message.Result = reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::NULL_BRUSH));
}

void TovMemo::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        // Inside a buffered draw, erasing paints the memo background into the memory DC. Any other
        // erase request becomes a full buffered redraw instead. Result 1 reports the erase as
        // done.
        if (FStopDraw) {
            vcl::TCanvas Canvas;
            Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
            DrawMemoBackground(&Canvas);
            Canvas.SetHandle(nullptr);
        } else {
            RedrawViaBuffer();
        }
        Message.Result = 1;
        return;
    case win::WM_PAINT:
        PaintMessage(Message);
        Message.Result = 0;
        return;
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORSTATIC:
        ColorAnswer(Message);
        return;
    // The default handling paints the frame first; then redraw is switched on and the client area
    // is repainted through the bitmap.
    case win::WM_NCPAINT:
        inherited::WndProc(Message);
        SetRedrawState(true);
        RedrawViaBuffer();
        return;
    case WM_PARENTBGCHANGED:
        inherited::WndProc(Message);
        // A new parent background clears the keep flag, so the next redraw captures the parent
        // again.
        if (FTransparent) {
            FStopGetParentBG = false;
            RedrawViaBuffer();
        }
        return;
    case win::WM_TIMER:
        // A one-shot timer: it is killed on its first tick, then the whole window, frame and
        // children included, is invalidated and repainted at once.
        if (Message.WParam == FluentUITimerId) {
            win::KillTimer(GetHandle(), FluentUITimerId);
            win::RedrawWindow(GetHandle(), nullptr, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                                  win::RDW_UPDATENOW);
            return;
        }
        break;
    default:
        break;
    }
    // Scroll, key, mouse, size and move messages go to TovMemoRedraw. It calls the inherited
    // handling through the lambda where it needs to. Any message it leaves alone gets the
    // inherited handling here.
    if (!TovMemoRedraw::WndProc(this, Message, [this, &Message] { inherited::WndProc(Message); }))
        inherited::WndProc(Message);
}

} // namespace orvanta
