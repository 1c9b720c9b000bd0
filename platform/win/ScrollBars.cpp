// platform/win/ScrollBars.cpp
// Standard window scroll bars: values, geometry, painting and the capture-based tracker.
#include "platform/win/ScrollBars.h"

#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowRecords.h"

#include <algorithm>
#include <cstdint>

namespace win {

using namespace detail;

namespace {

// MulDiv on 64-bit intermediates, half away from zero; ranges may span the whole int.
int MulDiv64(int64_t A, int64_t B, int64_t C) {
    if (C == 0)
        return 0;
    const int64_t N = A * B;
    const int64_t Q = (N >= 0) == (C > 0) ? (std::abs(N) + std::abs(C) / 2) / std::abs(C)
                                           : -((std::abs(N) + std::abs(C) / 2) / std::abs(C));
    return int(std::clamp<int64_t>(Q, INT32_MIN, INT32_MAX));
}

TScrollBarData* BarOf(TWindow* W, int ABar) {
    if (!W)
        return nullptr;
    if (ABar == SB_VERT)
        return &W->VertBar;
    if (ABar == SB_HORZ)
        return &W->HorzBar;
    return nullptr;
}

int MaxPos(const TScrollBarData& B) {
    return int(std::max<int64_t>(B.Min, int64_t(B.Max) - std::max<int64_t>(int64_t(B.Page) - 1, 0)));
}

bool IsDisabled(const TScrollBarData& B) {
    return MaxPos(B) <= B.Min || B.Disabled == ESB_DISABLE_BOTH;
}

// The bar's rectangle in window coordinates; empty when the style lacks it or there is no room
// beside the client area (a window that answers WM_NCCALCSIZE itself may keep none).
QRect BarRect(const TWindow* W, int ABar) {
    const QRect C = W->Client;
    const QMargins M = FrameInsets(W->Style, W->ExStyle, W->IsChild());
    const QRect Inner = QRect(QPoint(0, 0), W->Rect.size()).marginsRemoved(M);
    QRect R;
    if (ABar == SB_VERT && (W->Style & WS_VSCROLL)) {
        const int CX = GetSystemMetrics(SM_CXVSCROLL);
        R = (W->ExStyle & WS_EX_LEFTSCROLLBAR) ? QRect(C.x() - CX, C.y(), CX, C.height())
                                                : QRect(C.x() + C.width(), C.y(), CX, C.height());
    } else if (ABar == SB_HORZ && (W->Style & WS_HSCROLL)) {
        const int CY = GetSystemMetrics(SM_CYHSCROLL);
        R = QRect(C.x(), C.y() + C.height(), C.width(), CY);
    }
    return !R.isEmpty() && Inner.contains(R) ? R : QRect();
}

// Parts of a bar along its length, relative to its start.
enum class TPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct TLayout {
    QRect Bar;
    bool Vertical = true;
    int Length = 0;
    int Arrow = 0;
    int Track = 0;
    bool HasThumb = false;
    int ThumbTop = 0;
    int ThumbLength = 0;
};

struct TTracker {
    HWND Wnd = nullptr;
    int Bar = SB_VERT;
    TPart Part = TPart::None;
    int Along = 0; // pointer along the bar, relative to its start
    int GrabOffset = 0;
    bool Tracking = false; // thumb drag: nTrackPos is live
};

TTracker& Tracker() {
    static TTracker T;
    return T;
}

constexpr UINT_PTR TrackerTimerId = 0xFFF5;

TLayout Layout(const TWindow* W, int ABar) {
    TLayout L;
    L.Bar = BarRect(W, ABar);
    L.Vertical = ABar == SB_VERT;
    if (L.Bar.isEmpty())
        return L;
    L.Length = L.Vertical ? L.Bar.height() : L.Bar.width();
    L.Arrow = std::min(GetSystemMetrics(L.Vertical ? SM_CYVSCROLL : SM_CXHSCROLL), L.Length / 2);
    L.Track = L.Length - 2 * L.Arrow;
    const TScrollBarData& B = L.Vertical ? W->VertBar : W->HorzBar;
    if (IsDisabled(B))
        return L;
    const int ThumbMetric = GetSystemMetrics(L.Vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    const int64_t Range = int64_t(B.Max) - B.Min;
    const int Thumb = B.Page ? std::max(MulDiv64(L.Track, B.Page, Range + 1), ThumbMetric / 2) : ThumbMetric;
    if (Thumb > L.Track)
        return L;
    const TTracker& T = Tracker();
    const bool Dragged = T.Tracking && T.Wnd == W->Handle && T.Bar == ABar;
    const int Pos = Dragged ? B.TrackPos : B.Pos;
    L.HasThumb = true;
    L.ThumbLength = Thumb;
    L.ThumbTop = L.Arrow + MulDiv64(L.Track - Thumb, int64_t(Pos) - B.Min, int64_t(MaxPos(B)) - B.Min);
    return L;
}

TPart PartAt(const TLayout& L, int AAlong) {
    if (L.Bar.isEmpty() || AAlong < 0 || AAlong >= L.Length)
        return TPart::None;
    if (AAlong < L.Arrow)
        return TPart::LineUp;
    if (AAlong >= L.Length - L.Arrow)
        return TPart::LineDown;
    if (!L.HasThumb)
        return TPart::None;
    if (AAlong < L.ThumbTop)
        return TPart::PageUp;
    if (AAlong >= L.ThumbTop + L.ThumbLength)
        return TPart::PageDown;
    return TPart::Thumb;
}

int RequestOf(TPart APart) {
    switch (APart) {
    case TPart::LineUp:
        return SB_LINEUP;
    case TPart::LineDown:
        return SB_LINEDOWN;
    case TPart::PageUp:
        return SB_PAGEUP;
    case TPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return -1;
    }
}

int AlongBar(const TLayout& L, QPoint AWindowPoint) {
    return L.Vertical ? AWindowPoint.y() - L.Bar.top() : AWindowPoint.x() - L.Bar.left();
}

void SendScroll(HWND Wnd, int ABar, int ACode, int APos) {
    SendMessage(Wnd, ABar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ACode, APos), 0);
}

void RedrawBars(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    if (!W || !IsWindowVisible(Wnd))
        return;
    if (BarRect(W, SB_VERT).isEmpty() && BarRect(W, SB_HORZ).isEmpty())
        return;
    const HDC DC = GetWindowDC(Wnd);
    if (!DC)
        return;
    PaintScrollBars(W, DC);
    ReleaseDC(Wnd, DC);
}

void EndTracking() {
    TTracker& T = Tracker();
    const HWND Wnd = T.Wnd;
    if (!Wnd)
        return;
    const TTracker Ended = T;
    T = TTracker();
    KillTimer(Wnd, TrackerTimerId);
    if (Ended.Tracking) {
        if (TScrollBarData* B = BarOf(Lookup(Wnd), Ended.Bar)) {
            const int Pos = B->TrackPos;
            SendScroll(Wnd, Ended.Bar, SB_THUMBPOSITION, Pos);
        }
    }
    if (IsWindow(Wnd))
        SendScroll(Wnd, Ended.Bar, SB_ENDSCROLL, 0);
    if (GetCapture() == Wnd)
        ReleaseCapture();
    RedrawBars(Wnd);
}

// Repeats the pressed arrow or page while the pointer stays on it; a page stops once the thumb
// has reached the pointer. The tracker's timer has its own procedure, so no WM_TIMER reaches the
// window.
bool RepeatStep(HWND Wnd) {
    TTracker& T = Tracker();
    TWindow* W = Lookup(Wnd);
    if (!W || T.Wnd != Wnd || GetCapture() != Wnd) {
        KillTimer(Wnd, TrackerTimerId);
        if (T.Wnd == Wnd)
            T = TTracker();
        return false;
    }
    if (PartAt(Layout(W, T.Bar), T.Along) == T.Part)
        SendScroll(Wnd, T.Bar, RequestOf(T.Part), 0);
    return Tracker().Wnd == Wnd;
}

void NextRepeat(HWND Wnd, UINT, UINT_PTR, DWORD) {
    RepeatStep(Wnd);
}

void FirstRepeat(HWND Wnd, UINT, UINT_PTR, DWORD) {
    if (RepeatStep(Wnd))
        SetTimer(Wnd, TrackerTimerId, 50, NextRepeat);
}

void DragThumb(TWindow* W, QPoint AWindowPoint) {
    TTracker& T = Tracker();
    TScrollBarData* B = BarOf(W, T.Bar);
    const TLayout L = Layout(W, T.Bar);
    if (!B || !L.HasThumb)
        return;
    const int Slack = L.Track - L.ThumbLength;
    const int Top = std::clamp(AlongBar(L, AWindowPoint) - T.GrabOffset, L.Arrow, L.Arrow + Slack);
    const int Pos = Slack > 0 ? B->Min + MulDiv64(Top - L.Arrow, int64_t(MaxPos(*B)) - B->Min, Slack) : B->Min;
    if (Pos == B->TrackPos)
        return;
    B->TrackPos = Pos;
    const HWND Wnd = W->Handle;
    SendScroll(Wnd, T.Bar, SB_THUMBTRACK, Pos);
    RedrawBars(Wnd);
}

void PaintBar(TWindow* W, HDC DC, int ABar) {
    const TLayout L = Layout(W, ABar);
    if (L.Bar.isEmpty())
        return;
    const TScrollBarData& B = ABar == SB_VERT ? W->VertBar : W->HorzBar;
    const TTracker& T = Tracker();
    const bool Pressing = T.Wnd == W->Handle && T.Bar == ABar;
    auto Piece = [&](int AFrom, int ATo) {
        return L.Vertical ? RECT{L.Bar.left(), L.Bar.top() + AFrom, L.Bar.left() + L.Bar.width(), L.Bar.top() + ATo}
                          : RECT{L.Bar.left() + AFrom, L.Bar.top(), L.Bar.left() + ATo, L.Bar.top() + L.Bar.height()};
    };
    const bool Off = IsDisabled(B);
    auto Arrow = [&](int AFrom, int ATo, UINT AKind, TPart APart, UINT ADisabledBit) {
        RECT R = Piece(AFrom, ATo);
        UINT State = AKind;
        if (Off || (B.Disabled & ADisabledBit))
            State |= gdi::DFCS_INACTIVE;
        else if (Pressing && T.Part == APart && PartAt(L, T.Along) == APart)
            State |= gdi::DFCS_PUSHED;
        gdi::DrawFrameControl(DC, &R, gdi::DFC_SCROLL, State);
    };
    Arrow(0, L.Arrow, L.Vertical ? gdi::DFCS_SCROLLUP : gdi::DFCS_SCROLLLEFT, TPart::LineUp, ESB_DISABLE_LTUP);
    Arrow(L.Length - L.Arrow, L.Length, L.Vertical ? gdi::DFCS_SCROLLDOWN : gdi::DFCS_SCROLLRIGHT, TPart::LineDown,
          ESB_DISABLE_RTDN);
    if (L.Track > 0) {
        const RECT Track = Piece(L.Arrow, L.Arrow + L.Track);
        gdi::FillRect(DC, &Track, gdi::GetSysColorBrush(COLOR_SCROLLBAR));
    }
    if (L.HasThumb) {
        RECT Thumb = Piece(L.ThumbTop, L.ThumbTop + L.ThumbLength);
        gdi::DrawEdge(DC, &Thumb, gdi::EDGE_RAISED, gdi::BF_RECT | gdi::BF_MIDDLE);
    }
}

} // namespace

// --- window system hooks ------------------------------------------------------------------

namespace detail {

void SubtractScrollBars(const TWindow* W, RECT& ARect) {
    if (W->Style & WS_VSCROLL) {
        const int CX = GetSystemMetrics(SM_CXVSCROLL);
        if (ARect.right - ARect.left >= CX) {
            if (W->ExStyle & WS_EX_LEFTSCROLLBAR)
                ARect.left += CX;
            else
                ARect.right -= CX;
        }
    }
    if (W->Style & WS_HSCROLL) {
        const int CY = GetSystemMetrics(SM_CYHSCROLL);
        if (ARect.bottom - ARect.top >= CY)
            ARect.bottom -= CY;
    }
}

LRESULT ScrollBarHitTest(const TWindow* W, QPoint APoint) {
    if (BarRect(W, SB_VERT).contains(APoint))
        return HTVSCROLL;
    if (BarRect(W, SB_HORZ).contains(APoint))
        return HTHSCROLL;
    return 0;
}

void PaintScrollBars(TWindow* W, HDC DC) {
    PaintBar(W, DC, SB_VERT);
    PaintBar(W, DC, SB_HORZ);
    const QRect V = BarRect(W, SB_VERT), H = BarRect(W, SB_HORZ);
    if (!V.isEmpty() && !H.isEmpty()) {
        const RECT Corner{V.left(), H.top(), V.left() + V.width(), H.top() + H.height()};
        gdi::FillRect(DC, &Corner, gdi::GetSysColorBrush(COLOR_BTNFACE));
    }
}

void StartScrollBarTracking(TWindow* W, LRESULT AHit, POINT AScreen) {
    if (Tracker().Wnd || (AHit != HTVSCROLL && AHit != HTHSCROLL))
        return;
    const int Bar = AHit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const TLayout L = Layout(W, Bar);
    const QPoint P = QPoint(AScreen.x, AScreen.y) - ScreenOrigin(W);
    const int Along = AlongBar(L, P);
    const TPart Part = PartAt(L, Along);
    TScrollBarData* B = BarOf(W, Bar);
    if (Part == TPart::None || IsDisabled(*B))
        return;
    const HWND Wnd = W->Handle;
    TTracker& T = Tracker();
    T = TTracker{Wnd, Bar, Part, Along, Along - L.ThumbTop, Part == TPart::Thumb};
    B->TrackPos = B->Pos;
    SetCapture(Wnd);
    if (Part == TPart::Thumb) {
        RedrawBars(Wnd);
        return;
    }
    SendScroll(Wnd, Bar, RequestOf(Part), 0);
    if (Tracker().Wnd != Wnd)
        return;
    RedrawBars(Wnd);
    SetTimer(Wnd, TrackerTimerId, 500, FirstRepeat);
}

bool ScrollTrackerTakes(const MSG& AMsg) {
    TTracker& T = Tracker();
    if (!T.Wnd || AMsg.hwnd != T.Wnd)
        return false;
    const bool Mouse = (AMsg.message >= WM_MOUSEFIRST && AMsg.message <= WM_MOUSELAST) ||
                       (AMsg.message >= WM_NCMOUSEMOVE && AMsg.message <= WM_NCMBUTTONDBLCLK);
    if (!Mouse)
        return false;
    TWindow* W = Lookup(T.Wnd);
    if (!W || GetCapture() != T.Wnd) {
        if (W)
            KillTimer(T.Wnd, TrackerTimerId);
        T = TTracker();
        return false;
    }
    // Captured input arrives in client coordinates.
    const QPoint P = QPoint(GET_X_LPARAM(AMsg.lParam), GET_Y_LPARAM(AMsg.lParam)) + W->Client.topLeft();
    switch (AMsg.message) {
    case WM_MOUSEMOVE: {
        const TLayout L = Layout(W, T.Bar);
        T.Along = AlongBar(L, P);
        if (T.Tracking)
            DragThumb(W, P);
        else
            RedrawBars(T.Wnd);
        break;
    }
    case WM_LBUTTONUP:
        EndTracking();
        break;
    default:
        break;
    }
    return true;
}

} // namespace detail

// --- public calls -------------------------------------------------------------------------

int SetScrollInfo(HWND Wnd, int ABar, const SCROLLINFO* AInfo, BOOL ARedraw) {
    RequireMainThread();
    TScrollBarData* B = BarOf(Lookup(Wnd), ABar);
    if (!B || !AInfo)
        return 0;
    const TScrollBarData Before = *B;
    if (AInfo->fMask & SIF_RANGE) {
        B->Min = AInfo->nMin;
        B->Max = std::max(AInfo->nMin, AInfo->nMax);
    }
    if (AInfo->fMask & SIF_PAGE)
        B->Page = AInfo->nPage;
    B->Page = UINT(std::min<int64_t>(B->Page, int64_t(B->Max) - B->Min + 1));
    if (AInfo->fMask & SIF_POS)
        B->Pos = AInfo->nPos;
    B->Pos = std::clamp(B->Pos, B->Min, MaxPos(*B));
    if (!(Tracker().Tracking && Tracker().Wnd == Wnd && Tracker().Bar == ABar))
        B->TrackPos = B->Pos;
    // Controls restate their bars after every change; only a bar that looks different repaints.
    if (ARedraw && (B->Min != Before.Min || B->Max != Before.Max || B->Page != Before.Page || B->Pos != Before.Pos))
        RedrawBars(Wnd);
    return B->Pos;
}

BOOL GetScrollInfo(HWND Wnd, int ABar, SCROLLINFO* AInfo) {
    const TScrollBarData* B = BarOf(Lookup(Wnd), ABar);
    if (!B || !AInfo)
        return FALSE;
    if (AInfo->fMask & SIF_RANGE) {
        AInfo->nMin = B->Min;
        AInfo->nMax = B->Max;
    }
    if (AInfo->fMask & SIF_PAGE)
        AInfo->nPage = B->Page;
    if (AInfo->fMask & SIF_POS)
        AInfo->nPos = B->Pos;
    if (AInfo->fMask & SIF_TRACKPOS)
        AInfo->nTrackPos = B->TrackPos;
    return TRUE;
}

int SetScrollPos(HWND Wnd, int ABar, int APos, BOOL ARedraw) {
    const TScrollBarData* B = BarOf(Lookup(Wnd), ABar);
    if (!B)
        return 0;
    const int Old = B->Pos;
    SCROLLINFO Info;
    Info.fMask = SIF_POS;
    Info.nPos = APos;
    SetScrollInfo(Wnd, ABar, &Info, ARedraw);
    return Old;
}

int GetScrollPos(HWND Wnd, int ABar) {
    const TScrollBarData* B = BarOf(Lookup(Wnd), ABar);
    return B ? B->Pos : 0;
}

BOOL SetScrollRange(HWND Wnd, int ABar, int AMin, int AMax, BOOL ARedraw) {
    if (!BarOf(Lookup(Wnd), ABar))
        return FALSE;
    SCROLLINFO Info;
    Info.fMask = SIF_RANGE;
    Info.nMin = AMin;
    Info.nMax = AMax;
    SetScrollInfo(Wnd, ABar, &Info, ARedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND Wnd, int ABar, int* AMin, int* AMax) {
    const TScrollBarData* B = BarOf(Lookup(Wnd), ABar);
    if (!B)
        return FALSE;
    if (AMin)
        *AMin = B->Min;
    if (AMax)
        *AMax = B->Max;
    return TRUE;
}

BOOL ShowScrollBar(HWND Wnd, int ABar, BOOL AShow) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    DWORD Bits = 0;
    if (ABar == SB_VERT || ABar == SB_BOTH)
        Bits |= WS_VSCROLL;
    if (ABar == SB_HORZ || ABar == SB_BOTH)
        Bits |= WS_HSCROLL;
    const DWORD Style = AShow ? (W->Style | Bits) : (W->Style & ~Bits);
    if (Style == W->Style)
        return TRUE;
    W->Style = Style;
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND Wnd, UINT ABar, UINT AArrows) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    if (ABar == UINT(SB_VERT) || ABar == UINT(SB_BOTH))
        W->VertBar.Disabled = AArrows & ESB_DISABLE_BOTH;
    if (ABar == UINT(SB_HORZ) || ABar == UINT(SB_BOTH))
        W->HorzBar.Disabled = AArrows & ESB_DISABLE_BOTH;
    RedrawBars(Wnd);
    return TRUE;
}

BOOL GetScrollBarInfo(HWND Wnd, LONG AObject, SCROLLBARINFO* AInfo) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AInfo || (AObject != OBJID_VSCROLL && AObject != OBJID_HSCROLL))
        return FALSE;
    const int Bar = AObject == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
    const TLayout L = Layout(W, Bar);
    *AInfo = SCROLLBARINFO();
    if (L.Bar.isEmpty()) {
        AInfo->rgstate[0] = STATE_SYSTEM_INVISIBLE;
        return TRUE;
    }
    const QRect Screen = L.Bar.translated(ScreenOrigin(W));
    AInfo->rcScrollBar = RECT{Screen.left(), Screen.top(), Screen.left() + Screen.width(), Screen.top() + Screen.height()};
    AInfo->dxyLineButton = L.Arrow;
    if (L.HasThumb) {
        AInfo->xyThumbTop = L.ThumbTop;
        AInfo->xyThumbBottom = L.ThumbTop + L.ThumbLength;
    }
    if (IsDisabled(Bar == SB_VERT ? W->VertBar : W->HorzBar))
        AInfo->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
    const TTracker& T = Tracker();
    if (T.Wnd == Wnd && T.Bar == Bar && T.Part != TPart::None)
        AInfo->rgstate[int(T.Part)] |= STATE_SYSTEM_PRESSED;
    return TRUE;
}

} // namespace win
