// platform/win/ScrollBars.cpp
// Standard window scroll bars: values, geometry, painting and the capture-based tracker.
#include "platform/win/ScrollBars.h"

#include "platform/gdi/DeviceContexts.h"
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
    // A zero divisor gives 0 instead of faulting, so an empty range or an empty slack maps to
    // offset 0.
    if (C == 0)
        return 0;
    const int64_t N = A * B;
    // Rounds half away from zero by rounding the magnitudes and then restoring the sign: 7*1/2
    // gives 4, and -7*1/2 gives -4.
    const int64_t Q = (N >= 0) == (C > 0) ? (std::abs(N) + std::abs(C) / 2) / std::abs(C)
                                           : -((std::abs(N) + std::abs(C) / 2) / std::abs(C));
    // Results beyond int are clamped to INT32_MIN..INT32_MAX.
    return int(std::clamp<int64_t>(Q, INT32_MIN, INT32_MAX));
}

// Maps SB_VERT, SB_HORZ and SB_CTL to the window's matching bar record; any other bar value, or a
// null window, gives null, which the public calls treat as failure.
TScrollBarData* BarOf(TWindow* W, int ABar) {
    if (!W)
        return nullptr;
    if (ABar == SB_VERT)
        return &W->VertBar;
    if (ABar == SB_HORZ)
        return &W->HorzBar;
    if (ABar == SB_CTL)
        return &W->ControlBar;
    return nullptr;
}

// The highest position the thumb's top can reach is Max minus (Page - 1), never below Min. With
// Min 0, Max 99 and Page 10 this is 90; with Page 0 it is 99.
int MaxPos(const TScrollBarData& B) {
    return int(std::max<int64_t>(B.Min, int64_t(B.Max) - std::max<int64_t>(int64_t(B.Page) - 1, 0)));
}

// A bar whose page covers the whole range has nowhere to scroll, so it counts as disabled, just
// like a bar with both arrows disabled.
bool IsDisabled(const TScrollBarData& B) {
    return MaxPos(B) <= B.Min || B.Disabled == ESB_DISABLE_BOTH;
}

// The bar's rectangle in window coordinates; empty when the style lacks it or there is no room
// beside the client area (a window that answers WM_NCCALCSIZE itself may keep none).
QRect BarRect(const TWindow* W, int ABar) {
    const QRect C = W->Client;
    if (ABar == SB_CTL)
        return C;
    const QMargins M = FrameInsets(W->Style, W->ExStyle, W->IsChild());
    // Inner is the window's rectangle minus its frame, in window coordinates; a bar that does not
    // fit inside it is dropped.
    const QRect Inner = QRect(QPoint(0, 0), W->Rect.size()).marginsRemoved(M);
    QRect R;
    if (ABar == SB_VERT && (W->Style & WS_VSCROLL)) {
        const int CX = GetSystemMetrics(SM_CXVSCROLL);
        // The vertical bar sits against the client's right edge, or against its left edge with
        // WS_EX_LEFTSCROLLBAR, on the side SubtractScrollBars cut off.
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

// Geometry of one bar along its length. All offsets count from the bar's start, so ThumbTop
// already includes the first arrow.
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

// The one press in progress, shared by every window bar and control bar; a null Wnd means nothing
// is being tracked.
struct TTracker {
    HWND Wnd = nullptr;
    int Bar = SB_VERT;
    TPart Part = TPart::None;
    int Along = 0; // pointer along the bar, relative to its start
    // GrabOffset is the distance from the thumb's top to the point where it was grabbed, kept so
    // that dragging does not make the thumb jump.
    int GrabOffset = 0;
    bool Tracking = false; // thumb drag: nTrackPos is live
    UINT_PTR TimerId = 0;
};

// A function-local static, so only one bar in the process can be pressed at a time.
TTracker& Tracker() {
    static TTracker T;
    return T;
}

constexpr UINT_PTR TrackerTimerId = 0xFFF5;

bool IsVerticalBar(const TWindow* W, int ABar) {
    return ABar == SB_VERT || (ABar == SB_CTL && (W->Style & SBS_VERT));
}

TLayout Layout(const TWindow* W, int ABar) {
    TLayout L;
    L.Bar = BarRect(W, ABar);
    L.Vertical = IsVerticalBar(W, ABar);
    if (L.Bar.isEmpty())
        return L;
    L.Length = L.Vertical ? L.Bar.height() : L.Bar.width();
    // Each arrow takes the system metric but at most half the bar, so both arrows always fit and
    // Track never goes negative.
    L.Arrow = std::min(GetSystemMetrics(L.Vertical ? SM_CYVSCROLL : SM_CXHSCROLL), L.Length / 2);
    L.Track = L.Length - 2 * L.Arrow;
    const TScrollBarData& B = *BarOf(const_cast<TWindow*>(W), ABar);
    // A disabled bar, or a disabled control, gets arrows and a track but no thumb.
    if (IsDisabled(B) || (ABar == SB_CTL && !W->Enabled()))
        return L;
    const int ThumbMetric = GetSystemMetrics(L.Vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    const int64_t Range = int64_t(B.Max) - B.Min;
    // The thumb's length matches the page's share of the range, but it is at least half the thumb
    // metric; without a page it is the plain metric. Track 100, Page 10 and range 0..99 give
    // 100*10/100 = 10.
    const int Thumb = B.Page ? std::max(MulDiv64(L.Track, B.Page, Range + 1), ThumbMetric / 2) : ThumbMetric;
    // A thumb longer than the track is not drawn and cannot be grabbed.
    if (Thumb > L.Track)
        return L;
    const TTracker& T = Tracker();
    const bool Dragged = T.Tracking && T.Wnd == W->Handle && T.Bar == ABar;
    // While this very bar is being dragged the thumb follows TrackPos, so it moves with the
    // pointer before the application sets Pos.
    const int Pos = Dragged ? B.TrackPos : B.Pos;
    L.HasThumb = true;
    L.ThumbLength = Thumb;
    // The position maps linearly onto the free track: Track 100, Thumb 10, Min 0, MaxPos 90 and
    // Pos 45 give Arrow + 90*45/90 = Arrow + 45.
    L.ThumbTop = L.Arrow + MulDiv64(L.Track - Thumb, int64_t(Pos) - B.Min, int64_t(MaxPos(B)) - B.Min);
    return L;
}

// Arrows are tested before the thumb, so they stay pressable when no thumb is shown; the bare
// track then gives None.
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

// Only arrows and pages map to requests. The thumb and None give -1, and no caller sends that
// value.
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

// A control's requests go to its parent, naming the control.
void SendScroll(HWND Wnd, int ABar, int ACode, int APos) {
    // The position travels in the high word of wParam through MAKEWPARAM, so a receiver gets only
    // its low 16 bits; GetScrollInfo with SIF_TRACKPOS returns the full value.
    if (ABar == SB_CTL) {
        const TWindow* W = Lookup(Wnd);
        const HWND Parent = W && W->Parent ? W->Parent->Handle : nullptr;
        if (Parent)
            SendMessage(Parent, (W->Style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ACode, APos),
                        reinterpret_cast<LPARAM>(Wnd));
        return;
    }
    SendMessage(Wnd, ABar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ACode, APos), 0);
}

// A control repaints through its WM_PAINT, so whatever watches its messages sees the change.
void RedrawControl(HWND Wnd) {
    if (!IsWindowVisible(Wnd))
        return;
    // The control is invalidated without erasing, and UpdateWindow paints it at once, so its new
    // look is drawn before this returns.
    InvalidateRect(Wnd, nullptr, FALSE);
    UpdateWindow(Wnd);
}

void RedrawBars(HWND Wnd, int ABar) {
    if (ABar == SB_CTL) {
        RedrawControl(Wnd);
        return;
    }
    TWindow* W = Lookup(Wnd);
    if (!W || !IsWindowVisible(Wnd))
        return;
    if (BarRect(W, SB_VERT).isEmpty() && BarRect(W, SB_HORZ).isEmpty())
        return;
    // Standard bars lie in the frame. They are painted straight through a window DC rather than
    // through WM_NCPAINT, and both bars are always repainted together.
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
    // The tracker is copied and cleared before any message goes out. Handlers that check it then
    // see no press, and a nested EndTracking returns at once.
    const TTracker Ended = T;
    T = TTracker();
    KillTimer(Wnd, Ended.TimerId);
    // Only a thumb drag ends with SB_THUMBPOSITION, which carries the last TrackPos; arrow and
    // page presses get only SB_ENDSCROLL.
    if (Ended.Tracking) {
        if (TScrollBarData* B = BarOf(Lookup(Wnd), Ended.Bar)) {
            const int Pos = B->TrackPos;
            SendScroll(Wnd, Ended.Bar, SB_THUMBPOSITION, Pos);
        }
    }
    if (IsWindow(Wnd))
        SendScroll(Wnd, Ended.Bar, SB_ENDSCROLL, 0);
    // Capture is released only if this window still holds it, because a handler may already have
    // moved it.
    if (GetCapture() == Wnd)
        ReleaseCapture();
    // This repaint runs after the tracker is cleared, so it drops the pushed arrow and puts the
    // thumb back at Pos.
    RedrawBars(Wnd, Ended.Bar);
}

// Repeats the pressed arrow or page while the pointer stays on it; a page stops once the thumb
// has reached the pointer. The tracker's timer has its own procedure, so no WM_TIMER reaches the
// window.
bool RepeatStep(HWND Wnd) {
    TTracker& T = Tracker();
    TWindow* W = Lookup(Wnd);
    // Repeating stops when the window is gone, when the tracker belongs to another window, or when
    // capture was lost; in the last case the press is dropped without SB_ENDSCROLL.
    if (!W || T.Wnd != Wnd || GetCapture() != Wnd) {
        KillTimer(Wnd, T.Wnd == Wnd ? T.TimerId : TrackerTimerId);
        if (T.Wnd == Wnd)
            T = TTracker();
        return false;
    }
    // A step is sent only while the pointer is over the pressed part. For a page, once the thumb
    // reaches the pointer the part there is no longer that page, so steps stop while the timer
    // keeps running.
    if (PartAt(Layout(W, T.Bar), T.Along) == T.Part)
        SendScroll(Wnd, T.Bar, RequestOf(T.Part), 0);
    // Read again because the WM_VSCROLL/WM_HSCROLL handler may have ended or replaced the press.
    return Tracker().Wnd == Wnd;
}

void NextRepeat(HWND Wnd, UINT, UINT_PTR, DWORD) {
    RepeatStep(Wnd);
}

// Runs as the first tick, 500 ms after StartTracking. If the press is still alive, the same timer
// id is set again at 50 ms with NextRepeat.
void FirstRepeat(HWND Wnd, UINT, UINT_PTR, DWORD) {
    if (RepeatStep(Wnd))
        SetTimer(Wnd, Tracker().TimerId, 50, NextRepeat);
}

void DragThumb(TWindow* W, QPoint AWindowPoint) {
    TTracker& T = Tracker();
    TScrollBarData* B = BarOf(W, T.Bar);
    const TLayout L = Layout(W, T.Bar);
    if (!B || !L.HasThumb)
        return;
    // Slack is how far the thumb can travel within the track.
    const int Slack = L.Track - L.ThumbLength;
    // The thumb's top follows the pointer minus the grab offset and is held inside the track.
    const int Top = std::clamp(AlongBar(L, AWindowPoint) - T.GrabOffset, L.Arrow, L.Arrow + Slack);
    // This inverts Layout's mapping. Arrow 17, Slack 90, Min 0, MaxPos 90, a pointer 80 along and
    // GrabOffset 5 give Top 75 and Pos 58*90/90 = 58. With no slack the position stays at Min.
    const int Pos = Slack > 0 ? B->Min + MulDiv64(Top - L.Arrow, int64_t(MaxPos(*B)) - B->Min, Slack) : B->Min;
    // A move that leaves the position unchanged sends nothing. Only TrackPos changes here; Pos is
    // left for the application to set.
    if (Pos == B->TrackPos)
        return;
    B->TrackPos = Pos;
    const HWND Wnd = W->Handle;
    SendScroll(Wnd, T.Bar, SB_THUMBTRACK, Pos);
    RedrawBars(Wnd, T.Bar);
}

// AWindowPoint in window coordinates; false when nothing there can be pressed.
bool StartTracking(TWindow* W, int ABar, QPoint AWindowPoint) {
    // A second press anywhere is refused while another one is tracked.
    if (Tracker().Wnd)
        return false;
    const TLayout L = Layout(W, ABar);
    const int Along = AlongBar(L, AWindowPoint);
    const TPart Part = PartAt(L, Along);
    TScrollBarData* B = BarOf(W, ABar);
    if (Part == TPart::None || IsDisabled(*B))
        return false;
    const HWND Wnd = W->Handle;
    TTracker& T = Tracker();
    // The fields are given in declaration order. GrabOffset matters only for a thumb press, and
    // Tracking is true only for one.
    T = TTracker{Wnd,  ABar, Part, Along, Along - L.ThumbTop, Part == TPart::Thumb,
                 ABar == SB_CTL ? ScrollBarControlTimer : TrackerTimerId};
    // TrackPos starts at Pos, so the first drag step is measured against the current position.
    B->TrackPos = B->Pos;
    SetCapture(Wnd);
    // Pressing the thumb sends nothing until the pointer moves; the repaint only shows the press.
    if (Part == TPart::Thumb) {
        RedrawBars(Wnd, ABar);
        return true;
    }
    // An arrow or page press steps once right away and repeats after 500 ms.
    SendScroll(Wnd, ABar, RequestOf(Part), 0);
    // The handler of the first step may have ended the press; in that case no timer is set.
    if (Tracker().Wnd != Wnd)
        return true;
    RedrawBars(Wnd, ABar);
    SetTimer(Wnd, Tracker().TimerId, 500, FirstRepeat);
    return true;
}

// Captured mouse input of the tracked window, in client coordinates.
void TrackInput(TWindow* W, UINT AMsg, LPARAM L) {
    TTracker& T = Tracker();
    // lParam holds client coordinates; adding the client's top-left gives window coordinates,
    // which the layout uses.
    const QPoint P = QPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)) + W->Client.topLeft();
    switch (AMsg) {
    case WM_MOUSEMOVE: {
        const TLayout Lay = Layout(W, T.Bar);
        T.Along = AlongBar(Lay, P);
        // Outside a thumb drag a move only repaints, so the arrow's pushed look follows whether
        // the pointer is still over the pressed part.
        if (T.Tracking)
            DragThumb(W, P);
        else
            RedrawBars(T.Wnd, T.Bar);
        break;
    }
    case WM_LBUTTONUP:
        EndTracking();
        break;
    default:
        break;
    }
}

void PaintBar(TWindow* W, HDC DC, int ABar) {
    const TLayout L = Layout(W, ABar);
    if (L.Bar.isEmpty())
        return;
    const TScrollBarData& B = *BarOf(W, ABar);
    const TTracker& T = Tracker();
    const bool Pressing = T.Wnd == W->Handle && T.Bar == ABar;
    // Piece turns a stretch along the bar into a rectangle that spans the bar's full breadth.
    auto Piece = [&](int AFrom, int ATo) {
        return L.Vertical ? RECT{L.Bar.left(), L.Bar.top() + AFrom, L.Bar.left() + L.Bar.width(), L.Bar.top() + ATo}
                          : RECT{L.Bar.left() + AFrom, L.Bar.top(), L.Bar.left() + ATo, L.Bar.top() + L.Bar.height()};
    };
    const bool Off = IsDisabled(B) || (ABar == SB_CTL && !W->Enabled());
    auto Arrow = [&](int AFrom, int ATo, UINT AKind, TPart APart, UINT ADisabledBit) {
        RECT R = Piece(AFrom, ATo);
        UINT State = AKind;
        // Inactive wins over pushed: an arrow disabled by its ESB bit, or on a bar that is off,
        // never looks pressed.
        if (Off || (B.Disabled & ADisabledBit))
            State |= gdi::DFCS_INACTIVE;
        else if (Pressing && T.Part == APart && PartAt(L, T.Along) == APart)
            State |= gdi::DFCS_PUSHED;
        gdi::DrawFrameControl(DC, &R, gdi::DFC_SCROLL, State);
    };
    Arrow(0, L.Arrow, L.Vertical ? gdi::DFCS_SCROLLUP : gdi::DFCS_SCROLLLEFT, TPart::LineUp, ESB_DISABLE_LTUP);
    Arrow(L.Length - L.Arrow, L.Length, L.Vertical ? gdi::DFCS_SCROLLDOWN : gdi::DFCS_SCROLLRIGHT, TPart::LineDown,
          ESB_DISABLE_RTDN);
    // The track is filled first and the thumb is drawn over it.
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

// A bar's breadth is taken off the proposed client rectangle only when the rectangle is at least
// that wide or tall, so a tiny window keeps its client area.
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

// The vertical bar is tested first. The corner square between the bars belongs to neither and
// gives 0.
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
    // Where both bars show, the square between them is filled with the button-face colour; it
    // spans the vertical bar's columns and the horizontal bar's rows.
    const QRect V = BarRect(W, SB_VERT), H = BarRect(W, SB_HORZ);
    if (!V.isEmpty() && !H.isEmpty()) {
        const RECT Corner{V.left(), H.top(), V.left() + V.width(), H.top() + H.height()};
        gdi::FillRect(DC, &Corner, gdi::GetSysColorBrush(COLOR_BTNFACE));
    }
}

void StartScrollBarTracking(TWindow* W, LRESULT AHit, POINT AScreen) {
    if (AHit != HTVSCROLL && AHit != HTHSCROLL)
        return;
    // The screen point becomes window coordinates by subtracting the window's screen origin; hit
    // codes other than the two bars are ignored.
    StartTracking(W, AHit == HTVSCROLL ? SB_VERT : SB_HORZ, QPoint(AScreen.x, AScreen.y) - ScreenOrigin(W));
}

bool ScrollTrackerTakes(const MSG& AMsg) {
    TTracker& T = Tracker();
    // A scroll-bar control feeds its tracker from its own window procedure.
    if (!T.Wnd || AMsg.hwnd != T.Wnd || T.Bar == SB_CTL)
        return false;
    // Both client and non-client mouse messages of the tracked window are taken. TrackInput acts
    // only on WM_MOUSEMOVE and WM_LBUTTONUP and swallows the rest.
    const bool Mouse = (AMsg.message >= WM_MOUSEFIRST && AMsg.message <= WM_MOUSELAST) ||
                       (AMsg.message >= WM_NCMOUSEMOVE && AMsg.message <= WM_NCMBUTTONDBLCLK);
    if (!Mouse)
        return false;
    TWindow* W = Lookup(T.Wnd);
    // Lost capture cancels the press silently: the timer is killed and the tracker cleared without
    // any notification, and the message is not taken.
    if (!W || GetCapture() != T.Wnd) {
        if (W)
            KillTimer(T.Wnd, T.TimerId);
        T = TTracker();
        return false;
    }
    TrackInput(W, AMsg.message, AMsg.lParam);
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
        // A reversed range collapses to Min..Min rather than being swapped.
        B->Max = std::max(AInfo->nMin, AInfo->nMax);
    }
    if (AInfo->fMask & SIF_PAGE)
        B->Page = AInfo->nPage;
    // Page never exceeds the range's size. This runs on every call, so changing only the range can
    // shrink the page as well.
    B->Page = UINT(std::min<int64_t>(B->Page, int64_t(B->Max) - B->Min + 1));
    if (AInfo->fMask & SIF_POS)
        B->Pos = AInfo->nPos;
    // With Min 0, Max 99 and a requested Page 150, Page becomes 100 and MaxPos becomes 0, so Pos
    // is forced to 0.
    B->Pos = std::clamp(B->Pos, B->Min, MaxPos(*B));
    // While this bar's thumb is dragged, TrackPos keeps following the pointer; otherwise it
    // follows Pos.
    if (!(Tracker().Tracking && Tracker().Wnd == Wnd && Tracker().Bar == ABar))
        B->TrackPos = B->Pos;
    // Controls restate their bars after every change; only a bar that looks different repaints.
    if (ARedraw && (B->Min != Before.Min || B->Max != Before.Max || B->Page != Before.Page || B->Pos != Before.Pos))
        RedrawBars(Wnd, ABar);
    // Returns the position as stored after clamping, not the one that was asked for.
    return B->Pos;
}

// Only the fields named in fMask are filled; the others are left untouched.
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
    // The old position is read before the change and returned; the clamped new position is not
    // reported.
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
    // Returns TRUE whenever the bar exists, even if the range was collapsed or the position
    // clamped.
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
    // SB_CTL sets no style bits, so for a control this changes nothing and returns TRUE.
    if (ABar == SB_VERT || ABar == SB_BOTH)
        Bits |= WS_VSCROLL;
    if (ABar == SB_HORZ || ABar == SB_BOTH)
        Bits |= WS_HSCROLL;
    const DWORD Style = AShow ? (W->Style | Bits) : (W->Style & ~Bits);
    if (Style == W->Style)
        return TRUE;
    W->Style = Style;
    // SWP_FRAMECHANGED asks for the frame to be recalculated, so the client area gives up or
    // regains the room the bars take.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND Wnd, UINT ABar, UINT AArrows) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    // Only the arrow-disable bits are kept; any other bits of AArrows are dropped.
    if (ABar == UINT(SB_VERT) || ABar == UINT(SB_BOTH))
        W->VertBar.Disabled = AArrows & ESB_DISABLE_BOTH;
    if (ABar == UINT(SB_HORZ) || ABar == UINT(SB_BOTH))
        W->HorzBar.Disabled = AArrows & ESB_DISABLE_BOTH;
    if (ABar == UINT(SB_CTL))
        W->ControlBar.Disabled = AArrows & ESB_DISABLE_BOTH;
    // For standard bars SB_VERT is enough, because RedrawBars repaints both frame bars.
    RedrawBars(Wnd, ABar == UINT(SB_CTL) ? SB_CTL : SB_VERT);
    return TRUE;
}

BOOL GetScrollBarInfo(HWND Wnd, LONG AObject, SCROLLBARINFO* AInfo) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AInfo || (AObject != OBJID_VSCROLL && AObject != OBJID_HSCROLL && AObject != OBJID_CLIENT))
        return FALSE;
    // OBJID_CLIENT names a scroll-bar control's own bar.
    const int Bar = AObject == OBJID_VSCROLL ? SB_VERT : AObject == OBJID_HSCROLL ? SB_HORZ : SB_CTL;
    const TLayout L = Layout(W, Bar);
    *AInfo = SCROLLBARINFO();
    // A bar with no room is reported as invisible, with every other field zero.
    if (L.Bar.isEmpty()) {
        AInfo->rgstate[0] = STATE_SYSTEM_INVISIBLE;
        return TRUE;
    }
    const QRect Screen = L.Bar.translated(ScreenOrigin(W));
    AInfo->rcScrollBar = RECT{Screen.left(), Screen.top(), Screen.left() + Screen.width(), Screen.top() + Screen.height()};
    AInfo->dxyLineButton = L.Arrow;
    if (L.HasThumb) {
        // The thumb's bounds are offsets from the bar's start, as in the layout, not screen
        // coordinates.
        AInfo->xyThumbTop = L.ThumbTop;
        AInfo->xyThumbBottom = L.ThumbTop + L.ThumbLength;
    }
    if (IsDisabled(*BarOf(W, Bar)))
        AInfo->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
    const TTracker& T = Tracker();
    if (T.Wnd == Wnd && T.Bar == Bar && T.Part != TPart::None)
        AInfo->rgstate[int(T.Part)] |= STATE_SYSTEM_PRESSED;
    return TRUE;
}

// --- scroll-bar controls ---------------------------------------------------------------------

void PaintScrollBarControl(HWND Wnd, HDC DC) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return;
    // The bar's layout is in window coordinates; DC's origin is the client's.
    POINT Old;
    // The old origin is saved and restored after painting, so the caller's DC is left as it was.
    gdi::OffsetViewportOrgEx(DC, -W->Client.left(), -W->Client.top(), &Old);
    PaintBar(W, DC, SB_CTL);
    gdi::SetViewportOrgEx(DC, Old.x, Old.y, nullptr);
}

BOOL StartScrollBarControlTracking(HWND Wnd, POINT AClient) {
    TWindow* W = Lookup(Wnd);
    // Client coordinates become window coordinates, which Layout works in. This fails while any
    // press is tracked.
    return W && StartTracking(W, SB_CTL, QPoint(AClient.x, AClient.y) + W->Client.topLeft());
}

BOOL ScrollBarControlTrackInput(HWND Wnd, UINT AMsg, LPARAM L) {
    TWindow* W = Lookup(Wnd);
    // Returns FALSE when this control has no press, so its window procedure handles the message
    // itself.
    if (!W || !IsScrollBarControlTracking(Wnd))
        return FALSE;
    TrackInput(W, AMsg, L);
    return TRUE;
}

void CancelScrollBarControlTracking(HWND Wnd, BOOL ANotify) {
    if (!IsScrollBarControlTracking(Wnd))
        return;
    // The tracker is cleared before notifying, and no SB_THUMBPOSITION is sent. TrackPos falls
    // back to Pos, which discards a drag in progress; capture is not released here.
    const TTracker Ended = Tracker();
    Tracker() = TTracker();
    KillTimer(Wnd, Ended.TimerId);
    if (TScrollBarData* B = BarOf(Lookup(Wnd), SB_CTL))
        B->TrackPos = B->Pos;
    if (!ANotify)
        return;
    SendScroll(Wnd, SB_CTL, SB_ENDSCROLL, 0);
    // SB_ENDSCROLL goes to the parent, and its handler may destroy the control, so the window is
    // checked before repainting.
    if (IsWindow(Wnd))
        RedrawControl(Wnd);
}

BOOL IsScrollBarControlTracking(HWND Wnd) {
    // A null handle never matches, because an idle tracker also has a null Wnd.
    return Wnd && Tracker().Wnd == Wnd && Tracker().Bar == SB_CTL;
}

} // namespace win
