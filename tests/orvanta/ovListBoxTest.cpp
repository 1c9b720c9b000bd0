// tests/orvanta/ovListBoxTest.cpp
// The styled list and check list boxes: the item painter's colours, selection looks, focus
// rectangle and insets, the title/body split, the classic erase below the last item, the most
// recently used list, and presses on the scaled check box.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvanta;
using drawtest::TLook;
using drawtest::TLookScope;
using pumpsupport::Pump;
using testsupport::Opaque;
using testsupport::TPixels;

namespace {

// What the item painter hands the user's OnDrawItem: the state, the canvas colours and the
// content rectangle.
struct TDrawn {
    int Index;
    // The state as the painter passes it on, which can differ from the message's flags (see the
    // paint copy tests).
    vcl::TOwnerDrawState State;
    TColor Font;
    TColor Brush;
    TRect Rect;
};

// Records each OnDrawItem call; the font and brush colours are read from the canvas at call time,
// so they show what the painter set before handing over.
class TDrawRecorder : public rtl::TObject {
    RTL_CLASS(TDrawRecorder, rtl::TObject)
public:
    std::vector<TDrawn> Calls;
    void DrawItem(int AIndex, vcl::TOwnerDrawState AState, vcl::TCanvas* ACanvas, const TRect& ARect) {
        Calls.push_back(
            {AIndex, AState, ACanvas->GetFont()->GetColor(), ACanvas->GetBrush()->GetColor(), ARect});
    }
    // Binds DrawItem to this instance, so a list holding the event must not outlive the recorder.
    TovDrawItemEvent Event() { return TovDrawItemEvent::Make<&TDrawRecorder::DrawItem>(this); }
};
RTL_DESCRIBE(TDrawRecorder, B) {}

// Every text the painters draw (not measure), with its flags and whether the font was bold.
class TTextLog {
public:
    struct TEntry {
        std::string Text;
        win::UINT Flags;
        bool Bold;
    };
    // Static because the replacement DrawTextFn is a captureless lambda, which can only reach
    // static state.
    static inline std::vector<TEntry> Entries;
    static inline std::vector<win::UINT> Measured;
    // Clears both logs and installs the hook; Saved is shared, so only one TTextLog may be alive
    // at a time.
    TTextLog() {
        Entries.clear();
        Measured.clear();
        Saved = detail::DrawTextFn;
        detail::DrawTextFn = [](win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat) {
            // Calls with DT_CALCRECT only measure, so they are logged apart and do not count as
            // drawn text.
            if (AFormat & gdi::DT_CALCRECT)
                Measured.push_back(AFormat);
            else {
                gdi::TEXTMETRIC Metrics{};
                gdi::GetTextMetrics(DC, &Metrics);
                // A weight of 700 or more counts as bold.
                Entries.push_back({std::string(AText, size_t(ACount)), AFormat, Metrics.tmWeight >= 700});
            }
            // Forwards to the saved function, so the text is still drawn or measured and the
            // painter gets the real return value.
            return Saved(DC, AText, ACount, ARect, AFormat);
        };
    }
    // Restores the previous function so later tests draw through the normal path.
    ~TTextLog() { detail::DrawTextFn = Saved; }

private:
    static inline detail::TDrawTextFn Saved = nullptr;
};

// The first row whose middle pixel is no longer ASentinel; the height when none.
int FirstChangedRow(TPixels& APixels, uint32_t ASentinel) {
    // Scans only the middle column, top to bottom.
    for (int Y = 0; Y < APixels.Height(); ++Y)
        if (APixels.At(APixels.Width() / 2, Y) != ASentinel)
            return Y;
    // The cases encode this "nothing changed" result as their full height of 100.
    return APixels.Height();
}

class ListBoxes : public testing::Test {
protected:
    // A borderless form with a designed position and fixed bounds keeps the client coordinates the
    // same from run to run.
    ListBoxes() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(50, 50, 400, 300);
    }
    // The lists are owned by Form, so freeing it frees any list a test left; Pump then handles the
    // messages queued by the destruction.
    ~ListBoxes() override {
        Form->Free();
        Pump();
    }

    // Each list is owned by and parented to Form, has no border, a fixed Tahoma -11 font and the
    // items "one", "two", "three"; the form is shown and pumped before the list is returned.
    template <class T> T* Make(int AWidth = 150, int AHeight = 100) {
        auto* L = rtl::Create<T>(Form);
        L->SetBorderStyle(vcl::bsNone);
        L->SetBounds(10, 10, AWidth, AHeight);
        L->GetFont()->SetName("Tahoma");
        L->GetFont()->SetHeight(-11);
        L->SetParent(Form);
        for (const char* S : {"one", "two", "three"})
            L->GetItems()->Add(S);
        Form->Show();
        Pump();
        return L;
    }

    // Sends CN_DRAWITEM for one item painted into APixels at (0, 0); returns the message result.
    static win::LRESULT DrawItem(vcl::TWinControl* AList, TPixels& APixels, int AIndex, win::UINT AState) {
        // Zero-initialised, so the fields not set here (item data, control id) are zero.
        vcl::DRAWITEMSTRUCT D{};
        D.CtlType = vcl::ODT_LISTBOX;
        D.itemID = win::UINT(AIndex);
        D.itemAction = vcl::ODA_DRAWENTIRE;
        D.itemState = AState;
        D.hwndItem = AList->GetHandle();
        // The painter draws into the test's pixel buffer, and the item rectangle covers all of it.
        D.hDC = APixels.DC();
        D.rcItem = TRect(0, 0, APixels.Width(), APixels.Height());
        // Perform delivers the message straight to the control's handler and returns what the
        // painter answered.
        return AList->Perform(win::CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&D));
    }

    // Outlives every look the tests set, whose removal repaints the lists.
    TDrawRecorder Recorder;
    // Created without an owner and freed in the destructor.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

TEST_F(ListBoxes, ItemColoursFollowSelectionStyleStyleElementsAndState) {
    struct TCase {
        const char* Name;
        TLook Look;
        TovSelectionStyle Style;
        TColor SelectionColor;
        bool Selected;
        vcl::TStyleElements Elements;
        bool Enabled;
        // Expected colours as functions of the active look, read while it is active.
        TColor (*Font)();
        TColor (*Brush)();
    };
    // Font and brush are compared as the recorder saw them; the brush is skipped for a selected
    // item in the styled selection style (see below).
    const TCase Cases[] = {
        {"colour, clNone",
         TLook::Custom,
         ovstColor,
         vcl::clNone,
         true,
         {vcl::seFont, vcl::seClient, vcl::seBorder},
         true,
         [] { return GetStyledSystemColor(vcl::clHighlightText); },
         [] { return GetStyledSystemColor(vcl::clHighlight); }},
        {"colour, red",
         TLook::System,
         ovstColor,
         vcl::clRed,
         true,
         {vcl::seFont, vcl::seClient},
         true,
         [] { return TColor(vcl::clYellow); },
         [] { return TColor(vcl::clRed); }},
        {"styled selection",
         TLook::System,
         ovstStyled,
         vcl::clNone,
         true,
         {vcl::seFont, vcl::seClient},
         true,
         [] { return GetSelectionTextColor(); },
         [] { return TColor(vcl::clAqua); }},
        {"custom, client and font",
         TLook::Custom,
         ovstStyled,
         vcl::clNone,
         false,
         {vcl::seFont, vcl::seClient},
         true,
         [] { return GetEditTextColor(ovsNormal); },
         [] { return GetEditBackgroundColor(false); }},
        {"custom, client only",
         TLook::Custom,
         ovstStyled,
         vcl::clNone,
         false,
         {vcl::seClient},
         true,
         [] { return TColor(vcl::clMaroon); },
         [] { return GetEditBackgroundColor(false); }},
        {"custom, disabled",
         TLook::Custom,
         ovstStyled,
         vcl::clNone,
         false,
         {vcl::seFont, vcl::seClient},
         false,
         [] { return GetEditTextColor(ovsDisabled); },
         [] { return GetEditBackgroundColor(false); }},
        {"system, disabled",
         TLook::System,
         ovstStyled,
         vcl::clNone,
         false,
         {vcl::seFont, vcl::seClient},
         false,
         [] { return TColor(vcl::clGrayText); },
         [] { return TColor(vcl::clAqua); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The look is set before the list is made and restored at the end of each iteration.
        TLookScope Look(C.Look);
        auto* List = Make<TovListBox>();
        Recorder.Calls.clear();
        List->OnDrawItem = Recorder.Event();
        List->SetColor(vcl::clAqua);
        // A maroon font on an aqua control lets each case show whether the painter kept the
        // control's own colours or replaced them.
        List->GetFont()->SetColor(vcl::clMaroon);
        List->SetSelectionStyle(C.Style);
        List->SetSelectionColor(C.SelectionColor);
        List->SetSelectionTextColor(vcl::clYellow);
        List->SetStyleElements(C.Elements);
        List->SetEnabled(C.Enabled);
        TPixels Pixels(150, 16);
        // The painter answers 1 for a handled item and calls OnDrawItem exactly once.
        EXPECT_EQ(DrawItem(List, Pixels, 1, C.Selected ? vcl::ODS_SELECTED : 0), 1);
        ASSERT_EQ(Recorder.Calls.size(), 1u);
        EXPECT_EQ(Recorder.Calls[0].Font, C.Font());
        // A styled selection paints its own highlight, so only the font colour is compared there.
        if (!(C.Selected && C.Style == ovstStyled)) {
            EXPECT_EQ(Recorder.Calls[0].Brush, C.Brush());
        }
        List->Free();
    }
}

TEST_F(ListBoxes, UnfocusedColourSelectionWithoutFocusRectIsAnOverlayOnTheControlColour) {
    TLookScope Look(TLook::System);
    auto* List = Make<TovListBox>();
    List->SetColor(vcl::clWhite);
    List->SetSelectionStyle(ovstColor);
    List->SetSelectionColor(vcl::clRed);
    List->SetShowFocusRect(false);
    // Moving focus to the form leaves the list unfocused, which is the condition for the overlay.
    win::SetFocus(Form->GetHandle());
    Pump();
    ASSERT_FALSE(List->Focused());
    TPixels Pixels(150, 16);
    DrawItem(List, Pixels, 0, vcl::ODS_SELECTED);
    // Red at 200 over white: 55 of 255 of the white stays in green and blue.
    const uint32_t P = Pixels.At(140, 2);
    EXPECT_EQ(P >> 16 & 0xFF, 255u);
    // A tolerance of 1 allows for rounding in the blend.
    EXPECT_NEAR(int(P >> 8 & 0xFF), 55, 1);
    EXPECT_NEAR(int(P & 0xFF), 55, 1);

    List->SetShowFocusRect(true);
    DrawItem(List, Pixels, 0, vcl::ODS_SELECTED);
    EXPECT_EQ(Pixels.At(140, 2), Opaque(vcl::clRed)) << "a plain fill when the focus rectangle shows";
}

TEST_F(ListBoxes, ZeroAreaItemsAreSkippedAndEveryDrawAnswersOne) {
    TLookScope Look(TLook::System);
    auto* List = Make<TovListBox>();
    Recorder.Calls.clear();
    List->OnDrawItem = Recorder.Event();
    // One rectangle with zero width and one with zero height.
    for (const TRect& R : {TRect(0, 0, 0, 16), TRect(0, 0, 150, 0)}) {
        vcl::DRAWITEMSTRUCT D{};
        D.CtlType = vcl::ODT_LISTBOX;
        D.itemID = 0;
        D.hwndItem = List->GetHandle();
        TPixels Pixels(150, 16);
        D.hDC = Pixels.DC();
        D.rcItem = R;
        // Even a skipped item answers 1.
        EXPECT_EQ(List->Perform(win::CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&D)), 1);
    }
    // Neither zero-area item reaches OnDrawItem.
    EXPECT_TRUE(Recorder.Calls.empty());
}

TEST_F(ListBoxes, FocusRectangleOfAnEmptyFocusedListShowsEvenWithoutShowFocusRect) {
    TLookScope Look(TLook::Classic);
    auto* List = Make<TovListBox>();
    List->SetColor(vcl::clWhite);
    List->SetShowFocusRect(false);
    List->SetFocus();
    Pump();
    ASSERT_TRUE(List->Focused());
    // Counts the pixels in the top row that are no longer white after drawing the given index with
    // only the focus flag.
    const auto TopRowMarked = [&](int AIndex) {
        TPixels Pixels(150, 16);
        DrawItem(List, Pixels, AIndex, vcl::ODS_FOCUS);
        int Marked = 0;
        for (int X = 0; X < 150; ++X)
            Marked += Pixels.At(X, 0) != Opaque(vcl::clWhite);
        return Marked;
    };
    // Index -1 is the no-item draw an empty focused list receives; more than 10 changed pixels
    // means a dotted line was drawn.
    EXPECT_GT(TopRowMarked(-1), 10) << "dotted line along the top";
    EXPECT_EQ(TopRowMarked(0), 0) << "a real item follows ShowFocusRect";
}

TEST_F(ListBoxes, PaintCopyRebuildsTheSelectionFromTheControl) {
    TLookScope Look(TLook::System);
    auto* List = Make<TovListBox>();
    Recorder.Calls.clear();
    List->OnDrawItem = Recorder.Event();
    List->SetItemIndex(2);
    // While csPaintCopy is set, the painter takes the selection from ItemIndex (2 here) and
    // ignores the message's selected flag.
    List->SetControlState(List->GetControlState() + vcl::TControlState{vcl::csPaintCopy});
    TPixels Pixels(150, 16);
    DrawItem(List, Pixels, 2, 0);
    DrawItem(List, Pixels, 1, vcl::ODS_SELECTED);
    List->SetControlState(List->GetControlState() - vcl::TControlState{vcl::csPaintCopy});
    DrawItem(List, Pixels, 1, vcl::ODS_SELECTED);
    ASSERT_EQ(Recorder.Calls.size(), 3u);
    EXPECT_TRUE(Recorder.Calls[0].State.Contains(vcl::odSelected)) << "the control's ItemIndex";
    EXPECT_FALSE(Recorder.Calls[1].State.Contains(vcl::odSelected)) << "the message's flag is not trusted";
    EXPECT_TRUE(Recorder.Calls[2].State.Contains(vcl::odSelected)) << "outside a copy the message decides";
}

// In a multi-select list a copy takes the control's selected items; the colour list takes only
// ItemIndex, whatever else is selected.
TEST_F(ListBoxes, PaintCopyOfAMultiSelectListTakesItsSelectedItemsButTheColourListOnlyItsItemIndex) {
    TLookScope Look(TLook::System);
    struct TCase {
        bool ColourList;
        int Item;
        bool Selected;
    };
    // Per case: whether it is the colour list, the item drawn, and whether the red selection fill
    // is expected.
    const TCase Cases[] = {{false, 1, true}, {false, 2, false}, {true, 1, false}, {true, 2, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << (C.ColourList ? "colour list" : "list") << " item " << C.Item);
        vcl::TCustomListBox* List;
        if (C.ColourList) {
            auto* L = Make<TovColorListBox>();
            L->SetSelectionStyle(ovstColor);
            L->SetSelectionColor(vcl::clRed);
            List = L;
        } else {
            auto* L = Make<TovListBox>();
            L->SetSelectionStyle(ovstColor);
            L->SetSelectionColor(vcl::clRed);
            List = L;
        }
        List->SetMultiSelect(true);
        Pump();
        List->SetSelected(1, true);
        List->SetItemIndex(2);
        List->SetSelected(2, false);
        // After these steps ItemIndex is 2 but only item 1 is selected, which separates the two
        // rules: the plain list shows item 1 selected, the colour list item 2.
        List->SetSelected(1, true);
        List->SetControlState(List->GetControlState() + vcl::TControlState{vcl::csPaintCopy});
        TPixels Pixels(150, 16);
        DrawItem(List, Pixels, C.Item, 0);
        List->SetControlState(List->GetControlState() - vcl::TControlState{vcl::csPaintCopy});
        // Red at this pixel means the painter treated the item as selected.
        EXPECT_EQ(Pixels.At(140, 8) == Opaque(vcl::clRed), C.Selected);
        List->Free();
    }
}

TEST_F(ListBoxes, ContentRectangleInsetsByClassAndScale) {
    TLookScope Look(TLook::System);
    struct TCase {
        bool Check;
        int PPI;
        TRect Expected;
    };
    // The plain list is not inset at 96 PPI and is inset 1 px on each side at 144. The check
    // list's left edge is the box width plus 6 plus a gap: 13 + 6 + 1 = 20 at 96 and 20 + 6 + 2 =
    // 28 at 144; its right edge is inset by that same gap.
    const TCase Cases[] = {
        {false, 96, TRect(0, 0, 150, 20)},
        {false, 144, TRect(1, 0, 149, 20)},
        {true, 96, TRect(13 + 6 + 1, 0, 149, 20)},
        {true, 144, TRect(20 + 6 + 2, 0, 148, 20)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << (C.Check ? "check list " : "list ") << C.PPI);
        Recorder.Calls.clear();
        vcl::TWinControl* List;
        if (C.Check) {
            auto* L = Make<TovCheckListBox>();
            L->OnDrawItem = Recorder.Event();
            List = L;
        } else {
            auto* L = Make<TovListBox>();
            L->OnDrawItem = Recorder.Event();
            List = L;
        }
        List->ScaleForPPI(C.PPI);
        Pump();
        // Scaling and pumping may repaint and record calls, so the log is cleared again before the
        // measured draw.
        Recorder.Calls.clear();
        TPixels Pixels(150, 20);
        DrawItem(List, Pixels, 0, 0);
        ASSERT_EQ(Recorder.Calls.size(), 1u);
        EXPECT_EQ(Recorder.Calls[0].Rect, C.Expected);
        List->Free();
    }
}

TEST_F(ListBoxes, TitleDividerSplitsABoldTitleFromTheBody) {
    TLookScope Look(TLook::System);
    struct TCase {
        const char* Divider;
        const char* Text;
        const char* Title; // null: no title
        const char* Body;
    };
    // Splitting happens at the first divider only ("A|B|C" gives "A" and "B|C"), a divider may be
    // several characters, and text without the divider is a single body that is not bold.
    const TCase Cases[] = {
        {"|", "Title|Body", "Title", "Body"},
        {"|", "A|B|C", "A", "B|C"},
        {"::", "T::B", "T", "B"},
        {"|", "NoTitle", nullptr, "NoTitle"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        auto* List = Make<TovListBox>();
        List->GetItems()->Put(0, C.Text);
        List->SetTitleDivider(C.Divider);
        // A 32-pixel item leaves room for both title and body.
        List->SetItemHeight(32);
        Pump();
        // Created after Pump, so only the texts of the DrawItem below are logged.
        TTextLog Log;
        TPixels Pixels(150, 32);
        DrawItem(List, Pixels, 0, 0);
        std::vector<std::string> Texts;
        for (const auto& E : TTextLog::Entries)
            Texts.push_back(std::string(E.Bold ? "bold " : "") + E.Text);
        std::vector<std::string> Expected;
        if (C.Title)
            Expected.push_back(std::string("bold ") + C.Title);
        Expected.push_back(C.Body);
        EXPECT_EQ(Texts, Expected);
        List->Free();
    }
}

TEST_F(ListBoxes, WrappedBodiesUseEachClassTextFlags) {
    TLookScope Look(TLook::System);
    const win::UINT Wrap = gdi::DT_WORDBREAK | gdi::DT_VCENTER;
    for (bool Check : {false, true}) {
        SCOPED_TRACE(Check ? "check list" : "list");
        vcl::TWinControl* List;
        if (Check) {
            auto* L = Make<TovCheckListBox>();
            L->SetWordBreak(true);
            List = L;
        } else {
            auto* L = Make<TovListBox>();
            L->SetWordBreak(true);
            List = L;
        }
        Pump();
        TTextLog Log;
        TPixels Pixels(150, 32);
        DrawItem(List, Pixels, 0, 0);
        ASSERT_EQ(TTextLog::Entries.size(), 1u);
        ASSERT_EQ(TTextLog::Measured.size(), 1u);
        // Each item is measured once and drawn once. The plain list adds DT_NOPREFIX and DT_NOCLIP
        // to the drawn flags; the check list draws with only the wrap flags.
        EXPECT_EQ(TTextLog::Entries[0].Flags, Check ? Wrap : Wrap | gdi::DT_NOPREFIX | gdi::DT_NOCLIP);
        // Both classes measure with DT_CALCRECT and the wrap flags; only the plain list adds
        // DT_NOPREFIX.
        EXPECT_EQ(TTextLog::Measured[0], gdi::DT_CALCRECT | Wrap | (Check ? 0 : gdi::DT_NOPREFIX));
    }
}

TEST_F(ListBoxes, ClassicEraseFillsOnlyBelowTheLastVisibleItem) {
    TLookScope Look(TLook::Classic);
    struct TCase {
        int Count, ItemHeight, Top, Columns;
        int FillFrom; // 100: nothing filled
    };
    // Three 16-pixel items fill from 48; an empty list fills from 0; ten items (160 px) leave
    // nothing below; with top 4, six visible items fill from 96; with two columns the whole client
    // area is filled.
    const TCase Cases[] = {
        {3, 16, 0, 0, 48}, {0, 16, 0, 0, 0}, {10, 16, 0, 0, 100}, {10, 16, 4, 0, 96}, {3, 16, 0, 2, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Count << " items, top " << C.Top << ", columns " << C.Columns);
        auto* List = Make<TovListBox>(100, 100);
        List->GetItems()->Clear();
        for (int I = 0; I < C.Count; ++I)
            List->GetItems()->Add("item " + std::to_string(I));
        List->SetItemHeight(C.ItemHeight);
        List->SetColumns(C.Columns);
        List->SetColor(vcl::clRed);
        List->SetTopIndex(C.Top);
        const uint32_t Sentinel = Opaque(vcl::clBlue);
        // The buffer starts blue, so the first row that changed marks where the erase began.
        TPixels Pixels(100, 100, Sentinel);
        // The erase answers 1 whether or not it filled anything.
        EXPECT_EQ(List->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Pixels.DC()), 0), 1);
        const int FirstFilled = FirstChangedRow(Pixels, Sentinel);
        EXPECT_EQ(FirstFilled, C.FillFrom);
        if (FirstFilled > 0 && FirstFilled < 100) {
            EXPECT_EQ(Pixels.At(50, FirstFilled - 1), Sentinel);
        }
        List->Free();
    }
}

TEST_F(ListBoxes, ItemImagesFollowImageIndexTheEventAndTheReadingOrder) {
    TLookScope Look(TLook::Classic);
    const TColor Colors[] = {vcl::clRed, vcl::clLime, vcl::clBlue, vcl::clYellow};
    auto* Images = rtl::Create<vcl::TImageList>(Form);
    // Four 16 by 16 images in red, lime, blue and yellow are cut from one 64-pixel strip added
    // without a mask.
    Images->SetSize(16, 16);
    vcl::TBitmap Strip;
    Strip.SetSize(64, 16);
    for (int I = 0; I < 4; ++I) {
        Strip.GetCanvas()->GetBrush()->SetColor(Colors[I]);
        Strip.GetCanvas()->FillRect(TRect(I * 16, 0, I * 16 + 16, 16));
    }
    Images->Add(&Strip, nullptr);
    class TChooser : public rtl::TObject {
    public:
        int Choice = -1;
        // Always writes Choice into the image index; as the first case shows, a -1 here still
        // leaves the default image.
        void Choose(int, vcl::TOwnerDrawState, vcl::TCanvas*, vcl::TCustomImageList*&, int& AIndex) {
            AIndex = Choice;
        }
    };
    struct TCase {
        int ImageIndex, Item, Chosen;
        bool RightToLeft;
        TColor Expected; // clWhite: no image
    };
    // With no ImageIndex an item takes the image of its own index, and item 5 finds none in the
    // four-image list. A set ImageIndex applies to the item, the event's choice overrides both,
    // and right to left mirrors the position.
    const TCase Cases[] = {
        {-1, 1, -1, false, vcl::clLime},  {-1, 5, -1, false, vcl::clWhite}, {2, 0, -1, false, vcl::clBlue},
        {-1, 0, 3, false, vcl::clYellow}, {-1, 1, -1, true, vcl::clLime},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "image index " << C.ImageIndex << ", item " << C.Item
                                        << ", chosen " << C.Chosen << (C.RightToLeft ? ", rtl" : ""));
        auto* List = Make<TovListBox>();
        // Raises the item count to six, so item 5 exists.
        for (int I = 3; I < 6; ++I)
            List->GetItems()->Add("extra");
        List->SetColor(vcl::clWhite);
        List->SetImages(Images);
        List->SetImageIndex(C.ImageIndex);
        if (C.RightToLeft)
            List->SetBiDiMode(vcl::bdRightToLeft);
        TChooser Chooser;
        Chooser.Choice = C.Chosen;
        List->OnGetDrawItemParams = TovGetDrawItemParamsEvent::Make<&TChooser::Choose>(&Chooser);
        TPixels Pixels(150, 20);
        DrawItem(List, Pixels, C.Item, 0);
        // Left to right the image starts 2 px in; right to left it ends 2 px before the edge.
        EXPECT_EQ(Pixels.At(C.RightToLeft ? 150 - 2 - 8 : 2 + 8, 9), Opaque(C.Expected));
        // The event is cleared before the stack-held chooser goes out of scope.
        List->OnGetDrawItemParams = nullptr;
        List->Free();
    }
}

TEST_F(ListBoxes, FluentUIOpaqueLayersTheWindowOnlyWhereTheSystemCanAndRedrawsOnceShown) {
    TLookScope Look(TLook::System);
    for (const int Build : {17134, 17133}) {
        SCOPED_TRACE(testing::Message() << "build " << Build);
        // Build 17134 is the lowest in these cases that gets the layered style; 17133 does not.
        drawtest::TScopedOS OS(drawtest::OS(10, 0, win::DWORD(Build)));
        // With the fake clock, timers fire only when the test advances it.
        pumpsupport::TFakeClock Clock;
        auto* List = Make<TovListBox>();
        List->OnDrawItem = Recorder.Event();
        List->SetFluentUIOpaque(true);
        Pump();
        const bool Layered =
            (win::GetWindowLong(List->GetHandle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
        EXPECT_EQ(Layered, Build >= 17134);
        Recorder.Calls.clear();
        Clock.Advance(10);
        Pump();
        // On a build that allows layering, each of the three rows is drawn once after 10 ms.
        EXPECT_EQ(Recorder.Calls.size(), Build >= 17134 ? 3u : 0u) << "one redraw of every row 10 ms on";
        Recorder.Calls.clear();
        Clock.Advance(50);
        Pump();
        EXPECT_TRUE(Recorder.Calls.empty()) << "the timer went with its first tick";
        List->OnDrawItem = nullptr;
        List->Free();
    }
}

TEST_F(ListBoxes, AddMRUItemOfListsAndCombosMovesOrInsertsAtTheTop) {
    struct TCase {
        const char* Value;
        std::vector<std::string> Expected;
    };
    // An empty value changes nothing, an existing value moves to the top, a match ignores case but
    // keeps the stored spelling, and a new value is inserted at the top.
    const TCase Cases[] = {
        {"", {"a", "b", "c"}},
        {"b", {"b", "a", "c"}},
        {"B", {"b", "a", "c"}},
        {"d", {"d", "a", "b", "c"}},
    };
    // A generic lambda, so the same steps run on the list box and on the combo box.
    const auto Run = [&](auto* AControl, const TCase& C) {
        AControl->SetParent(Form);
        for (const char* S : {"a", "b", "c"})
            AControl->GetItems()->Add(S);
        AControl->AddMRUItem(C.Value);
        std::vector<std::string> Items;
        for (int I = 0; I < AControl->GetItems()->Count(); ++I)
            Items.push_back(AControl->GetItems()->Strings(I));
        EXPECT_EQ(Items, C.Expected);
        AControl->Free();
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Value);
        Run(rtl::Create<TovListBox>(Form), C);
        Run(rtl::Create<TovComboBox>(Form), C);
    }
}

TEST_F(ListBoxes, PressesOnTheScaledCheckBoxToggle) {
    TLookScope Look(TLook::System);
    struct TCase {
        int PPI;
        bool RightToLeft;
        int BoxWidth;
        int X;
        bool Toggles;
    };
    // The hit area runs 3 px past the box: x 16 hits at 96 PPI (13 + 3) and x 23 at 144 (20 + 3).
    // Right to left at width 200, the box starts at x 180 (200 - 20), so x 176 misses.
    const TCase Cases[] = {
        {96, false, 13, 16, true},   {96, false, 13, 17, false},  {144, false, 20, 20, true},
        {144, false, 20, 23, true},  {144, false, 20, 24, false}, {144, true, 20, 180, true},
        {144, true, 20, 176, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.PPI << (C.RightToLeft ? " rtl" : "") << " x " << C.X);
        auto* List = Make<TovCheckListBox>(200, 100);
        if (C.RightToLeft)
            List->SetBiDiMode(vcl::bdRightToLeft);
        List->ScaleForPPI(C.PPI);
        // Bounds are set again after scaling, so the width used in the right-to-left cases stays
        // 200.
        List->SetBounds(10, 10, 200, 100);
        List->Repaint();
        EXPECT_EQ(List->GetCheckBoxWidth(), C.BoxWidth);
        // Presses fall on the vertical middle of the first item.
        const int Y = List->GetItemHeight() / 2;
        win::SendMessage(List->GetHandle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(C.X, Y));
        win::SendMessage(List->GetHandle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(C.X, Y));
        Pump();
        // Only a press on the box's hit area toggles the first item to checked.
        EXPECT_EQ(List->GetChecked(0), C.Toggles);
        List->Free();
    }
}

TEST_F(ListBoxes, TheDarkStylesHookErasesBelowTheItemsAnswersColoursAndRepaintsOnFocus) {
    struct TDarkScope {
        // The destructor restores the system style even when an assertion ends the test early.
        TDarkScope() { vcl::TStyleManager::SetStyle("Dark"); }
        ~TDarkScope() { vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle()); }
    } Dark;
    struct TCase {
        int Count, Top, Columns;
        int FillFrom; // 100: nothing filled
    };
    // Unlike the classic erase, a two-column list under this hook fills nothing.
    const TCase Cases[] = {{3, 0, 0, 48}, {10, 4, 0, 96}, {3, 0, 2, 100}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Count << " items, top " << C.Top << ", columns " << C.Columns);
        auto* List = Make<TovListBox>(100, 100);
        // The list box must have this hook under the dark style, or the checks below test nothing.
        ASSERT_NE(dynamic_cast<TovListBoxStyleHook*>(vcl::TCustomStyleEngine::GetHook(List)), nullptr);
        List->GetItems()->Clear();
        for (int I = 0; I < C.Count; ++I)
            List->GetItems()->Add("item " + std::to_string(I));
        List->SetColumns(C.Columns);
        List->SetTopIndex(C.Top);
        const uint32_t Sentinel = Opaque(vcl::clFuchsia);
        TPixels Pixels(100, 100, Sentinel);
        EXPECT_EQ(List->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Pixels.DC()), 0), 1);
        const int FirstFilled = FirstChangedRow(Pixels, Sentinel);
        EXPECT_EQ(FirstFilled, C.FillFrom);
        if (C.FillFrom < 100) {
            // The bottom row is filled with the style's list box colour.
            EXPECT_EQ(Pixels.At(50, 99), Opaque(vcl::StyleServices()->GetStyleColor(vcl::scListBox)));
        }
        List->Free();
    }

    auto* List = Make<TovListBox>(100, 100);
    TPixels Pixels(4, 4);
    // A nonzero answer to the colour message comes with the style's item text and list box colours
    // set on the DC.
    EXPECT_NE(List->Perform(win::CN_CTLCOLORLISTBOX, reinterpret_cast<win::WPARAM>(Pixels.DC()), 0), 0);
    EXPECT_EQ(vcl::TColor(gdi::GetTextColor(Pixels.DC())),
              vcl::ColorToRGB(vcl::StyleServices()->GetStyleFontColor(vcl::sfListItemTextNormal)));
    EXPECT_EQ(vcl::TColor(gdi::GetBkColor(Pixels.DC())),
              vcl::ColorToRGB(vcl::StyleServices()->GetStyleColor(vcl::scListBox)));

    Recorder.Calls.clear();
    List->OnDrawItem = Recorder.Event();
    // Gaining focus must repaint every one of the three items.
    List->SetFocus();
    Pump();
    std::vector<int> Drawn;
    for (const TDrawn& D : Recorder.Calls)
        Drawn.push_back(D.Index);
    for (int I = 0; I < 3; ++I)
        EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), I), Drawn.end()) << "item " << I << " repainted";
    // Cleared before the fixture frees Form and the list with it.
    List->OnDrawItem = nullptr;
}

} // namespace
