// tests/platform/vcl/MemoTest.cpp
// The memo's scrolling, mouse selection, painting and the work it does on long texts.
#include "EditTestSupport.h"

#include "platform/win/Carets.h"
#include "platform/win/ScrollBars.h"

using namespace vcl;

namespace vcltest {
namespace {

using MemoTest = EditFixture;

// Joins "0" to "N-1" with CRLF and no trailing break, so Numbered(100) has exactly 100 lines and
// the last one is "99".
std::string Numbered(int ACount) {
    std::string Text;
    for (int I = 0; I < ACount; ++I)
        Text += (I ? "\r\n" : "") + std::to_string(I);
    return Text;
}

// SIF_ALL asks for range, page and position in one call.
win::SCROLLINFO VertInfo(win::HWND Wnd) {
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(Wnd, win::SB_VERT, &Info);
    return Info;
}

int FirstLine(win::HWND Wnd) {
    return int(win::SendMessage(Wnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

TEST_F(MemoTest, ScrollInfoAndScrollRequestsOverAHundredLines) {
    MakeMemo(Numbered(100), ssVertical);
    const win::SCROLLINFO Info = VertInfo(Wnd());
    EXPECT_EQ(Info.nMin, 0);
    EXPECT_EQ(Info.nMax, 99);
    // 100 lines give a range of 0 to 99, and a page of 7 means seven whole rows fit.
    EXPECT_EQ(Info.nPage, 7u);
    EXPECT_EQ(Info.nPos, 0);

    struct Step {
        int Code, Thumb, First;
    };
    // Traced from 0: page down gives 7, line down 8, bottom 100 - 7 = 93, thumb 50, page up 50 - 7
    // = 43, and top 0.
    const Step Steps[] = {{win::SB_PAGEDOWN, 0, 7}, {win::SB_LINEDOWN, 0, 8}, {win::SB_BOTTOM, 0, 93},
                          {win::SB_THUMBPOSITION, 50, 50}, {win::SB_PAGEUP, 0, 43}, {win::SB_TOP, 0, 0}};
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Code);
        Memo->Notices.clear();
        win::SendMessage(Wnd(), win::WM_VSCROLL, win::MAKEWPARAM(S.Code, S.Thumb), 0);
        EXPECT_EQ(FirstLine(Wnd()), S.First);
        EXPECT_EQ(VertInfo(Wnd()).nPos, S.First);
        // Each scroll-bar request must send exactly one EN_VSCROLL and nothing else.
        EXPECT_EQ(Memo->Notices, std::vector<std::string>{"EN_VSCROLL"});
    }
    // Keys scroll as input: the notice comes before the repaint.
    Memo->Notices.clear();
    Key(win::VK_END, 0, true);
    // The key lands on the same last page that SB_BOTTOM reached.
    EXPECT_EQ(FirstLine(Wnd()), 93);
    ASSERT_FALSE(Memo->Notices.empty());
    EXPECT_EQ(Memo->Notices.front(), "EN_VSCROLL");
    EXPECT_EQ(Memo->Count("EN_VSCROLL"), 1);
    EXPECT_GE(Memo->Count("paint"), 1);
    // Programmatic scrolls are silent.
    Memo->Notices.clear();
    win::SendMessage(Wnd(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_TOP, 0), 0);
    // Notices are cleared after the scroll to the top, which does notify. Only the EM_LINESCROLL
    // and EM_SCROLLCARET that follow must stay silent.
    Memo->Notices.clear();
    win::SendMessage(Wnd(), EM_LINESCROLL, 0, 5);
    EXPECT_EQ(FirstLine(Wnd()), 5);
    Select(0, 0);
    win::SendMessage(Wnd(), EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(FirstLine(Wnd()), 0);
    EXPECT_EQ(Memo->Count("EN_VSCROLL"), 0);
    // The wheel scrolls three lines a notch.
    win::SendMessage(Wnd(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, -240), 0);
    EXPECT_EQ(FirstLine(Wnd()), 6);
    EXPECT_EQ(Memo->Count("EN_VSCROLL"), 1);
}

TEST_F(MemoTest, ThumbPositionsBeyondSixteenBitsComeFromTheBar) {
    MakeMemo(Numbered(70000), ssVertical);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_POS;
    Info.nPos = 68000;
    win::SetScrollInfo(Wnd(), win::SB_VERT, &Info, win::FALSE);
    win::SendMessage(Wnd(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 68000 & 0xFFFF), 0);
    EXPECT_EQ(FirstLine(Wnd()), 68000);
}

TEST_F(MemoTest, LongLinesSetTheHorizontalRangeAndWrappedLinesCountAsShown) {
    const std::string Long(300, 'W');
    MakeMemo(Long + "\r\nshort", ssBoth, false);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(Wnd(), win::SB_HORZ, &Info);
    const int Start = win::LOWORD(win::SendMessage(Wnd(), EM_POSFROMCHAR, 0, 0));
    const int End = win::LOWORD(win::SendMessage(Wnd(), EM_POSFROMCHAR, 300, 0));
    // The range equals the pixel width of the 300-character line, measured from character 0 to
    // character 300.
    EXPECT_EQ(Info.nMax, End - Start);
    EXPECT_GT(Info.nMax, 1000);
    EXPECT_EQ(win::SendMessage(Wnd(), EM_GETLINECOUNT, 0, 0), 2);

    Memo->SetWordWrap(true);
    const int Rows = int(win::SendMessage(Wnd(), EM_GETLINECOUNT, 0, 0));
    win::RECT Format;
    win::SendMessage(Wnd(), EM_GETRECT, 0, reinterpret_cast<win::LPARAM>(&Format));
    // Info.nMax / 300 is one "W" in pixels. Rows should be the ceiling of 300 / PerRow plus one
    // for "short". For example, 10-pixel Ws in a 120-pixel rectangle give PerRow 12 and 25 + 1 =
    // 26 rows.
    const int PerRow = int(Format.right - Format.left) / (Info.nMax / 300); // whole "W"s in a row
    EXPECT_EQ(Rows, (300 + PerRow - 1) / PerRow + 1);
    // Every row of the wrapped line starts where the previous one stopped.
    EXPECT_EQ(win::SendMessage(Wnd(), EM_LINEINDEX, 1, 0), win::SendMessage(Wnd(), EM_LINELENGTH, 0, 0));
}

TEST_F(MemoTest, PaintingWithANullBrushLeavesTheBackgroundAndClipsToTheFormattingRectangle) {
    MakeMemo("i i\r\niiii");
    Memo->NullBrush = true;
    const win::RECT Format{20, 10, 150, 20};
    // Only y 10 to 20 and x 20 to 150 may be drawn, so everything from y 20 down must stay
    // fuchsia.
    win::SendMessage(Wnd(), EM_SETRECT, 0, reinterpret_cast<win::LPARAM>(&Format));
    Select(0, 0);
    TOwned<TBitmap> Bitmap(Make<TBitmap>());
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(196, 96);
    Bitmap->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    Bitmap->GetCanvas()->FillRect(TRect(0, 0, 196, 96));
    // The bitmap's device context goes in wParam, so the memo paints into it instead of onto the
    // screen.
    win::SendMessage(Wnd(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(Bitmap->GetCanvas()->GetHandle()), 0);
    int Ink = 0, Magenta = 0;
    for (int X = 20; X < 60; ++X) {
        const uint32_t P = BitmapRgb(Bitmap.get(), X, 15);
        (P == 0xFF00FFu ? Magenta : Ink) += 1;
    }
    EXPECT_GT(Ink, 0) << "the first row is drawn";
    EXPECT_GT(Magenta, 20) << "between and after the glyphs the background stays";
    for (int Y = 20; Y < 96; ++Y)
        for (int X = 0; X < 196; ++X)
            ASSERT_EQ(BitmapRgb(Bitmap.get(), X, Y), 0xFF00FFu) << "outside the rectangle at " << X << "," << Y;
}

TEST_F(MemoTest, SuppressedRedrawKeepsTypingOffTheScreen) {
    MakeMemo("abc");
    Select(3, 3);
    win::DestroyCaret(); // the caret blinks on its own; only the text matters here
    Process();
    const win::TPixelImage Before = Headless().GrabScreen();
    // Redraw is off, so typing changes the text while the grabbed screen must stay pixel-for-pixel
    // the same.
    win::SendMessage(Wnd(), win::WM_SETREDRAW, 0, 0);
    Type("xyz");
    EXPECT_EQ(Text(), "abcxyz");
    const win::TPixelImage After = Headless().GrabScreen();
    EXPECT_TRUE(Before.Pixels == After.Pixels);
}

TEST_F(MemoTest, TheCaretShowsAtItsPositionWhileFocusedAndBlinks) {
    MakeMemo("abc");
    Select(3, 3);
    Process();
    win::POINT P;
    ASSERT_TRUE(win::GetCaretPos(&P));
    // These add the same 100 + 2 offset the other tests use for the memo's client origin, probing
    // 5 pixels below the caret's top.
    const int ScreenX = 100 + 2 + P.x, ScreenY = 100 + 2 + P.y + 5;
    EXPECT_EQ(P.x, 1 + int(win::LOWORD(win::SendMessage(Wnd(), EM_POSFROMCHAR, 3, 0))) - 1);
    // The caret inverts white to black. After 530 ms it blinks off, and after another 530 ms it is
    // back on.
    EXPECT_EQ(Headless().GrabScreen().Rgb(ScreenX, ScreenY), 0x000000u) << "inverted white";
    Clock.Advance(530);
    Process();
    EXPECT_EQ(Headless().GrabScreen().Rgb(ScreenX, ScreenY), 0xFFFFFFu);
    Clock.Advance(530);
    Process();
    TOwned<TBitmap> Print(Make<TBitmap>());
    Print->SetPixelFormat(pf32bit);
    Print->SetSize(200, 100);
    win::SendMessage(Wnd(), win::WM_PRINT, reinterpret_cast<win::WPARAM>(Print->GetCanvas()->GetHandle()),
                     win::PRF_NONCLIENT | win::PRF_CLIENT | win::PRF_ERASEBKGND);
    EXPECT_EQ(Headless().GrabScreen().Rgb(ScreenX, ScreenY), 0x000000u);
    // The print is made while the caret shows on screen, yet its pixel in the print stays white.
    EXPECT_EQ(BitmapRgb(Print.get(), 2 + P.x, 2 + P.y + 5), 0xFFFFFFu) << "never in a print";
    // Without the focus there is no caret.
    Form->SetFocus();
    // With the focus moved to the form, the caret pixel stays white.
    win::SetFocus(Form->Handle());
    Process();
    EXPECT_EQ(Headless().GrabScreen().Rgb(ScreenX, ScreenY), 0xFFFFFFu);
}

TEST_F(MemoTest, DraggingSelectsUnderCaptureAndScrollsBelowTheBottom) {
    MakeMemo(Numbered(40), ssVertical);
    const int X = 100 + 2 + 3, Y = 100 + 2 + 3;
    Headless().MoveMouse(X, Y);
    // The press starts the selection at the first character and takes the mouse capture.
    Headless().PressButton();
    Process();
    EXPECT_EQ(win::GetCapture(), Wnd());
    Headless().MoveMouse(100 + 2 + 1, Y + 13 * 2);
    Process();
    EXPECT_EQ(Selection(), std::make_pair(0, int(win::SendMessage(Wnd(), EM_LINEINDEX, 2, 0))));
    Memo->Notices.clear();
    Headless().MoveMouse(X, 100 + 150 + 100); // below the memo
    Process();
    for (int I = 0; I < 3; ++I) {
        Clock.Advance(50);
        Process();
    }
    EXPECT_EQ(FirstLine(Wnd()), 3);
    EXPECT_EQ(Memo->Count("EN_VSCROLL"), 3);
    // The selection follows the last whole row in view.
    EXPECT_EQ(Selection().second, int(win::SendMessage(Wnd(), EM_LINEINDEX, 3 + 6, 0)));
    Headless().ReleaseButton();
    Process();
    EXPECT_EQ(win::GetCapture(), nullptr);
    Clock.Advance(200);
    Process();
    EXPECT_EQ(FirstLine(Wnd()), 3) << "the auto-scroll ends with the drag";
}

TEST_F(MemoTest, DoubleClickSelectsTheWordAndItsTrailingBlanks) {
    MakeMemo("one two  three");
    // Character 5 is the "w" of "two". The double-click there selects 4 to 9: "two" plus its two
    // blanks.
    const int TwoX = win::LOWORD(win::SendMessage(Wnd(), EM_POSFROMCHAR, 5, 0));
    Headless().Click(100 + 2 + TwoX, 100 + 2 + 5);
    Headless().Click(100 + 2 + TwoX, 100 + 2 + 5);
    Process();
    EXPECT_EQ(Selection(), std::make_pair(4, 9));
}

// Scrolls move the text already shown and paint only what they uncovered; the screen must then
// equal a full repaint. Rows differ in every column, so a row moved wrongly shows.
TEST_F(MemoTest, ScrollsMoveTheShownTextAndPaintOnlyWhatTheyUncovered) {
    std::string Text;
    for (int I = 0; I < 60; ++I)
        Text +=
            (I ? "\r\n" : "") + std::to_string(I) + std::string(size_t(5 + I * 7 % 40), char('a' + I % 26));
    enum TStep { LineDown, LineUp, ThreeDown, Right };
    struct Case {
        const char* Name;
        TStep Step;
        bool NullBrush, Covered, Pending, RedrawOff;
        int MaxRows; // rows painted after the step; the client shows rows 0..6
    };
    // A line scroll may paint at most two rows and a scroll up one. Three lines down may paint
    // four. Sideways scrolls, a covering sibling, redraw turned off and a null brush may repaint
    // all seven rows, and a pending edit adds one row.
    const Case Cases[] = {
        {"line down", LineDown, false, false, false, false, 2},
        {"line up", LineUp, false, false, false, false, 1},
        {"three down", ThreeDown, false, false, false, false, 4},
        {"sideways", Right, false, false, false, false, 7},
        {"under a sibling", LineDown, false, true, false, false, 7},
        {"an unpainted change moves along", LineDown, false, false, true, false, 3},
        {"redraw off: nothing to move", LineDown, false, false, false, true, 7},
        {"the parent's background shows through", LineDown, true, false, false, false, 7},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakeMemo(Text, ssBoth, false);
        Memo->NullBrush = C.NullBrush;
        TRecordingControl* Sibling = nullptr;
        if (C.Covered) {
            Sibling = Make<TRecordingControl>(Form);
            Sibling->SetBounds(120, 30, 60, 30);
            Sibling->SetParent(Form);
        }
        win::SendMessage(Wnd(), EM_LINESCROLL, 0, 5);
        win::InvalidateRect(Wnd(), nullptr, win::TRUE);
        Process();
        if (C.Pending) {
            const int End = int(win::SendMessage(Wnd(), EM_LINEINDEX, 9, 0)) - 2;
            Select(End, End);
            win::SendMessage(Wnd(), win::WM_CHAR, 'Z', 1);
        }
        if (C.RedrawOff)
            win::SendMessage(Wnd(), win::WM_SETREDRAW, 0, 0);
        // Counters are zeroed here so that PaintedRows counts only the work done by the step.
        ResetEditWork(Wnd());
        switch (C.Step) {
        case LineDown:
            win::SendMessage(Wnd(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
            break;
        case LineUp:
            win::SendMessage(Wnd(), win::WM_VSCROLL, win::SB_LINEUP, 0);
            break;
        case ThreeDown:
            win::SendMessage(Wnd(), EM_LINESCROLL, 0, 3);
            break;
        case Right:
            win::SendMessage(Wnd(), win::WM_HSCROLL, win::SB_LINERIGHT, 0);
            break;
        }
        if (C.RedrawOff)
            win::SendMessage(Wnd(), win::WM_SETREDRAW, 1, 0);
        Process();
        const int Rows = GetEditWork(Wnd()).PaintedRows;
        EXPECT_LE(Rows, C.MaxRows);
        if (C.NullBrush) {
            EXPECT_EQ(Rows, 7) << "text over a background not its own is never moved";
        } else {
            const win::TPixelImage Scrolled = Headless().GrabWindow(Form->Handle());
            // The scrolled screen must equal a full repaint, so any row moved to the wrong place
            // shows up.
            win::InvalidateRect(Wnd(), nullptr, win::TRUE);
            Process();
            EXPECT_TRUE(Scrolled.Pixels == Headless().GrabWindow(Form->Handle()).Pixels);
        }
        if (Sibling)
            Sibling->Free();
        // The sibling and memo are freed on each pass, so the next MakeMemo starts from a fresh
        // control.
        Memo->Free();
        Process();
    }
}

TEST_F(MemoTest, LongTextsMeasureAndPaintOnlyWhatChanged) {
    std::string Text;
    for (int I = 0; I < 10000; ++I)
        Text += std::string(60, char('a' + I % 26)) + "\r\n";
    MakeMemo(Text, ssVertical, false);
    const int Line5000 = int(win::SendMessage(Wnd(), EM_LINEINDEX, 5000, 0));
    Select(Line5000 + 3, Line5000 + 3);
    win::SendMessage(Wnd(), EM_SCROLLCARET, 0, 0);
    Process();
    ResetEditWork(Wnd());
    Key('X', U'x');
    EXPECT_EQ(Memo->GetLines()->Get(5000).substr(0, 5), "iiixi");
    // Typing measures only the edited line and paints at most a page of 7 rows plus one.
    EXPECT_EQ(GetEditWork(Wnd()).MeasuredLines, 1);
    EXPECT_LE(GetEditWork(Wnd()).PaintedRows, 7 + 1);
    EXPECT_GE(GetEditWork(Wnd()).PaintedRows, 1);
    for (const bool Home : {false, true}) {
        ResetEditWork(Wnd());
        Key(Home ? win::VK_HOME : win::VK_END, 0, true);
        // Home and End move the caret without measuring any line.
        EXPECT_EQ(GetEditWork(Wnd()).MeasuredLines, 0);
        EXPECT_LE(GetEditWork(Wnd()).PaintedRows, 7 + 1);
    }
}

} // namespace
} // namespace vcltest
