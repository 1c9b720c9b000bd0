// tests/platform/win/WindowsTest.cpp
#include "WinTestSupport.h"

#include <climits>
#include <stdexcept>

namespace wintest {
namespace {

using Windows = WinFixture;

// Passed to Trace to keep only the position and size messages, so the SetWindowPos cases compare
// just those four kinds and ignore whatever else the move causes.
const std::set<UINT> PosMessages = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};

// A visible bordered child gets its WM_SIZE and WM_MOVE before WM_SHOWWINDOW and the position
// pair, and paint messages arrive only once the queue is pumped.
TEST_F(Windows, CreationEndsWithSizeAndMoveBeforeTheFirstPaint) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    // The parent's own creation and paint traffic is pumped and cleared first, so the trace below
    // holds only what the child's creation causes.
    Pump();
    ClearLog();
    const HWND Child = Create({"child", Top, 10, 20, 100, 80, WS_VISIBLE | WS_BORDER});
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"child:WM_NCCREATE", "child:WM_NCCALCSIZE", "child:WM_CREATE",
                                        "top:WM_PARENTNOTIFY", "child:WM_SIZE", "child:WM_MOVE",
                                        "child:WM_SHOWWINDOW", "child:WM_WINDOWPOSCHANGING",
                                        "child:WM_WINDOWPOSCHANGED"}));
    for (const TLogEntry& E : Log()) {
        if (E.Msg == WM_SIZE) {
            // 98 by 78 is the 100 by 80 window less the 1-pixel border on each side.
            EXPECT_EQ(E.L, MAKELPARAM(98, 78)) << "client size inside the 1-pixel border";
        }
        if (E.Msg == WM_MOVE) {
            // 11, 21 is the window origin 10, 20 moved in by the 1-pixel border.
            EXPECT_EQ(E.L, MAKELPARAM(11, 21)) << "client origin in the parent's client area";
        }
    }
    ClearLog();
    Pump();
    // WM_PAINT is logged first and the frame and background messages follow it, as they are sent
    // from within its handling.
    EXPECT_EQ(Trace({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}),
              (std::vector<std::string>{"child:WM_PAINT", "child:WM_NCPAINT", "child:WM_ERASEBKGND"}));
    (void)Child;
}

// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED come on every call, while WM_MOVE follows only a
// changed origin and WM_SIZE only a changed extent.
TEST_F(Windows, SetWindowPosReportsWhatChanged) {
    struct TCase {
        const char* What;
        int X, Y, Width, Height;
        std::vector<std::string> Expected;
    };
    // Each case starts from a child at 10, 20 sized 100 by 80, so "nothing" repeats that rectangle
    // and must bring no WM_MOVE or WM_SIZE.
    const TCase Cases[] = {
        {"move", 30, 40, 100, 80, {"c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED", "c:WM_MOVE"}},
        {"size", 10, 20, 120, 90, {"c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED", "c:WM_SIZE"}},
        {"both",
         30,
         40,
         120,
         90,
         {"c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED", "c:WM_MOVE", "c:WM_SIZE"}},
        {"nothing", 10, 20, 100, 80, {"c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED"}},
    };
    // The expected screen rectangle equals the coordinates passed, which holds only while Top's
    // client area starts at the screen origin.
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // A fresh child per case, destroyed at the end of the loop, so no case inherits the
        // previous one's rectangle.
        const HWND Child = Create({"c", Top, 10, 20, 100, 80});
        ClearLog();
        // SWP_NOZORDER and SWP_NOACTIVATE keep z-order and activation out of the trace.
        SetWindowPos(Child, nullptr, C.X, C.Y, C.Width, C.Height, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Trace(PosMessages), C.Expected);
        RECT R;
        GetWindowRect(Child, &R);
        EXPECT_EQ(R, (RECT{C.X, C.Y, C.X + C.Width, C.Y + C.Height}));
        DestroyWindow(Child);
    }
}

// With M = 2^24 = 16777216, a position is clamped to [-M, M] and an extent to at most M. Edges
// then stay within 2M of zero: for example, INT_MAX, 320 gives left M and right M + 320.
TEST_F(Windows, PositionsAndSizesAreClampedSoEdgesFitAnInt) {
    // The clamp bound that every Expected rectangle is built from.
    constexpr int M = 1 << 24;
    struct TCase {
        int X, Y, Width, Height;
        RECT Expected;
    };
    // The second case clamps both ways at once: the x of INT_MIN + 1 becomes -M, and the height of
    // INT_MAX becomes M, so bottom is -5 + M. The last case is in range and comes back unchanged.
    const TCase Cases[] = {
        {INT_MAX, 0, 320, 240, {M, 0, M + 320, 240}},
        {INT_MIN + 1, -5, 10, INT_MAX, {-M, -5, -M + 10, -5 + M}},
        {0, 0, INT_MAX, INT_MAX, {0, 0, M, M}},
        {7, 8, 9, 10, {7, 8, 16, 18}},
    };
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << "," << C.Y << " " << C.Width << "x" << C.Height);
        // The same geometry goes through both creation and SetWindowPos, so both paths must clamp
        // alike.
        const HWND Made = Create({"c", Top, C.X, C.Y, C.Width, C.Height});
        const HWND Moved = Create({"c", Top, 0, 0, 1, 1});
        SetWindowPos(Moved, nullptr, C.X, C.Y, C.Width, C.Height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Both windows are checked against one Expected rectangle and destroyed, so the next case
        // starts clean.
        for (const HWND Wnd : {Made, Moved}) {
            RECT R;
            GetWindowRect(Wnd, &R);
            EXPECT_EQ(R, C.Expected);
            DestroyWindow(Wnd);
        }
    }
}

// A WM_WINDOWPOSCHANGING handler that caps cx at 50 wins over the 200 that MoveWindow asked for,
// and the single WM_SIZE reports the capped size.
TEST_F(Windows, PositionChangingHandlerCanAlterTheRecord) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    const HWND Child = Create({"c", Top, 10, 20, 100, 80, WS_VISIBLE | WS_BORDER});
    // The handler edits the WINDOWPOS record in place and returns no result of its own.
    On(Child, [](HWND, UINT M, WPARAM, LPARAM L) -> std::optional<LRESULT> {
        if (M == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(L)->cx = std::min(reinterpret_cast<WINDOWPOS*>(L)->cx, 50);
        return std::nullopt;
    });
    ClearLog();
    MoveWindow(Child, 10, 20, 200, 80, TRUE);
    RECT R;
    GetClientRect(Child, &R);
    // 48 by 78 is the capped 50 by 80 window less the 1-pixel border on each side.
    EXPECT_EQ(R, (RECT{0, 0, 48, 78}));
    // Asserted first, so the search below never dereferences an end iterator.
    ASSERT_EQ(Trace({WM_SIZE}).size(), 1u);
    const auto It =
        std::find_if(Log().begin(), Log().end(), [](const TLogEntry& E) { return E.Msg == WM_SIZE; });
    EXPECT_EQ(It->L, MAKELPARAM(48, 78));
}

// A handle whose window is gone must fail every call. This holds even after a new window lands in
// the same slot, and none of those calls may touch the new window.
TEST_F(Windows, AStaleHandleFailsEveryCallEvenWhenItsSlotIsReused) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    const HWND Old = Create({"old", Top, 0, 0, 10, 10});
    ASSERT_TRUE(DestroyWindow(Old));
    // Churn until a new window lands in the old one's slot.
    HWND Reused = nullptr;
    // The low 16 bits of a handle are taken as its slot here. The loop gives up after 400 tries,
    // and non-matching windows are destroyed so their slots free up again.
    for (int I = 0; I < 400 && !Reused; ++I) {
        const HWND W = Create({"new", Top, 0, 0, 10, 10});
        if ((reinterpret_cast<uintptr_t>(W) & 0xFFFF) == (reinterpret_cast<uintptr_t>(Old) & 0xFFFF))
            Reused = W;
        else
            DestroyWindow(W);
    }
    ASSERT_NE(Reused, nullptr) << "slots are never reused";
    // Same slot but a different handle, so only the upper bits tell the two windows apart.
    ASSERT_NE(Reused, Old);
    ClearLog();
    RECT R;
    // Each call through the stale handle returns its failure value: FALSE, zero, or a zero
    // previous value.
    EXPECT_FALSE(IsWindow(Old));
    EXPECT_EQ(SendMessage(Old, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(Old, WM_USER, 0, 0));
    EXPECT_FALSE(GetWindowRect(Old, &R));
    EXPECT_FALSE(SetWindowPos(Old, nullptr, 5, 5, 5, 5, SWP_NOZORDER));
    EXPECT_FALSE(ShowWindow(Old, SW_HIDE));
    EXPECT_EQ(SetWindowLongPtr(Old, GWLP_USERDATA, 1), 0);
    EXPECT_FALSE(DestroyWindow(Old));
    // Pumping would deliver anything the PostMessage had queued. No WM_USER appears, and Reused
    // keeps its visibility and zero user data, so neither SW_HIDE nor the user-data write reached
    // it.
    Pump();
    EXPECT_TRUE(Trace({WM_USER}).empty());
    EXPECT_TRUE(IsWindowVisible(Reused));
    EXPECT_EQ(GetWindowLongPtr(Reused, GWLP_USERDATA), 0);
}

// Destroying a tree first fully destroys the windows Top owns. Then WM_DESTROY goes parent before
// child, and WM_NCDESTROY goes child before parent.
TEST_F(Windows, DestroyingATreeSendsDestroyTopDownAndNcDestroyBottomUp) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    const HWND Child = Create({"child", Top, 0, 0, 100, 100});
    const HWND Grand = Create({"grand", Child, 0, 0, 10, 10});
    const HWND Owned = Create({"owned", nullptr, 0, 0, 50, 50});
    // On a window without a parent, GWLP_HWNDPARENT sets the owner, so Owned is owned by Top
    // without becoming its child.
    SetWindowLongPtr(Owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Top));
    ClearLog();
    ASSERT_TRUE(DestroyWindow(Top));
    EXPECT_EQ(Trace({WM_DESTROY, WM_NCDESTROY}),
              (std::vector<std::string>{"owned:WM_DESTROY", "owned:WM_NCDESTROY", "top:WM_DESTROY",
                                        "child:WM_DESTROY", "grand:WM_DESTROY", "grand:WM_NCDESTROY",
                                        "child:WM_NCDESTROY", "top:WM_NCDESTROY"}));
    // Every handle in the tree is invalid afterwards, the owned window's included.
    for (HWND W : {Top, Child, Grand, Owned})
        EXPECT_FALSE(IsWindow(W));
}

// A window destroyed two dispatch levels down is dead at once for its still-running outer handler.
// That handler's return value still reaches the sender.
TEST_F(Windows, AWindowDestroyedInItsOwnHandlerDiesAtOnceAndFreesLater) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    const HWND Child = Create({"child", Top, 0, 0, 100, 100});
    struct TSeen {
        // Each field starts at the opposite of what the test expects, so a handler that never ran
        // would fail the checks.
        BOOL Alive = TRUE;
        LRESULT Resend = -1;
        BOOL Posted = TRUE;
        LRESULT Default = -1;
        LRESULT Inner = -1;
    } Seen;
    On(Child, [&](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_USER + 3) {
            DestroyWindow(W);
            return 3;
        }
        if (M != WM_USER)
            return std::nullopt;
        // Destroyed two dispatch levels down, while this handler still runs.
        Seen.Inner = SendMessage(W, WM_USER + 3, 0, 0);
        Seen.Alive = IsWindow(W);
        Seen.Resend = SendMessage(W, WM_USER + 1, 0, 0);
        Seen.Posted = PostMessage(W, WM_USER + 2, 0, 0);
        Seen.Default = DefWindowProc(W, WM_GETTEXTLENGTH, 0, 0);
        return 5;
    });
    // Queued before the send, so there is a message still waiting for the window when it dies.
    PostMessage(Child, WM_USER + 2, 0, 0);
    ClearLog();
    // The outer handler's 5 reaches the sender even though the window died under it.
    EXPECT_EQ(SendMessage(Child, WM_USER, 0, 0), 5);
    EXPECT_EQ(Seen.Inner, 3);
    EXPECT_FALSE(Seen.Alive);
    EXPECT_EQ(Seen.Resend, 0);
    EXPECT_FALSE(Seen.Posted);
    EXPECT_EQ(Seen.Default, 0);
    Pump();
    // Neither the re-send nor either WM_USER+2 shows up. Only the two handled messages and the two
    // destroy messages are logged.
    EXPECT_EQ(Trace({WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<std::string>{"child:WM_USER", "child:WM_USER+3", "child:WM_DESTROY",
                                        "child:WM_NCDESTROY"}))
        << "nothing reaches the window after it died, and what was posted to it is dropped";
    // The dead child is no longer in Top's child list.
    EXPECT_EQ(GetWindow(Top, GW_CHILD), nullptr);
}

// A lambda turned into a window procedure replaces Top's procedure and forwards through
// CallWindowProc to the one it replaced. It can also unhook and free itself in the middle of a
// call.
TEST_F(Windows, ObjectProceduresSubclassAndChainThroughCallWindowProc) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    struct TSubclass {
        WNDPROC Old = nullptr;
        WNDPROC Self = nullptr;
        int Handled = 0;
    } Sub;
    // The first WM_USER+7 is answered here and never forwarded, so it never shows in the trace.
    // WM_USER+8 is forwarded and shows.
    Sub.Self = MakeObjectInstance([&Sub](HWND W, UINT M, WPARAM WP, LPARAM LP) -> LRESULT {
        if (M == WM_USER + 7) {
            ++Sub.Handled;
            return 77;
        }
        if (M == WM_USER + 9) {
            // Unhook and free the instance while it runs; the call must finish cleanly.
            SetWindowLongPtr(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Sub.Old));
            FreeObjectInstance(Sub.Self);
            ++Sub.Handled;
            return CallWindowProc(Sub.Old, W, M, WP, LP);
        }
        return CallWindowProc(Sub.Old, W, M, WP, LP);
    });
    // SetWindowLongPtr returns the replaced procedure, which becomes the forward target.
    Sub.Old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(Top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Sub.Self)));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(Top, GWLP_WNDPROC)), Sub.Self);
    ClearLog();
    EXPECT_EQ(SendMessage(Top, WM_USER + 7, 0, 0), 77);
    SendMessage(Top, WM_USER + 8, 0, 0);
    SendMessage(Top, WM_USER + 9, 0, 0);
    // Sent after the unhook, so it goes straight to the old procedure and is logged, and Handled
    // stays at 2.
    SendMessage(Top, WM_USER + 7, 0, 0);
    EXPECT_EQ(Sub.Handled, 2);
    EXPECT_EQ(Trace({WM_USER + 7, WM_USER + 8, WM_USER + 9}),
              (std::vector<std::string>{"top:WM_USER+8", "top:WM_USER+9", "top:WM_USER+7"}));
    EXPECT_EQ(CallWindowProc(Sub.Self, Top, WM_USER + 7, 0, 0), 0) << "a freed instance answers nothing";
}

// A throwing handler's exception reaches whoever sent or dispatched the message. Only a dispatch
// exception handler set on the loop catches it, and the loop then goes on with the next message.
TEST_F(Windows, ExceptionsReachTheSenderAndOnlyTheLoopHookCatchesThem) {
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    // The first paint is pumped before the throwing handler is installed, so only the later
    // invalidations can fail.
    Pump();
    On(Top, [](HWND, UINT M, WPARAM W, LPARAM) -> std::optional<LRESULT> {
        // Only WM_PAINT with a zero wParam throws.
        if (M == WM_USER || (M == WM_PAINT && W == 0))
            throw std::runtime_error("failed in " + MessageName(M));
        return std::nullopt;
    });
    EXPECT_THROW(SendMessage(Top, WM_USER, 0, 0), std::runtime_error);
    InvalidateRect(Top, nullptr, TRUE);
    EXPECT_THROW(UpdateWindow(Top), std::runtime_error);

    PostMessage(Top, WM_USER, 0, 0);
    MSG Msg;
    // The range WM_USER..WM_USER removes only the posted message, so it is dispatched by hand
    // below.
    ASSERT_TRUE(PeekMessage(&Msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_THROW(DispatchMessage(&Msg), std::runtime_error) << "no hook: the loop's caller gets it";

    std::vector<std::string> Caught;
    // The hook gets an exception_ptr and rethrows it only to read its text.
    SetDispatchExceptionHandler([&](std::exception_ptr E) {
        try {
            std::rethrow_exception(E);
        } catch (const std::exception& X) {
            Caught.push_back(X.what());
        }
    });
    PostMessage(Top, WM_USER, 0, 0);
    PostMessage(Top, WM_USER + 1, 0, 0);
    InvalidateRect(Top, nullptr, TRUE);
    ClearLog();
    Pump();
    // The posted messages come before the paint, and the paint's failure is caught once.
    EXPECT_EQ(Caught, (std::vector<std::string>{"failed in WM_USER", "failed in WM_PAINT"}));
    // WM_USER+1 is still delivered after WM_USER failed, and WM_PAINT appears once, so the failed
    // paint is not re-sent.
    EXPECT_EQ(Trace({WM_USER, WM_USER + 1, WM_PAINT}),
              (std::vector<std::string>{"top:WM_USER", "top:WM_USER+1", "top:WM_PAINT"}))
        << "the loop goes on, and a failed paint is not retried forever";
}

// Top's client area is at 100, 50, and the child's frame is 3 pixels per side: 1 for WS_BORDER and
// 2 for WS_EX_CLIENTEDGE.
TEST_F(Windows, CoordinatesMapThroughFramesAndParents) {
    const HWND Top = Create({"top", nullptr, 100, 50, 300, 200});
    const HWND Child = Create({"child", Top, 10, 20, 100, 80, WS_VISIBLE | WS_BORDER, WS_EX_CLIENTEDGE});
    const HWND Grand = Create({"grand", Child, 5, 6, 20, 20});
    RECT R;
    GetWindowRect(Child, &R);
    // The child at 10, 20 inside Top at 100, 50 gives 110, 70, and adding 100 by 80 gives 210,
    // 150.
    EXPECT_EQ(R, (RECT{110, 70, 210, 150}));
    GetClientRect(Child, &R);
    // 94 by 74 is 100 by 80 less 3 pixels per side.
    EXPECT_EQ(R, (RECT{0, 0, 94, 74}));
    POINT P{0, 0};
    ClientToScreen(Grand, &P);
    // The child's client origin is 113, 73, and Grand at 5, 6 inside it puts its origin at 118,
    // 79.
    EXPECT_EQ(P, (POINT{118, 79}));
    ScreenToClient(Child, &P);
    EXPECT_EQ(P, (POINT{5, 6}));
    POINT Points[2] = {{1, 1}, {2, 3}};
    // Grand's client origin in Top's client area is 118 - 100 = 18 and 79 - 50 = 29. That offset
    // is added to each point and returned packed, with x in the low word and y in the high word.
    const int Offset = MapWindowPoints(Grand, Top, Points, 2);
    EXPECT_EQ(Points[0], (POINT{19, 30}));
    EXPECT_EQ(Points[1], (POINT{20, 32}));
    EXPECT_EQ(LOWORD(DWORD(Offset)), 18);
    EXPECT_EQ(HIWORD(DWORD(Offset)), 29);
    POINT Back{19, 30};
    MapWindowPoints(Top, Grand, &Back, 1);
    // Mapping the other way subtracts the same 18, 29.
    EXPECT_EQ(Back, (POINT{1, 1}));
}

// AdjustWindowRectEx grows a rectangle by exactly the frame a created window gets, so a window
// created at the adjusted size has a 100 by 50 client area again.
TEST_F(Windows, AdjustWindowRectMatchesTheDefaultFrame) {
    struct TCase {
        DWORD Style, ExStyle;
        bool Child;
        int Frame;
    };
    // Frame is the width per side: 1 for WS_BORDER or WS_EX_STATICEDGE, 2 for WS_EX_CLIENTEDGE,
    // and 3 for a border plus a client edge.
    const TCase Cases[] = {
        {0, 0, true, 0},
        {WS_BORDER, 0, true, 1},
        {0, WS_EX_CLIENTEDGE, true, 2},
        {WS_BORDER, WS_EX_CLIENTEDGE, true, 3},
        {0, WS_EX_STATICEDGE, true, 1},
        {WS_POPUP | WS_BORDER, 0, false, 1},
        {WS_CAPTION | WS_SYSMENU, 0, false, 0}, // the host draws title bars and frames
    };
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << C.Style << " " << C.ExStyle << (C.Child ? " child" : ""));
        // Child cases get WS_CHILD here and Top as parent in the creation below.
        const DWORD Style = C.Style | (C.Child ? WS_CHILD : 0);
        RECT Outer{10, 10, 110, 60};
        AdjustWindowRectEx(&Outer, Style, FALSE, C.ExStyle);
        EXPECT_EQ(Outer, (RECT{10 - C.Frame, 10 - C.Frame, 110 + C.Frame, 60 + C.Frame}));
        // The window is created at the adjusted outer size.
        const HWND W =
            CreateWindowEx(C.ExStyle, PlainClass, "", Style, Outer.left, Outer.top, Outer.right - Outer.left,
                           Outer.bottom - Outer.top, C.Child ? Top : nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(W, nullptr);
        RECT Client;
        GetClientRect(W, &Client);
        EXPECT_EQ(Client, (RECT{0, 0, 100, 50}));
        DestroyWindow(W);
    }
}

// A new child goes in front of its siblings. HWND_TOP and HWND_BOTTOM move to either end, and a
// sibling handle inserts just below that sibling.
TEST_F(Windows, ZOrderFollowsSetWindowPos) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    const HWND A = Create({"a", Top, 0, 0, 10, 10});
    const HWND B = Create({"b", Top, 0, 0, 10, 10});
    const HWND C = Create({"c", Top, 0, 0, 10, 10});
    auto Order = [&] {
        std::vector<std::string> Names;
        // The walk starts at the frontmost child and follows GW_HWNDNEXT until it returns null.
        for (HWND W = GetWindow(Top, GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT))
            Names.push_back(NameOf(W));
        return Names;
    };
    // With SWP_NOMOVE and SWP_NOSIZE the zero coordinates are ignored, so only the z-order
    // changes.
    const UINT Keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    EXPECT_EQ(Order(), (std::vector<std::string>{"c", "b", "a"})) << "topmost first";
    SetWindowPos(A, HWND_TOP, 0, 0, 0, 0, Keep);
    // Moving a to the front leaves c and b in their order behind it.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "b"}));
    SetWindowPos(A, B, 0, 0, 0, 0, Keep);
    EXPECT_EQ(Order(), (std::vector<std::string>{"c", "b", "a"})) << "inserted just below b";
    SetWindowPos(C, HWND_BOTTOM, 0, 0, 0, 0, Keep);
    // After c goes to the bottom, a is its previous sibling, b is the first sibling and c is the
    // last, as the checks below confirm.
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(GetWindow(C, GW_HWNDPREV), A);
    EXPECT_EQ(GetWindow(A, GW_HWNDFIRST), B);
    EXPECT_EQ(GetWindow(A, GW_HWNDLAST), C);
}

// Window text and window words are set and read through their messages. Window properties are
// looked up by name without regard to case.
TEST_F(Windows, TextAndWindowWordsGoThroughTheirMessages) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    ClearLog();
    EXPECT_TRUE(SetWindowText(Top, "Grüße"));
    EXPECT_EQ(GetWindowTextString(Top), "Grüße");
    char Small[4];
    // The 4-byte buffer takes 3 bytes and the terminator, so the UTF-8 text is cut by bytes, in
    // the middle of the two-byte ü.
    EXPECT_EQ(GetWindowText(Top, Small, sizeof Small), 3);
    EXPECT_STREQ(Small, "Gr\xC3");
    // One WM_SETTEXT and one WM_GETTEXT for the fixed-size read leave two messages for
    // GetWindowTextString.
    EXPECT_EQ(Trace({WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}).size(), 4u);
    EXPECT_EQ(Screen().WindowTitle(Top), "Grüße");

    // A style change through SetWindowLongPtr brings one WM_STYLECHANGING and one WM_STYLECHANGED.
    SetWindowLongPtr(Top, GWL_STYLE, LONG_PTR(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(Trace({WM_STYLECHANGING, WM_STYLECHANGED}).size(), 2u);
    EXPECT_EQ(DWORD(GetWindowLongPtr(Top, GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    EXPECT_TRUE(SetProp(Top, "Owner", &Small));
    // Set as "Owner", found as "OWNER" and removed as "owner".
    EXPECT_EQ(GetProp(Top, "OWNER"), &Small);
    EXPECT_EQ(RemoveProp(Top, "owner"), &Small);
    EXPECT_EQ(GetProp(Top, "Owner"), nullptr);
}

} // namespace
} // namespace wintest
