// tests/platform/vcl/stdctrls/RebarControlTest.cpp
// The cool bar window: band headers, rows, child placement, gripper drags within the minimum
// widths, the height notice, the vertical bar; TCoolBar's bands and automatic height.
#include "BarsTestSupport.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/win/Painting.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/RebarControl.h"
#include "platform/vcl/StdCtrls.h"

using namespace vcl;
using namespace barstest;

namespace {

// Joins the four edges as "left,top,right,bottom" so one string comparison checks a whole
// rectangle and a failure prints every edge.
std::string Str(const win::RECT& R) {
    return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom);
}

// Asks the bar for band AIndex's rectangle in client coordinates; R starts zeroed, so a refused
// request yields "0,0,0,0".
win::RECT BandRect(win::HWND Bar, int AIndex) {
    win::RECT R{};
    win::SendMessage(Bar, RB_GETRECT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
    return R;
}

// In a horizontal bar the tests read left as the header's width (gripper zone, image, text) and
// top as the inset of the child from the row's top; in a vertical bar the header moves to top.
win::RECT Borders(win::HWND Bar, int AIndex) {
    win::RECT R{};
    win::SendMessage(Bar, RB_GETBANDBORDERS, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
    return R;
}

// The child's rectangle in the bar's client coordinates.
win::RECT ChildRect(win::HWND Bar, win::HWND Child) {
    // GetWindowRect gives screen coordinates, so each corner is mapped into the bar's client area
    // on its own and the rectangle is rebuilt from the two points.
    win::RECT R;
    win::GetWindowRect(Child, &R);
    win::POINT TopLeft{R.left, R.top}, BottomRight{R.right, R.bottom};
    win::ScreenToClient(Bar, &TopLeft);
    win::ScreenToClient(Bar, &BottomRight);
    return win::RECT{TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y};
}

// Image -1 means no image and a null Text means the text mask is left out; Break starts a new row,
// or a new column in a vertical bar.
struct TBandSpec {
    const char* Text;
    int Image;
    int MinWidth, MinHeight, Width;
    bool Break;
};

class RebarTest : public testing::Test {
protected:
    win::HWND MakeBar(win::DWORD AStyle, std::initializer_list<TBandSpec> ABands) {
        // CCS_NORESIZE keeps the bar at the given 400x100, which the expectations depend on: the
        // last band of a row reaches x 400, and vertical columns reach y 100.
        Bar = Parent.Child(RebarClassName, AStyle | CCS_NORESIZE, 0, 0, 400, 100);
        for (const TBandSpec& S : ABands)
            AddBand(S);
        return Bar;
    }
    void AddBand(const TBandSpec& S) {
        // The 10x10 size is only a start: the bar moves and sizes each band's child itself, which
        // ChildRect then checks.
        const win::HWND Child = win::CreateWindowEx(0, RebarClassName, "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 10, 10,
                                                    Bar, nullptr, nullptr, nullptr);
        Children.push_back(Child);
        REBARBANDINFO Info;
        Info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IMAGE;
        Info.fStyle = S.Break ? RBBS_BREAK : 0;
        Info.hwndChild = Child;
        Info.cxMinChild = win::UINT(S.MinWidth);
        Info.cyMinChild = win::UINT(S.MinHeight);
        Info.cx = win::UINT(S.Width);
        Info.iImage = S.Image;
        // The copy outlives the RB_INSERTBAND call below and gives lpText the non-const pointer it
        // takes.
        std::string Text = S.Text ? S.Text : "";
        if (S.Text) {
            Info.fMask |= RBBIM_TEXT;
            Info.lpText = Text.data();
        }
        // WPARAM(-1) appends the band after every existing one, so bands keep the order of the
        // spec list.
        win::SendMessage(Bar, RB_INSERTBAND, win::WPARAM(-1), reinterpret_cast<win::LPARAM>(&Info));
    }
    void SetImages() {
        // A single blank 16x16 image at index 0, enough for a band with Image 0 to reserve room in
        // its header.
        Images = gdi::ImageList_Create(16, 16, gdi::ILC_COLOR32, 1, 1);
        const win::HDC Screen = win::GetDC(nullptr);
        const win::HBITMAP Bitmap = gdi::CreateCompatibleBitmap(Screen, 16, 16);
        win::ReleaseDC(nullptr, Screen);
        gdi::ImageList_Add(Images, Bitmap, nullptr);
        // ImageList_Add copies the bitmap into the list, so the bitmap can be deleted right away.
        gdi::DeleteObject(Bitmap);
        REBARINFO Info;
        Info.fMask = RBIM_IMAGELIST;
        Info.himl = Images;
        win::SendMessage(Bar, RB_SETBARINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    }
    ~RebarTest() override {
        // The bar is given the list but does not own it, so the fixture frees it.
        if (Images)
            gdi::ImageList_Destroy(Images);
    }

    TRecordingParent Parent;
    win::HWND Bar = nullptr;
    std::vector<win::HWND> Children;
    gdi::HIMAGELIST Images = nullptr;
};

TEST_F(RebarTest, RowsAreTheTallestChildPlusFourAndTheLastBandReachesTheEnd) {
    // Row one holds bands 0 and 1 (children 20 and 30 high), so it is 30 + 4 = 34 high; band 2
    // breaks to row two, 18 + 4 = 22 high, giving a bar of 34 + 22 = 56.
    MakeBar(0, {{nullptr, -1, 40, 20, 150, true}, {nullptr, -1, 60, 30, 120, false}, {nullptr, -1, 0, 18, 100, true}});
    EXPECT_EQ(win::SendMessage(Bar, RB_GETROWCOUNT, 0, 0), 2);
    EXPECT_EQ(Str(BandRect(Bar, 0)), "0,0,150,34");
    // Band 1 is the last in its row, so it stretches from 150 to the bar's 400 whatever its 120
    // width asked.
    EXPECT_EQ(Str(BandRect(Bar, 1)), "150,0,400,34");
    EXPECT_EQ(Str(BandRect(Bar, 2)), "0,34,400,56");
    EXPECT_EQ(win::SendMessage(Bar, RB_GETBARHEIGHT, 0, 0), 56);
    // Children beside the header, 2 px into the row, their minimum height high.
    EXPECT_EQ(Str(ChildRect(Bar, Children[1])), "160,2,400,32");
    // Band 0's child starts after the 10-px header and is only its minimum 20 high even though the
    // row is 34.
    EXPECT_EQ(Str(ChildRect(Bar, Children[0])), "10,2,150,22");
}

TEST_F(RebarTest, HeaderHoldsTheGripperZoneImageAndText) {
    MakeBar(0, {{nullptr, -1, 0, 20, 0, true}, {nullptr, 0, 0, 20, 0, true}, {"File", -1, 0, 20, 0, true},
                {"File", 0, 0, 20, 0, true}});
    SetImages();
    // Gripper zone alone is 10 px; an image adds 16 + 3; text adds its measured width + 4, taken
    // from band 2 and reused to predict band 3.
    EXPECT_EQ(Borders(Bar, 0).left, 10);
    EXPECT_EQ(Borders(Bar, 1).left, 10 + 16 + 3);
    const int Text = Borders(Bar, 2).left - 10 - 4;
    EXPECT_GT(Text, 10);
    EXPECT_EQ(Borders(Bar, 3).left, 10 + 16 + 3 + Text + 4);
    EXPECT_EQ(Borders(Bar, 3).top, 2);
    // A band is never narrower than its header and minimum child.
    EXPECT_EQ(BandRect(Bar, 1).right, 400);
}

TEST_F(RebarTest, GripperDragMovesTheBoundaryWithinTheMinimumWidths) {
    // Widths 150, 120, 100 put the boundaries at 150 and 270 with C running to 400; the minimum
    // band widths are 10 + 40, 10 + 60 and 10 + 30.
    MakeBar(0, {{nullptr, -1, 40, 20, 150, true}, {nullptr, -1, 60, 20, 120, false}, {nullptr, -1, 30, 20, 100, false}});
    const struct {
        int ToX;
        int ARight, BRight;
    } Cases[] = {
        {100, 98, 270},   // B keeps its right edge: C starts where it did
        {10, 50, 270},    // A: 10 + 40
        {300, 200, 270},  // B: at least 10 + 60 wide before C
    };
    // The cases run on the same bar, each starting where the last drag left the boundary.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "drag to " << C.ToX);
        // The press is 2 px right of the boundary, and that offset is kept, so a drag to 100
        // leaves band A ending at 98.
        const int Grip = BandRect(Bar, 1).left + 2;
        Press(Bar, Grip, 10);
        MoveTo(Bar, C.ToX, 10);
        Release(Bar, C.ToX, 10);
        EXPECT_EQ(BandRect(Bar, 0).right, C.ARight);
        EXPECT_EQ(BandRect(Bar, 1).right, C.BRight);
        EXPECT_EQ(BandRect(Bar, 2).right, 400);
    }
    // The first band of a row has no neighbour to take room from.
    const win::RECT Before = BandRect(Bar, 0);
    // x 3 is in band 0's own gripper; with nothing to its left, the drag changes nothing but must
    // still release the capture.
    Press(Bar, 3, 10);
    MoveTo(Bar, 60, 10);
    Release(Bar, 60, 10);
    EXPECT_EQ(Str(BandRect(Bar, 0)), Str(Before));
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST_F(RebarTest, HeightChangesAreNotified) {
    // An empty bar starts at height 0, and creating it logs nothing.
    MakeBar(0, {});
    const std::vector<std::string> None;
    EXPECT_EQ(Parent.Log, None);
    // Height goes 0 to 24 (notice), stays 24 for the shorter band in the same row (no notice),
    // reaches 48 with the new row (notice), and drops back to 24 on the delete (notice): three
    // notices.
    AddBand({nullptr, -1, 0, 20, 100, true});
    AddBand({nullptr, -1, 0, 10, 100, false}); // not taller: same height
    AddBand({nullptr, -1, 0, 20, 100, true});  // a new row
    win::SendMessage(Bar, RB_DELETEBAND, 2, 0);
    const std::vector<std::string> Expected(3, "0 NOTIFY RBN_HEIGHTCHANGE");
    EXPECT_EQ(Parent.Log, Expected);
    EXPECT_EQ(win::SendMessage(Bar, RB_GETBARHEIGHT, 0, 0), 24);
}

TEST_F(RebarTest, VerticalBarTurnsRowsIntoColumnsAndTheHeaderIntoTheTopBorder) {
    // Rows become columns 20 + 4 = 24 and 30 + 4 = 34 wide; each band is alone in its column, so
    // it runs the bar's full 100 height.
    MakeBar(CCS_VERT, {{nullptr, -1, 0, 20, 50, true}, {nullptr, -1, 0, 30, 0, true}});
    EXPECT_EQ(Str(BandRect(Bar, 0)), "0,0,24,100");
    EXPECT_EQ(Str(BandRect(Bar, 1)), "24,0,58,100");
    EXPECT_EQ(Borders(Bar, 0).top, 10);
    EXPECT_EQ(Borders(Bar, 0).left, 2);
    // The child sits 2 px in from the column's left and starts below the 10-px header at the top.
    EXPECT_EQ(Str(ChildRect(Bar, Children[0])), "2,10,22,100");
}

TEST_F(RebarTest, ChevronShowsWhileTheChildGetsLessThanItsIdealWidthAndAPressNotifies) {
    // Band 0 is 150 wide and its header takes 10, leaving the child 140; band 1 sets no ideal
    // size.
    MakeBar(0, {{nullptr, -1, 20, 20, 150, true}, {nullptr, -1, 20, 20, 0, false}});
    // Always edits band 0, and the ID 7 and lParam 99 it sets come back in the chevron notice.
    auto SetBand = [&](win::UINT AStyle, int AIdeal, int AWidth) {
        REBARBANDINFO Info;
        Info.fMask = RBBIM_STYLE | RBBIM_IDEALSIZE | RBBIM_ID | RBBIM_SIZE | RBBIM_LPARAM;
        Info.fStyle = AStyle;
        Info.cxIdeal = win::UINT(AIdeal);
        Info.cx = win::UINT(AWidth);
        Info.wID = 7;
        Info.lParam = 99;
        win::SendMessage(Bar, RB_SETBANDINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    };
    bool PushedWhileNotified = false;
    Parent.OnMessage = [&](win::UINT AMsg, win::WPARAM, win::LPARAM L) {
        if (AMsg != win::WM_NOTIFY || reinterpret_cast<const win::NMHDR*>(L)->code != RBN_CHEVRONPUSHED)
            return;
        const auto& N = *reinterpret_cast<const NMREBARCHEVRON*>(L);
        EXPECT_EQ(N.lParam, 99);
        // Drawn pushed: its sunken edge's dark top-left corner.
        const win::TPixelImage Pixels = GrabClient(Bar);
        // A chevron drawn pushed has a dark top-left corner, so its corner pixel differs from one
        // 7 px right and 1 px down inside the face; the check runs during the notice.
        PushedWhileNotified = Pixels.Rgb(N.rc.left, N.rc.top) != Pixels.Rgb(N.rc.left + 7, N.rc.top + 1);
    };
    const struct {
        win::UINT Style;
        int Ideal, Width;
        const char* Child;            // band 0's child
        std::vector<std::string> Log; // after a press at x 140
    } Cases[] = {
        // Room 140 < 200: the chevron takes 136..150.
        {RBBS_USECHEVRON, 200, 150, "10,2,136,22", {"0 NOTIFY RBN_CHEVRONPUSHED 0 7 136,0,150,24"}},
        {RBBS_USECHEVRON, 140, 150, "10,2,150,22", {}},
        {RBBS_USECHEVRON, 0, 150, "10,2,150,22", {}},
        {0, 200, 150, "10,2,150,22", {}},
    };
    // Only an ideal size above the 140-px room with RBBS_USECHEVRON shows the chevron (136..150,
    // child cut to 136); ideal 140, ideal 0 or no style leave the full child and make the press at
    // x 140 log nothing.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " ideal " << C.Ideal);
        SetBand(C.Style, C.Ideal, C.Width);
        Parent.Log.clear();
        EXPECT_EQ(Str(ChildRect(Bar, Children[0])), C.Child);
        Press(Bar, 140, 10);
        Release(Bar, 140, 10);
        EXPECT_EQ(Parent.Log, C.Log);
        EXPECT_EQ(PushedWhileNotified, !C.Log.empty());
        PushedWhileNotified = false;
    }
    // RB_PUSHCHEVRON passes its lParam on; a band showing no chevron ignores it.
    SetBand(RBBS_USECHEVRON, 200, 150);
    win::LPARAM Passed = 0;
    Parent.NotifyAnswer = [&](const win::NMHDR& H) {
        Passed = reinterpret_cast<const NMREBARCHEVRON&>(H).lParamNM;
        return win::LRESULT(0);
    };
    Parent.Log.clear();
    win::SendMessage(Bar, RB_PUSHCHEVRON, 0, 42);
    win::SendMessage(Bar, RB_PUSHCHEVRON, 1, 43);
    EXPECT_EQ(Parent.Log.size(), 1u);
    EXPECT_EQ(Passed, 42);
    // The lambda refers to locals of this test, so it is dropped before they go.
    Parent.OnMessage = nullptr;
}

// --- TCoolBar -----------------------------------------------------------------------------------

TEST(CoolBar, BandsCarryTheirControlsAndAutoSizeFollowsTheRows) {
    vcl::TForm* Form = MakeForm();
    auto* Bar = rtl::Create<TCoolBar>(Form);
    // With no edge borders the bar's height is just the rows, so the 25 + 4 expectations hold
    // exactly.
    Bar->SetEdgeBorders(TEdgeBorders{});
    Bar->SetParent(Form);
    // With AutoSize the bar's height follows the number of rows: one row of 29, then two of 29.
    Bar->SetAutoSize(true);
    auto* Edit = rtl::Create<TEdit>(Form);
    auto* Other = rtl::Create<TEdit>(Form);
    TCoolBand* First = Bar->GetBands()->Add();
    First->SetControl(Edit);
    First->SetText("Find");
    First->SetWidth(200);
    TCoolBand* Second = Bar->GetBands()->Add();
    Second->SetControl(Other);
    // A cleared break puts the second band in the first band's row.
    Second->SetBreak(false);
    // Lets queued messages run so the bar's window exists and has laid out its bands before they
    // are read.
    Pump();
    EXPECT_EQ(Edit->GetParent(), Bar);
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), RB_GETBANDCOUNT, 0, 0), 2);
    EXPECT_EQ(Bar->GetHeight(), 25 + 4);
    EXPECT_EQ(Edit->GetTop(), 2);
    // The band header holds the gripper zone and the "Find" text, so the edit starts past x 10.
    EXPECT_GT(Edit->GetLeft(), 10);
    // First band is 200 wide; the second's child follows its own 10-px header, at 200 + 10.
    EXPECT_EQ(Other->GetLeft(), 200 + 10);
    Second->SetBreak(true);
    EXPECT_EQ(Bar->GetHeight(), 2 * (25 + 4));
    // A break moves the second band to row two, which starts at 29; its child sits 2 px into it.
    EXPECT_EQ(Other->GetTop(), 29 + 2);
    // A band's control freed elsewhere leaves the band empty.
    Other->Free();
    EXPECT_EQ(Second->GetControl(), nullptr);
    EXPECT_EQ(First->GetWidth(), 200);
    Form->Free();
}

} // namespace
