// tests/platform/vcl/stdctrls/StatusBarControlTest.cpp
// The status window: part rectangles, borders, texts in bytes with their types, owner-drawn parts,
// tab alignment; TStatusBar's panels, owner drawing and scaling.
#include "BarsTestSupport.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StatusBarControl.h"
#include "platform/win/Painting.h"

#include <cstring>
#include <stdexcept>

using namespace vcl;
using namespace barstest;

namespace {

// Creates a 400 x 19 status window at the parent's origin and sends SB_SETPARTS with the vector's
// size as the part count and its entries as the parts' right edges; a right of -1 makes a part
// reach the window's right edge.
win::HWND MakeStatus(TRecordingParent& AParent, std::vector<int> ARights, win::DWORD AStyle = 0) {
    const win::HWND Status = AParent.Child(StatusClassName, AStyle, 0, 0, 400, 19);
    win::SendMessage(Status, SB_SETPARTS, win::WPARAM(ARights.size()), reinterpret_cast<win::LPARAM>(ARights.data()));
    return Status;
}

// True when SB_GETRECT answers nonzero; the tests expect false for an index below zero or at or
// past the part count.
bool PartRect(win::HWND Status, int APart, win::RECT& ARect) {
    return win::SendMessage(Status, SB_GETRECT, win::WPARAM(APart), reinterpret_cast<win::LPARAM>(&ARect)) != 0;
}

TEST(StatusBarControl, PartsSpanFromThePreviousRightPlusTheGapToTheirOwnRight) {
    TRecordingParent Parent;
    const win::HWND Status = MakeStatus(Parent, {100, 200, -1});
    // Each part starts at the previous right plus the 2 px gap that SB_GETBORDERS reports, and
    // begins 2 px down: part 1 runs from 100 + 2 = 102 to 200. The -1 of the last part becomes
    // 400, the window's width.
    const win::RECT Expected[] = {{0, 2, 100, 19}, {102, 2, 200, 19}, {202, 2, 400, 19}};
    for (int I = 0; I < 3; ++I) {
        win::RECT R{};
        ASSERT_TRUE(PartRect(Status, I, R)) << I;
        EXPECT_EQ(R.left, Expected[I].left) << I;
        EXPECT_EQ(R.top, Expected[I].top) << I;
        EXPECT_EQ(R.right, Expected[I].right) << I;
        EXPECT_EQ(R.bottom, Expected[I].bottom) << I;
    }
    win::RECT Past{};
    EXPECT_FALSE(PartRect(Status, 3, Past));
    EXPECT_FALSE(PartRect(Status, -1, Past));
    // The buffer has room for four rights, but the answer is the real part count, 3, and the
    // stretching part's right comes back as -1 rather than as 400.
    int Rights[4] = {};
    EXPECT_EQ(win::SendMessage(Status, SB_GETPARTS, 4, reinterpret_cast<win::LPARAM>(Rights)), 3);
    EXPECT_EQ(Rights[1], 200);
    EXPECT_EQ(Rights[2], -1);
    // Prefilled with -9 so each check shows that the control wrote that entry.
    int Borders[3] = {-9, -9, -9};
    EXPECT_TRUE(win::SendMessage(Status, SB_GETBORDERS, 0, reinterpret_cast<win::LPARAM>(Borders)));
    EXPECT_EQ(Borders[0], 0);
    EXPECT_EQ(Borders[1], 2);
    EXPECT_EQ(Borders[2], 2);
}

TEST(StatusBarControl, TextsAnswerTheirLengthInBytesAndTheirType) {
    TRecordingParent Parent;
    const win::HWND Status = MakeStatus(Parent, {100, -1});
    // The literal is split before "e" because a hex escape takes every following hex digit, and
    // without the split "\x9Fe" would be read as one escape.
    const std::string Text = "Gr\xC3\xBC\xC3\x9F" "e"; // 5 code points, 7 bytes
    // The low bits of wParam carry the part index and the drawing type is OR'd in; SB_GETTEXTW
    // later hands that type back in the answer's high word.
    win::SendMessage(Status, SB_SETTEXTW, 1 | SBT_POPOUT, reinterpret_cast<win::LPARAM>(Text.c_str()));
    char Buffer[32];
    // Filled with 'x' so EXPECT_STREQ only passes if the control copied the terminating zero as
    // well.
    std::memset(Buffer, 'x', sizeof Buffer);
    const win::LRESULT Answer = win::SendMessage(Status, SB_GETTEXTW, 1, reinterpret_cast<win::LPARAM>(Buffer));
    // The length is counted in bytes, 7, not in code points, 5.
    EXPECT_EQ(win::LOWORD(Answer), 7);
    EXPECT_EQ(win::HIWORD(Answer), SBT_POPOUT);
    EXPECT_STREQ(Buffer, Text.c_str());
    // SB_GETTEXTLENGTHW packs the length and the type exactly as SB_GETTEXTW does, so the two
    // answers compare equal as a whole.
    EXPECT_EQ(win::SendMessage(Status, SB_GETTEXTLENGTHW, 1, 0), Answer);
    // An owner-drawn part keeps its lParam instead of a text.
    win::SendMessage(Status, SB_SETTEXTW, 0 | SBT_OWNERDRAW, 0x1234);
    // For an owner-drawn part SB_GETTEXTW copies nothing and answers the stored lParam itself,
    // which is why the buffer argument can be 0.
    EXPECT_EQ(win::SendMessage(Status, SB_GETTEXTW, 0, 0), 0x1234);
    // The simple text is its own.
    win::SendMessage(Status, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<win::LPARAM>("simple"));
    // The simple text has its own storage: setting it leaves part 1's 7-byte text untouched.
    EXPECT_EQ(win::LOWORD(win::SendMessage(Status, SB_GETTEXTLENGTHW, SB_SIMPLEID, 0)), 6);
    EXPECT_EQ(win::LOWORD(win::SendMessage(Status, SB_GETTEXTLENGTHW, 1, 0)), 7);
    EXPECT_FALSE(win::SendMessage(Status, SB_ISSIMPLE, 0, 0));
    // Setting the simple text did not switch the bar to simple mode; only SB_SIMPLE does that.
    win::SendMessage(Status, SB_SIMPLE, win::TRUE, 0);
    EXPECT_TRUE(win::SendMessage(Status, SB_ISSIMPLE, 0, 0));
}

TEST(StatusBarControl, OwnerDrawnPartsAloneAskTheParentToDraw) {
    TRecordingParent Parent;
    const win::HWND Status = MakeStatus(Parent, {100, 200, -1});
    win::SendMessage(Status, SB_SETTEXTW, 0, reinterpret_cast<win::LPARAM>("plain"));
    win::SendMessage(Status, SB_SETTEXTW, 1 | SBT_OWNERDRAW, 77);
    win::SendMessage(Status, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 88);
    // Pumping first lets the creation paints happen, so the cleared log holds only the repaint
    // forced below.
    Pump();
    Parent.Log.clear();
    win::InvalidateRect(Status, nullptr, win::FALSE);
    win::UpdateWindow(Status);
    // Part 0 carries plain text and paints itself, so only the two owner-drawn parts reach the
    // parent, each with the lParam it was given (77 and 88).
    const std::vector<std::string> Expected = {"0 DRAWITEM 1 77", "0 DRAWITEM 2 88"};
    EXPECT_EQ(Parent.Log, Expected);
}

// The status window's pixels, painted into a bitmap through WM_PAINT's DC.
std::vector<win::COLORREF> Snapshot(win::HWND Status) {
    // The screen DC is only a template for the memory DC, so it is released as soon as the memory
    // DC exists.
    const win::HDC Screen = win::GetDC(nullptr);
    const win::HDC DC = gdi::CreateCompatibleDC(Screen);
    win::ReleaseDC(nullptr, Screen);
    // The bitmap is 400 x 19, the size MakeStatus gives the window, so every painted pixel lands
    // in it.
    const win::HBITMAP Bitmap = gdi::CreateCompatibleBitmap(DC, 400, 19);
    const win::HGDIOBJ Old = gdi::SelectObject(DC, Bitmap);
    // Passing the DC in wParam makes the control paint into the bitmap rather than on the screen;
    // the pixels are then read row by row, so the pixel at (X, Y) sits at Y * 400 + X.
    win::SendMessage(Status, win::WM_PAINT, reinterpret_cast<win::WPARAM>(DC), 0);
    std::vector<win::COLORREF> Pixels;
    for (int Y = 0; Y < 19; ++Y)
        for (int X = 0; X < 400; ++X)
            Pixels.push_back(gdi::GetPixel(DC, X, Y));
    // The old bitmap goes back into the DC before the bitmap and the DC are deleted.
    gdi::SelectObject(DC, Old);
    gdi::DeleteObject(Bitmap);
    gdi::DeleteDC(DC);
    return Pixels;
}

// The first and last columns where a text changed the empty bar's pixels.
std::pair<int, int> InkSpan(win::HWND Status, const std::vector<win::COLORREF>& AEmpty) {
    const std::vector<win::COLORREF> Now = Snapshot(Status);
    // Both stay -1 when no pixel differs from the empty bar.
    int First = -1, Last = -1;
    // The scan goes column by column, so the first differing pixel found gives the leftmost inked
    // column.
    for (int X = 0; X < 400; ++X)
        for (int Y = 0; Y < 19; ++Y)
            if (Now[size_t(Y * 400 + X)] != AEmpty[size_t(Y * 400 + X)]) {
                if (First < 0)
                    First = X;
                Last = X;
            }
    return {First, Last};
}

TEST(StatusBarControl, TabsPlaceTheTextLeftCentredOrRight) {
    TRecordingParent Parent;
    const win::HWND Status = MakeStatus(Parent, {-1});
    // With the grip, right-aligned text ends before it.
    const win::HWND Gripped = MakeStatus(Parent, {-1}, SBARS_SIZEGRIP);
    const std::vector<win::COLORREF> GrippedEmpty = Snapshot(Gripped);
    win::SendMessage(Gripped, SB_SETTEXTW, 0, reinterpret_cast<win::LPARAM>("\t\tWWW"));
    EXPECT_LT(InkSpan(Gripped, GrippedEmpty).second, 400 - 17);
    struct Case {
        const char* Text;
        int Low, High; // where the ink must start and end
    } const Cases[] = {{"WWW", 0, 60}, {"\tWWW", 150, 250}, {"\t\tWWW", 330, 400}};
    // The empty bar is captured before any text is set, so InkSpan sees only the text's ink.
    const std::vector<win::COLORREF> Empty = Snapshot(Status);
    for (const auto& C : Cases) {
        win::SendMessage(Status, SB_SETTEXTW, 0, reinterpret_cast<win::LPARAM>(C.Text));
        const auto [First, Last] = InkSpan(Status, Empty);
        EXPECT_GE(First, C.Low) << C.Text;
        EXPECT_LE(Last, C.High) << C.Text;
        // This also catches the case where nothing was drawn: First and Last are both -1, and -1 +
        // 10 < -1 fails.
        EXPECT_LT(First + 10, Last) << C.Text;
    }
}

// --- TStatusBar -----------------------------------------------------------------------------------

struct TPanelSink : rtl::TObject {
    // Each call is logged as "index left,top,right,bottom" followed by whether the bar's canvas
    // had a handle during the call.
    std::vector<std::string> Calls;
    bool Throw = false;
    void Draw(TCustomStatusBar* ABar, TStatusPanel* APanel, const TRect& ARect) {
        Calls.push_back(std::to_string(APanel->GetIndex()) + " " + std::to_string(ARect.Left) + "," +
                        std::to_string(ARect.Top) + "," + std::to_string(ARect.Right) + "," +
                        std::to_string(ARect.Bottom) + (ABar->GetCanvas()->HandleAllocated() ? " bound" : " unbound"));
        // Lets a test check what the bar leaves behind when its handler throws.
        if (Throw)
            throw std::runtime_error("draw");
    }
};

class StatusBarTest : public testing::Test {
protected:
    StatusBarTest() {
        // Two panels of 100 and 200 px; the pump lets the bar create its window and send its parts
        // before any test starts.
        Bar->SetParent(Form);
        Bar->GetPanels()->Add()->SetWidth(100);
        Bar->GetPanels()->Add()->SetWidth(200);
        Pump();
    }
    // The form owns the bar, so freeing the form frees the bar too.
    ~StatusBarTest() override { Form->Free(); }

    // Declared before Bar, so the form exists when Bar's initializer creates the bar with it as
    // owner.
    vcl::TForm* Form = MakeForm();
    TStatusBar* Bar = rtl::Create<TStatusBar>(Form);
};

TEST_F(StatusBarTest, SitsAtTheBottomAndSendsItsPanelsAsParts) {
    EXPECT_EQ(Bar->GetHeight(), 19);
    // 300 - 19 = 281 puts the bar's bottom edge on the bottom of the form's client area.
    EXPECT_EQ(Bar->GetTop(), 300 - 19);
    EXPECT_EQ(Bar->GetWidth(), 400);
    int Rights[2] = {};
    // Only the first panel's width is sent as a right edge; the last panel is sent as -1, so its
    // own width of 200 does not limit it.
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), SB_GETPARTS, 2, reinterpret_cast<win::LPARAM>(Rights)), 2);
    EXPECT_EQ(Rights[0], 100);
    EXPECT_EQ(Rights[1], -1);
    // The panel's alignment reaches the window as tab prefixes on the text, the same encoding the
    // window's tab test checks.
    const std::pair<TAlignment, std::string> Cases[] = {
        {taLeftJustify, "abc"}, {taCenter, "\tabc"}, {taRightJustify, "\t\tabc"}};
    for (const auto& [Alignment, Sent] : Cases) {
        Bar->GetPanels()->Items(1)->SetText("abc");
        Bar->GetPanels()->Items(1)->SetAlignment(Alignment);
        char Buffer[16] = {};
        win::SendMessage(Bar->GetHandle(), SB_GETTEXTW, 1, reinterpret_cast<win::LPARAM>(Buffer));
        EXPECT_EQ(std::string(Buffer), Sent);
    }
}

TEST_F(StatusBarTest, OwnerDrawnPanelsDrawOnTheBoundCanvasEvenWhenTheHandlerThrows) {
    TPanelSink Sink;
    Bar->OnDrawPanel = TDrawPanelEvent::Make<&TPanelSink::Draw>(&Sink);
    Bar->GetPanels()->Items(1)->SetStyle(psOwnerDraw);
    Bar->Repaint();
    // The handler runs once, for panel 1 only, with the canvas bound to a DC during the call.
    const std::vector<std::string> Expected = {"1 103,3,382,18 bound"};
    EXPECT_EQ(Sink.Calls, Expected);
    // Once the paint is over the canvas gives up its handle.
    EXPECT_FALSE(Bar->GetCanvas()->HandleAllocated());
    Sink.Throw = true;
    // The exception leaves Repaint, but by then the canvas has been unbound and its lock count
    // returned to 0.
    EXPECT_THROW(Bar->Repaint(), std::runtime_error);
    EXPECT_FALSE(Bar->GetCanvas()->HandleAllocated());
    EXPECT_EQ(Bar->GetCanvas()->GetLockCount(), 0);
}

TEST_F(StatusBarTest, ScalingLeavesPanelWidthsAndTheSystemFontAlone) {
    // By default the bar takes the screen's hint font, both its name and its height.
    EXPECT_EQ(Bar->GetFont()->GetName(), Screen()->GetHintFont()->GetName());
    EXPECT_EQ(Bar->GetFont()->GetHeight(), Screen()->GetHintFont()->GetHeight());
    Bar->SetParentFont(false);
    // At 144 PPI the panels keep 100 and 200 px and the system font keeps height -11, while the
    // bar grows to 29 px.
    Form->ScaleForPPI(144);
    EXPECT_EQ(Bar->GetPanels()->Items(0)->GetWidth(), 100);
    EXPECT_EQ(Bar->GetPanels()->Items(1)->GetWidth(), 200);
    EXPECT_EQ(Bar->GetFont()->GetHeight(), -11);
    EXPECT_EQ(Bar->GetHeight(), 29);
    Bar->SetUseSystemFont(false);
    // Once the system font is off, scaling applies to the font: scaling from 144 back to 96 gives
    // -11 * 96 / 144 = -7.33, which becomes -7.
    Form->ScaleForPPI(96);
    EXPECT_EQ(Bar->GetFont()->GetHeight(), -7);
}

} // namespace
