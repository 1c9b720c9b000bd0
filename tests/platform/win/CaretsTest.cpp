// tests/platform/win/CaretsTest.cpp
// The caret: shown over the presented pixels only, counted hiding, blinking on the fake clock.
#include "WinTestSupport.h"

#include "platform/win/Carets.h"

using namespace win;

namespace wintest {
namespace {

class Carets : public WinFixture {
protected:
    // Destroys the caret after every test so one test's caret can never show up in the next; it
    // runs even when the test already destroyed the caret.
    ~Carets() override { DestroyCaret(); }
    // The window's top-left is at screen (100, 100), and WS_BORDER moves its client one pixel in.
    // The probes therefore add 100 + 1 to client coordinates, so caret position (10, 5) lands at
    // screen (111, 106).
    HWND Window() { return Create({"w", nullptr, 100, 100, 100, 100, WS_VISIBLE | WS_BORDER}); }
    // Probes the caret's first pixel: black where it inverts the white client, white without it.
    bool CaretShows() { return ScreenRgb(100 + 1 + 10, 100 + 1 + 5) == 0x000000u; }
};

TEST_F(Carets, ShowsWhereItIsPutAndHidingCounts) {
    const HWND Wnd = Window();
    Pump();
    ASSERT_TRUE(CreateCaret(Wnd, nullptr, 1, 13));
    SetCaretPos(10, 5);
    EXPECT_FALSE(CaretShows()) << "a new caret waits for ShowCaret";
    EXPECT_TRUE(ShowCaret(Wnd));
    EXPECT_TRUE(CaretShows());
    EXPECT_EQ(ScreenRgb(100 + 1 + 11, 100 + 1 + 5), 0xFFFFFFu) << "one pixel wide";
    // A height of 13 from row 5 covers client rows 5 through 17: 5 + 12 is the last inverted row
    // and 5 + 13 the first white one.
    EXPECT_EQ(ScreenRgb(100 + 1 + 10, 100 + 1 + 5 + 12), 0x000000u);
    EXPECT_EQ(ScreenRgb(100 + 1 + 10, 100 + 1 + 5 + 13), 0xFFFFFFu) << "13 pixels high";
    POINT P;
    ASSERT_TRUE(GetCaretPos(&P));
    EXPECT_EQ(P.x, 10);
    EXPECT_EQ(P.y, 5);

    // Both hides count, including the one through nullptr, so one ShowCaret is not enough. It
    // takes two to show the caret again.
    HideCaret(Wnd);
    HideCaret(nullptr);
    ShowCaret(Wnd);
    EXPECT_FALSE(CaretShows());
    ShowCaret(Wnd);
    EXPECT_TRUE(CaretShows());
    // With the count back at zero, a third show has nothing to undo.
    EXPECT_FALSE(ShowCaret(Wnd)) << "showing more than hidden fails";
    const HWND Other = Create({"other", nullptr, 300, 100, 50, 50});
    // Hiding through a window that does not own the caret is refused.
    EXPECT_FALSE(HideCaret(Other));

    DestroyCaret();
    EXPECT_FALSE(CaretShows());
}

TEST_F(Carets, BlinksEveryBlinkTimeAndRestartsOnAMove) {
    const HWND Wnd = Window();
    Pump();
    CreateCaret(Wnd, nullptr, 1, 13);
    SetCaretPos(10, 5);
    ShowCaret(Wnd);
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    // The caret stays on through 529 ms and turns off at exactly 530. After that, each further 530
    // ms flips it.
    Advance(529);
    Pump();
    EXPECT_TRUE(CaretShows());
    Advance(1);
    Pump();
    EXPECT_FALSE(CaretShows());
    Advance(530);
    Pump();
    EXPECT_TRUE(CaretShows());
    Advance(530);
    Pump();
    EXPECT_FALSE(CaretShows());
    // Setting the same position still counts as a move: the caret shows at once and the blink
    // restarts.
    SetCaretPos(10, 5);
    EXPECT_TRUE(CaretShows()) << "a move shows it at once";
    EXPECT_TRUE(Trace({WM_TIMER}).empty()) << "the blink is not the window's timer";
}

TEST_F(Carets, NeverPartOfTheSurfaceSoPrintsAndRepaintsLeaveItOut) {
    const HWND Wnd = Window();
    Pump();
    CreateCaret(Wnd, nullptr, 2, 10);
    SetCaretPos(10, 5);
    ShowCaret(Wnd);
    // Erasing and repainting the whole client under a shown caret must leave it inverted once.
    // Inverting it twice would cancel it.
    InvalidateRect(Wnd, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(CaretShows()) << "a repaint under the caret keeps it inverted once";

    const HDC Screen = GetDC(nullptr);
    const HDC Mem = gdi::CreateCompatibleDC(Screen);
    // 102 x 102 is the 100 x 100 window with its one-pixel border on each side.
    const HBITMAP Bitmap = gdi::CreateCompatibleBitmap(Screen, 102, 102);
    const HGDIOBJ Old = gdi::SelectObject(Mem, Bitmap);
    SendMessage(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(Mem), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    // The printed image has no caret at client (10, 5), which is window (11, 6). The mask drops
    // the COLORREF's high byte.
    EXPECT_EQ(gdi::GetPixel(Mem, 1 + 10, 1 + 5) & 0xFFFFFF, 0xFFFFFFu);
    gdi::SelectObject(Mem, Old);
    gdi::DeleteObject(Bitmap);
    gdi::DeleteDC(Mem);
    ReleaseDC(nullptr, Screen);
}

} // namespace
} // namespace wintest
