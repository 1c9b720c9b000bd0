// tests/orvanta/ovFontPickersTest.cpp
// The font pickers over an injected font table: filters, devices, name selection with its clicks,
// the size list, the size keyboard filter and the TrueType mark.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovExtControls.h"
#include "platform/gdi/FontEnum.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/win/Sound.h"

#include <string>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// A, D and Tahoma are ANSI TrueType (D fixed pitch), B is symbol TrueType, C is an OEM raster face
// with six listed pixel sizes, and F has the default charset and no font type bits.
gdi::TFontTable PickerTable() {
    return {
        {"A", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}},
        {"B", gdi::SYMBOL_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}},
        {"C",
         gdi::OEM_CHARSET,
         gdi::FIXED_PITCH,
         gdi::RASTER_FONTTYPE,
         {{16, 3}, {13, 2}, {20, 4}, {12, 1}, {11, 2}, {15, 1}},
         {}},
        {"D", gdi::ANSI_CHARSET, gdi::FIXED_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}},
        {"F", gdi::DEFAULT_CHARSET, gdi::VARIABLE_PITCH, 0, {}, {}},
        {"Tahoma", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}},
    };
}

// Joins the listed names in order with Tahoma left out, so an expectation reads as letters such as
// "ABCDF".
std::string Listed(rtl::TStrings* AItems) {
    std::string Names;
    for (int I = 0; I < AItems->Count(); ++I)
        if (AItems->Get(I) != "Tahoma")
            Names += AItems->Get(I);
    return Names;
}

class FontPickers : public testing::Test {
public:
    // Counts each OnClick of a picker made by Make.
    void Clicked(rtl::TObject*) { ++Clicks; }

protected:
    FontPickers() {
        // Installed before any picker exists, so every list is built from this table.
        gdi::SetScreenFontTable(PickerTable());
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(0, 0, 300, 300);
        Form->Show();
    }
    ~FontPickers() override {
        // The form owns what Make creates, so freeing it frees the pickers; then the shared
        // printer, font table and 96 ppi are reset so later tests start from defaults.
        Form->Free();
        Pump();
        vcl::Printer()->RemoveTestPrinter();
        gdi::ResetScreenFontTable();
        gdi::SetScreenLogPixels(96);
    }

    // Owned and parented by the form, sized, wired to Clicked and pumped so its window and items
    // exist before the test reads them.
    template <class T> T* Make() {
        auto* C = rtl::Create<T>(Form);
        C->SetParent(Form);
        C->SetBounds(10, 10, 150, 100);
        C->OnClick = rtl::MakeEvent<&FontPickers::Clicked>(this);
        Pump();
        return C;
    }
    vcl::TForm* Form = nullptr;
    int Clicks = 0;
};

TEST_F(FontPickers, OptionsFilterTheListedFamilies) {
    using O = TovFontListOptions;
    const struct {
        O Options;
        const char* Expected;
    } Cases[] = {
        {O{}, "ABCDF"},
        {O{foAnsiOnly}, "AD"},
        {O{foTrueTypeOnly}, "ABD"},
        {O{foFixedPitchOnly}, "CD"},
        {O{foNoOEMFonts}, "ABDF"},
        {O{foOEMFontsOnly}, "C"},
        {O{foScalableOnly}, "ABDF"},
        {O{foNoSymbolFonts}, "ACDF"},
        {O{foTrueTypeOnly, foNoSymbolFonts}, "AD"},
    };
    auto* List = Make<TovFontListBox>();
    auto* Combo = Make<TovFontComboBox>();
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected);
        List->SetOptions(C.Options);
        Combo->SetOptions(C.Options);
        EXPECT_EQ(Listed(List->GetItems()), C.Expected);
        EXPECT_EQ(Listed(Combo->GetItems()), C.Expected);
    }
    // SetTrueTypeOnly sets the same flag that GetOptions then reports.
    List->SetOptions({});
    List->SetTrueTypeOnly(true);
    EXPECT_EQ(Listed(List->GetItems()), "ABD");
    EXPECT_TRUE(List->GetOptions().Contains(foTrueTypeOnly));
}

TEST_F(FontPickers, ItemObjectsCarryTheTypeAndTheNotSymbolMark) {
    auto* List = Make<TovFontListBox>();
    rtl::TStrings* Items = List->GetItems();
    const auto Data = [&](const char* AName) {
        return reinterpret_cast<intptr_t>(Items->GetObject(Items->IndexOf(AName)));
    };
    // The low bits carry the table's font type (4 for TrueType A and B, 1 for raster C, 0 for F)
    // and 0x100 is set for each family not in the symbol charset, so only B lacks it.
    EXPECT_EQ(Data("A"), 0x104);
    EXPECT_EQ(Data("B"), 0x4);
    EXPECT_EQ(Data("C"), 0x101);
    EXPECT_EQ(Data("F"), 0x100);
}

TEST_F(FontPickers, DevicesListScreenPrinterOrBothAndSurviveAFailingPrinter) {
    // The printer shares A with the screen and adds P.
    vcl::Printer()->InstallTestPrinter(
        {{"A", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}},
         {"P", gdi::ANSI_CHARSET, gdi::FIXED_PITCH, gdi::DEVICE_FONTTYPE, {}, {}}},
        600);
    auto* Combo = Make<TovFontComboBox>();
    Combo->SetDevice(fdBoth);
    // Both devices merge into one list in which A appears once.
    EXPECT_EQ(Listed(Combo->GetItems()), "ABCDFP") << "A once";
    Combo->SetDevice(fdPrinter);
    EXPECT_EQ(Listed(Combo->GetItems()), "AP");

    // A failing printer leaves the combined list to the screen fonts and the printer-only list
    // empty.
    vcl::Printer()->InstallFailingPrinter();
    Combo->SetDevice(fdBoth);
    EXPECT_EQ(Listed(Combo->GetItems()), "ABCDF");
    Combo->SetDevice(fdPrinter);
    EXPECT_EQ(Combo->GetItems()->Count(), 0);
}

TEST_F(FontPickers, FontNameSelectsIgnoringCaseAndClicksOncePerChange) {
    auto* Combo = Make<TovFontComboBox>();
    // Matched regardless of case and shown in the list's own spelling.
    Combo->SetFontName("tahoma");
    EXPECT_EQ(Combo->GetFontName(), "Tahoma");
    EXPECT_EQ(Clicks, 1);
    Combo->SetFontName("Tahoma");
    EXPECT_EQ(Clicks, 1) << "the same name does nothing";
    // An unknown name leaves Tahoma selected yet still counts a click, unlike repeating the
    // current name.
    Combo->SetFontName("Nowhere");
    EXPECT_EQ(Combo->GetFontName(), "Tahoma") << "an unknown name keeps the selection";
    EXPECT_EQ(Clicks, 2);
}

TEST_F(FontPickers, ResetKeepsAListedFontSilentlyAndClicksWhenItIsGone) {
    auto* List = Make<TovFontListBox>();
    List->SetFontName("A");
    Clicks = 0;
    // A stays listed under TrueType only, so the selection holds with no click; symbol B is
    // dropped by the next filter, so the list moves to another name and clicks once.
    List->SetOptions({foTrueTypeOnly});
    EXPECT_EQ(List->GetFontName(), "A");
    EXPECT_EQ(Clicks, 0);
    List->SetFontName("B");
    Clicks = 0;
    List->SetOptions({foTrueTypeOnly, foNoSymbolFonts});
    EXPECT_NE(List->GetFontName(), "B");
    EXPECT_EQ(Clicks, 1);
}

// A name streamed in before the window exists is not lost: the first list selects it, silently.
TEST_F(FontPickers, AStreamedNameIsSelectedAfterLoadWithoutAClick) {
    auto* Combo = rtl::Create<TovFontComboBox>(Form);
    Combo->OnClick = rtl::MakeEvent<&FontPickers::Clicked>(this);
    // The name is set while reading, as a streamed form would; reading ends before Loaded, then
    // parenting and the pump build the first list, which selects D without a click.
    Combo->IncludeComponentState({rtl::csLoading, rtl::csReading});
    Combo->SetFontName("D");
    Combo->ExcludeComponentState({rtl::csReading});
    static_cast<rtl::TComponent*>(Combo)->Loaded();
    Combo->SetParent(Form);
    Pump();
    EXPECT_EQ(Combo->GetFontName(), "D");
    EXPECT_EQ(Clicks, 0);
}

TEST_F(FontPickers, AFontChangeReachesTheComboThroughItsForm) {
    auto* Combo = Make<TovFontComboBox>();
    gdi::TFontTable More = PickerTable();
    More.push_back({"E", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}});
    // Replacing the screen table alone makes the combo relist, E included.
    gdi::SetScreenFontTable(More);
    EXPECT_EQ(Listed(Combo->GetItems()), "ABCDEF");
}

TEST_F(FontPickers, SizeListFollowsTheFontTypeAndTheScreenResolution) {
    auto* Sizes = Make<TovFontSizeComboBox>();
    const auto All = [&] {
        std::vector<std::string> Result;
        for (int I = 0; I < Sizes->GetItems()->Count(); ++I)
            Result.push_back(Sizes->GetItems()->Get(I));
        return Result;
    };
    // Each raster pair gives (first - second) x 72 / pixels per inch, listed sorted and once each:
    // at 96 the pairs give 9.75, 8.25, 12, 8.25, 6.75 and 10.5, listed as 7, 8, 10 and 12; at 120
    // they give 5, 7, 8 and 10.
    Sizes->SetFontName("C");
    EXPECT_EQ(All(), (std::vector<std::string>{"7", "8", "10", "12"})) << "(15, 1) is 10.5 points: 10";
    EXPECT_EQ(Sizes->GetPixelsPerInch(), 96);
    gdi::SetScreenLogPixels(120);
    Sizes->SetFontName("C");
    EXPECT_EQ(All(), (std::vector<std::string>{"5", "7", "8", "10"}));
    EXPECT_EQ(Sizes->GetPixelsPerInch(), 120);
    // A TrueType family gets the fixed list of sixteen sizes from 8 to 72.
    Sizes->SetFontName("A");
    EXPECT_EQ(All(), (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                               "26", "28", "36", "48", "72"}));
    Sizes->SetFontName("");
    EXPECT_TRUE(All().empty());
}

// Rebuilding the list keeps the size shown: selected again when listed, kept as typed when not.
TEST_F(FontPickers, SizeListKeepsTheShownSizeAndClicksOnce) {
    auto* Sizes = Make<TovFontSizeComboBox>();
    Sizes->SetStyle(vcl::csDropDown);
    Sizes->SetText("12");
    Clicks = 0;
    // In A's list "12" is item 4, so the typed size is selected again and one click fires.
    Sizes->SetFontName("A");
    EXPECT_EQ(Sizes->GetItemIndex(), 4);
    EXPECT_EQ(Sizes->GetText(), "12");
    EXPECT_EQ(Clicks, 1);
    // "13" is not in C's list, so the index drops to -1 while the typed text and its value remain,
    // with a second click.
    Sizes->SetText("13");
    Sizes->SetFontName("C");
    EXPECT_EQ(Sizes->GetItemIndex(), -1);
    EXPECT_EQ(Sizes->GetText(), "13");
    EXPECT_EQ(Sizes->GetSizeValue(), 13);
    EXPECT_EQ(Clicks, 2);
}

TEST_F(FontPickers, SizeValueIsAWholeNumberOrZero) {
    // One leading minus before digits is kept, so "-5" gives -5; a lone or misplaced minus, a
    // letter, or an int overflow gives 0.
    const struct {
        const char* Text;
        int Value;
    } Cases[] = {{"", 0},    {"-", 0},   {"-5", -5},         {"5-", 0},
                 {"1-2", 0}, {"12", 12}, {"99999999999", 0}, {"1a", 0}};
    auto* Sizes = Make<TovFontSizeComboBox>();
    Sizes->SetStyle(vcl::csDropDown);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        Sizes->SetText(C.Text);
        EXPECT_EQ(Sizes->GetSizeValue(), C.Value);
    }
    // As a drop-down list the value comes from the selected item: none gives 0, item 2 of A's list
    // is "10".
    Sizes->SetStyle(vcl::csDropDownList);
    Sizes->SetFontName("A");
    Sizes->SetItemIndex(-1);
    EXPECT_EQ(Sizes->GetSizeValue(), 0);
    Sizes->SetItemIndex(2);
    EXPECT_EQ(Sizes->GetSizeValue(), 10);
}

// Opens the protected KeyPress to the test and keeps the base constructors so Make can create it.
class TKeyedSizeCombo : public TovFontSizeComboBox {
public:
    using TovFontSizeComboBox::KeyPress;
    using TovFontSizeComboBox::TovFontSizeComboBox;
};

TEST_F(FontPickers, SizeKeysTakeDigitsAndControlKeysAndBeepAtTheRest) {
    const struct {
        const char* Text;
        char32_t Key;
        bool Passes;
    } Cases[] = {
        {"", U'0', false}, {"1", U'0', true},   {"", U'7', true},   {"1", U'\b', true},
        {"1", 27, true},   {"1", U'\r', false}, {"1", U'a', false}, {"1", U'-', false},
    };
    auto* Keyed = Make<TKeyedSizeCombo>();
    auto* Sizes = static_cast<TovFontSizeComboBox*>(Keyed);
    Sizes->SetStyle(vcl::csDropDown);
    // A refused key is zeroed and beeps once, an accepted one returns unchanged with no beep: 0 is
    // refused in an empty box but taken after a 1, backspace and Escape pass, Enter, letters and
    // minus are refused.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << C.Text << "\" key " << int(C.Key));
        Sizes->SetText(C.Text);
        win::ResetMessageBeepCount();
        char32_t Key = C.Key;
        Keyed->KeyPress(Key);
        EXPECT_EQ(Key, C.Passes ? C.Key : 0);
        EXPECT_EQ(win::MessageBeepCount(), C.Passes ? 0 : 1);
    }
}

// The mark's pixels: the bar's right end drops 3 px, the two-pixel stem is h long, the foot runs
// from c - 1 to c + 2.
TEST(FontPickerGlyph, TrueTypeMarkScalesItsWidthHeightAndStem) {
    const struct {
        double Scale;
        int W, H, C;
    } Cases[] = {{1.0, 7, 8, 3}, {1.5, 9, 12, 4}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Scale);
        vcl::TBitmap Bitmap;
        Bitmap.SetSize(40, 40);
        vcl::TCanvas* Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush()->SetColor(vcl::clWhite);
        Canvas->FillRect(TRect(0, 0, 40, 40));
        const int X = 10, Y = 5;
        DrawTrueTypeGlyph(Canvas, X, Y, C.Scale, vcl::clRed);
        const auto Red = [&](int PX, int PY) { return Canvas->GetPixels(PX, PY) == vcl::clRed; };
        // Row Y holds the bar, the stem's last row is at Y + H - 1 and the foot one row below.
        EXPECT_TRUE(Red(X, Y));
        EXPECT_TRUE(Red(X + C.W - 1, Y));
        EXPECT_TRUE(Red(X + C.W, Y + 2));
        EXPECT_FALSE(Red(X + C.W, Y + 3));
        EXPECT_FALSE(Red(X + C.W + 1, Y));
        EXPECT_TRUE(Red(X + C.C, Y + C.H - 1));
        EXPECT_TRUE(Red(X + C.C + 1, Y + C.H - 1));
        EXPECT_FALSE(Red(X + C.C + 2, Y + C.H - 1));
        EXPECT_FALSE(Red(X + C.C - 1, Y + C.H - 1));
        EXPECT_TRUE(Red(X + C.C - 1, Y + C.H));
        EXPECT_TRUE(Red(X + C.C + 2, Y + C.H));
        EXPECT_FALSE(Red(X + C.C + 3, Y + C.H));
        EXPECT_FALSE(Red(X + C.C, Y + C.H + 1));
    }
}

// The name starts after the mark's room whether or not a mark is drawn; right to left the room
// is on the right and the name ends before it.
TEST_F(FontPickers, ItemsShowTheMarkOnlyForTrueTypeAndLeaveItsRoomEitherWay) {
    drawtest::TLookScope Look(drawtest::TLook::System);
    auto* List = Make<TovFontListBox>();
    // At 144 ppi; the first 24 columns, or the last 24 right to left, count as the mark's room.
    List->ScaleForPPI(144);
    const struct {
        const char* Name;
        bool RightToLeft;
        bool Mark;
    } Cases[] = {{"A", false, true}, {"F", false, false}, {"A", true, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Name << (C.RightToLeft ? " right to left" : ""));
        List->SetBiDiMode(C.RightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
        vcl::TBitmap Bitmap;
        Bitmap.SetSize(150, 30);
        vcl::TCanvas* Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush()->SetColor(vcl::clWhite);
        Canvas->FillRect(TRect(0, 0, 150, 30));
        Canvas->GetFont()->SetColor(vcl::clBlack);
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        List->DrawItemContent(Canvas, TRect(0, 0, 150, 30), List->GetItems()->IndexOf(C.Name), {});
        int First = 150, Last = -1;
        bool MarkSeen = false;
        for (int X = 0; X < 150; ++X)
            for (int Y = 0; Y < 30; ++Y) {
                if (Canvas->GetPixels(X, Y) == vcl::clWhite)
                    continue;
                // Non-white pixels in the room count as the mark, the rest as the name's extent.
                const bool InMarkRoom = C.RightToLeft ? X >= 150 - 24 : X < 24;
                if (InMarkRoom) {
                    MarkSeen = true;
                } else {
                    First = std::min(First, X);
                    Last = std::max(Last, X);
                }
            }
        // F has no TrueType bit, so it has no mark, yet its name still starts within 30 columns.
        EXPECT_EQ(MarkSeen, C.Mark);
        ASSERT_GE(Last, 0) << "the name is drawn";
        if (C.RightToLeft)
            EXPECT_GT(Last, 100) << "the name ends near the mark's room";
        else
            EXPECT_LT(First, 30) << "the name starts right after the mark's room";
    }
}

} // namespace
