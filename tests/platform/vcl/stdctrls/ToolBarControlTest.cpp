// tests/platform/vcl/stdctrls/ToolBarControlTest.cpp
// The tool bar window: layout (list style too), the drop-down arrow part, clicks, checks and
// notices, hot tracking, button records, custom draw; TToolBar's buttons, events, custom-draw
// handlers, drop-down menus and button hints.
#include "BarsTestSupport.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/vcl/VclTestSupport.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <cstring>

using namespace vcl;
using namespace barstest;

namespace {

// Every button starts enabled; iString carries the text pointer itself, and a null text means the
// button has none.
TBBUTTON Button(int ACommand, win::BYTE AStyle, int AImage = 0, const char* AText = nullptr) {
    TBBUTTON B;
    B.idCommand = ACommand;
    B.iBitmap = AImage;
    B.fsStyle = AStyle;
    B.fsState = TBSTATE_ENABLED;
    B.iString = reinterpret_cast<win::LONG_PTR>(AText);
    return B;
}

// button, button, separator, drop-down, check: ids equal indexes.
win::HWND MakeBar(TRecordingParent& AParent, win::DWORD AStyle = TBSTYLE_FLAT, bool AArrows = true) {
    // The 300 x 26 bar leaves room for one row of 22 px buttons; TBSTYLE_EX_DRAWDDARROWS gives
    // each drop-down button its own arrow part.
    const win::HWND Bar = AParent.Child(ToolBarClassName, AStyle, 0, 0, 300, 26);
    if (AArrows)
        win::SendMessage(Bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const TBBUTTON Buttons[] = {Button(0, BTNS_BUTTON), Button(1, BTNS_BUTTON), Button(2, BTNS_SEP),
                                Button(3, BTNS_DROPDOWN), Button(4, BTNS_CHECK)};
    win::SendMessage(Bar, TB_ADDBUTTONS, 5, reinterpret_cast<win::LPARAM>(Buttons));
    return Bar;
}

// The rectangle stays all zeros if TB_GETITEMRECT fails.
win::RECT ItemRect(win::HWND Bar, int AIndex) {
    win::RECT R{};
    win::SendMessage(Bar, TB_GETITEMRECT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
    return R;
}

std::string Str(const win::RECT& R) {
    return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom);
}

TEST(ToolBarControl, LaysButtonsOutLeftToRightWithTheArrowPartOnDropDowns) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    // Buttons are 23 wide, the separator 8, and the drop-down 38, its 23 plus a 15 px arrow part:
    // 54 + 38 = 92.
    const char* Expected[] = {"0,0,23,22", "23,0,46,22", "46,0,54,22", "54,0,92,22", "92,0,115,22"};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(Str(ItemRect(Bar, I)), Expected[I]) << I;
    win::RECT Drop{};
    EXPECT_TRUE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 3, reinterpret_cast<win::LPARAM>(&Drop)));
    // The arrow part is the drop-down's right 15 px.
    EXPECT_EQ(Str(Drop), "77,0,92,22");
    // A plain button has no arrow part, and index 9 lies past the five buttons; both answer false.
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 0, reinterpret_cast<win::LPARAM>(&Drop)));
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 9, reinterpret_cast<win::LPARAM>(&Drop)));
}

TEST(ToolBarControl, WithoutDrawnArrowsADropDownIsAPlainButtonWide) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent, TBSTYLE_FLAT, false);
    // Without drawn arrows the drop-down takes a plain button's 23 px, 54..77.
    EXPECT_EQ(Str(ItemRect(Bar, 3)), "54,0,77,22");
    win::RECT Drop{};
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 3, reinterpret_cast<win::LPARAM>(&Drop)));
}

// A wrap state after button 1 moves the separator to the second row at y 22. A wrapable bar 60 px
// wide keeps the separator, 46..54, on the first row, while at 50 px it wraps as well. A bar
// without TBSTYLE_WRAPABLE never wraps for width.
TEST(ToolBarControl, WrapStateOrAWrapableOverflowStartsARow) {
    struct Case {
        win::DWORD Style;
        int Width;
        int WrapAfter; // -1: none
        const char* Third;
        int Rows;
    } const Cases[] = {
        {0, 300, -1, "46,0,54,22", 1},
        {0, 300, 1, "0,22,8,44", 2},
        {TBSTYLE_WRAPABLE, 60, -1, "46,0,54,22", 3},
        {TBSTYLE_WRAPABLE, 50, -1, "0,22,8,44", 3},
        {0, 50, -1, "46,0,54,22", 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " width " << C.Width << " wrap after " << C.WrapAfter);
        TRecordingParent Parent;
        const win::HWND Bar = MakeBar(Parent, C.Style);
        // The height of 66 px holds three 22 px rows.
        win::SetWindowPos(Bar, nullptr, 0, 0, C.Width, 66, win::SWP_NOMOVE | win::SWP_NOZORDER);
        if (C.WrapAfter >= 0)
            win::SendMessage(Bar, TB_SETSTATE, win::WPARAM(C.WrapAfter), TBSTATE_ENABLED | TBSTATE_WRAP);
        EXPECT_EQ(Str(ItemRect(Bar, 2)), C.Third);
        EXPECT_EQ(win::SendMessage(Bar, TB_GETROWS, 0, 0), C.Rows);
    }
}

TEST(ToolBarControl, ArrowPartAsksForTheMenuAndTheMainPartClicks) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    // Pressing on the arrow part sends TBN_DROPDOWN at once, which is why it comes first in the
    // log. The main part sends its WM_COMMAND only on release.
    Press(Bar, 85, 10); // the arrow part, 77..92
    Release(Bar, 85, 10);
    Press(Bar, 60, 10); // the main part
    EXPECT_TRUE(win::SendMessage(Bar, TB_ISBUTTONPRESSED, 3, 0) == 0); // pressed is the drawing's, not the state's
    Release(Bar, 60, 10);
    Press(Bar, 10, 10); // released outside: nothing
    // y = 40 is below the 26 px bar, so this release ends the press without a command.
    Release(Bar, 10, 40);
    Press(Bar, 50, 10); // a separator does nothing
    Release(Bar, 50, 10);
    const std::vector<std::string> Expected = {"0 NOTIFY TBN_DROPDOWN 3", "0 COMMAND 3 0"};
    EXPECT_EQ(Parent.Log, Expected);
    // No press leaves the mouse captured.
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST(ToolBarControl, WholeDropDownAsksForTheMenuFromAnywhere) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON Whole = Button(7, BTNS_WHOLEDROPDOWN);
    win::SendMessage(Bar, TB_ADDBUTTONS, 1, reinterpret_cast<win::LPARAM>(&Whole));
    // A whole drop-down is 38 px wide with no separate arrow part; pressing anywhere on it sends
    // TBN_DROPDOWN with its id, 7, and no command.
    EXPECT_EQ(Str(ItemRect(Bar, 0)), "0,0,38,22");
    win::RECT Drop{};
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 0, reinterpret_cast<win::LPARAM>(&Drop)));
    Press(Bar, 5, 10);
    Release(Bar, 5, 10);
    const std::vector<std::string> Expected = {"0 NOTIFY TBN_DROPDOWN 7"};
    EXPECT_EQ(Parent.Log, Expected);
}

TEST(ToolBarControl, CheckButtonsToggleAndACheckGroupKeepsOne) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON Buttons[] = {Button(10, BTNS_CHECK), Button(11, BTNS_CHECKGROUP), Button(12, BTNS_CHECKGROUP),
                                Button(13, BTNS_CHECKGROUP)};
    win::SendMessage(Bar, TB_ADDBUTTONS, 4, reinterpret_cast<win::LPARAM>(Buttons));
    auto Checked = [&] {
        std::string S;
        for (int Id = 10; Id <= 13; ++Id)
            S += win::SendMessage(Bar, TB_ISBUTTONCHECKED, win::WPARAM(Id), 0) ? '1' : '0';
        return S;
    };
    // Buttons are 23 px wide, so x 10, 30 and 80 land on ids 10, 11 and 13.
    auto ClickAt = [&](int X) {
        Press(Bar, X, 10);
        Release(Bar, X, 10);
    };
    ClickAt(10);
    EXPECT_EQ(Checked(), "1000");
    ClickAt(10);
    EXPECT_EQ(Checked(), "0000");
    ClickAt(30);
    EXPECT_EQ(Checked(), "0100");
    // Checking 13 unchecks 11, its group mate.
    ClickAt(80);
    EXPECT_EQ(Checked(), "0001");
    ClickAt(80); // a checked group button stays checked
    EXPECT_EQ(Checked(), "0001");
    // Each of the five clicks logged one command, including the click that left a checked group
    // button unchanged.
    EXPECT_EQ(Parent.Log.size(), 5u);
}

TEST(ToolBarControl, HotItemFollowsThePointerOverEnabledButtons) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    win::SendMessage(Bar, TB_ENABLEBUTTON, 1, win::FALSE);
    // x 30 is the disabled button and x 50 the separator, 46..54, so neither becomes hot; x 100
    // falls on the check button, index 4, at 92..115; x 200 is past the last button.
    const std::pair<int, int> Cases[] = {{10, 0}, {30, -1}, {50, -1}, {100, 4}, {200, -1}};
    for (const auto& [X, Hot] : Cases) {
        MoveTo(Bar, X, 10);
        EXPECT_EQ(win::SendMessage(Bar, TB_GETHOTITEM, 0, 0), Hot) << "x " << X;
    }
    MoveTo(Bar, 10, 10);
    // Moving into the parent clears the hot item.
    MoveTo(Parent.Handle(), 10, 200);
    EXPECT_EQ(win::SendMessage(Bar, TB_GETHOTITEM, 0, 0), -1);
}

TEST(ToolBarControl, ButtonRecordsComeBackWithTheirTextCutAtAWholeCodePoint) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON B = Button(5, BTNS_CHECK, 2, "\xC3\xA9t\xC3\xA9"); // 3 code points, 5 bytes
    win::SendMessage(Bar, TB_ADDBUTTONS, 1, reinterpret_cast<win::LPARAM>(&B));
    TBBUTTONINFO Info;
    char Text[5];
    Info.dwMask = TBIF_TEXT | TBIF_IMAGE | TBIF_STYLE | TBIF_COMMAND;
    Info.pszText = Text;
    // é needs 2 bytes: "é" + "t" is 3 bytes, and the second é would bring it to 5, more than the 4
    // that fit before the terminator, so the text stops after "t".
    Info.cchText = sizeof Text; // room for 4 bytes: the second é does not fit whole
    // TB_GETBUTTONINFO takes a command id and answers the button's index, 0; an unknown id, 6,
    // answers -1.
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONINFO, 5, reinterpret_cast<win::LPARAM>(&Info)), 0);
    EXPECT_STREQ(Text, "\xC3\xA9t");
    EXPECT_EQ(Info.iImage, 2);
    EXPECT_EQ(Info.fsStyle, BTNS_CHECK);
    // With no buffer, TB_GETBUTTONTEXT answers the full length in bytes, 5.
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONTEXT, 5, 0), 5);
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONINFO, 6, reinterpret_cast<win::LPARAM>(&Info)), -1);
    EXPECT_EQ(win::SendMessage(Bar, TB_COMMANDTOINDEX, 5, 0), 0);
    TBBUTTON Back;
    // TB_GETBUTTON takes an index, not an id, and hands back the record with its text whole.
    EXPECT_TRUE(win::SendMessage(Bar, TB_GETBUTTON, 0, reinterpret_cast<win::LPARAM>(&Back)));
    EXPECT_EQ(Back.idCommand, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(Back.iString), "\xC3\xA9t\xC3\xA9");
}

// An image list of one 16 x 16 image in AColor (0x00BBGGRR).
gdi::HIMAGELIST SolidImages(win::COLORREF AColor) {
    const gdi::HIMAGELIST List = gdi::ImageList_Create(16, 16, gdi::ILC_COLOR32, 1, 1);
    const win::HDC Screen = win::GetDC(nullptr);
    const win::HDC DC = gdi::CreateCompatibleDC(Screen);
    // The bitmap is made compatible with the screen DC rather than the memory DC, so it has the
    // screen's colour format.
    const win::HBITMAP Bitmap = gdi::CreateCompatibleBitmap(Screen, 16, 16);
    win::ReleaseDC(nullptr, Screen);
    const win::HGDIOBJ Old = gdi::SelectObject(DC, Bitmap);
    const win::RECT All{0, 0, 16, 16};
    const win::HBRUSH Brush = gdi::CreateSolidBrush(AColor);
    gdi::FillRect(DC, &All, Brush);
    gdi::DeleteObject(Brush);
    // The bitmap is selected back out and the DC deleted before the bitmap is added to the list.
    gdi::SelectObject(DC, Old);
    gdi::DeleteDC(DC);
    gdi::ImageList_Add(List, Bitmap, nullptr);
    gdi::DeleteObject(Bitmap);
    return List;
}

int TextWidth(win::HWND Wnd, const char* AText) {
    const win::HDC DC = win::GetDC(Wnd);
    // Measures in DEFAULT_GUI_FONT; the list-style widths below expect the bar to lay out its text
    // in the same font.
    const win::HGDIOBJ Old = gdi::SelectObject(DC, gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    win::SIZE Size{};
    gdi::GetTextExtentPoint32(DC, AText, int(std::strlen(AText)), &Size);
    gdi::SelectObject(DC, Old);
    win::ReleaseDC(Wnd, DC);
    return Size.cx;
}

// Repaints the bar (or one rectangle of it) now.
void Repaint(win::HWND Bar, const win::RECT* ARect = nullptr) {
    // FALSE skips erasing the background, and UpdateWindow makes the paint happen before the
    // function returns.
    win::InvalidateRect(Bar, ARect, win::FALSE);
    win::UpdateWindow(Bar);
}

TEST(ToolBarControl, ListStylePutsTheTextBesideTheImageAndSharesTheWidestWidth) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT | TBSTYLE_LIST, 0, 0, 390, 26);
    const gdi::HIMAGELIST Images = SolidImages(0x00FF0000); // blue
    win::SendMessage(Bar, TB_SETIMAGELIST, 0, reinterpret_cast<win::LPARAM>(Images));
    const TBBUTTON Buttons[] = {Button(0, BTNS_BUTTON, 0, "Open"), Button(1, BTNS_BUTTON, 0, "Save all"),
                                Button(2, BTNS_BUTTON | BTNS_AUTOSIZE, 0, "A"), Button(3, BTNS_BUTTON, 0),
                                Button(4, BTNS_SEP)};
    win::SendMessage(Bar, TB_ADDBUTTONS, 5, reinterpret_cast<win::LPARAM>(Buttons));
    // Padding of 5, the 16 px image, a 3 px gap, the text and 5 more; with a 40 px "Save all" this
    // would be 69. Buttons with text and without BTNS_AUTOSIZE all take this widest width.
    const int Shared = 5 + 16 + 3 + TextWidth(Bar, "Save all") + 5;
    // The autosize button takes the width of its own text, but never less than 23; the button
    // without text stays 23.
    const int Own = std::max(23, 5 + 16 + 3 + TextWidth(Bar, "A") + 5);
    ASSERT_GT(Shared, 23);
    const int Widths[] = {Shared, Shared, Own, 23, 8};
    int X = 0;
    for (int I = 0; I < 5; ++I) {
        SCOPED_TRACE(I);
        const win::RECT R = ItemRect(Bar, I);
        EXPECT_EQ(R.left, X);
        EXPECT_EQ(R.right - R.left, Widths[I]);
        EXPECT_EQ(R.bottom - R.top, 22);
        X = R.right;
    }
    // The image 5 px in and vertically centred, the text's ink right of it, none below it.
    const win::TPixelImage Pixels = GrabClient(Bar);
    const win::RECT Open = ItemRect(Bar, 0);
    // The COLORREF 0x00FF0000 is stored as BGR, so Rgb reads it as 0x0000FF. The image spans x + 5
    // .. x + 20 and y 3 .. 18, that is (22 - 16) / 2 = 3 px from the top.
    EXPECT_EQ(Pixels.Rgb(Open.left + 5, 3), 0x0000FFu);
    EXPECT_EQ(Pixels.Rgb(Open.left + 20, 18), 0x0000FFu);
    EXPECT_NE(Pixels.Rgb(Open.left + 4, 10), 0x0000FFu);
    auto Ink = [&](int X0, int X1, int Y0, int Y1) {
        int Count = 0;
        for (int Y = Y0; Y < Y1; ++Y)
            for (int PX = X0; PX < X1; ++PX)
                Count += (Pixels.Rgb(PX, Y) & 0xFF) < 0x60;
        return Count;
    };
    // x + 24 = 5 + 16 + 3 is where the text starts.
    EXPECT_GT(Ink(Open.left + 24, Open.right, 3, 19), 10);
    EXPECT_EQ(Ink(Open.left + 2, Open.left + 22, 19, 22), 0);
    // Without the list style the text goes below and every button keeps the set width.
    win::SendMessage(Bar, TB_SETSTYLE, 0, TBSTYLE_FLAT | win::WS_CHILD | win::WS_VISIBLE);
    EXPECT_EQ(ItemRect(Bar, 1).right - ItemRect(Bar, 1).left, 23);
    gdi::ImageList_Destroy(Images);
}

// Stages and answers of the parent's custom drawing, as the parent sees them.
class ToolBarCustomDraw : public testing::Test {
protected:
    ToolBarCustomDraw() {
        // Button 1 is disabled and button 4 checked so the item stages carry states; the pump lets
        // those changes paint before logging starts.
        win::SendMessage(Bar, TB_ENABLEBUTTON, 1, win::FALSE);
        win::SendMessage(Bar, TB_CHECKBUTTON, 4, win::TRUE);
        Pump();
        Parent.LogCustomDraw = true;
        Parent.NotifyAnswer = [this](const win::NMHDR& H) -> win::LRESULT {
            if (H.code != NM_CUSTOMDRAW)
                return 0;
            // The cast drops const so item handlers can write answers such as clrText into the
            // notice.
            auto& D = const_cast<NMTBCUSTOMDRAW&>(reinterpret_cast<const NMTBCUSTOMDRAW&>(H));
            if (D.nmcd.dwDrawStage == CDDS_PREPAINT)
                return PrePaint;
            if (D.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && ItemPrePaint)
                return ItemPrePaint(D);
            return 0;
        };
    }
    // Clears the answer, whose lambda captures this, before the members are destroyed, so no
    // notice arriving after that point calls into a fixture that is being torn down.
    ~ToolBarCustomDraw() override { Parent.NotifyAnswer = nullptr; }

    TRecordingParent Parent;
    // Declared after Parent, which MakeBar needs when this initializer runs.
    win::HWND Bar = MakeBar(Parent);
    win::LRESULT PrePaint = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    std::function<win::LRESULT(NMTBCUSTOMDRAW&)> ItemPrePaint;
};

TEST_F(ToolBarCustomDraw, StagesComeForTheButtonsInTheClipAsTheAnswersAsk) {
    ItemPrePaint = [](NMTBCUSTOMDRAW& D) -> win::LRESULT {
        // Skipping the default for button 0 gives it no post stage; button 4 asks for one and is
        // the only button to get it.
        return D.nmcd.dwItemSpec == 0 ? CDRF_SKIPDEFAULT : D.nmcd.dwItemSpec == 4 ? CDRF_NOTIFYPOSTPAINT : 0;
    };
    Repaint(Bar);
    // No stage for the separator (2); states: disabled 4, checked 8.
    const std::vector<std::string> All = {
        "0 NOTIFY CUSTOMDRAW PREPAINT",         "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 0 0",
        "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 1 4", "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 3 0",
        "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 4 8", "0 NOTIFY CUSTOMDRAW ITEMPOSTPAINT 4 8",
        "0 NOTIFY CUSTOMDRAW POSTPAINT"};
    EXPECT_EQ(Parent.Log, All);

    Parent.Log.clear();
    const win::RECT Third = ItemRect(Bar, 3);
    // Only buttons that meet the update region get stages: repainting button 3's rectangle gives
    // one item stage.
    Repaint(Bar, &Third);
    const std::vector<std::string> One = {"0 NOTIFY CUSTOMDRAW PREPAINT",
                                          "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 3 0",
                                          "0 NOTIFY CUSTOMDRAW POSTPAINT"};
    EXPECT_EQ(Parent.Log, One);

    // The hot button says so (CDIS_HOT).
    MoveTo(Bar, 10, 10);
    Parent.Log.clear();
    const win::RECT First = ItemRect(Bar, 0);
    Repaint(Bar, &First);
    ASSERT_EQ(Parent.Log.size(), 3u);
    // 64 is CDIS_HOT; the 0 after the item is the id.
    EXPECT_EQ(Parent.Log[1], "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 0 64");

    // A plain answer to the first stage asks nothing more.
    PrePaint = CDRF_DODEFAULT;
    Parent.Log.clear();
    Repaint(Bar);
    const std::vector<std::string> Plain = {"0 NOTIFY CUSTOMDRAW PREPAINT"};
    EXPECT_EQ(Parent.Log, Plain);
}

TEST_F(ToolBarCustomDraw, ItemAnswersShapeTheButtonsDrawing) {
    const win::COLORREF Magenta = 0x00FF00FF, Red = 0x000000FF;
    TBBUTTONINFO Info;
    Info.dwMask = TBIF_TEXT;
    char Text[] = "W";
    Info.pszText = Text;
    // TB_SETBUTTONINFO takes id 4; the text "W" gives the text-colour case ink to find.
    win::SendMessage(Bar, TB_SETBUTTONINFO, 4, reinterpret_cast<win::LPARAM>(&Info));
    const win::RECT Check = ItemRect(Bar, 4);
    struct Case {
        const char* Name;
        std::function<win::LRESULT(NMTBCUSTOMDRAW&)> Answer;
        std::function<void(const win::TPixelImage&)> Expect;
    } const Cases[] = {
        {"skip: only the handler's pixels",
         [&](NMTBCUSTOMDRAW& D) -> win::LRESULT {
             const win::HBRUSH Brush = gdi::CreateSolidBrush(Magenta);
             gdi::FillRect(D.nmcd.hdc, &D.nmcd.rc, Brush);
             gdi::DeleteObject(Brush);
             return CDRF_SKIPDEFAULT;
         },
         [&](const win::TPixelImage& P) {
             for (int X = Check.left; X < Check.right; X += 3)
                 EXPECT_EQ(P.Rgb(X, 11), 0xFF00FFu) << X;
         }},
        {"default: the checked face's edge", [](NMTBCUSTOMDRAW&) -> win::LRESULT { return CDRF_DODEFAULT; },
         [&](const win::TPixelImage& P) { EXPECT_NE(P.Rgb(Check.left, 11), P.Rgb(Check.left - 5, 11)); }},
        {"no edges: the bar's face where the edge was",
         [](NMTBCUSTOMDRAW&) -> win::LRESULT { return TBCDRF_NOEDGES; },
         [&](const win::TPixelImage& P) { EXPECT_EQ(P.Rgb(Check.left, 11), P.Rgb(Check.left - 5, 11)); }},
        {"text colour",
         [&](NMTBCUSTOMDRAW& D) -> win::LRESULT {
             D.clrText = Red;
             return CDRF_DODEFAULT;
         },
         [&](const win::TPixelImage& P) {
             int RedInk = 0;
             for (int Y = Check.top; Y < Check.bottom; ++Y)
                 for (int X = Check.left; X < Check.right; ++X)
                     RedInk += (P.Rgb(X, Y) >> 16) > 0xA0 && ((P.Rgb(X, Y) >> 8) & 0xFF) < 0x60;
             EXPECT_GT(RedInk, 3);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // C is captured by reference; it is only used inside Repaint, while the loop variable
        // still exists.
        ItemPrePaint = [&](NMTBCUSTOMDRAW& D) {
            return D.nmcd.dwItemSpec == 4 ? C.Answer(D) : CDRF_DODEFAULT;
        };
        Repaint(Bar);
        C.Expect(GrabClient(Bar));
    }
}

TEST_F(ToolBarCustomDraw, ABarDestroyedByItsParentDuringAStageStopsPainting) {
    ItemPrePaint = [this](NMTBCUSTOMDRAW&) -> win::LRESULT {
        // Destroying the bar in the first item stage stops painting: no further items and no post
        // stages, even though the answer asks for one.
        win::DestroyWindow(Bar);
        return CDRF_NOTIFYPOSTPAINT;
    };
    Repaint(Bar);
    EXPECT_FALSE(win::IsWindow(Bar));
    const std::vector<std::string> Expected = {"0 NOTIFY CUSTOMDRAW PREPAINT",
                                               "0 NOTIFY CUSTOMDRAW ITEMPREPAINT 0 0"};
    EXPECT_EQ(Parent.Log, Expected);
}

// --- TToolBar -----------------------------------------------------------------------------------

struct TBarSink : rtl::TObject {
    std::vector<std::string> Events;
    TToolBar* BarToFree = nullptr;
    void ButtonClick(rtl::TObject* Sender) {
        Events.push_back("click " + std::to_string(static_cast<TToolButton*>(Sender)->GetIndex()));
    }
    // Down then Return picks the menu's first item from inside the popup.
    void MenuPopup(rtl::TObject*) {
        Events.push_back("popup");
        win::GetHeadlessBackend()->PressKey(win::VK_DOWN);
        win::GetHeadlessBackend()->PressKey(win::VK_RETURN);
    }
    void ItemClick(rtl::TObject*) {
        Events.push_back("item");
        // Frees the bar from inside the menu's item handler.
        if (BarToFree)
            BarToFree->Free();
    }
};

class ToolBarTest : public testing::Test {
protected:
    ToolBarTest() {
        Bar->SetParent(Form);
        const TToolButtonStyle Styles[] = {tbsButton, tbsButton, tbsSeparator, tbsDropDown, tbsCheck};
        for (TToolButtonStyle Style : Styles) {
            // Owned by the form but placed on the bar, so they follow the same layout as MakeBar's
            // buttons.
            auto* B = rtl::Create<TToolButton>(Form);
            B->SetStyle(Style);
            B->SetParent(Bar);
            B->OnClick = rtl::TNotifyEvent::Make<&TBarSink::ButtonClick>(&Sink);
        }
        Pump();
    }
    ~ToolBarTest() override {
        // Freeing the form frees the bar and the buttons; the pump drains what their destruction
        // posted.
        Form->Free();
        Pump();
    }

    vcl::TForm* Form = MakeForm();
    TToolBar* Bar = rtl::Create<TToolBar>(Form);
    TBarSink Sink;
};

TEST_F(ToolBarTest, ButtonsSitOnTheWindowsButtonsWithTheirIndexAsId) {
    ASSERT_EQ(Bar->GetButtonCount(), 5);
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_BUTTONCOUNT, 0, 0), 5);
    const int Lefts[] = {0, 23, 46, 54, 92};
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(Bar->GetButton(I)->GetLeft(), Lefts[I]) << I;
        EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_COMMANDTOINDEX, win::WPARAM(I), 0), I);
    }
    Bar->GetButton(1)->SetVisible(false);
    // With button 1 hidden, the drop-down moves left by 23: 54 - 23 = 31.
    EXPECT_EQ(Bar->GetButton(3)->GetLeft(), 31);
    EXPECT_THROW(Bar->GetButton(5), rtl::EListError);
    // Freeing a button also removes its button from the window.
    Bar->GetButton(0)->Free();
    EXPECT_EQ(Bar->GetButtonCount(), 4);
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_BUTTONCOUNT, 0, 0), 4);
}

TEST_F(ToolBarTest, ClicksReachTheButtonsAndCheckButtonsTrackDown) {
    const win::HWND Wnd = Bar->GetHandle();
    // x 30 hits button 1 and x 100 the check button, 92..115.
    Press(Wnd, 30, 10);
    Release(Wnd, 30, 10);
    Press(Wnd, 100, 10);
    Release(Wnd, 100, 10);
    EXPECT_TRUE(Bar->GetButton(4)->GetDown());
    Bar->GetButton(4)->SetDown(false);
    // Setting Down to false clears the window's check as well.
    EXPECT_FALSE(win::SendMessage(Wnd, TB_ISBUTTONCHECKED, 4, 0));
    const std::vector<std::string> Expected = {"click 1", "click 4"};
    EXPECT_EQ(Sink.Events, Expected);
}

TEST_F(ToolBarTest, ArrowPartPopsTheDropdownMenuAndAnItemMayFreeTheBar) {
    auto* Menu = rtl::Create<TPopupMenu>(Form);
    auto* Item = rtl::Create<TMenuItem>(Menu);
    Item->SetCaption("Free the bar");
    Item->OnClick = rtl::TNotifyEvent::Make<&TBarSink::ItemClick>(&Sink);
    Menu->GetItems()->Add(Item);
    Menu->OnPopup = rtl::TNotifyEvent::Make<&TBarSink::MenuPopup>(&Sink);
    Bar->GetButton(3)->SetDropdownMenu(Menu);
    Sink.BarToFree = Bar;
    const win::HWND Wnd = Bar->GetHandle();
    // x 85 is on the drop-down's arrow part, 77..92.
    Press(Wnd, 85, 10);
    Release(Wnd, 85, 10);
    const std::vector<std::string> Expected = {"popup", "item"};
    EXPECT_EQ(Sink.Events, Expected);
    // The item freed the bar, which destroyed its window; afterwards the menu is closed and no
    // capture is left.
    EXPECT_FALSE(win::IsWindow(Wnd));
    EXPECT_FALSE(Menu->IsPoppedUp());
    EXPECT_EQ(win::GetCapture(), nullptr);
}

struct TDrawSink : rtl::TObject {
    std::vector<std::string> Events;
    bool BarDefault = true;
    // Index of the button whose prepaint fills it with fuchsia and refuses the default drawing.
    int SkipButton = -1;
    void BarDraw(TToolBar*, const TRect&, TCustomDrawStage AStage, bool& DefaultDraw) {
        Events.push_back(AStage == cdPrePaint ? "bar pre" : "bar post");
        if (AStage == cdPrePaint)
            DefaultDraw = BarDefault;
    }
    void ButtonDraw(TToolBar* Sender, TToolButton* AButton, TCustomDrawState AState, TCustomDrawStage AStage,
                    TTBCustomDrawFlags&, bool& DefaultDraw) {
        Events.push_back(std::to_string(AButton->GetIndex()) + (AStage == cdPrePaint ? " pre" : " post") +
                         (AState.Contains(cdsChecked) ? " checked" : ""));
        if (AStage == cdPrePaint && AButton->GetIndex() == SkipButton) {
            Sender->GetCanvas()->GetBrush()->SetColor(clFuchsia);
            Sender->GetCanvas()->FillRect(AButton->GetBoundsRect());
            DefaultDraw = false;
        }
    }
    void SimpleBarDraw(TToolBar*, const TRect&, bool&) { Events.push_back("bar"); }
    void SimpleButtonDraw(TToolBar*, TToolButton* AButton, TCustomDrawState, bool&) {
        Events.push_back(std::to_string(AButton->GetIndex()));
    }
};

TEST_F(ToolBarTest, CustomDrawHandlersRunAroundTheBarAndEachButton) {
    TDrawSink Draw;
    Bar->OnAdvancedCustomDraw = TTBAdvancedCustomDrawEvent::Make<&TDrawSink::BarDraw>(&Draw);
    Bar->OnAdvancedCustomDrawButton = TTBAdvancedCustomDrawBtnEvent::Make<&TDrawSink::ButtonDraw>(&Draw);
    Bar->GetButton(4)->SetDown(true);
    Draw.SkipButton = 1;
    Pump();
    Draw.Events.clear();
    Bar->Repaint();
    const std::vector<std::string> Expected = {"bar pre",        "0 pre",   "0 post", "1 pre",
                                               "1 post",         "3 pre",   "3 post", "4 pre checked",
                                               "4 post checked", "bar post"};
    // The separator, index 2, gets no stages; the skipped button 1 still gets its post stage.
    EXPECT_EQ(Draw.Events, Expected);
    const win::TPixelImage Pixels = GrabClient(Bar->GetHandle());
    const TRect Skipped = Bar->GetButton(1)->GetBoundsRect();
    // Fuchsia near opposite corners of button 1 shows that no default drawing covered the
    // handler's fill.
    EXPECT_EQ(Pixels.Rgb(Skipped.Left + 1, 1), vcltest::Rgb(clFuchsia));
    EXPECT_EQ(Pixels.Rgb(Skipped.Right - 2, 20), vcltest::Rgb(clFuchsia));

    // Refusing the default at the start leaves the whole bar to the handler.
    Draw.BarDefault = false;
    Draw.Events.clear();
    Bar->Repaint();
    const std::vector<std::string> Only = {"bar pre"};
    EXPECT_EQ(Draw.Events, Only);
}

TEST_F(ToolBarTest, PlainCustomDrawHandlersHearOnlyThePaintsStart) {
    TDrawSink Draw;
    // Button handlers alone are asked for too.
    Bar->OnCustomDrawButton = TTBCustomDrawBtnEvent::Make<&TDrawSink::SimpleButtonDraw>(&Draw);
    Pump();
    Draw.Events.clear();
    Bar->Repaint();
    // A button handler is called even though no bar handler is set; the separator gets no call.
    const std::vector<std::string> Buttons = {"0", "1", "3", "4"};
    EXPECT_EQ(Draw.Events, Buttons);
    Bar->OnCustomDraw = TTBCustomDrawEvent::Make<&TDrawSink::SimpleBarDraw>(&Draw);
    Draw.Events.clear();
    Bar->Repaint();
    const std::vector<std::string> Both = {"bar", "0", "1", "3", "4"};
    EXPECT_EQ(Draw.Events, Both);
}

TEST_F(ToolBarTest, EachButtonShowsItsOwnHint) {
    // The fake clock drives the hint pause, so advancing it by 500 ms replaces real waiting.
    vcltest::TFakeClock Clock;
    Form->SetShowHint(true);
    Bar->GetButton(0)->SetHint("Open");
    Bar->GetButton(1)->SetHint("Save");
    auto MoveOver = [&](int X) {
        win::POINT P{X, 10};
        win::ClientToScreen(Bar->GetHandle(), &P);
        vcltest::Headless().MoveMouse(P.x, P.y);
        Application()->ProcessMessages();
    };
    auto Wait = [&](double AMs) {
        Clock.Advance(AMs);
        Application()->ProcessMessages();
    };
    auto Showing = []() -> std::string {
        THintWindow* W = Application()->GetHintWindow();
        return W && W->GetVisible() && win::IsWindowVisible(W->GetHandle()) ? W->GetCaption() : "";
    };
    MoveOver(10);
    Wait(500);
    EXPECT_EQ(Showing(), "Open");
    MoveOver(30);
    // Moving to another button hides the shown hint and starts the pause again.
    EXPECT_EQ(Showing(), "") << "a new button waits the pause again";
    Wait(500);
    EXPECT_EQ(Showing(), "Save");
    // x 60 lies on the drop-down, 54..92.
    MoveOver(60); // the drop-down has no hint, nor has the bar
    Wait(500);
    EXPECT_EQ(Showing(), "");
    // Hides the hint before the fixture frees the form.
    Application()->CancelHint();
}

TEST_F(ToolBarTest, EdgeBordersAndBorderWidthFrameTheClient) {
    struct Case {
        TEdgeBorders Edges;
        int BorderWidth;
        int Left, Top, Right, Bottom; // client insets
    } const Cases[] = {
        {TEdgeBorders{ebTop}, 0, 0, 2, 0, 0},
        {TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}, 0, 2, 2, 2, 2},
        {TEdgeBorders{}, 3, 3, 3, 3, 3},
        {TEdgeBorders{ebBottom}, 1, 1, 1, 1, 3},
    };
    // alNone keeps the 200 x 40 bounds set next.
    Bar->SetAlign(alNone);
    Bar->SetBounds(0, 0, 200, 40);
    for (const auto& C : Cases) {
        Bar->SetEdgeBorders(C.Edges);
        Bar->SetBorderWidth(C.BorderWidth);
        const TRect Client = Bar->GetClientRect();
        // A round trip through screen coordinates has to give back the client origin, 0.
        const TPoint Origin = Bar->ScreenToClient(Bar->ClientToScreen(TPoint(0, 0)));
        win::RECT Window;
        win::GetWindowRect(Bar->GetHandle(), &Window);
        const TPoint Screen = Bar->ClientToScreen(TPoint(0, 0));
        EXPECT_EQ(Screen.X - Window.left, C.Left);
        EXPECT_EQ(Screen.Y - Window.top, C.Top);
        EXPECT_EQ(Client.Width(), 200 - C.Left - C.Right);
        EXPECT_EQ(Client.Height(), 40 - C.Top - C.Bottom);
        EXPECT_EQ(Origin.X, 0);
    }
}

} // namespace
