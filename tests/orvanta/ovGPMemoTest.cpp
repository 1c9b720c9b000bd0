// tests/orvanta/ovGPMemoTest.cpp
// The GDI+ memo: content and bar geometry, hit testing, wheel and bar scrolling, the capture
// answers, the redraw protocol and painting.
#include "DrawTestSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovExtControls.h"
#include "orvanta/ovGPExtControls.h"
#include "orvanta/ovOSProbes.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/EditControl.h"
#include "platform/gdiplus/RecordingBackend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/ScrollBars.h"

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// Logs the scroll messages and redraw switches that reach the memo.
class TLoggedGPMemo : public TovGPMemo {
    RTL_CLASS(TLoggedGPMemo, TovGPMemo)
public:
    explicit TLoggedGPMemo(rtl::TComponent* AOwner) : TovGPMemo(AOwner) {}
    // Entries read "VSCROLL code position", "REDRAW flag", "ERASE", "PAINT" or "PAINT into"; tests
    // compare whole sequences.
    std::vector<std::string> Log;
    // Off by default, so paint traffic stays out of the scroll and redraw logs.
    bool LogPaints = false;

protected:
    // Logs before handing the message on, so any message the memo sends itself while handling this
    // one is logged after it.
    void WndProc(vcl::TMessage& Message) override {
        switch (Message.Msg) {
        case win::WM_VSCROLL:
            Log.push_back("VSCROLL " + std::to_string(win::LOWORD(Message.WParam)) + " " +
                          std::to_string(win::HIWORD(Message.WParam)));
            break;
        case win::WM_SETREDRAW:
            Log.push_back("REDRAW " + std::to_string(Message.WParam));
            break;
        case win::WM_ERASEBKGND:
            if (LogPaints)
                Log.push_back("ERASE");
            break;
        // A nonzero WParam means painting into a supplied DC rather than the window's own.
        case win::WM_PAINT:
            if (LogPaints)
                Log.push_back(Message.WParam ? "PAINT into" : "PAINT");
            break;
        default:
            break;
        }
        inherited::WndProc(Message);
    }
};

RTL_DESCRIBE(TLoggedGPMemo, B) {}

class GPMemo : public testing::Test {
protected:
    // A borderless form at screen (100, 100) makes a client point map to the screen by adding 100,
    // which every pointer and screen-read check relies on.
    GPMemo() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 260);
    }
    // Pumping after the free lets messages still queued for the destroyed windows run out before
    // the next test.
    ~GPMemo() override {
        Form->Free();
        Pump();
    }
    // 328 x 177 at (0, 0), margins 10/8/8/8, frame 2, radius 10, thirty lines.
    TLoggedGPMemo* MakeMemo(vcl::TScrollStyle ABars, int ARadius = 10, int ALines = 30) {
        auto* M = rtl::Create<TLoggedGPMemo>(Form);
        M->GetFont()->SetName("Tahoma");
        M->GetFont()->SetHeight(-11);
        M->SetBounds(0, 0, 328, 177);
        M->SetContentMarginLeft(10);
        M->SetContentMarginTop(8);
        M->SetContentMarginRight(8);
        M->SetContentMarginBottom(8);
        M->GetOptions()->SetFrameWidth(2);
        M->GetOptions()->SetShapeCornerRadius(ARadius);
        M->SetScrollBars(ABars);
        M->SetWordWrap(false);
        M->SetParent(Form);
        std::string Text;
        for (int I = 0; I < ALines; ++I)
            Text += "line " + std::to_string(I) + std::string(size_t(I % 3) * 40, 'w') + "\r\n";
        M->SetText(Text);
        Form->Show();
        // Pumped so the shown form and memo finish painting; the log is cleared afterwards, so
        // tests see only their own messages.
        Pump();
        M->Log.clear();
        return M;
    }
    // Shorthand for a bar's bounds, as compared in the geometry checks.
    static TRect Bounds(TovGPControlScrollBar* B) { return B->GetBoundsRect(); }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

TEST_F(GPMemo, ContentRectangleAndBarsFollowScrollBarsAndReadingOrder) {
    struct Case {
        const char* Name;
        vcl::TScrollStyle Bars;
        bool RightToLeft;
        TRect Content, Vert, Horz;
    };
    // Content is left, top, right, bottom, as EM_GETRECT gives it. With a vertical bar the right
    // edge is 309 = 328 - 8 margin - 11 bar and the bottom is 169 = 177 - 8; a horizontal bar
    // raises the bottom by 11 to 158; right to left moves the bar left and the content 11 right,
    // to 21..320.
    const Case Cases[] = {
        {"vertical", vcl::ssVertical, false, TRect(10, 8, 309, 169), TRect(315, 12, 11, 153), TRect()},
        {"both", vcl::ssBoth, false, TRect(10, 8, 309, 158), TRect(315, 12, 11, 152), TRect(12, 164, 303, 11)},
        {"both, right to left", vcl::ssBoth, true, TRect(21, 8, 320, 158), TRect(2, 12, 11, 152),
         TRect(13, 164, 303, 11)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoggedGPMemo* M = MakeMemo(C.Bars);
        if (C.RightToLeft)
            M->SetBiDiMode(vcl::bdRightToLeft);
        // The buffered redraw lays out and paints before the rectangles are read.
        M->RedrawViaBuffer();
        TRect Content;
        M->GetContentRect(Content);
        EXPECT_EQ(Content, C.Content);
        EXPECT_EQ(Bounds(M->GetVertScrollBar()), C.Vert);
        if (C.Bars == vcl::ssBoth) {
            EXPECT_EQ(Bounds(M->GetHorzScrollBar()), C.Horz);
        }
        win::RECT EditRect;
        // The edit's own formatting rectangle must equal the content rectangle, so the text stays
        // inside what is painted.
        win::SendMessage(M->Handle(), vcl::EM_GETRECT, 0, reinterpret_cast<win::LPARAM>(&EditRect));
        EXPECT_EQ(TRect(EditRect.left, EditRect.top, EditRect.right, EditRect.bottom), C.Content);
        M->Free();
    }
}

TEST_F(GPMemo, CornerSquareOnlyBetweenTwoSquareBars) {
    for (const bool Both : {true, false}) {
        SCOPED_TRACE(Both);
        // Radius 0 gives square bars; the square sought is 11 x 11 at (315, 164), where the two
        // bars meet.
        TLoggedGPMemo* M = MakeMemo(Both ? vcl::ssBoth : vcl::ssVertical, 0);
        M->GetScrollBarOptions()->SetFillColor(vcl::clBtnShadow);
        gdip::TGPCallRecorder Recorder;
        M->RedrawViaBuffer();
        int Squares = 0;
        for (const gdip::TGPCall* C : Recorder.Find(gdip::TGPOp::FillRectangle))
            if (C->Args == std::vector<gdip::REAL>{315, 164, 11, 11}) {
                ++Squares;
                // It is filled with the bar's fill colour at alpha 100.
                EXPECT_EQ(C->Brush->Color, ColorToGPColor(vcl::clBtnShadow, 100));
            }
        EXPECT_EQ(Squares, Both ? 1 : 0);
        M->Free();
    }
}

TEST_F(GPMemo, HitTestsSendTheMarginToTheBarsUnlessThereAreNone) {
    struct Case {
        vcl::TScrollStyle Bars;
        int X, Y;
        win::LRESULT Hit;
    };
    // A point over the text at (20, 20) is client; the bar at x 320 and the margin at (5, 5) are
    // border when bars exist, but with no bars the margin answers client.
    const Case Cases[] = {{vcl::ssVertical, 20, 20, win::HTCLIENT},
                          {vcl::ssVertical, 320, 50, win::HTBORDER},
                          {vcl::ssVertical, 5, 5, win::HTBORDER},
                          {vcl::ssNone, 5, 5, win::HTCLIENT}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << "," << C.Y);
        TLoggedGPMemo* M = MakeMemo(C.Bars);
        // Screen coordinates are the client point plus the form's offset of 100.
        EXPECT_EQ(win::SendMessage(M->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(100 + C.X, 100 + C.Y)), C.Hit);
        M->Free();
    }
}

TEST_F(GPMemo, WheelAndBarsScrollThroughVerticalScrollMessages) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
    // One notch up while at the top, then three notches down.
    win::SendMessage(M->Handle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, 120), 0);
    win::SendMessage(M->Handle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, -360), 0);
    // Each wheel turn becomes one WM_VSCROLL wrapped in a redraw switch off and on: SB_LINEUP (0),
    // then SB_LINEDOWN (1) with no position; afterwards the first visible line is 1.
    EXPECT_EQ(M->Log, (std::vector<std::string>{"VSCROLL 0 0", "REDRAW 0", "REDRAW 1", "VSCROLL 1 0", "REDRAW 0",
                                                "REDRAW 1"}));
    EXPECT_EQ(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    M->Log.clear();
    M->GetVertScrollBar()->SetPosition(9, true);
    ASSERT_FALSE(M->Log.empty());
    EXPECT_EQ(M->Log.front(), "VSCROLL 4 9");
    EXPECT_EQ(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0), 9);
    EXPECT_EQ(M->GetVertScrollBar()->GetPosition(), 9);
}

TEST_F(GPMemo, DraggingAPaintedThumbScrollsTheText) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
    M->RedrawViaBuffer();
    // The thumb's rectangle is known only after the buffered redraw has laid out the bar.
    const TRect Thumb = M->GetVertScrollBar()->ThumbRect;
    // The press lands 5 right of and 3 below the thumb's top-left corner, in screen coordinates.
    const int X = 100 + Thumb.Left + 5, Y = 100 + Thumb.Top + 3;
    win::GetHeadlessBackend()->MoveMouse(X, Y);
    win::GetHeadlessBackend()->PressButton();
    Pump();
    // Pressing on the painted thumb captures the mouse to the memo.
    EXPECT_EQ(win::GetCapture(), M->Handle());
    // Dragging 200 pixels down overshoots the end.
    win::GetHeadlessBackend()->MoveMouse(X, Y + 200);
    Pump();
    win::GetHeadlessBackend()->ReleaseButton();
    Pump();
    EXPECT_EQ(win::GetCapture(), nullptr);
    // Max - PageSize + 1 is the last position at which a full page still fits; the drag stops
    // there and the edit's first visible line matches it.
    const int Last = M->GetVertScrollBar()->GetMax() - M->GetVertScrollBar()->GetPageSize() + 1;
    EXPECT_EQ(M->GetVertScrollBar()->GetPosition(), Last);
    EXPECT_EQ(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0), Last);
}

TEST_F(GPMemo, CaptureAnswersAndFirstPixelShowsTheStyledColour) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
    // Prefilled with a marker colour so that untouched pixels can be told apart.
    drawtest::TPixels Target(328, 177, 0xFF123456);
    // The non-client capture message answers SE_RESULT and leaves the target as it was.
    EXPECT_EQ(win::SendMessage(M->Handle(), win::CM_SENCPAINT, reinterpret_cast<win::WPARAM>(Target.DC()), 0),
              win::SE_RESULT);
    EXPECT_EQ(Target.At(5, 5), 0xFF123456u) << "the non-client answer paints nothing";
    M->SetColor(vcl::clRed);
    // The client capture paints into the target; (0, 0) lies outside the 10-pixel corner radius,
    // so it shows the memo's colour unblended.
    win::SendMessage(M->Handle(), win::CM_SEPAINT, reinterpret_cast<win::WPARAM>(Target.DC()), 0);
    EXPECT_EQ(Target.At(0, 0), 0xFFFF0000u) << "outside the rounded frame the colour is exact";
    // The capture's picture is the one on the screen.
    M->RedrawViaBuffer();
    Pump();
    const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
    int Off = 0;
    // Every third pixel in each direction is compared channel by channel with a slack of 1; a
    // pixel with any channel over the slack counts once.
    for (int Y = 0; Y < 177; Y += 3)
        for (int X = 0; X < 328; X += 3) {
            const uint32_t A = Target.At(X, Y) & 0xFFFFFF, B = Screen.Rgb(100 + X, 100 + Y);
            for (int Shift = 0; Shift < 24; Shift += 8)
                if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 1) {
                    ++Off;
                    break;
                }
        }
    EXPECT_EQ(Off, 0);
}

TEST_F(GPMemo, PromptShowsOnlyOverAnEmptyMemo) {
    // No bars, square corners and no lines, with an opaque white face, so dark pixels can only be
    // text.
    TLoggedGPMemo* M = MakeMemo(vcl::ssNone, 0, 0);
    M->SetText("");
    M->GetOptions()->SetNormalColor(vcl::clWhite);
    M->GetOptions()->SetNormalColorAlpha(255);
    M->SetPromptText("WWWWWWWWWWWW");
    M->SetPromptTextColor(vcl::clBlack);
    // Ink counts the pixels whose three channels are all below 128, over x 30..99 and y 9..19,
    // just under the top margin of 8.
    auto InkInContent = [&] {
        M->RedrawViaBuffer();
        Pump();
        const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
        int Ink = 0;
        // Right of where a first glyph would stand; dark as anti-aliased text is.
        for (int X = 30; X < 100; ++X)
            for (int Y = 9; Y < 20; ++Y)
                Ink += (Screen.Rgb(100 + X, 100 + Y) & 0x808080u) == 0;
        return Ink;
    };
    EXPECT_GT(InkInContent(), 20);
    M->SetText("a");
    // Any text, even one letter, hides the prompt.
    EXPECT_EQ(InkInContent(), 0) << "typed text hides the prompt";
    M->SetText("");
    // With this option on, an empty memo that has focus shows no prompt either.
    M->SetHidePromptTextIfFocused(true);
    M->SetFocus();
    EXPECT_EQ(InkInContent(), 0) << "hidden while focused";
}

TEST_F(GPMemo, RescalingScalesMarginsRadiusAndBars) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
    M->GetScrollBarOptions()->SetBorderWidth(2);
    // 144 ppi is 1.5 times 96: margins 10 and 8 become 15 and 12, the radius 10 becomes 15, the
    // bar border 2 becomes 3, and the bar size reads back as 17.
    M->ScaleForPPI(144);
    EXPECT_EQ(M->GetContentMarginLeft(), 15);
    EXPECT_EQ(M->GetContentMarginTop(), 12);
    EXPECT_EQ(M->GetContentMarginRight(), 12);
    EXPECT_EQ(M->GetContentMarginBottom(), 12);
    EXPECT_EQ(M->GetOptions()->GetShapeCornerRadius(), 15);
    EXPECT_EQ(M->GetScrollBarOptions()->GetSize(), 17);
    EXPECT_EQ(M->GetScrollBarOptions()->GetBorderWidth(), 3);
    EXPECT_EQ(M->GetOptions()->GetFrameWidth(), 2) << "frames scale only when asked";
}

TEST_F(GPMemo, RedrawStaysOffAfterInputScrollingUntilTheNextKeyOrItsOtherEnds) {
    // Sends the edit's EN_VSCROLL notice the way the parent reflects it, with the memo's own
    // handle as the sender.
    const auto EnVScroll = [](TLoggedGPMemo* M) {
        win::SendMessage(M->Handle(), win::CN_COMMAND, win::MAKEWPARAM(0, vcl::EN_VSCROLL),
                         reinterpret_cast<win::LPARAM>(M->Handle()));
    };
    struct Case {
        const char* Name;
        std::function<void(TLoggedGPMemo*)> Then;
        std::vector<std::string> Log; // after the two notices
    };
    // Each of these ends the redraw-off state by switching redraw back on once.
    const Case Cases[] = {
        {"a page-down key", [](TLoggedGPMemo* M) {
             win::SendMessage(M->Handle(), win::WM_KEYDOWN, win::VK_NEXT, 1);
         }, {"REDRAW 0", "REDRAW 1"}},
        {"a size change", [](TLoggedGPMemo* M) { M->SetBounds(0, 0, 320, 170); }, {"REDRAW 0", "REDRAW 1"}},
        {"a change of the text", [](TLoggedGPMemo* M) {
             win::SendMessage(M->Handle(), vcl::EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>("x"));
         }, {"REDRAW 0", "REDRAW 1"}},
        {"a button release", [](TLoggedGPMemo* M) {
             win::SendMessage(M->Handle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(50, 50));
         }, {"REDRAW 0", "REDRAW 1"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
        // The first notice turns redraw off for scrolling that came from input.
        EnVScroll(M);
        EnVScroll(M); // already off: no second switch
        C.Then(M);
        EXPECT_EQ(M->Log, C.Log);
        M->Free();
    }
}

// 0x00RRGGBB of a colour as the screen read-back gives it.
uint32_t ScreenRgb(vcl::TColor AColor) {
    // ColorToRGB gives 0x00BBGGRR; red and blue are swapped into the 0x00RRGGBB that the screen
    // read-back gives.
    const uint32_t C = uint32_t(vcl::ColorToRGB(AColor));
    return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

TEST_F(GPMemo, DisabledMemoDrawsOneLineLessThanItHasRoomForFromTheFirstVisible) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssNone, 0);
    // The line height is measured on a bitmap canvas with the memo's font, using "Wq" to take in
    // both ascender and descender.
    int TextHeight = 0;
    {
        vcl::TBitmap Probe;
        Probe.GetCanvas()->GetFont()->Assign(M->GetFont());
        TextHeight = Probe.GetCanvas()->TextHeight("Wq");
    }
    ASSERT_GT(TextHeight, 0);
    // Room for ten lines: N = client height div text height.
    const int Height = 10 * TextHeight + TextHeight / 2;
    // Half a line extra: the height divided by the line height still gives 10, so room for ten
    // full lines.
    M->SetBounds(0, 0, 328, Height);
    // Line K is K "W"s wide, so each drawn row tells which line it shows.
    std::string Text;
    for (int K = 0; K < 30; ++K)
        Text += std::string(size_t(K + 1), 'W') + "\r\n";
    M->SetText(Text);
    win::SendMessage(M->Handle(), vcl::EM_LINESCROLL, 0, 5);
    ASSERT_EQ(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    // Painted while disabled into a white target, with the DC passed in WParam of WM_PAINT.
    M->SetEnabled(false);
    drawtest::TPixels Target(328, Height, 0xFFFFFFFF);
    win::SendMessage(M->Handle(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(Target.DC()), 0);
    vcl::TBitmap Probe;
    Probe.GetCanvas()->GetFont()->Assign(M->GetFont());
    for (int Row = 0; Row < 10; ++Row) {
        SCOPED_TRACE(testing::Message() << "row " << Row);
        int Right = -1;
        // Row R spans y from 8 + R * height, below the top margin, clipped to the control; its
        // rightmost non-white pixel marks the end of its text.
        for (int Y = 8 + Row * TextHeight; Y < std::min(Height, 8 + (Row + 1) * TextHeight); ++Y)
            for (int X = 10; X < 328; ++X)
                if ((Target.At(X, Y) & 0xFFFFFF) != 0xFFFFFF)
                    Right = std::max(Right, X);
        // The tenth row must be blank: nine lines are drawn in room for ten.
        if (Row == 9) {
            EXPECT_EQ(Right, -1) << "the tenth row stays empty";
            continue;
        }
        const int Width = Probe.GetCanvas()->TextWidth(std::string(size_t(5 + Row + 1), 'W'));
        EXPECT_NEAR(Right, 10 + Width, 3) << "line " << 5 + Row;
    }
}

TEST_F(GPMemo, AVeryLongLineShowsItsEndWithTheThumbAtTheEnd) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssBoth);
    // A single line of 12000 'W's, far wider than the content.
    M->SetText(std::string(12000, 'W'));
    M->RedrawViaBuffer();
    TovGPMemoScrollBar* Bar = M->GetHorzScrollBar();
    ASSERT_TRUE(Bar->GetVisible());
    // A scroll message carries the thumb position in 16 bits of WParam, so the far end lies beyond
    // what that position can express.
    ASSERT_GT(Bar->GetMax(), 0xFFFF) << "wider than a 16-bit position reaches";
    // Drag the thumb far past the right end of its track.
    const TRect Thumb = Bar->ThumbRect;
    const int X = 100 + Thumb.Left + 3, Y = 100 + (Thumb.Top + Thumb.Bottom) / 2;
    win::GetHeadlessBackend()->MoveMouse(X, Y);
    win::GetHeadlessBackend()->PressButton();
    Pump();
    // 600 pixels to the right is past the track's end.
    win::GetHeadlessBackend()->MoveMouse(X + 600, Y);
    Pump();
    win::GetHeadlessBackend()->ReleaseButton();
    Pump();
    TRect Content;
    M->GetContentRect(Content);
    // EM_POSFROMCHAR returns the client x of character 11999, the last one, in its low word.
    const int EndX = win::LOWORD(win::SendMessage(M->Handle(), vcl::EM_POSFROMCHAR, 11999, 0));
    EXPECT_GE(EndX, Content.Left);
    EXPECT_LT(EndX, Content.Right) << "the last W is in view";
    // And it is drawn: ink between the last glyph's start and the content's right edge.
    const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
    int Ink = 0;
    // Ink is counted over the first 13 rows of the content, from the last glyph's start to the
    // right edge.
    for (int PX = EndX; PX < Content.Right; ++PX)
        for (int PY = Content.Top; PY < Content.Top + 13; ++PY)
            Ink += (Screen.Rgb(100 + PX, 100 + PY) & 0x808080u) == 0;
    EXPECT_GT(Ink, 3);
}

TEST_F(GPMemo, HoverEndsAtTheFirstPollingTickOffTheMemo) {
    // A fake clock drives hover polling, so ticks happen only when the test advances it.
    pumpsupport::TFakeClock Clock;
    TLoggedGPMemo* M = MakeMemo(vcl::ssNone);
    M->GetOptions()->SetFrameNormalColorAlpha(255);
    // With no control focused, the frame shows its normal colour rather than the focused one.
    Form->SetActiveControl(nullptr);
    win::SetFocus(Form->Handle());
    // The pointer rests off the memo; a hit test alone starts hovering.
    win::GetHeadlessBackend()->MoveMouse(20, 20);
    Pump();
    const auto Frame = [] {
        Pump();
        // (164, 1) is the middle of the frame's top edge, half of 328 across.
        return win::GetHeadlessBackend()->GrabScreen().Rgb(100 + 164, 100 + 1);
    };
    ASSERT_EQ(Frame(), ScreenRgb(vcl::clBtnText));
    // A hit test for a point over the memo starts hovering without the pointer moving.
    win::SendMessage(M->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(100 + 50, 100 + 50));
    EXPECT_EQ(Frame(), ScreenRgb(vcl::clHighlight));
    // At 199 ms the highlight remains; the switch back comes at 200.
    Clock.Advance(199);
    EXPECT_EQ(Frame(), ScreenRgb(vcl::clHighlight)) << "before the first tick";
    Clock.Advance(1);
    EXPECT_EQ(Frame(), ScreenRgb(vcl::clBtnText)) << "the first tick off the memo ends it";
}

// Each buffered redraw puts the whole control on the screen: nothing is left for a paint to compose
// again, unless redrawing was off and nothing showed.
TEST_F(GPMemo, ABufferedRedrawLeavesNothingToPaintUnlessItShowedNothing) {
    TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
    M->SetFocus();
    Pump();
    M->LogPaints = true;
    M->Log.clear();
    // A full key press while focused: down, the character, then up with the previous-state and
    // transition bits set in lParam.
    win::SendMessage(M->Handle(), win::WM_KEYDOWN, 'X', 1);
    win::SendMessage(M->Handle(), win::WM_CHAR, 'x', 1);
    win::SendMessage(M->Handle(), win::WM_KEYUP, 'X', win::LPARAM(0xC0000001));
    Pump();
    EXPECT_EQ(M->GetText().substr(0, 7), "xline 0");
    // The key's three redraws, each the background and then the text into the buffer.
    const std::vector<std::string> Three = {"ERASE",      "PAINT into", "ERASE",
                                            "PAINT into", "ERASE",      "PAINT into"};
    // Three buffered redraws, each erasing and then painting into a supplied DC, with no plain
    // paint of the window.
    EXPECT_EQ(M->Log, Three);

    // Marks the whole memo as needing paint.
    win::InvalidateRect(M->Handle(), nullptr, win::FALSE);
    // With redraw off, the buffered redraw shows nothing, so the invalid area remains.
    win::SendMessage(M->Handle(), win::WM_SETREDRAW, 0, 0);
    M->RedrawViaBuffer();
    win::SendMessage(M->Handle(), win::WM_SETREDRAW, 1, 0);
    EXPECT_TRUE(win::GetUpdateRect(M->Handle(), nullptr, win::FALSE)) << "nothing showed: still to paint";
    // With redraw on, the buffered redraw shows the whole control and validates it.
    M->RedrawViaBuffer();
    EXPECT_FALSE(win::GetUpdateRect(M->Handle(), nullptr, win::FALSE));
}

TEST_F(GPMemo, FluentUIOpaqueTakesALayeredOpaqueWindowFromItsBuildOn) {
    struct Case {
        win::DWORD Build;
        bool Layered;
    };
    // Build 17133 keeps the window unlayered, while 17134 gets a layered one.
    for (const Case& C : {Case{17133, false}, Case{17134, true}}) {
        SCOPED_TRACE(C.Build);
        // Reports Windows 10 with the given build for as long as System lives.
        drawtest::TScopedOS System(drawtest::OS(10, 0, C.Build));
        TLoggedGPMemo* M = MakeMemo(vcl::ssVertical);
        M->SetTransparent(true);
        M->SetFluentUIOpaque(true);
        // The handle is made so that its extended style can be read.
        M->HandleNeeded();
        const bool Layered = win::GetWindowLong(M->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED;
        EXPECT_EQ(Layered, C.Layered);
        // A layered memo reports Transparent off; the window is recreated, yet it keeps its text.
        EXPECT_EQ(M->GetTransparent(), !C.Layered) << "a layered memo is opaque";
        EXPECT_EQ(M->GetText().substr(0, 6), "line 0") << "the text survives the new window";
        M->Free();
    }
}

TEST_F(GPMemo, OnAScrollBoxWithAKeptBufferTheBoxShowsThroughUntilItMoves) {
    auto* Box = rtl::Create<TovScrollBox>(Form);
    Box->SetBounds(0, 0, 400, 260);
    // A panel-style lime box that keeps its paint buffer between paints.
    Box->SetBackgroundStyle(ovsbsPanel);
    Box->SetColor(vcl::clLime);
    Box->SetStorePaintBuffer(true);
    Box->SetParent(Form);
    auto* M = rtl::Create<TLoggedGPMemo>(Form);
    M->SetBounds(20, 20, 200, 100);
    M->SetScrollBars(vcl::ssNone);
    M->SetTransparent(true);
    // Zero alpha on both face colours plus square corners, so the point inside shows only what
    // lies behind the memo.
    M->GetOptions()->SetNormalColorAlpha(0);
    M->GetOptions()->SetFocusedColorAlpha(0);
    M->GetOptions()->SetShapeCornerRadius(0);
    M->SetParent(Box);
    Form->Show();
    Pump();
    const auto Inside = [&] {
        Pump();
        return win::GetHeadlessBackend()->GrabScreen().Rgb(100 + 20 + 100, 100 + 20 + 50);
    };
    // The buffer exists once the form has painted.
    ASSERT_NE(Box->GetPaintBuffer(), nullptr);
    EXPECT_EQ(Inside(), 0x00FF00u) << "the box's kept background";
    // A mark in the kept buffer shows only once the memo captures again.
    Box->GetPaintBuffer()->GetCanvas()->GetBrush()->SetColor(vcl::clBlue);
    Box->GetPaintBuffer()->GetCanvas()->FillRect(TRect(0, 0, 400, 260));
    M->SetFocus();
    win::SendMessage(M->Handle(), win::WM_CHAR, 'a', 1);
    // Typing repaints from the existing capture, so the point stays lime.
    EXPECT_EQ(Inside(), 0x00FF00u) << "typing captures nothing";
    // Moving redraws at once from a fresh capture, before the box repaints what it uncovered.
    M->SetBounds(21, 20, 200, 100);
    win::PresentWindows();
    EXPECT_EQ(win::GetHeadlessBackend()->GrabScreen().Rgb(100 + 21 + 100, 100 + 20 + 50), 0x0000FFu)
        << "a move captures again";
}

// The demo's memo as its form streams it, on a plain form at (100, 100).
vcl::TForm* ShowDemoMemoForm(TovGPMemo*& AMemo) {
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    // Streams the form resource "GPMEMODEMO" into the new form; a failed read fails the calling
    // test.
    EXPECT_TRUE(vcl::ReadComponentRes("GPMEMODEMO", Form));
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(100, 100, Form->GetWidth(), Form->GetHeight());
    // dynamic_cast yields null when the component is missing or of another type, which the caller
    // asserts against.
    AMemo = dynamic_cast<TovGPMemo*>(Form->FindComponent("ovGPMemo2"));
    Form->Show();
    Pump();
    return Form;
}

std::unique_ptr<vcl::TBitmap> ScreenOf(vcl::TControl* AControl) {
    // The control's client origin in screen coordinates.
    const vcl::TPoint TopLeft = AControl->ClientToScreen(vcl::TPoint{0, 0});
    const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
    auto Shot = std::make_unique<vcl::TBitmap>();
    Shot->SetPixelFormat(vcl::pf32bit);
    Shot->SetSize(AControl->GetWidth(), AControl->GetHeight());
    // The screen read-back has no alpha, so every copied pixel is made opaque.
    for (int Y = 0; Y < AControl->GetHeight(); ++Y) {
        auto* Row = static_cast<uint32_t*>(Shot->ScanLine(Y));
        for (int X = 0; X < AControl->GetWidth(); ++X)
            Row[X] = 0xFF000000u | Screen.Rgb(TopLeft.X + X, TopLeft.Y + Y);
    }
    return Shot;
}

TEST(GPMemoDemo, TheDemoMemoMatchesItsGoldenPictures) {
    TovGPMemo* M = nullptr;
    rtl::Owned<vcl::TForm> Form(ShowDemoMemoForm(M));
    ASSERT_NE(M, nullptr);
    ASSERT_EQ(M->GetLines()->Count(), 10);
    EXPECT_TRUE(M->GetHorzScrollBar()->GetVisible()) << "the code line is wider than the content";
    // As the demo starts: nothing focused, so no caret and the frame in its normal colour.
    Form->SetActiveControl(nullptr);
    win::SetFocus(Form->Handle());
    Pump();
    ASSERT_FALSE(M->Focused());
    // Text comes from the rasteriser: two levels of slack, a few pixels beyond.
    const testsupport::TGoldenTolerance Tolerance{.MaxLevel = 2, .Fraction = 0.001};
    EXPECT_TRUE(testsupport::MatchesGolden(ScreenOf(M).get(), "gpmemo_demo.png", Tolerance));

    std::string More;
    for (int I = 1; I <= 30; ++I)
        More += "\r\nmore line " + std::to_string(I);
    // A selection start and end of 1 << 30 lie past the text, which the edit treats as its end, so
    // the replacement appends.
    win::SendMessage(M->Handle(), vcl::EM_SETSEL, 1 << 30, 1 << 30);
    win::SendMessage(M->Handle(), vcl::EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>(More.c_str()));
    M->SetFocus();
    Pump();
    ASSERT_TRUE(M->Focused());
    win::SendMessage(M->Handle(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 5), 0);
    M->RedrawViaBuffer();
    ASSERT_EQ(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    const TRect Thumb = M->GetVertScrollBar()->ThumbRect;
    // The pointer rests on the thumb's centre when the second picture is taken.
    const vcl::TPoint On = M->ClientToScreen(vcl::TPoint{(Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2});
    win::GetHeadlessBackend()->MoveMouse(On.X, On.Y);
    Pump();
    EXPECT_TRUE(testsupport::MatchesGolden(ScreenOf(M).get(), "gpmemo_scrolled.png", Tolerance));
    // The form is freed and the queue pumped before the test ends.
    Form.reset();
    Pump();
}

} // namespace
