// platform/vcl/ViewSupport.cpp
// Notices, scroll bars, type-ahead and text copies of the view windows.
#include "platform/vcl/ViewSupport.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Shapes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>

namespace vcl {

using namespace win;

// The header is filled before the parent check, so the caller's record is complete even when 0 is
// returned; the control id also goes as wParam.
LRESULT NotifyParent(HWND Wnd, NMHDR& AHeader, UINT ACode) {
    AHeader.hwndFrom = Wnd;
    AHeader.idFrom = UINT_PTR(GetDlgCtrlID(Wnd));
    AHeader.code = ACode;
    const HWND Parent = GetParent(Wnd);
    if (!Parent)
        return 0;
    return SendMessage(Parent, WM_NOTIFY, WPARAM(AHeader.idFrom), reinterpret_cast<LPARAM>(&AHeader));
}

void SetViewScrollBar(HWND Wnd, int ABar, int AMax, int APage, int APos, bool ADisableNoScroll) {
    SCROLLINFO Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Info.nMin = 0;
    Info.nMax = std::max(AMax, 0);
    Info.nPage = UINT(std::max(APage, 0));
    Info.nPos = APos;
    // The range 0..AMax holds AMax+1 units, so AMax 99 with a page of 100 hides the bar and AMax
    // 100 shows it. A hidden bar still gets the values, without a redraw, so they are current once
    // it shows.
    const bool Overflows = AMax >= APage && AMax > 0;
    if (!Overflows && !ADisableNoScroll) {
        ShowScrollBar(Wnd, ABar, FALSE);
        SetScrollInfo(Wnd, ABar, &Info, FALSE);
        return;
    }
    ShowScrollBar(Wnd, ABar, TRUE);
    SetScrollInfo(Wnd, ABar, &Info, TRUE);
}

// Results are not clamped to 0..AMax; the caller must do that. A page move is at least 1, even
// with a page of 0.
int ScrollRequestTarget(HWND Wnd, int ABar, WPARAM W, int APos, int APage, int AMax, int ALine) {
    switch (LOWORD(W)) {
    case SB_LINEUP: return APos - ALine;
    case SB_LINEDOWN: return APos + ALine;
    case SB_PAGEUP: return APos - std::max(APage, 1);
    case SB_PAGEDOWN: return APos + std::max(APage, 1);
    case SB_TOP: return 0;
    case SB_BOTTOM: return AMax;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO Info;
        Info.fMask = SIF_ALL;
        GetScrollInfo(Wnd, ABar, &Info);
        // The message carries only 16 bits: with nMax 70000, a thumb at 68000 arrives as 2464, so
        // larger ranges read the 32-bit tracking or final position instead.
        if (Info.nMax <= 0xFFFF)
            return int(HIWORD(W));
        return LOWORD(W) == SB_THUMBTRACK ? Info.nTrackPos : Info.nPos;
    }
    default: return APos;
    }
}

// One byte is kept for the terminator, so ASize 1 gives an empty string; nothing is written for a
// null buffer or a size of 0.
void CopyTextOut(std::string_view AText, char* ABuffer, int ASize) {
    if (!ABuffer || ASize <= 0)
        return;
    size_t Count = std::min(AText.size(), size_t(ASize - 1));
    // Back off continuation bytes so the cut never splits a code point.
    if (Count < AText.size())
        while (Count > 0 && (static_cast<unsigned char>(AText[Count]) & 0xC0) == 0x80)
            --Count;
    // With the two bytes C3 A9 and ASize 2, Count starts at 1, lands on the continuation byte A9
    // and backs off to 0, so the result is empty.
    std::memcpy(ABuffer, AText.data(), Count);
    ABuffer[Count] = 0;
}

std::string DisplayInfoText(const char* AText, const char* ABuffer, size_t ASize) {
    if (AText == ABuffer)
        return std::string(ABuffer, strnlen(ABuffer, ASize)); // an answer may fill it to the end
    if (!AText || AText == LPSTR_TEXTCALLBACKW)
        return std::string();
    return std::string(AText);
}

int TTypeAhead::Find(char32_t AChar, int ACaret, int ACount, const std::function<std::string(int)>& AText) {
    const double Now = rtl::MonotonicSeconds();
    // More than a second since the last key starts a new prefix; the starting value of FLast makes
    // the first key always do so.
    if (Now - FLast > 1.0)
        FPrefix.clear();
    FLast = Now;
    // The key is added before the empty-list check, so the prefix keeps growing even with no
    // items.
    FPrefix += EncodeUtf8(std::u32string_view(&AChar, 1));
    if (ACount <= 0)
        return -1;
    const std::string Wanted = rtl::LowerCase(FPrefix);
    const bool Single = DecodeUtf8(FPrefix).size() == 1;
    // A single key starts one past the caret, so repeating a letter cycles through the matches:
    // with caret 2 of 5 the order is 3, 4, 0, 1, 2. A longer prefix starts at the caret, keeping
    // an item that still matches. A caret of -1 starts at 0.
    const int Start = std::clamp(ACaret, 0, ACount - 1) + (Single && ACaret >= 0 ? 1 : 0);
    for (int I = 0; I < ACount; ++I) {
        const int Index = (Start + I) % ACount;
        const std::string Text = rtl::LowerCase(AText(Index));
        if (Text.compare(0, Wanted.size(), Wanted) == 0)
            return Index;
    }
    return -1;
}

COLORREF ViewSysColor(HWND Wnd, int AIndex) {
    TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(Wnd));
    const TColor System = detail::SystemColor(AIndex);
    // Without style services the plain system colour is used.
    return COLORREF(ColorToRGB(Style ? Style->GetSystemColor(System) : System));
}

void FillSolid(HDC DC, const RECT& ARect, COLORREF AColor) {
    const HBRUSH Brush = gdi::CreateSolidBrush(AColor);
    gdi::FillRect(DC, &ARect, Brush);
    gdi::DeleteObject(Brush);
}

COLORREF ViewBackColor(const TControl* AControl, TColor AColor) {
    if (TStyleManager::IsCustomStyleActive() && AControl->GetStyleElements().Contains(seClient))
        AColor = StyleServices(AControl)->GetSystemColor(AColor);
    return COLORREF(ColorToRGB(AColor));
}

COLORREF ViewTextColor(const TControl* AControl, TColor AColor) {
    if (TStyleManager::IsCustomStyleActive() && AControl->GetStyleElements().Contains(seFont))
        AColor = StyleServices(AControl)->GetSystemColor(AColor);
    return COLORREF(ColorToRGB(AColor));
}

// WM_PRINTCLIENT, or a WM_PAINT naming a DC, paints into that DC without BeginPaint, so the update
// region stays as it is.
LRESULT TViewState::PaintMessage(UINT AMsg, WPARAM W) {
    if (AMsg == WM_PRINTCLIENT || W) {
        Paint(reinterpret_cast<HDC>(W));
        return 0;
    }
    PAINTSTRUCT P;
    const HWND Wnd = FWnd;
    const HDC DC = BeginPaint(Wnd, &P);
    if (DC)
        Paint(DC);
    // A notice sent while painting may have destroyed the window.
    if (Alive())
        EndPaint(Wnd, &P);
    return 0;
}

std::optional<TViewState::TViewPaint> TViewState::BeginViewPaint(HDC DC, const RECT& AClip,
                                                                 const RECT& AClient, COLORREF ABackground,
                                                                 HFONT AFont, NMCUSTOMDRAW& ADraw) {
    // The clip area is filled before the notice, so even a parent that skips the default drawing
    // paints over the background. On nullopt the DC was not saved and must not be restored.
    const HBRUSH Background = gdi::CreateSolidBrush(ABackground);
    gdi::FillRect(DC, &AClip, Background);
    gdi::DeleteObject(Background);
    ADraw.dwDrawStage = CDDS_PREPAINT;
    ADraw.hdc = DC;
    ADraw.rc = AClient;
    const LRESULT Answer = NotifyParent(FWnd, ADraw.hdr, NM_CUSTOMDRAW);
    if (!Alive() || (Answer & CDRF_SKIPDEFAULT))
        return std::nullopt;
    const int Saved = gdi::SaveDC(DC);
    gdi::SelectObject(DC, AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    return TViewPaint{Answer, Saved};
}

// The DC is compatible with the screen, and the GUI font is selected at once so Width works before
// any SetFont.
TTextMeasure::TTextMeasure() : FDC(gdi::CreateCompatibleDC(nullptr)) {
    SetFont(nullptr);
}

TTextMeasure::~TTextMeasure() {
    if (FDC)
        gdi::DeleteDC(FDC);
}

int TTextMeasure::SetFont(HFONT AFont) {
    gdi::SelectObject(FDC, AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(FDC, &Metrics);
    // Never below 1, even when the metrics report a height of 0.
    return std::max(1, int(Metrics.tmHeight));
}

// The width of one line of text; 0 when the call fails, since Size starts zeroed.
int TTextMeasure::Width(std::string_view AText) const {
    SIZE Size{0, 0};
    gdi::GetTextExtentPoint32(FDC, AText.data(), int(AText.size()), &Size);
    return Size.cx;
}

double ViewScale(HWND Wnd) {
    const TWinControl* Control = TWinControl::FindControl(Wnd);
    return Control ? Control->GetScaleFactor() : 1.0;
}

// A scale of 1.5 gives 24, and 1.25 gives 20.
int ScaledStateIconSize(double AScale) {
    return int(rtl::Round(16 * AScale));
}

} // namespace vcl
