// tests/platform/win/InputTest.cpp
#include "WinTestSupport.h"

namespace wintest {
namespace {

using Input = WinFixture;

// Every window asks to hear when the pointer leaves, as controls do on their first move.
THandler TrackLeave() {
    // Re-arms TME_LEAVE on every WM_MOUSEMOVE, so any window that got a move hears WM_MOUSELEAVE
    // once the pointer leaves it. The handler gives no answer, so the message is handled as usual.
    return [](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT Track;
            Track.dwFlags = TME_LEAVE;
            Track.hwndTrack = W;
            TrackMouseEvent(&Track);
        }
        return std::nullopt;
    };
}

TEST_F(Input, CrossingWindowsGivesTheLeaveBeforeTheNextMove) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND C1 = Create({"c1", Top, 10, 10, 100, 100});
    const HWND C2 = Create({"c2", Top, 150, 10, 100, 100});
    for (HWND W : {Top, C1, C2})
        On(W, TrackLeave());
    Pump();
    struct TStep {
        int X, Y;
        std::vector<std::string> Expected;
        const char* What;
    };
    // Top spans screen x 100-400 and y 100-300. c1 covers x 110-210 and c2 covers x 250-350, both
    // at y 110-210. The point (230, 120) falls between them, so it hits top itself. Once the
    // pointer is off the top-level window, nothing is tracked, so the last step sends nothing.
    const TStep Steps[] = {
        {120, 120, {"c1:WM_MOUSEMOVE"}, "into a child"},
        {260, 120, {"c1:WM_MOUSELEAVE", "c2:WM_MOUSEMOVE"}, "to its sibling"},
        {230, 120, {"c2:WM_MOUSELEAVE", "top:WM_MOUSEMOVE"}, "back to the parent"},
        {120, 150, {"top:WM_MOUSELEAVE", "c1:WM_MOUSEMOVE"}, "from the parent into a child"},
        {50, 50, {"c1:WM_MOUSELEAVE"}, "off the top-level window"},
        {60, 50, {}, "elsewhere off it"},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        // The log is cleared before each move, so Trace holds only that step's messages, with the
        // leave expected ahead of the move.
        ClearLog();
        Screen().MoveMouse(S.X, S.Y);
        Pump();
        EXPECT_EQ(Trace({WM_MOUSEMOVE, WM_MOUSELEAVE}), S.Expected);
    }
}

TEST_F(Input, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND A = Create({"a", Top, 10, 10, 100, 100});
    const HWND AA = Create({"aa", A, 10, 10, 30, 30});
    Create({"hidden", Top, 150, 10, 50, 50, 0});
    const HWND Disabled = Create({"disabled", Top, 210, 10, 50, 50, WS_VISIBLE | WS_DISABLED});
    const HWND Below = Create({"below", Top, 170, 120, 60, 60});
    const HWND Glass = Create({"glass", Top, 150, 100, 60, 60});
    const HWND Bordered = Create({"bordered", Top, 10, 120, 50, 50, WS_VISIBLE | WS_BORDER});
    // Glass answers WM_NCHITTEST with HTTRANSPARENT, so hit testing passes over it.
    On(Glass, [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return M == WM_NCHITTEST ? std::optional<LRESULT>(HTTRANSPARENT) : std::nullopt;
    });
    struct TProbe {
        int X, Y;
        HWND Expected;
        const char* What;
    };
    // Screen spans: aa is 120-150 inside a (110-210), hidden is x 250-300 y 110-160 without
    // WS_VISIBLE, and disabled is x 310-360. The point (285, 235) lies in both glass (x 250-310, y
    // 200-260) and below (x 270-330, y 220-280). The point (255, 205) is in glass only. The point
    // (110, 220) is bordered's top-left border pixel.
    const TProbe Probes[] = {
        {125, 125, AA, "the grandchild"},
        {115, 115, A, "the child around it"},
        {260, 120, Top, "a hidden child is not there"},
        {320, 120, Top, "a disabled child hands over to its parent"},
        {285, 235, Below, "a transparent window lets the one below have it"},
        {255, 205, Top, "transparent over nothing but the parent"},
        {110, 220, Bordered, "a border belongs to its window"},
        {50, 50, nullptr, "no window there"},
    };
    for (const TProbe& P : Probes)
        EXPECT_EQ(NameOf(WindowFromPoint(POINT{P.X, P.Y})), NameOf(P.Expected)) << P.What;
    (void)Disabled;
}

TEST_F(Input, CaptureRoutesTheMouseOutsideTheWindow) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND C1 = Create({"c1", Top, 10, 10, 100, 100});
    Pump();
    Screen().MoveMouse(120, 120);
    Screen().PressButton();
    Pump();
    // The capture asked for by the child shows natively on its top-level window, since the child
    // has no native window of its own.
    SetCapture(C1);
    EXPECT_EQ(Screen().NativeCapture(), Top);
    ClearLog();
    Screen().MoveMouse(50, 40);
    Screen().ReleaseButton();
    Pump();
    ASSERT_EQ(Trace({WM_MOUSEMOVE, WM_LBUTTONUP}),
              (std::vector<std::string>{"c1:WM_MOUSEMOVE", "c1:WM_LBUTTONUP"}));
    const auto Move =
        std::find_if(Log().begin(), Log().end(), [](const TLogEntry& E) { return E.Msg == WM_MOUSEMOVE; });
    // Captured coordinates stay relative to c1's client. c1's origin is at screen (110, 110), so
    // the move to (50, 40) arrives as (50 - 110, 40 - 110) = (-60, -70), outside the window.
    EXPECT_EQ(GET_X_LPARAM(Move->L), -60);
    EXPECT_EQ(GET_Y_LPARAM(Move->L), -70);
    ClearLog();
    ReleaseCapture();
    EXPECT_EQ(Trace({WM_CAPTURECHANGED}), (std::vector<std::string>{"c1:WM_CAPTURECHANGED"}));
    EXPECT_EQ(Screen().NativeCapture(), nullptr);
    // Once released, a move over no window reaches none.
    Screen().MoveMouse(52, 40);
    Pump();
    EXPECT_TRUE(Trace({WM_MOUSEMOVE}).empty());
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndOnlyCloseInTimeAndPlace) {
    struct TCase {
        UINT ClassStyle;
        int Delay, Shift, Clicks;
        std::vector<std::string> Second;
        const char* What;
    };
    const TCase Cases[] = {
        {CS_DBLCLKS, 100, 0, 2, {"w:WM_LBUTTONDBLCLK", "w:WM_LBUTTONUP"}, "a double click"},
        {0, 100, 0, 2, {"w:WM_LBUTTONDOWN", "w:WM_LBUTTONUP"}, "the class does not want them"},
        {CS_DBLCLKS, 600, 0, 2, {"w:WM_LBUTTONDOWN", "w:WM_LBUTTONUP"}, "too slow"},
        {CS_DBLCLKS, 100, 5, 2, {"w:WM_LBUTTONDOWN", "w:WM_LBUTTONUP"}, "too far"},
        {CS_DBLCLKS, 100, 0, 3, {"w:WM_LBUTTONDOWN", "w:WM_LBUTTONUP"}, "a third click starts over"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // Each case gets a fresh window at screen (100, 100) with the case's class style, so
        // CS_DBLCLKS is present only where the case asks for it.
        const HWND W =
            Create({"w", nullptr, 100, 100, 100, 100, WS_VISIBLE, 0, RGB(255, 255, 255), C.ClassStyle});
        Pump();
        for (int I = 0; I < C.Clicks; ++I) {
            // Clearing before each click leaves only the last click's messages for the check.
            ClearLog();
            // Only the last click is shifted by Shift pixels.
            Screen().Click(150 + (I == C.Clicks - 1 ? C.Shift : 0), 150);
            Pump();
            Advance(C.Delay);
        }
        EXPECT_EQ(Trace({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), C.Second);
        DestroyWindow(W);
        // A full second passes between cases, so the next case's first click cannot pair with this
        // one's last.
        Advance(1000);
    }
}

TEST_F(Input, FocusMovesWithKillFocusThenSetFocusAndKeysFollowIt) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND A = Create({"a", Top, 10, 10, 50, 50});
    const HWND B = Create({"b", Top, 70, 10, 50, 50});
    Pump();
    // Showing the top-level window activated it, and activation gives it the focus.
    ASSERT_EQ(GetFocus(), Top) << "activation gave the window the focus";
    ClearLog();
    SetFocus(A);
    SetFocus(B);
    EXPECT_EQ(
        Trace({WM_SETFOCUS, WM_KILLFOCUS}),
        (std::vector<std::string>{"top:WM_KILLFOCUS", "a:WM_SETFOCUS", "a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
    // Log()[2] and Log()[3] are a's WM_KILLFOCUS and b's WM_SETFOCUS in the sequence just checked.
    EXPECT_EQ(Log()[2].W, reinterpret_cast<WPARAM>(B)) << "WM_KILLFOCUS names the new window";
    EXPECT_EQ(Log()[3].W, reinterpret_cast<WPARAM>(A)) << "WM_SETFOCUS names the old one";

    SHORT ShiftInHandler = 0;
    On(B, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_KEYDOWN)
            ShiftInHandler = GetKeyState(VK_SHIFT);
        return std::nullopt;
    });
    Screen().PressKey(VK_SHIFT);
    Screen().PressKey('A', 'A');
    // The keys are only queued. GetKeyState reflects the messages already retrieved, while
    // GetAsyncKeyState sees the press at once.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not retrieved yet";
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    Screen().ReleaseKey('A');
    Screen().ReleaseKey(VK_SHIFT);
    Screen().PressKey(VK_MENU);
    Screen().PressKey('F', 'f');
    Screen().ReleaseKey('F');
    Screen().ReleaseKey(VK_MENU);
    // The key messages are still queued here, so clearing first keeps the whole key sequence in
    // the log.
    ClearLog();
    Pump();
    // By the time b handles the WM_KEYDOWN for A, GetKeyState has caught up and reports Shift
    // down.
    EXPECT_LT(ShiftInHandler, 0);
    // Each key gives its own down and up, with the character between them. With Alt held, the keys
    // come as WM_SYSKEYDOWN, WM_SYSCHAR and WM_SYSKEYUP.
    EXPECT_EQ(Trace({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}),
              (std::vector<std::string>{"b:WM_KEYDOWN", "b:WM_KEYDOWN", "b:WM_CHAR", "b:WM_KEYUP",
                                        "b:WM_KEYUP", "b:WM_SYSKEYDOWN", "b:WM_SYSKEYDOWN", "b:WM_SYSCHAR",
                                        "b:WM_SYSKEYUP", "b:WM_SYSKEYUP"}));
    const auto Char =
        std::find_if(Log().begin(), Log().end(), [](const TLogEntry& E) { return E.Msg == WM_CHAR; });
    // Shift is held, so the character is upper-case 'A'.
    EXPECT_EQ(Char->W, WPARAM('A'));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// A control repaints its focus look from WM_KILLFOCUS and WM_SETFOCUS, so both must see the focus
// already moved: GetFocus answers the window gaining it, also when nothing gains it.
TEST_F(Input, FocusHasMovedWhenKillFocusAndSetFocusArrive) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND A = Create({"a", Top, 10, 10, 50, 50});
    const HWND B = Create({"b", Top, 70, 10, 50, 50});
    Pump();
    std::vector<std::string> Seen;
    // For WM_KILLFOCUS the gaining window comes in W, while for WM_SETFOCUS it is the receiver
    // itself. Each entry also records what GetFocus answers at that moment.
    const auto Record = [&](HWND Wnd, UINT M, WPARAM W, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_KILLFOCUS || M == WM_SETFOCUS)
            Seen.push_back(NameOf(Wnd) + ":" + MessageName(M) + " gaining " +
                           NameOf(M == WM_KILLFOCUS ? reinterpret_cast<HWND>(W) : Wnd) + " focus " +
                           NameOf(GetFocus()));
        return std::nullopt;
    };
    for (const HWND W : {Top, A, B})
        On(W, Record);
    struct TStep { HWND To; std::vector<std::string> Expected; };
    const TStep Steps[] = {
        {A, {"top:WM_KILLFOCUS gaining a focus a", "a:WM_SETFOCUS gaining a focus a"}},
        {B, {"a:WM_KILLFOCUS gaining b focus b", "b:WM_SETFOCUS gaining b focus b"}},
        {nullptr, {"b:WM_KILLFOCUS gaining null focus null"}},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(NameOf(S.To));
        Seen.clear();
        SetFocus(S.To);
        EXPECT_EQ(Seen, S.Expected);
        EXPECT_EQ(GetFocus(), S.To);
    }
}

TEST_F(Input, FocusMovedOnByAKillFocusHandlerStaysWhereTheHandlerPutIt) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND A = Create({"a", Top, 10, 10, 50, 50});
    const HWND B = Create({"b", Top, 70, 10, 50, 50});
    const HWND C = Create({"c", Top, 130, 10, 50, 50});
    Pump();
    SetFocus(A);
    bool Redirect = true;
    On(A, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Redirect lets the handler act only on the first WM_KILLFOCUS it sees.
        if (M == WM_KILLFOCUS && Redirect) {
            Redirect = false;
            SetFocus(C);
        }
        return std::nullopt;
    });
    ClearLog();
    SetFocus(B);
    EXPECT_EQ(GetFocus(), C);
    EXPECT_EQ(Trace({WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<std::string>{"a:WM_KILLFOCUS", "c:WM_SETFOCUS"}))
        << "b never had the focus, so it hears of neither";
}

TEST_F(Input, ResetInputStateLeavesNothingForTheNextTestAndSendsNothing) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND A = Create({"a", Top, 10, 10, 50, 50});
    Pump();
    SetFocus(A);
    SetCapture(A);
    // The fields are the size, TME_LEAVE, the window A and a zero hover time. Screen point (120,
    // 120) lies inside A (110-160), so the move is made there before tracking.
    TRACKMOUSEEVENT Track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, A, 0};
    Screen().MoveMouse(120, 120);
    Pump();
    ASSERT_TRUE(TrackMouseEvent(&Track));
    Screen().PressKey(VK_SHIFT);
    Pump();
    // Shift was pumped, so GetKeyState already sees it. Control is still queued, so only
    // GetAsyncKeyState does, and the click at (130, 130) over A waits in the queue as well.
    Screen().PressKey(VK_CONTROL); // still queued
    Screen().Click(130, 130);
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
    ASSERT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    ClearLog();

    ResetInputState();
    EXPECT_TRUE(Log().empty()) << "resetting is silent: " << Log().size() << " messages";
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Screen().NativeCapture(), nullptr);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    // TME_QUERY fills hwndTrack with the tracked window, and after the reset there is none.
    Track = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&Track));
    EXPECT_EQ(Track.hwndTrack, nullptr);
    Pump();
    EXPECT_TRUE(Trace({WM_KEYDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSELEAVE}).empty())
        << "queued input was dropped";
}

TEST_F(Input, AWindowDestroyedInItsOwnButtonUpIsGoneCleanly) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200});
    const HWND Button = Create({"button", Top, 10, 10, 100, 100, WS_VISIBLE, 0, RGB(200, 0, 0)});
    On(Button, [](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_LBUTTONUP)
            DestroyWindow(W);
        return std::nullopt;
    });
    On(Top, TrackLeave());
    Pump();
    // Both clicks are queued before the pump, at the same point inside the button.
    Screen().Click(150, 150);
    Screen().Click(150, 150);
    ClearLog();
    Pump();
    EXPECT_FALSE(IsWindow(Button));
    // The first click's up destroys the button. The second click then falls through to top as a
    // plain down and up, not as a double click on the window that is gone.
    EXPECT_EQ(Trace({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_DESTROY}),
              (std::vector<std::string>{"button:WM_LBUTTONDOWN", "button:WM_LBUTTONUP", "button:WM_DESTROY",
                                        "top:WM_LBUTTONDOWN", "top:WM_LBUTTONUP"}));
    ClearLog();
    Pump();
    // (50, 50) lies inside the button's former area. It was red, so white there means top
    // repainted it.
    const TPixelImage Shot = Screen().GrabWindow(Top);
    EXPECT_EQ(Shot.Rgb(50, 50), 0xFFFFFFu) << "the parent repainted where the window was";
}

TEST_F(Input, ClassCursorsAreSetOverTheirWindowsAndReadAsMasks) {
    const HWND Top =
        Create({"top", nullptr, 100, 100, 300, 200, WS_VISIBLE, 0, RGB(255, 255, 255), 0, IDC_ARROW});
    Create({"text", Top, 10, 10, 100, 100, WS_VISIBLE, 0, RGB(255, 255, 255), 0, IDC_IBEAM});
    Pump();
    // (150, 150) is inside text, and (250, 250) is inside top but outside text. Each sets its
    // class cursor.
    Screen().MoveMouse(150, 150);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(Screen().CursorId(), IDC_IBEAM);
    Screen().MoveMouse(250, 250);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(Screen().CursorId(), IDC_ARROW);

    struct TCursorCase {
        int Id;
        DWORD HotX, HotY;
        POINT Ink;   // AND 0, XOR 1: white
        POINT Rim;   // AND 0, XOR 0: black
        POINT Clear; // AND 1, XOR 0: transparent
    };
    // Ink, Rim and Clear are the points whose AND/XOR pairs are checked for each cursor.
    const TCursorCase Cases[] = {
        {IDC_ARROW, 0, 0, {2, 8}, {0, 0}, {31, 31}},
        {IDC_IBEAM, 15, 15, {15, 15}, {14, 15}, {0, 0}},
        {IDC_CROSS, 15, 15, {15, 10}, {14, 10}, {5, 5}},
    };
    const HDC DC = gdi::CreateCompatibleDC(nullptr);
    for (const TCursorCase& C : Cases) {
        SCOPED_TRACE(C.Id);
        ICONINFO Info;
        ASSERT_TRUE(GetIconInfo(LoadCursor(nullptr, C.Id), &Info));
        EXPECT_EQ(Info.xHotspot, C.HotX);
        EXPECT_EQ(Info.yHotspot, C.HotY);
        // A monochrome cursor has no colour bitmap. Its mask is 32 x 64, with the AND half on top
        // and the XOR half below, hence the + 32 in Masks.
        EXPECT_EQ(Info.hbmColor, nullptr);
        gdi::BITMAP Bits;
        ASSERT_EQ(gdi::GetObject(Info.hbmMask, sizeof Bits, &Bits), int(sizeof Bits));
        EXPECT_EQ(Bits.bmWidth, 32);
        EXPECT_EQ(Bits.bmHeight, 64);
        EXPECT_EQ(Bits.bmBitsPixel, 1);
        const HGDIOBJ Old = gdi::SelectObject(DC, Info.hbmMask);
        auto Masks = [&](POINT P) {
            const bool And = gdi::GetPixel(DC, P.x, P.y) != 0;
            const bool Xor = gdi::GetPixel(DC, P.x, P.y + 32) != 0;
            return std::make_pair(And, Xor);
        };
        EXPECT_EQ(Masks(C.Ink), std::make_pair(false, true));
        EXPECT_EQ(Masks(C.Rim), std::make_pair(false, false));
        EXPECT_EQ(Masks(C.Clear), std::make_pair(true, false));
        gdi::SelectObject(DC, Old);
        // GetIconInfo hands out the mask bitmap. It is deselected from the DC first and then
        // deleted here.
        gdi::DeleteObject(Info.hbmMask);
    }
    gdi::DeleteDC(DC);
}

} // namespace
} // namespace wintest
