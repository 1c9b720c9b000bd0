// tests/orvanta/ovListViewTest.cpp
// The styled list view: its item painting (special cells, alternate rows, grid lines, selection
// colours, check boxes in every view, only the rows asked for), its hook's header (hot and pressed
// sections, section layout, subclassing across style switches and recreation) and the thumb drag
// that scrolls the list, and the three golden pictures.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "platform/gdi/ImageLists.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace orvanta;
using drawtest::TLook;
using drawtest::TLookScope;
using pumpsupport::Pump;
using testsupport::Opaque;
using testsupport::TPixels;
using vcl::TRect;

namespace {

// Keeps every LVM_SCROLL and header NM_CUSTOMDRAW the window is sent.
class TSpyListView : public TovListView {
    RTL_CLASS(TSpyListView, TovListView)
public:
    explicit TSpyListView(rtl::TComponent* AOwner) : TovListView(AOwner) {}
    // Each LVM_SCROLL's WParam and LParam in the order received, that is the horizontal amount
    // first and the vertical amount second; the drag tests compare these pairs against the
    // distances they expect.
    std::vector<std::pair<int, int>> Scrolls;
    // Counts NM_CUSTOMDRAW notifications whose sender is the list's first child window, the
    // header. A count of zero after a header repaint shows the style hook painted the header in
    // place of the header's own code.
    int HeaderDraws = 0;

protected:
    // The messages are only recorded, and every message still goes on to TovListView::WndProc, so
    // the spy does not change how the list behaves.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == vcl::LVM_SCROLL)
            Scrolls.emplace_back(int(Message.WParam), int(Message.LParam));
        if (Message.Msg == win::WM_NOTIFY) {
            // For WM_NOTIFY the LParam carries the NMHDR pointer; the null check guards the cast
            // before code and sender are read.
            auto* N = reinterpret_cast<win::NMHDR*>(Message.LParam);
            if (N && N->code == vcl::NM_CUSTOMDRAW &&
                N->hwndFrom == win::GetWindow(GetHandle(), win::GW_CHILD))
                ++HeaderDraws;
        }
        TovListView::WndProc(Message);
    }
};
RTL_DESCRIBE(TSpyListView, B) {}

// A solid 16 x 16 image list: image 0 blue, image 1 green.
vcl::TImageList* MakeImages(rtl::TComponent* AOwner) {
    // The image list is owned by AOwner, so it goes when the form is freed in the fixture's
    // destructor.
    auto* Images = rtl::Create<vcl::TImageList>(AOwner);
    Images->SetSize(16, 16);
    // Each colour becomes a solid 16 x 16 24-bit bitmap added with no mask, so every image pixel
    // has exactly that colour. The tests rely on that to find images by an exact pixel match.
    for (const vcl::TColor Color : {vcl::TColor(0xFF0000), vcl::TColor(0x00A000)}) {
        vcl::TBitmap Image;
        Image.SetPixelFormat(vcl::pf24bit);
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(Color);
        Image.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Images->Add(&Image, nullptr);
    }
    return Images;
}

// Every test starts from this list: report view, 400 x 300 at (10, 10) on a borderless 420 x 320
// form. Its four columns are 100, 80, 60 and 60 wide, so the column edges fall at 100, 180, 240
// and 300 from the row's left, and the tests below use those numbers directly.
class ListViewTest : public testing::Test {
protected:
    ListViewTest() {
        // Input state is reset on the way in and again on the way out, so capture, focus or button
        // state left by one test cannot change another.
        win::ResetInputState();
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 420, 320);
        List->SetParent(Form);
        List->SetBounds(10, 10, 400, 300);
        List->SetViewStyle(vcl::vsReport);
        const int Widths[] = {100, 80, 60, 60};
        for (int W : Widths) {
            vcl::TListColumn* Column = List->GetColumns()->Add();
            Column->SetWidth(W);
            Column->SetCaption("Col");
        }
    }
    ~ListViewTest() override {
        // Freeing the form also frees the list and any image lists the tests created with the form
        // as owner. The pump then lets the destruction messages run before the next test starts.
        Form->Free();
        Pump();
        win::ResetInputState();
    }

    vcl::TListItem* AddItem(const std::string& ACaption, std::vector<std::string> ASubs = {}) {
        vcl::TListItem* Item = List->GetItems()->Add();
        Item->SetCaption(ACaption);
        for (const std::string& S : ASubs)
            Item->GetSubItems()->Add(S);
        return Item;
    }
    void ShowForm() {
        Form->Show();
        Pump();
    }
    // The client area as the window paints it into a bitmap of its own.
    std::unique_ptr<TPixels> Snapshot() {
        const TRect C = List->GetClientRect();
        // The bitmap is prefilled with 0xFF00FF00, so a pixel the window never paints keeps that
        // value rather than passing as white.
        auto Shot = std::make_unique<TPixels>(C.Width(), C.Height(), 0xFF00FF00);
        // WM_PAINT with a DC in WParam makes the list paint its client area into that DC
        // synchronously, whatever its update region holds, so a snapshot needs no pump first.
        win::SendMessage(List->GetHandle(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(Shot->DC()), 0);
        return Shot;
    }
    TRect Bounds(int AIndex, vcl::TDisplayCode ACode = vcl::drBounds) {
        // Uses the item's display rectangle in client coordinates; drBounds is the whole row,
        // while drLabel and drIcon give the parts the selection and check-box tests need.
        return List->GetItems()->GetItem(AIndex)->DisplayRect(ACode);
    }

    // A fake clock that the tests advance by hand to fire timers, such as the 20 ms step in the
    // FluentUIOpaque test.
    pumpsupport::TFakeClock Clock;
    // Form is declared before List, and List's initialiser passes Form as owner, so this member
    // order must be kept.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TSpyListView* List = rtl::Create<TSpyListView>(Form);
};

// --- item painting

// A form sets the pack's own properties through the names it streams; GridLines is the pack's.
TEST_F(ListViewTest, PublishesThePlatformsPropertiesBesideItsOwn) {
    // Each name must resolve through the class's RTTI and be published, which is what streaming a
    // form needs.
    const rtl::TClass Class = TovListView::StaticClassInfo();
    for (const char* Name :
         {"Columns", "ViewStyle", "Checkboxes", "SmallImages", "OnSelectItem", "AlternateRow", "GridLines",
          "ExtendedColumnDraw", "SelectionStyle", "OnDrawSubItem"}) {
        const rtl::TRttiProperty* Prop = rtl::FindProperty(Class, Name);
        ASSERT_NE(Prop, nullptr) << Name;
        EXPECT_EQ(Prop->Visibility(), rtl::mvPublished) << Name;
    }
    const rtl::TRttiProperty* Painter = rtl::FindProperty(Class, "OnAdvancedCustomDrawItem");
    // The advanced custom-draw event may be absent or present, but it must not be published.
    EXPECT_TRUE(!Painter || Painter->Visibility() != rtl::mvPublished)
        << "the painter's slot is not the form's";
    ShowForm();
    // SetOrdinal with 1 sets GridLines the way a streamed form would, proving the published
    // property reaches the pack's setter.
    rtl::FindProperty(Class, "GridLines")->SetOrdinal(List, 1);
    EXPECT_TRUE(List->GetGridLines());
    // The pack draws grid lines itself, so the window's own LVS_EX_GRIDLINES bit must stay clear
    // even with GridLines true.
    EXPECT_EQ(win::SendMessage(List->GetHandle(), vcl::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                  vcl::LVS_EX_GRIDLINES,
              0u);
}

TEST_F(ListViewTest, SpecialCellsShowProgressBarsAndCheckBoxes) {
    vcl::TStyleManager::SetSystemThemeEnabled(false); // classic: green fill, framed boxes
    struct Case {
        const char* Text;
        int Tag;
        bool Extended;
        int GreenPixels; // -1: the whole bar; -2: none and no frame either (background only)
        int CheckMarks;  // dark pixels in the middle of the check box cell, -1: not a check cell
    };
    // Tag 1 makes column 1 a progress column and tag 2 a check column. Per the expectations: "150"
    // fills the whole bar, "abc" and "" give no green, "-" draws nothing at all, and the
    // non-extended "45" is drawn as ordinary text.
    const Case Cases[] = {
        {"45", 1, true, 45, -1}, {"abc", 1, true, 0, -1}, {"", 1, true, 0, -1},  {"150", 1, true, -1, -1},
        {"-", 1, true, -2, -1},  {"45", 1, false, 0, -1}, {"1", 2, true, -1, 1}, {"0", 2, true, -1, 0},
    };
    ShowForm();
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "text \"" << C.Text << "\" tag " << C.Tag << (C.Extended ? "" : " plain"));
        // Clearing first leaves exactly one item, so Bounds(0) always refers to this case's row.
        List->GetItems()->Clear();
        // Column 1 is the second column, 80 pixels wide, running from 100 to 180 within the row.
        List->GetColumns()->GetItem(1)->SetTag(C.Tag);
        List->SetExtendedColumnDraw(C.Extended);
        AddItem("item", {C.Text, "x", "y"});
        Pump();
        auto Shot = Snapshot();
        const TRect B = Bounds(0);
        // Column 1's cell, 3 pixels in; the bar is that shrunk by 2 (3 on the left).
        const TRect Cell(B.Left + 100 + 3, B.Top, B.Left + 180 - 3, B.Bottom);
        const TRect Bar(Cell.Left + 3, Cell.Top + 2, Cell.Right - 2, Cell.Bottom - 2);
        const int Y = (Bar.Top + Bar.Bottom) / 2;
        int Green = 0, Other = 0;
        // Scans one row through the bar's middle, counting exact green pixels and anything that is
        // neither green nor white.
        for (int X = Cell.Left; X < Cell.Right; ++X) {
            const uint32_t P = Shot->At(X, Y);
            if (P == Opaque(0x008000))
                ++Green;
            else if (P != Opaque(vcl::clWhite))
                ++Other;
        }
        if (C.Tag == 2) {
            int Dark = 0;
            // Looks at a 5 x 5 block around the cell's centre; any pixel whose lowest byte is
            // below 0x40 counts as part of a check mark.
            const int MX = (Cell.Left + Cell.Right) / 2, MY = (Cell.Top + Cell.Bottom) / 2;
            for (int DY = -2; DY <= 2; ++DY)
                for (int DX = -2; DX <= 2; ++DX)
                    if ((Shot->At(MX + DX, MY + DY) & 0xFF) < 0x40)
                        ++Dark;
            EXPECT_EQ(Dark > 0, C.CheckMarks == 1);
            // Check cells have no bar, so the bar checks below are skipped for them.
            continue;
        }
        if (C.GreenPixels == -2) {
            EXPECT_EQ(Green + Other, 0) << "nothing but the background";
        } else if (C.GreenPixels == -1) {
            // A full bar fills its interior: 67 green pixels in the example above.
            EXPECT_EQ(Green, Bar.Width() - 2);
        } else if (!C.Extended) {
            EXPECT_EQ(Green, 0);
            EXPECT_GT(Other, 0) << "the text is drawn";
        } else {
            // A partial bar is the interior scaled by the percentage and rounded; for "45", 67 *
            // 45 / 100 = 30.15 gives 30 green pixels.
            EXPECT_EQ(Green, int(rtl::Round((Bar.Width() - 2) * C.GreenPixels / 100.0)));
        }
    }
    vcl::TStyleManager::SetSystemThemeEnabled(true);
}

// A sub-item's image sits at its cell's top-left, 3 pixels in, and its text starts the image's
// width + 3 further right; an index outside the small images draws nothing and moves nothing.
TEST_F(ListViewTest, SubItemImagesSitAtTheCellsLeftAndPushTheirTextRight) {
    List->SetSmallImages(MakeImages(Form));
    struct Case {
        const char* Name;
        bool RowSelect; // the selected row's sub-items are drawn on the selection bitmap
    };
    const Case Cases[] = {{"plain row", false}, {"selected full row", true}};
    ShowForm();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        List->GetItems()->Clear();
        List->SetRowSelect(C.RowSelect);
        vcl::TListItem* Item = AddItem("item", {"x", "x", "x"});
        // Sub-item 0 is the text in column 1; it gets image 1, the green one.
        Item->SetSubItemImage(0, 1);
        Item->SetSubItemImage(1, 2); // past the list's two images
        // The row is selected only in the row-select case, so the image and text must land in the
        // same places on the selection bitmap too.
        Item->SetSelected(C.RowSelect);
        Pump();
        auto Shot = Snapshot();
        const TRect B = Bounds(0);
        // The text's first pixel in a cell from ALeft: the first one well apart from the row's
        // background at ALeft (clear of the selection's edges).
        auto TextLeft = [&](int ALeft, int AWidth) {
            // The background is sampled at the cell's left edge, halfway down the row, and every
            // other pixel is compared against it.
            const uint32_t Back = Shot->At(ALeft, (B.Top + B.Bottom) / 2);
            auto Apart = [Back](uint32_t P) {
                // A pixel counts as apart when any of its three low bytes differs from the
                // background's by more than 0x20.
                for (int Shift : {0, 8, 16})
                    if (std::abs(int((P >> Shift) & 0xFF) - int((Back >> Shift) & 0xFF)) > 0x20)
                        return true;
                return false;
            };
            // The scan runs column by column and stops at the first hit, so the result is the
            // leftmost text pixel as an offset from ALeft, or -1 if the cell holds no text.
            for (int X = ALeft; X < ALeft + AWidth; ++X)
                for (int Y = B.Top + 2; Y < B.Bottom - 2; ++Y)
                    if (Apart(Shot->At(X, Y)))
                        return X - ALeft;
            return -1;
        };
        // Column left edges follow from the 100 and 80 widths: 100, 180 and 240.
        const int Column1 = B.Left + 100, Column2 = B.Left + 180, Column3 = B.Left + 240;
        // Together with the next three checks this pins the image to exactly 16 pixels, from
        // column offset 3 through 18 and from the row's top through 15.
        EXPECT_EQ(Shot->At(Column1 + 3, B.Top), Opaque(0x00A000)) << "the image's top-left";
        EXPECT_EQ(Shot->At(Column1 + 3 + 15, B.Top + 15), Opaque(0x00A000)) << "the image's bottom-right";
        EXPECT_NE(Shot->At(Column1 + 2, B.Top + 8), Opaque(0x00A000));
        EXPECT_NE(Shot->At(Column1 + 3 + 16, B.Top + 8), Opaque(0x00A000));
        const int Plain = TextLeft(Column3, 60);
        ASSERT_GE(Plain, 3) << "the text of a cell without an image";
        // Measuring from 19 pixels into column 1 (16 + 3) and getting the same offset as a plain
        // cell shows the text moved right by exactly the image width plus 3.
        EXPECT_EQ(TextLeft(Column1 + 16 + 3, 60), Plain) << "the text starts 3 past the image";
        // Image index 2 lies past the two images, so column 2's text must sit where a plain cell's
        // does.
        EXPECT_EQ(TextLeft(Column2, 60), Plain) << "an image index past the list is no image";
        // The out-of-range index is still stored; it just draws nothing.
        EXPECT_EQ(Item->GetSubItemImage(1), 2) << "kept as set";
    }
}

TEST_F(ListViewTest, AlternateRowsAndGridLinesReachTheRightEdge) {
    // Four rows give two even and two odd rows to check the alternation.
    for (int I = 0; I < 4; ++I)
        AddItem(std::string("row ").append(std::to_string(I)), {"a", "b", "c"});
    List->SetAlternateRow(true);
    List->SetGridLines(true);
    ShowForm();
    EXPECT_EQ(win::SendMessage(List->GetHandle(), vcl::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                  vcl::LVS_EX_GRIDLINES,
              0u)
        << "the window's own grid lines stay off";
    auto Shot = Snapshot();
    // Two pixels inside the client's right edge is well past the last column's edge at 300, so
    // this checks that row colours and lines run the full width.
    const int Right = List->GetClientWidth() - 2;
    for (int Row = 0; Row < 4; ++Row) {
        SCOPED_TRACE(Row);
        const TRect B = Bounds(Row);
        // Odd rows get the alternate shade; even rows stay white.
        const uint32_t Expected = Row % 2 ? Opaque(0xE5E5E5) : Opaque(vcl::clWhite);
        EXPECT_EQ(Shot->At(Right, B.Top + 3), Expected) << "past the last column";
        EXPECT_EQ(Shot->At(B.Left + 100 + 70, B.Top + 3), Expected) << "inside a sub-item cell";
        // Grid lines are drawn on each column's last pixel, 99 and 179, and on each row's last
        // pixel line.
        EXPECT_EQ(Shot->At(B.Left + 99, B.Top + 4), Opaque(0xDFDFDF)) << "column 0's right edge";
        EXPECT_EQ(Shot->At(B.Left + 179, B.Top + 4), Opaque(0xDFDFDF)) << "column 1's right edge";
        EXPECT_EQ(Shot->At(Right, B.Bottom - 1), Opaque(0xDFDFDF)) << "the row's bottom line";
    }
    // Without the options the rows are plain again.
    List->SetAlternateRow(false);
    List->SetGridLines(false);
    auto Plain = Snapshot();
    EXPECT_EQ(Plain->At(Right, Bounds(1).Top + 3), Opaque(vcl::clWhite));
    EXPECT_EQ(Plain->At(Bounds(1).Left + 99, Bounds(1).Top + 4), Opaque(vcl::clWhite));
}

TEST_F(ListViewTest, SelectionColoursFollowStyleFocusAndFocusRect) {
    struct Case {
        const char* Name;
        TovSelectionStyle Style;
        bool Focus;
        bool ShowFocusRect;
        vcl::TColor Selection;
        uint32_t Expected; // 0: as DrawSelectionBackground paints it unfocused on the background
        int Tolerance;
    };
    // Per case: the style, whether the list holds focus, whether the focus rectangle shows, and
    // the selection colour. The expected pixel is compared channel by channel within the given
    // tolerance.
    const Case Cases[] = {
        {"colour, focused, default", ovstColor, true, false, vcl::clDefault, Opaque(0xD77800), 0},
        {"colour, unfocused, focus rect", ovstColor, false, true, vcl::clRed, Opaque(vcl::clRed), 0},
        {"colour, unfocused, laid over", ovstColor, false, false, vcl::clRed, Opaque(0x3737FF), 1},
        {"styled, unfocused", ovstStyled, false, true, vcl::clDefault, 0, 1},
    };
    AddItem("first", {"a"});
    AddItem("selected", {"b"});
    // A tiny edit on the form exists only to take focus away from the list in the unfocused cases.
    auto* Other = rtl::Create<vcl::TEdit>(Form);
    Other->SetParent(Form);
    Other->SetBounds(0, 0, 5, 5);
    ShowForm();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        List->SetSelectionStyle(C.Style);
        List->SetShowFocusRect(C.ShowFocusRect);
        List->SetSelectionColor(C.Selection);
        // Item 1 is selected again for every case, so each case samples the same row.
        List->GetItems()->GetItem(1)->SetSelected(true);
        if (C.Focus)
            List->SetFocus();
        else
            Other->SetFocus();
        Pump();
        // The colour checks mean nothing unless focus really moved, so the test stops here if it
        // did not.
        ASSERT_EQ(List->Focused(), C.Focus);
        auto Shot = Snapshot();
        const TRect L = Bounds(1, vcl::drLabel);
        // The pixel sampled is 4 in from the label's right edge at its vertical middle, inside the
        // selection but clear of any focus rectangle.
        const int X = L.Right - 4, Y = (L.Top + L.Bottom) / 2;
        uint32_t Expected = C.Expected;
        if (Expected == 0) {
            // For the styled case the expected colour is made by drawing DrawSelectionBackground,
            // with the same false and true arguments, onto a white bitmap the label's size and
            // reading the same relative pixel.
            TPixels Reference(L.Width(), L.Height(), Opaque(vcl::clWhite));
            DrawSelectionBackground(Reference.Canvas(), TRect(0, 0, L.Width(), L.Height()), false, true);
            Expected = Reference.At(X - L.Left, Y - L.Top);
        }
        const uint32_t Got = Shot->At(X, Y);
        // Only the three low bytes are compared, one channel at a time.
        for (int Shift = 0; Shift < 24; Shift += 8)
            EXPECT_NEAR(int((Got >> Shift) & 0xFF), int((Expected >> Shift) & 0xFF), C.Tolerance)
                << std::hex << Got << " against " << Expected;
    }
}

TEST_F(ListViewTest, DefaultDrawLeavesItemsToTheWindowOnlyWithoutACustomStyle) {
    AddItem("selected", {"b"});
    List->SetSelectionStyle(ovstColor);
    List->SetSelectionColor(vcl::clRed);
    // With DefaultDraw the window should draw its own highlight rather than the red selection
    // colour.
    List->SetDefaultDraw(true);
    ShowForm();
    List->GetItems()->GetItem(0)->SetSelected(true);
    List->SetFocus();
    Pump();
    const TRect L = Bounds(0, vcl::drLabel);
    const int X = L.Right - 4, Y = (L.Top + L.Bottom) / 2;
    EXPECT_NE(Snapshot()->At(X, Y), Opaque(vcl::clRed)) << "the window's highlight";
    {
        // Inside this scope a custom style is active, and the pack paints the item in red despite
        // DefaultDraw; the scope's end restores the previous look.
        TLookScope Look(TLook::Custom);
        Pump();
        EXPECT_EQ(Snapshot()->At(X, Y), Opaque(vcl::clRed)) << "the pack's painter under a custom style";
    }
    // The pump after the scope lets the style change back settle before the window's highlight is
    // expected again.
    Pump();
    EXPECT_NE(Snapshot()->At(X, Y), Opaque(vcl::clRed));
    // Turning DefaultDraw off brings the red back; no pump is needed because Snapshot paints
    // directly.
    List->SetDefaultDraw(false);
    EXPECT_EQ(Snapshot()->At(X, Y), Opaque(vcl::clRed));
}

// The pack's check box for each item comes last in its row, inside K, and shows the item's state.
TEST_F(ListViewTest, CheckBoxesSitLeftOfTheImageInEveryView) {
    // The custom look records every element it draws in Look->Calls, which is how the check boxes
    // are found below.
    TLookScope Look(TLook::Custom);
    List->SetSmallImages(MakeImages(Form));
    List->SetLargeImages(MakeImages(Form));
    List->SetCheckboxes(true);
    for (int I = 0; I < 3; ++I)
        AddItem(std::string("item ").append(std::to_string(I)), {"a"})->SetImageIndex(I % 2);
    ShowForm();
    List->GetItems()->GetItem(1)->SetChecked(true);
    // 13 is the check box size the position checks below work with.
    const int C = 13;
    for (const vcl::TViewStyle View : {vcl::vsReport, vcl::vsList, vcl::vsSmallIcon, vcl::vsIcon}) {
        SCOPED_TRACE(int(View));
        List->SetViewStyle(View);
        Pump();
        // Calls are cleared just before the snapshot, so only this view's painting is searched.
        Look->Calls.clear();
        Snapshot();
        for (int I = 0; I < 3; ++I) {
            SCOPED_TRACE(I);
            const TRect B = Bounds(I);
            TRect Icon = Bounds(I, vcl::drIcon);
            // In small-icon view the icon rectangle is shifted right by the box and its gap (13 +
            // 3) before the comparisons.
            if (View == vcl::vsSmallIcon)
                Icon.Left += C + 3, Icon.Right += C + 3;
            const drawtest::TRecordingStyle::TCall* Last = nullptr;
            // The latest teButton part 3 call lying wholly inside the item's bounds is taken as
            // that item's check box.
            for (const auto& Call : Look->Calls)
                if (Call.Details.Element == vcl::teButton && Call.Details.Part == 3 &&
                    Call.Rect.Top >= B.Top && Call.Rect.Bottom <= B.Bottom && Call.Rect.Left >= B.Left &&
                    Call.Rect.Right <= B.Right)
                    Last = &Call;
            ASSERT_NE(Last, nullptr);
            // Only item 1 was checked, so only its box may be drawn in the checked state.
            const bool Checked = Last->Details == vcl::GetElementDetails(vcl::tbCheckBoxCheckedNormal);
            EXPECT_EQ(Checked, I == 1);
            if (View == vcl::vsIcon) {
                // Left of the centred image, over its height.
                const int ImageX = Icon.Left + C / 2 + 1 + (Icon.Width() - 16) / 2;
                EXPECT_LE(Last->Rect.Right, ImageX - 3);
                EXPECT_GE(Last->Rect.Left, ImageX - C - 3 - 1);
            } else {
                // Report view shifts the box 2 pixels further left than the list and small-icon
                // views do.
                const int Shift = View == vcl::vsReport ? 2 : 0;
                EXPECT_GE(Last->Rect.Left, Icon.Left - C - 2 - Shift - 1);
                EXPECT_LE(Last->Rect.Right, Icon.Left - 1 - Shift + 1);
            }
        }
    }
}

TEST_F(ListViewTest, OnlyTheRowsInTheUpdateRegionArePainted) {
    // BeginUpdate and EndUpdate keep the 2000 additions from repainting one at a time.
    List->GetItems()->BeginUpdate();
    for (int I = 0; I < 2000; ++I)
        AddItem(std::string("row ").append(std::to_string(I)), {"1", "2", "3"});
    List->GetItems()->EndUpdate();
    struct TCounter {
        int Count = 0;
        void DrawImage(vcl::TListItem*, vcl::TCanvas*, const TRect&) { ++Count; }
    } Counter;
    int& Painted = Counter.Count;
    // The item-image event fires once per item painted, so it counts painted rows.
    List->OnDrawItemImage = rtl::MakeEvent<&TCounter::DrawImage>(&Counter);
    ShowForm();
    // Scrolls down by 1000 rows' worth of pixels, putting row 1000 at the top.
    win::SendMessage(List->GetHandle(), vcl::LVM_SCROLL, 0, 1000 * Bounds(0).Height());
    Pump();
    // LVM_GETCOUNTPERPAGE counts fully visible rows, so one more is allowed for a partly visible
    // row at the bottom.
    const int Visible = int(win::SendMessage(List->GetHandle(), vcl::LVM_GETCOUNTPERPAGE, 0, 0));
    Painted = 0;
    win::RedrawWindow(List->GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    EXPECT_GT(Painted, 0);
    EXPECT_LE(Painted, Visible + 1);
    // One row invalidated: one row painted.
    Painted = 0;
    // Row 1005 is on screen after the scroll; Update invalidates only its rectangle, and
    // UpdateWindow paints it synchronously, so exactly one row may be drawn.
    List->GetItems()->GetItem(1005)->Update();
    win::UpdateWindow(List->GetHandle());
    EXPECT_EQ(Painted, 1);
}

TEST_F(ListViewTest, FluentUIOpaqueLayersTheWindowFromBuild17134AndRedrawsItOnce) {
    AddItem("row", {"a"});
    ShowForm();
    struct Case {
        int Build;
        bool Layered;
    };
    for (const Case C : {Case{17133, false}, Case{17134, true}}) {
        SCOPED_TRACE(C.Build);
        // TScopedOS makes the code see Windows 10.0 with the given build for this case only.
        drawtest::TScopedOS OS(drawtest::OS(10, 0, win::DWORD(C.Build)));
        // Clearing and then setting again makes the setter act in every case, even when the
        // property is already true.
        List->SetFluentUIOpaque(false);
        List->SetFluentUIOpaque(true);
        // The handle must exist before the extended style is read.
        List->HandleNeeded();
        const bool Layered =
            (win::GetWindowLong(List->GetHandle(), win::GWL_EXSTYLE) & win::LONG(win::WS_EX_LAYERED)) != 0;
        EXPECT_EQ(Layered, C.Layered);
        struct TCounter {
            int Count = 0;
            void DrawImage(vcl::TListItem*, vcl::TCanvas*, const TRect&) { ++Count; }
        } Counter;
        List->OnDrawItemImage = rtl::MakeEvent<&TCounter::DrawImage>(&Counter);
        Pump();
        // The count is reset after the first pump, so only painting caused by the timer is counted
        // once the fake clock passes its 10 ms.
        Counter.Count = 0;
        Clock.Advance(20);
        Pump();
        EXPECT_EQ(Counter.Count, C.Layered ? 1 : 0) << "one redraw when the 10 ms timer fires";
        // The event is cleared because Counter goes out of scope at the end of each iteration.
        List->OnDrawItemImage = {};
    }
}

// --- header

class ListViewHeaderTest : public ListViewTest {
protected:
    ListViewHeaderTest() {
        // The recording look fills with grey for the header tests.
        Look->Fill = vcl::clGray;
        // ShowForm runs here rather than in the base constructor because the Look member is only
        // constructed after the base, so the form first shows under the custom look.
        ShowForm();
        List->Repaint(); // the header announces itself and is taken over
        Pump();
    }
    // The hook is looked up again on every call because a style switch or recreation can remove or
    // replace it.
    TovListViewStyleHook* Hook() const {
        return dynamic_cast<TovListViewStyleHook*>(vcl::TCustomStyleEngine::GetHook(List));
    }
    win::HWND Header() const { return win::GetWindow(List->GetHandle(), win::GW_CHILD); }
    // Whether the latest header element drawn at ARect is AElement.
    bool DrawnAs(const TRect& ARect, vcl::TThemedHeader AElement) {
        const drawtest::TRecordingStyle::TCall* Last = nullptr;
        for (const auto& Call : Look->Calls)
            if (Call.Details.Element == vcl::teHeader && Call.Rect == ARect)
                Last = &Call;
        return Last && Last->Details == vcl::GetElementDetails(AElement);
    }
    TRect Section(int AIndex) {
        win::RECT R{};
        // HDM_GETITEMRECT gives the section in header client coordinates, the same coordinates the
        // recorded calls use.
        win::SendMessage(Header(), vcl::HDM_GETITEMRECT, win::WPARAM(AIndex),
                         reinterpret_cast<win::LPARAM>(&R));
        return TRect(R);
    }

    TLookScope Look{TLook::Custom};
};

TEST_F(ListViewHeaderTest, SectionsTurnHotAndPressedWithTheMouse) {
    ASSERT_NE(Hook(), nullptr);
    ASSERT_EQ(Hook()->GetHeaderHandle(), Header());
    // Sections 100, 80, 60, 60 wide.
    struct Step {
        const char* Name;
        win::UINT Msg;
        int X;
        int Hot, Pressed;
        bool PaintedAtOnce;
        int Section;
        vcl::TThemedHeader Element;
    };
    // With edges at 100, 180, 240 and 300: x 150 is inside section 1, x 178 is in the zone just
    // left of the 180 divider, and x 200 is inside section 2. Pressing section 2 leaves the hot
    // section at 1, and after the second release section 1 is drawn hot again. Only mouse moves
    // must repaint before anything is pumped.
    const Step Steps[] = {
        {"move onto section 1", win::WM_MOUSEMOVE, 150, 1, -1, true, 1, vcl::thHeaderItemHot},
        {"move into its divider zone", win::WM_MOUSEMOVE, 178, -1, -1, true, 1, vcl::thHeaderItemNormal},
        {"back onto section 1", win::WM_MOUSEMOVE, 150, 1, -1, true, 1, vcl::thHeaderItemHot},
        {"press section 2", win::WM_LBUTTONDOWN, 200, 1, 2, false, 2, vcl::thHeaderItemPressed},
        {"release", win::WM_LBUTTONUP, 200, 1, -1, false, 2, vcl::thHeaderItemNormal},
        {"double click section 2", win::WM_LBUTTONDBLCLK, 200, 1, 2, false, 2, vcl::thHeaderItemPressed},
        {"release again", win::WM_LBUTTONUP, 200, 1, -1, false, 1, vcl::thHeaderItemHot},
        {"leave", win::WM_MOUSELEAVE, 0, -1, -1, false, 1, vcl::thHeaderItemNormal},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        Look->Calls.clear();
        // Button messages carry MK_LBUTTON and moves carry no keys; every point is 5 pixels down,
        // inside the header.
        win::SendMessage(Header(), S.Msg, S.Msg == win::WM_MOUSEMOVE ? 0 : win::MK_LBUTTON,
                         win::MAKELPARAM(S.X, 5));
        EXPECT_EQ(Hook()->GetHotSection(), S.Hot);
        EXPECT_EQ(Hook()->GetPressedSection(), S.Pressed);
        if (S.PaintedAtOnce) {
            EXPECT_TRUE(DrawnAs(Section(S.Section), S.Element)) << "painted before any message is pumped";
        }
        Pump();
        EXPECT_TRUE(DrawnAs(Section(S.Section), S.Element));
    }
    // A last button up ends any press so nothing carries over into teardown.
    win::SendMessage(Header(), win::WM_LBUTTONUP, 0, 0);
}

TEST_F(ListViewHeaderTest, TheHookPaintsAndErasesTheHeaderAlone) {
    List->HeaderDraws = 0;
    Look->Calls.clear();
    win::RedrawWindow(Header(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    // The hook painted the header without the header's own code running, since no custom-draw
    // notification arrived.
    EXPECT_EQ(List->HeaderDraws, 0) << "the header's own painting never ran";
    EXPECT_TRUE(DrawnAs(Section(0), vcl::thHeaderItemNormal));
    // The part right of the last section is a background section up to the width + 2.
    win::RECT Client{};
    win::GetClientRect(Header(), &Client);
    // The sections end at 300, and the space after them is drawn as a normal section reaching 2
    // past the client width.
    EXPECT_TRUE(DrawnAs(TRect(300, 0, Client.right + 2, Client.bottom), vcl::thHeaderItemNormal));
    TPixels Pixels(10, 10);
    // A result of 1 reports the background as erased, so the header's default erase does not draw
    // over the hook's painting.
    EXPECT_EQ(win::SendMessage(Header(), win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Pixels.DC()), 0),
              1);
}

TEST_F(ListViewHeaderTest, SectionImageAndTextFollowTheAlignment) {
    List->SetSmallImages(MakeImages(Form));
    // With no fill, the bitmap's untouched pixels stay 0, so any non-zero pixel other than the
    // image's blue is taken as text.
    Look->Fill = vcl::clNone;
    struct Case {
        vcl::TAlignment Alignment;
        bool Image;
        int ImageLeft; // -1: none
        int TextLeft;  // -1: right-aligned against TextRight
        int TextRight;
    };
    // Section 0 is 100 wide: its inner box runs from 5 to 95.
    const Case Cases[] = {
        {vcl::taLeftJustify, true, 5, 31, -1},  {vcl::taRightJustify, true, -2, -1, 95},
        {vcl::taLeftJustify, false, -1, 9, -1}, {vcl::taRightJustify, false, -1, 9, -1},
        {vcl::taCenter, false, -1, 9, -1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Alignment) << (C.Image ? " with image" : ""));
        vcl::TListColumn* Column = List->GetColumns()->GetItem(0);
        Column->SetCaption("HHHH");
        Column->SetAlignment(C.Alignment);
        Column->SetImageIndex(C.Image ? 0 : -1);
        Pump();
        const TRect S = Section(0);
        TPixels Pixels(S.Width(), S.Height());
        // The list is asked to paint section 0 into the bitmap, and the pixels are read in the
        // section's own coordinates, from 0 to its width.
        win::SendMessage(List->GetHandle(), win::CM_SEPAINT, reinterpret_cast<win::WPARAM>(Pixels.DC()), 0);
        int ImageLeft = -1, TextLeft = S.Width(), TextRight = -1;
        // The first blue column found is the image's left edge; every other non-zero pixel widens
        // the text's left and right bounds.
        for (int X = 0; X < S.Width(); ++X)
            for (int Y = 0; Y < S.Height(); ++Y) {
                const uint32_t P = Pixels.At(X, Y);
                if (P == Opaque(0xFF0000)) {
                    if (ImageLeft < 0)
                        ImageLeft = X;
                } else if (P != 0) {
                    TextLeft = std::min(TextLeft, X);
                    TextRight = std::max(TextRight, X + 1);
                }
            }
        ASSERT_GE(TextRight, 0) << "text drawn";
        const int TextWidth = TextRight - TextLeft;
        // -2 marks the right-aligned image case, where the image's left edge depends on the
        // measured text width: 95 less 26 less that width, within 2.
        if (C.ImageLeft == -2)
            EXPECT_NEAR(ImageLeft, 95 - 26 - TextWidth, 2) << "image and text end at the right edge";
        else
            EXPECT_EQ(ImageLeft, C.ImageLeft);
        if (C.TextLeft >= 0) {
            EXPECT_NEAR(TextLeft, C.TextLeft, 1);
        }
        if (C.TextRight >= 0) {
            EXPECT_NEAR(TextRight, C.TextRight, 2);
        }
    }
}

TEST_F(ListViewHeaderTest, StyleSwitchesAndRecreationGiveTheHeaderBackAndTakeItAgain) {
    // The header handle and its subclassed window procedure are kept to compare against after each
    // switch.
    const win::HWND Header0 = Header();
    const auto Subclassed = win::GetWindowLongPtr(Header0, win::GWLP_WNDPROC);
    auto* Other = vcl::TStyleManager::ActiveStyle();
    // Under the system style there is no hook, and the header must run its own procedure again.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    Pump();
    EXPECT_EQ(Hook(), nullptr);
    const auto Own = win::GetWindowLongPtr(Header0, win::GWLP_WNDPROC);
    EXPECT_NE(Own, Subclassed) << "the header's own procedure is back";
    List->HeaderDraws = 0;
    // A header painting itself sends exactly one custom-draw notification.
    win::RedrawWindow(Header0, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    EXPECT_EQ(List->HeaderDraws, 1) << "the header paints itself again";

    vcl::TStyleManager::SetStyle(Other);
    // After switching back, Repaint makes the header announce itself again so the new hook can
    // take it over.
    List->Repaint();
    Pump();
    ASSERT_NE(Hook(), nullptr);
    EXPECT_EQ(Hook()->GetHeaderHandle(), Header0);
    // The procedure differs from the header's own, so the header is subclassed once more.
    EXPECT_NE(win::GetWindowLongPtr(Header0, win::GWLP_WNDPROC), Own);

    // A new window makes a new header; the old one went before the hook noticed.
    List->RecreateWnd();
    List->HandleNeeded();
    List->Repaint();
    Pump();
    ASSERT_NE(Hook(), nullptr);
    EXPECT_EQ(Hook()->GetHeaderHandle(), Header());
    List->HeaderDraws = 0;
    win::RedrawWindow(Header(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    EXPECT_EQ(List->HeaderDraws, 0);
}

TEST_F(ListViewHeaderTest, HookColoursReachTheWindow) {
    // Under a custom style both the background and the text background come from the style's
    // list-view colour.
    const vcl::TColor Brush = Look->GetStyleColor(vcl::scListView);
    EXPECT_EQ(vcl::TColor(win::SendMessage(List->GetHandle(), vcl::LVM_GETBKCOLOR, 0, 0)),
              vcl::ColorToRGB(Brush));
    EXPECT_EQ(vcl::TColor(win::SendMessage(List->GetHandle(), vcl::LVM_GETTEXTBKCOLOR, 0, 0)),
              vcl::ColorToRGB(Brush));
    // The text colour is the code the recording style gives to the normal item element.
    const vcl::TColor Text = drawtest::CodeOf(vcl::GetElementDetails(vcl::ttItemNormal));
    EXPECT_EQ(vcl::TColor(win::SendMessage(List->GetHandle(), vcl::LVM_GETTEXTCOLOR, 0, 0)), Text);
    // Keeping only the border styled hands font and background colours back to the control's own
    // properties.
    List->SetStyleElements(vcl::TStyleElements{vcl::seBorder});
    List->GetFont()->SetColor(vcl::clRed);
    List->SetColor(vcl::clYellow);
    Pump();
    EXPECT_EQ(vcl::TColor(win::SendMessage(List->GetHandle(), vcl::LVM_GETBKCOLOR, 0, 0)), vcl::clYellow);
    EXPECT_EQ(vcl::TColor(win::SendMessage(List->GetHandle(), vcl::LVM_GETTEXTCOLOR, 0, 0)), vcl::clRed);
}

// --- thumb drag

class ListViewDragTest : public ListViewTest {
protected:
    // 65 rows: a vertical range of 64, with the track made 128 pixels long so that every pixel
    // the pointer moves is exactly half a row.
    ListViewDragTest() {
        for (int I = 0; I < 65; ++I)
            AddItem(std::string("row ").append(std::to_string(I)), {"a"});
        ShowForm();
        List->Repaint();
        Pump();
        // Height is adjusted by the difference between the track and 128, at most three times,
        // because the track is not exactly the height. For example, a 120-pixel track adds 8 to
        // the height. The loop stops early if there is no hook.
        for (int Try = 0; Try < 3 && Hook() && Hook()->GetVertTrackRect().Height() != 128; ++Try) {
            List->SetHeight(List->GetHeight() + 128 - Hook()->GetVertTrackRect().Height());
            Pump();
        }
    }
    TovListViewStyleHook* Hook() const {
        return dynamic_cast<TovListViewStyleHook*>(vcl::TCustomStyleEngine::GetHook(List));
    }
    // Presses the thumb of the bar in the middle, then moves by each step in turn; the scrolls the
    // list was sent.
    std::vector<std::pair<int, int>> Drag(bool AVertical, std::vector<int> ASteps) {
        // The thumb rectangle comes from the hook, which draws the scroll bars under a custom
        // style.
        const TRect Thumb = AVertical ? Hook()->GetVertSliderRect() : Hook()->GetHorzSliderRect();
        // Slider rectangles are in window coordinates: client plus the client edge.
        win::POINT P{(Thumb.Left + Thumb.Right) / 2 - 2, (Thumb.Top + Thumb.Bottom) / 2 - 2};
        win::POINT Screen = P;
        win::ClientToScreen(List->GetHandle(), &Screen);
        // The press is sent in screen coordinates at the thumb's centre, starting a thumb drag on
        // the chosen bar.
        win::SendMessage(List->GetHandle(), win::WM_NCLBUTTONDOWN,
                         AVertical ? win::HTVSCROLL : win::HTHSCROLL, win::MAKELPARAM(Screen.x, Screen.y));
        // Scrolls are cleared after the press, so only those caused by the moves are returned.
        List->Scrolls.clear();
        for (int Step : ASteps) {
            (AVertical ? P.y : P.x) += Step;
            win::SendMessage(List->GetHandle(), win::WM_MOUSEMOVE, win::MK_LBUTTON,
                             win::MAKELPARAM(P.x, P.y));
        }
        // The copy is taken before the button up, so scrolls sent on release are not included.
        auto Scrolls = List->Scrolls;
        win::SendMessage(List->GetHandle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(P.x, P.y));
        Pump();
        return Scrolls;
    }
    int RowHeight() { return Bounds(0).Height(); }

    TLookScope Look{TLook::Custom};
};

TEST_F(ListViewDragTest, ReportRowsScrollByTheRowHeightOnceAWholeRowIsCrossed) {
    ASSERT_EQ(Hook()->GetVertTrackRect().Height(), 128);
    using Scrolls = std::vector<std::pair<int, int>>;
    // With 128 pixels for a range of 64, one pixel is half a row. For example, with H = 16, a
    // 3-pixel move is 1.5 rows and gives one scroll of 24 pixels.
    const int H = RowHeight();
    // A single pixel is only half a row, so nothing scrolls.
    EXPECT_EQ(Drag(true, {1}), Scrolls{}) << "half a row";
    EXPECT_EQ(Drag(true, {3}), (Scrolls{{0, int(rtl::Round(H * 1.5))}})) << "a row and a half";
    // From row 2: up a row and a half, then half a row lands exactly on the top and scrolls.
    win::SendMessage(List->GetHandle(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 2), 0);
    Pump();
    ASSERT_EQ(win::GetScrollPos(List->GetHandle(), win::SB_VERT), 2);
    // From row 2, moving up 3 pixels covers 1.5 rows; one more pixel reaches row 0 exactly, giving
    // a second scroll of half a row.
    EXPECT_EQ(Drag(true, {-3, -1}),
              (Scrolls{{0, int(rtl::Round(-1.5 * H))}, {0, int(rtl::Round(-0.5 * H))}}));
}

TEST_F(ListViewDragTest, GroupViewScrollsPixelsNeverAboveTheTop) {
    List->SetGroupView(true);
    Pump();
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(List->GetHandle(), win::SB_VERT, &SI);
    // In group view the range is in pixels, so PerPixel is scroll units per pixel of track; one
    // pointer pixel scrolls that many units, rounded.
    const double PerPixel = double(SI.nMax - SI.nMin) / 128;
    const int Down = int(rtl::Round(PerPixel));
    using Scrolls = std::vector<std::pair<int, int>>;
    // Down one pixel, then up three: back no further than the top.
    EXPECT_EQ(Drag(true, {1, -3}), (Scrolls{{0, Down}, {0, -Down}}));
}

TEST_F(ListViewDragTest, ListViewScrollsWholeColumnsSideways) {
    List->SetViewStyle(vcl::vsList);
    // A short list view wraps its 265 items into many columns, giving a horizontal range.
    List->SetHeight(80);
    for (int I = 0; I < 200; ++I)
        AddItem(std::string("more ").append(std::to_string(I)));
    Pump();
    List->Repaint();
    Pump();
    const TRect Track = Hook()->GetHorzTrackRect();
    ASSERT_FALSE(Track.IsEmpty());
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(List->GetHandle(), win::SB_HORZ, &SI);
    // Move is enough pixels for a little over two scroll units. Worked example: a track 200 wide
    // with a range of 40 gives Move = 11, and Columns = Round(11 / 200 * 40) = Round(2.2) = 2.
    const int Move = 2 * Track.Width() / (SI.nMax - SI.nMin) + 1;
    const int Columns = int(rtl::Round(double(Move) / Track.Width() * (SI.nMax - SI.nMin)));
    ASSERT_GE(Columns, 1);
    const auto Scrolls = Drag(false, {Move});
    ASSERT_EQ(Scrolls.size(), 1u);
    // A single sideways scroll of that many whole item widths is expected, with no vertical part.
    EXPECT_EQ(Scrolls[0], std::make_pair(Columns * Bounds(0).Width(), 0));
}

// --- pictures

void FillGoldenList(TSpyListView* AList, vcl::TForm* AForm) {
    AList->SetSmallImages(MakeImages(AForm));
    AList->SetCheckboxes(true);
    AList->SetAlternateRow(true);
    AList->SetGridLines(true);
    AList->SetExtendedColumnDraw(true);
    AList->SetRowSelect(true);
    vcl::TListColumns* Columns = AList->GetColumns();
    Columns->GetItem(0)->SetCaption("Name");
    // Column 0 shows image 0 in its header section.
    Columns->GetItem(0)->SetImageIndex(0);
    Columns->GetItem(1)->SetCaption("Progress");
    // Column 1 is a progress column (tag 1) and column 2 a centred check column (tag 2).
    Columns->GetItem(1)->SetTag(1);
    Columns->GetItem(2)->SetCaption("Done");
    Columns->GetItem(2)->SetTag(2);
    Columns->GetItem(2)->SetAlignment(vcl::taCenter);
    Columns->GetItem(3)->SetCaption("Size");
    Columns->GetItem(3)->SetAlignment(vcl::taRightJustify);
    // The rows cover a partial bar, a full bar, a non-number, a dash and a second partial bar,
    // alongside checked and unchecked values.
    const char* Rows[][4] = {{"Alpha", "45", "1", "12"},
                             {"Beta", "100", "0", "7"},
                             {"Gamma", "abc", "1", "1024"},
                             {"Delta", "-", "0", "3"},
                             {"Epsilon", "80", "1", "65"}};
    for (int I = 0; I < 5; ++I) {
        vcl::TListItem* Item = AList->GetItems()->Add();
        Item->SetCaption(Rows[I][0]);
        for (int S = 1; S < 4; ++S)
            Item->GetSubItems()->Add(Rows[I][S]);
        // Item images alternate between blue and green.
        Item->SetImageIndex(I % 2);
    }
}

TEST_F(ListViewTest, MatchesItsGoldenPicturesInTheThreeLooks) {
    FillGoldenList(List, Form);
    // The list and form are shrunk so the grabbed picture holds only the list at a fixed size.
    List->SetBounds(10, 10, 330, 150);
    Form->SetBounds(100, 100, 350, 170);
    ShowForm();
    // Items 0 and 2 are checked, and item 2 is also selected and focused, so one picture shows
    // every state.
    List->GetItems()->GetItem(0)->SetChecked(true);
    List->GetItems()->GetItem(2)->SetChecked(true);
    List->GetItems()->GetItem(2)->SetSelected(true);
    List->SetFocus();
    const testsupport::TGoldenTolerance Tolerance{.MaxLevel = 2, .Fraction = 0.001};
    struct Look {
        const char* File;
        const char* Style;
        bool Theme;
    };
    // The three looks are the Dark style with themes, the system style with themes, and the system
    // style with themes off, which is the classic look.
    const Look Looks[] = {{"ov_listview_dark.png", "Dark", true},
                          {"ov_listview_system.png", nullptr, true},
                          {"ov_listview_classic.png", nullptr, false}};
    for (const Look& L : Looks) {
        SCOPED_TRACE(L.File);
        vcl::TStyleManager::SetSystemThemeEnabled(L.Theme);
        if (L.Style)
            vcl::TStyleManager::SetStyle(L.Style);
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        List->Repaint();
        Pump();
        // Invalidating the whole form, its frame and its children, and updating now, makes every
        // part current before the form is grabbed.
        win::RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                              win::RDW_UPDATENOW);
        Pump();
        EXPECT_TRUE(testsupport::MatchesGolden(headlesssupport::GrabWindowBitmap(Form->GetHandle()).get(),
                                               L.File, Tolerance));
    }
    // The system style and theme are restored so later tests start from the default look.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    vcl::TStyleManager::SetSystemThemeEnabled(true);
}

} // namespace
