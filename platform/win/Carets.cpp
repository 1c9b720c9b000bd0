// platform/win/Carets.cpp
// The program's caret: its state, blink timer and what the back end is told to show.
#include "platform/win/Carets.h"

#include "platform/win/Backend.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowRecords.h"

#include <optional>

namespace win {

using namespace detail;

namespace {

// The program's single caret. After CreateCaret, Width and Height are at least 1. Pos is in client
// coordinates of Wnd.
struct TCaret {
    HWND Wnd = nullptr;
    int Width = 1;
    int Height = 0;
    POINT Pos{0, 0};
    int Hidden = 1; // a new caret waits for its first ShowCaret
    bool On = true; // blink phase
};

// An empty optional means no caret exists. Every entry point tests this before touching the
// fields.
std::optional<TCaret>& Caret() {
    static std::optional<TCaret> C;
    return C;
}

// Length of each blink phase in milliseconds, both on and off.
UINT& BlinkTime() {
    static UINT Time = 530;
    return Time;
}

// The top-level window the back end was last told to draw the caret over. It lets Push clear the
// old window when the caret disappears or moves to another top-level window.
HWND& ShownOn() {
    static HWND Top = nullptr;
    return Top;
}

// One fixed id, so Restart and DestroyCaret address the same timer on the caret's window.
constexpr UINT_PTR CaretTimerId = 0xFFF6;

// Tells the back end where the caret shows now, if anywhere.
void Push() {
    Backend* B = ActiveBackend();
    if (!B)
        return;
    const std::optional<TCaret>& C = Caret();
    TWindow* W = C ? Lookup(C->Wnd) : nullptr;
    // Nothing is shown if the window is gone, the hide count is positive, the blink phase is off,
    // or the window or an ancestor is invisible.
    if (!W || C->Hidden > 0 || !C->On || !IsVisibleChain(W)) {
        if (ShownOn())
            B->SetCaret(ShownOn(), nullptr);
        ShownOn() = nullptr;
        return;
    }
    // Builds the rectangle in top-level surface coordinates, clipped to the client area. For
    // example, a client area at (4,20) in its surface and a 1x16 caret at (10,2) give {14, 22, 15,
    // 38}.
    const QPoint Origin = SurfaceOrigin(W) + W->Client.topLeft();
    const QRect Client(Origin, W->Client.size());
    const QRect R = QRect(Origin + QPoint(C->Pos.x, C->Pos.y), QSize(C->Width, C->Height)).intersected(Client);
    const HWND Top = TopLevelOf(W)->Handle;
    if (ShownOn() && ShownOn() != Top)
        B->SetCaret(ShownOn(), nullptr);
    ShownOn() = Top;
    // A caret lying wholly outside the client area is removed, but ShownOn still records this
    // top-level window.
    if (R.isEmpty()) {
        B->SetCaret(Top, nullptr);
        return;
    }
    const RECT Rect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
    B->SetCaret(Top, &Rect);
}

// Timer callback. Each tick flips the phase and pushes the result.
void Blink(HWND, UINT, UINT_PTR, DWORD) {
    if (!Caret())
        return;
    Caret()->On = !Caret()->On;
    Push();
}

// Moving or showing the caret starts a fresh "on" phase.
void Restart() {
    // Requires an existing caret; its callers check Owns first.
    TCaret& C = *Caret();
    C.On = true;
    SetTimer(C.Wnd, CaretTimerId, BlinkTime(), Blink);
    Push();
}

// A null Wnd matches the caret's own window. Fails if the caret's window has been destroyed.
bool Owns(HWND Wnd) {
    return Caret() && (!Wnd || Wnd == Caret()->Wnd) && IsWindow(Caret()->Wnd);
}

} // namespace

BOOL CreateCaret(HWND Wnd, HBITMAP, int AWidth, int AHeight) {
    RequireMainThread();
    if (!Lookup(Wnd))
        return FALSE;
    // Only one caret exists, so any previous caret goes first.
    DestroyCaret();
    TCaret C;
    C.Wnd = Wnd;
    C.Width = AWidth > 0 ? AWidth : 1;
    C.Height = AHeight > 0 ? AHeight : 1;
    Caret() = C;
    return TRUE;
}

BOOL DestroyCaret() {
    RequireMainThread();
    if (!Caret())
        return FALSE;
    const HWND Wnd = Caret()->Wnd;
    Caret().reset();
    // The timer lives on the caret's window, so it is only killed while that window exists.
    if (IsWindow(Wnd))
        KillTimer(Wnd, CaretTimerId);
    Push();
    return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
    if (!Owns(nullptr))
        return FALSE;
    Caret()->Pos = POINT{X, Y};
    Restart();
    return TRUE;
}

BOOL GetCaretPos(POINT* APoint) {
    if (!Caret() || !APoint)
        return FALSE;
    *APoint = Caret()->Pos;
    return TRUE;
}

BOOL HideCaret(HWND Wnd) {
    if (!Owns(Wnd))
        return FALSE;
    ++Caret()->Hidden;
    Push();
    return TRUE;
}

BOOL ShowCaret(HWND Wnd) {
    // Showing without a matching hide fails. Only the step down to zero restarts blinking.
    if (!Owns(Wnd) || Caret()->Hidden == 0)
        return FALSE;
    if (--Caret()->Hidden == 0)
        Restart();
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return BlinkTime();
}

// Zero is rejected. A visible caret picks up the new time at once through Restart.
BOOL SetCaretBlinkTime(UINT AMilliseconds) {
    if (AMilliseconds == 0)
        return FALSE;
    BlinkTime() = AMilliseconds;
    if (Owns(nullptr) && Caret()->Hidden == 0)
        Restart();
    return TRUE;
}

} // namespace win
