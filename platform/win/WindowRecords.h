// platform/win/WindowRecords.h
// The records behind window handles and the helpers the window system's units share. Not for
// use outside platform/win.
#pragma once
#include "platform/base/Extents.h"
#include "platform/win/Backend.h"
#include "platform/win/Gestures.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gdi {
class TSurface;
}

namespace win::detail {

struct TWindowClass {
    std::string Name;
    WNDCLASSEX Info; // lpszClassName points into Name
    ATOM Atom = 0;
    std::vector<uint8_t> Extra;
    int Windows = 0; // live windows of the class
};

// A top-level window's pixels.
struct TSurfaceStore {
    std::unique_ptr<uint32_t[]> Pixels;
    int Width = 0;
    int Height = 0;
    std::unique_ptr<gdi::TSurface> Surface;
    QRegion Damage; // changed since the last present, surface pixels
    ~TSurfaceStore();
};

// One standard scroll bar's values (ScrollBars.cpp keeps them consistent).
struct TScrollBarData {
    int Min = 0;
    int Max = 0;
    UINT Page = 0;
    int Pos = 0;
    int TrackPos = 0;
    UINT Disabled = 0; // ESB_DISABLE_* arrows
};

struct TWindow {
    HWND Handle = nullptr;
    TWindowClass* Class = nullptr;
    WNDPROC Proc = nullptr;
    HINSTANCE Instance = nullptr;
    LONG_PTR UserData = 0;
    LONG_PTR Id = 0;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    TWindow* Parent = nullptr;      // child windows
    TWindow* Owner = nullptr;       // top-level windows
    std::vector<TWindow*> Children; // bottom to top
    QRect Rect;                     // parent-client coordinates (screen for top-level windows)
    QRect Client;                   // window coordinates
    std::string Text;
    std::vector<uint8_t> Extra;
    std::vector<std::pair<std::string, void*>> Props;

    QRegion Update; // client coordinates
    bool NcUpdate = false;
    bool ErasePending = false;
    bool InternalPaint = false;
    bool RedrawOff = false;
    std::optional<QRegion> Shape; // the window region, window coordinates
    BYTE Alpha = 255;
    bool Layered = false;
    QRect RestoreRect;                      // before maximizing
    std::unique_ptr<TSurfaceStore> Surface; // top-level windows
    TScrollBarData HorzBar;
    TScrollBarData VertBar;
    TScrollBarData ControlBar; // SB_CTL: a scroll-bar control's own values
    std::vector<GESTURECONFIG> Gestures; // SetGestureConfig's last list

    // Made without a position and not moved by the program since: the host chooses the place.
    bool HostPlaces = false;

    int Dispatching = 0;
    bool Destroying = false;
    bool Destroyed = false; // handle dead; the record goes when Dispatching drops to 0

    bool IsChild() const { return Parent != nullptr; }
    bool Visible() const { return (Style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (Style & WS_DISABLED) == 0; }
};

struct TLastClick {
    HWND Wnd = nullptr;
    int Button = 0;
    DWORD Time = 0;
    POINT Point{0, 0};
    bool WasDouble = false;
};

// Who has the keyboard and the mouse, as the main thread sees it (Input.cpp). The queue and the
// asynchronous key state are shared with other threads and live behind Input.cpp's lock.
struct TInputState {
    std::array<BYTE, 256> KeyState{};
    HWND Focus = nullptr;
    HWND FocusUntold = nullptr; // holds the focus while SetFocus has not yet sent it WM_SETFOCUS
    HWND Active = nullptr;
    HWND Capture = nullptr;
    HWND Tracked = nullptr; // TrackMouseEvent(TME_LEAVE)
    DWORD TrackFlags = 0;
    HWND HoverTop = nullptr; // the top-level window showing the cursor
    TLastClick LastClick;    // for double clicks
};

struct TWindowSystem {
    struct TSlot {
        TWindow* Window = nullptr;
        uint16_t Generation = 1;
    };
    std::vector<TSlot> Slots; // index 0 unused
    std::deque<uint16_t> FreeSlots;
    std::vector<std::unique_ptr<TWindowClass>> Classes;
    std::vector<TWindow*> TopLevels; // bottom to top
    TWindow* Desktop = nullptr;
    int LiveWindows = 0;
    TInputState Input;
};

TWindowSystem& Sys();

// The live window behind a handle, or null.
TWindow* Lookup(HWND Wnd);

// Keeps a record alive across calls that may destroy the window; check Destroyed afterwards.
class TWindowRef {
public:
    explicit TWindowRef(TWindow* AWindow);
    ~TWindowRef();
    TWindowRef(const TWindowRef&) = delete;
    TWindowRef& operator=(const TWindowRef&) = delete;
    TWindow* operator->() const { return FWindow; }
    TWindow* Get() const { return FWindow; }
    bool Alive() const { return !FWindow->Destroyed; }

private:
    TWindow* FWindow;
};

// Main-thread guard of the calls that touch windows.
void RequireMainThread();

// --- handles and classes (WindowHandles.cpp, WindowClasses.cpp) -----------------------------
// A new slot for W; null when every slot is taken.
HWND AllocateHandle(TWindow* W);
// Frees W's slot and moves its generation on, so the old handle stays dead.
void FreeHandle(TWindow* W);
// The desktop window, made on first use.
TWindow* DesktopWindow();
bool IsDesktop(const TWindow* W);
TWindowClass* FindClass(const char* AName);
// AName is a class name or an atom in the low word.
TWindowClass* ClassByAtomOrName(const char* AName);

// --- procedures (WindowProcs.cpp) -----------------------------------------------------------
LRESULT InvokeProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);

// --- geometry (WindowPlacement.cpp) ---------------------------------------------------------
TWindow* TopLevelOf(TWindow* W);
// The window's top-left in its top-level window's surface.
QPoint SurfaceOrigin(const TWindow* W);
QPoint ScreenOrigin(const TWindow* W);
// Window rectangle, cut by the window region, in the parent's client coordinates.
QRegion WindowShapeInParent(const TWindow* W);
// Positions kept within +-MaxWindowCoordinate, sizes within 0..MaxWindowCoordinate.
QRect ClampedWindowRect(int X, int Y, int AWidth, int AHeight);
bool IsVisibleChain(const TWindow* W);
bool IsRedrawSuppressed(const TWindow* W);
// Surface pixels the window may draw on (see Painting.h).
QRegion VisibleRegion(const TWindow* W, bool AClient, bool AClipChildren);
// The non-client insets DefWindowProc gives these styles.
QMargins FrameInsets(DWORD AStyle, DWORD AExStyle, bool AChild);
bool HasNativeFrame(DWORD AStyle, bool AChild);
std::vector<TWindow*>& SiblingList(TWindow* W);
QRect ToQRect(const RECT& R);
RECT ToRECT(const QRect& R);

// --- placement (WindowPlacement.cpp) --------------------------------------------------------
// Places W in its sibling list; returns whether its position changed.
bool ApplyZOrder(TWindow* W, HWND AInsertAfter);
// Asks the window for its client area (WM_NCCALCSIZE); W may be destroyed on return.
void RecalcClient(TWindow* W);
QPoint ClientPosInParent(const TWindow* W);
LPARAM PointParam(QPoint P);
// The WM_SIZE kind for the window's state.
WPARAM SizeKind(const TWindow* W);
// The window's visible part in its parent's client coordinates.
QRegion AreaInParent(const TWindow* W);

// --- painting (Painting.cpp) ----------------------------------------------------------------
// RDW_INVALIDATE / RDW_VALIDATE with their modifiers over AClient (client coordinates, null: all).
void InvalidateTree(TWindow* W, const QRegion* AClient, UINT AFlags);
// Invalidates ARegion (parent-client coordinates) of the parent and of every child there.
void InvalidateParentArea(TWindow* AParent, const QRegion& ARegion);
bool NeedsPaint(const TWindow* W);
// The first window with something to paint, parents before children; null when none.
TWindow* FindWindowToPaint(HWND AFilter);
void CreateSurface(TWindow* W);
void ResizeSurface(TWindow* W);
void ReleaseWindowDCs(TWindow* W);
void RetargetDCs(TWindow* ATop);
void AddDamage(TWindow* ATop, const QRegion& ASurfaceRegion);
// Draws WS_BORDER / WS_EX_CLIENTEDGE / WS_EX_STATICEDGE frames and the scroll bars; the DC's (0, 0) is
// the window's top-left.
void DrawFrame(TWindow* W, HDC DC);
void EraseWithClassBrush(TWindow* W, HDC DC);

// --- placement (WindowPlacement.cpp) -------------------------------------------------------
// The host moved or resized a top-level window: the window system follows without taking the
// place as the program's own choice.
void FollowHostBounds(HWND Wnd, POINT APoint, SIZE ASize);

// --- input (Input.cpp) ----------------------------------------------------------------------
bool FetchInput(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove);
bool HasInput();
void ForgetWindowInput(TWindow* W); // focus, capture, activation and tracking of a dying window
void OnWindowHidden(TWindow* W);
void OnTopLevelShown(TWindow* W, bool AActivate);
void OnWindowDisabled(TWindow* W);
// AWnd, or null (and AWnd cleared) once its window is gone.
HWND Live(HWND& AWnd);
// Shows the current cursor over the top-level window under the pointer (Cursors.cpp).
void ShowCurrentCursor();

// --- standard scroll bars (ScrollBars.cpp) --------------------------------------------------
// Takes the bars' room off the client rectangle ARect (window coordinates after the frame).
void SubtractScrollBars(const TWindow* W, RECT& ARect);
// HTVSCROLL / HTHSCROLL for a point on a bar (window coordinates), else 0.
LRESULT ScrollBarHitTest(const TWindow* W, QPoint APoint);
// Both bars and the corner between them; the DC's (0, 0) is the window's top-left.
void PaintScrollBars(TWindow* W, HDC DC);
// Default WM_NCLBUTTONDOWN on a bar: starts the tracker.
void StartScrollBarTracking(TWindow* W, LRESULT AHit, POINT AScreen);
// While a bar is tracked, the captured window's mouse input is the tracker's: true when AMsg was.
bool ScrollTrackerTakes(const MSG& AMsg);

// --- timers (Timers.cpp) --------------------------------------------------------------------
bool FetchTimer(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove);
// Milliseconds to the next due timer (0 when one is due), -1 when none runs.
int MillisecondsToNextTimer();
void KillWindowTimers(HWND Wnd);
bool TimerExists(HWND Wnd, UINT_PTR AId, TIMERPROC AProc);

// --- queue (MessageQueue.cpp) ---------------------------------------------------------------
bool MatchesFilter(HWND Wnd, HWND AFilter);
bool InRange(UINT AMsg, UINT AMin, UINT AMax);
void WakeLoop(); // any thread

// --- back end -------------------------------------------------------------------------------
Backend* ActiveBackend(); // null until chosen
void RestackTopLevels();

} // namespace win::detail
