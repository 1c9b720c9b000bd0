// The drawing unit's probes, colours, text layout and glyphs.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Input.h"
#include "platform/win/Modules.h"
#include "platform/win/OSVersion.h"

#include <cstring>

using namespace orvanta;
using namespace drawtest;
using vcl::TColor;
using vcl::TRect;

// --- operating-system probes

TEST(OSProbes, VersionAndBuildFollowTheTrueSystemThroughCappedReports) {
    // Each case pairs an OS identity with the build and the four probe answers it should produce;
    // the expected build is 0 in every case where neither the workstation record nor the version
    // query supplies one.
    struct TCase {
        const char* Name;
        win::TOSIdentity Id;
        int Build;
        bool Win10, Win11, Win8, XP;
    };
    // Capped marks an identity whose ordinary version report is held back, yet the first two cases
    // still tell 10 from 11 through it, so the probes reach the true version another way.
    auto Capped = [](win::TOSIdentity Id) {
        Id.CapVersion = true;
        return Id;
    };
    // Failing makes the workstation query fail; together with the cap, the probes then read the
    // system as 8 with no build, so that query is what carries the true version past the cap.
    auto Failing = [](win::TOSIdentity Id) {
        Id.NetWkstaFails = true;
        return Id;
    };
    // With RtlBuildKnown false the build still comes out as 19045, taken from the version query
    // instead.
    auto UnknownBuild = [](win::TOSIdentity Id) {
        Id.RtlBuildKnown = false;
        return Id;
    };
    // 22000 is the first build the 11 probe accepts: 21999 reads as 10 but not 11.
    const TCase Cases[] = {
        {"11 capped", Capped(OS(10, 0, 22000)), 22000, true, true, false, false},
        {"10 capped", Capped(OS(10, 0, 21999)), 21999, true, false, false, false},
        {"capped, no workstation service", Failing(Capped(OS(10, 0, 22000))), 0, false, false, true, false},
        {"build from the version query", UnknownBuild(OS(10, 0, 19045)), 19045, true, false, false, false},
        {"8.1 capped", Capped(OS(6, 3, 9600)), 0, false, false, true, false},
        {"8", OS(6, 2, 9200), 0, false, false, true, false},
        {"7", OS(6, 1, 7601), 0, false, false, false, false},
        {"XP", OS(5, 1, 2600), 0, false, false, false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScopedOS Scope(C.Id);
        EXPECT_EQ(GetWindowsBuild(), C.Build);
        EXPECT_EQ(IsWindows10OrLater(), C.Win10);
        EXPECT_EQ(IsWindows11OrLater(), C.Win11);
        EXPECT_EQ(IsWindows8(), C.Win8);
        EXPECT_EQ(IsWindowsXP(), C.XP);
        // Checked after every case, including the failing query, so each workstation record the
        // probes obtain is given back whichever branch they took.
        EXPECT_EQ(win::NetApiBuffersOutstanding(), 0) << "the workstation record is given back";
    }
}

// The four buffered-animation entry points stay null here even though the theme library is loaded
// while the unit runs, so a null entry point does not mean the library is absent.
TEST(OSProbes, BufferedAnimationIsMissingWhereThePlatformLacksIt) {
    EXPECT_EQ(BeginBufferedAnimation, nullptr);
    EXPECT_EQ(EndBufferedAnimation, nullptr);
    EXPECT_EQ(BufferedPaintRenderAnimation, nullptr);
    EXPECT_EQ(BufferedPaintStopAllAnimations, nullptr);
    EXPECT_NE(win::GetModuleHandle("uxtheme.dll"), nullptr) << "loaded while the unit runs";
}

// Page1 and Page2 are taken under Owner, so numbering starts at 1 and steps past both to Page3;
// with no owner nothing is taken and the result is Page1, and another pattern keeps its own count.
TEST(OSProbes, UniqueComponentNamesCountPastTakenOnes) {
    rtl::Owned<rtl::TComponent> Owner(rtl::Create<rtl::TComponent>(nullptr));
    for (const char* Name : {"Page1", "Page2"}) {
        auto* C = rtl::Create<rtl::TComponent>(Owner.get());
        C->SetName(Name);
    }
    std::string Name;
    MakeUniqueComponentName("Page%d", Owner.get(), Name);
    EXPECT_EQ(Name, "Page3");
    MakeUniqueComponentName("Page%d", nullptr, Name);
    EXPECT_EQ(Name, "Page1");
    MakeUniqueComponentName("Sheet%d", Owner.get(), Name);
    EXPECT_EQ(Name, "Sheet1");
}

namespace {

// A 32 x 32 cursor; rows are 4 bytes of 1-bit pixels (AND: 1 transparent; XOR: 1 inverts).
struct TCursorMasks {
    // And starts all 0xFF (every pixel transparent) and Xor all zero, so a fresh mask shows
    // nothing and each test makes visible only the rows it needs.
    uint8_t And[32 * 4];
    uint8_t Xor[32 * 4];
    TCursorMasks() {
        std::memset(And, 0xFF, sizeof And);
        std::memset(Xor, 0, sizeof Xor);
    }
};

// Makes a cursor with its hot spot at (0, AHotY), makes it current while GetCursorHeight runs,
// then puts the previous cursor back before destroying this one, so the probe reads the test
// cursor and no destroyed handle stays current.
int HeightOf(const TCursorMasks& AMasks, int AHotY) {
    const win::HCURSOR Cursor = win::CreateCursor(nullptr, 0, AHotY, 32, 32, AMasks.And, AMasks.Xor);
    const win::HCURSOR Old = win::SetCursor(Cursor);
    const int Result = GetCursorHeight();
    win::SetCursor(Old);
    win::DestroyCursor(Cursor);
    return Result;
}

} // namespace

TEST(OSProbes, CursorHeightIsTheLowestVisibleRowBelowTheHotSpot) {
    TCursorMasks Left; // opaque in the first byte of rows 0..19
    // Clearing the first byte of a row makes its leftmost 8 pixels opaque.
    for (int Row = 0; Row < 20; ++Row)
        Left.And[Row * 4] = 0x00;
    // The lowest visible row is 19, so the height is 19 - 0 + 1 = 20; with the hot spot at 5 it is
    // 19 - 5 + 1 = 15.
    EXPECT_EQ(HeightOf(Left, 0), 20);
    EXPECT_EQ(HeightOf(Left, 5), 15);

    TCursorMasks Right = Left; // the lowest row's pixel sits in its last byte
    // Row 19 loses its first byte and gets one opaque pixel, the row's last, in bit 0 of byte 3,
    // so the scan has to look through every byte of a row.
    Right.And[19 * 4] = 0xFF;
    Right.And[19 * 4 + 3] = 0xFE;
    EXPECT_EQ(HeightOf(Right, 0), 20);

    TCursorMasks XorOnly; // nothing in the AND mask: the XOR mask decides
    for (int Row = 0; Row < 12; ++Row)
        XorOnly.Xor[Row * 4 + 1] = 0x10;
    // Rows 0..11 each invert one pixel, so the lowest visible row is 11 and with the hot spot at 2
    // the height is 11 - 2 + 1 = 10.
    EXPECT_EQ(HeightOf(XorOnly, 2), 10);
}

TEST(OSProbes, CursorHeightIsInPixelsOfTheActiveFormsMonitor) {
    TCursorMasks Masks; // opaque in rows 0..19
    for (int Row = 0; Row < 20; ++Row)
        Masks.And[Row * 4] = 0x00;
    // The 15 rows below the hot spot at 96 dpi scale by the monitor's dpi over 96: 15 x 1.5 = 22.5
    // gives 23, 15 x 2 gives 30.
    const struct {
        int Dpi; // of the second monitor, where the active form is
        int Expected;
    } Cases[] = {{96, 15}, {144, 23}, {192, 30}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Dpi << " dpi");
        // Two monitors side by side; the form at x = 2200 lies on the second one, whose dpi each
        // case sets.
        headlesssupport::Headless().SetMonitors(
            {{win::RECT{0, 0, 1920, 1080}, win::RECT{0, 0, 1920, 1040}, 96},
             {win::RECT{1920, 0, 3840, 1080}, win::RECT{1920, 0, 3840, 1040}, C.Dpi}});
        rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(2200, 100, 300, 200);
        Form->Show();
        pumpsupport::Pump();
        // The height follows the active form's monitor, so the case means nothing unless the form
        // became active after the pump.
        ASSERT_EQ(vcl::Screen()->GetActiveForm(), Form.get());
        EXPECT_EQ(HeightOf(Masks, 5), C.Expected);
    }
    // The monitor list is emptied and pumped through so later tests do not inherit the second
    // monitor.
    headlesssupport::Headless().SetMonitors({});
    pumpsupport::Pump();
}

// --- colours

TEST(Colours, DarkerAndLighterCapThePercentageAndRoundByMulDiv) {
    // Darker takes MulDiv(channel, percent, 100) off each channel and Lighter adds MulDiv(255 -
    // channel, percent, 100): 0x80 = 128 gives 128 - 13 = 115 = 0x73 and 128 + 13 = 141 = 0x8D,
    // while 0xFF darkens by 26 (25.5 rounded up) to 0xE5.
    struct TCase {
        TColor In;
        int Percent;
        TColor Darker, Lighter;
    };
    // 200 percent is capped at 100, giving black and white; clBtnFace is resolved to its RGB
    // first, so even at 0 percent both routines return 0xF0F0F0.
    const TCase Cases[] = {
        {0xFFFFFF, 10, 0xE5E5E5, 0xFFFFFF},  {0x0080FF, 10, 0x0073E5, 0x1A8DFF},
        {0x000000, 10, 0x000000, 0x1A1A1A},  {0x808080, 10, 0x737373, 0x8D8D8D},
        {0x123456, 200, 0x000000, 0xFFFFFF}, {vcl::clBtnFace, 0, 0xF0F0F0, 0xF0F0F0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << C.In << " " << std::dec << C.Percent);
        EXPECT_EQ(DarkerColor(C.In, uint8_t(C.Percent)), C.Darker);
        EXPECT_EQ(LighterColor(C.In, uint8_t(C.Percent)), C.Lighter);
    }
    // Mixing averages each channel and drops the half: red 0xFF and 0x01 give 0x80, blue 0x00 and
    // 0xFF give 0x7F.
    EXPECT_EQ(MixColors(0x0000FF, 0xFF0001), 0x7F0080);
}

TEST(Colours, ContrastShadeSplitsAtBrightnessFifty) {
    // Brightness is the top channel as a percentage of 255: 0x7F sits at 50 and is darkened by 10
    // (127 - 13 = 114 = 0x72), 0x7E falls below and is lightened by 10 (126 + 13 = 139 = 0x8B).
    EXPECT_EQ(ContrastShade(0x7F7F7F), 0x727272);
    EXPECT_EQ(ContrastShade(0x7E7E7E), 0x8B8B8B);
    EXPECT_EQ(ContrastShade(0x00007F), DarkerColor(0x00007F, 10)) << "the brightest channel decides";
    int H, S, B;
    // TColor keeps red in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
    RGBToHSB(0x0000FF, H, S, B); // red
    EXPECT_EQ(H, 0);
    EXPECT_EQ(S, 100);
    EXPECT_EQ(B, 100);
    RGBToHSB(0x00FF00, H, S, B);
    EXPECT_EQ(H, 120);
    RGBToHSBFixed(0xFF0000, H, S, B); // blue: 359 x 2/3
    EXPECT_EQ(H, 239);
    // Grey has no saturation, so its hue stays at 0.
    RGBToHSBFixed(0x808080, H, S, B);
    EXPECT_EQ(H, 0) << "grey keeps its hue";
}

TEST(Colours, CaptionColoursAskTheStateElementUnderACustomStyle) {
    TLookScope Look(TLook::Custom);
    using namespace vcl;
    struct TCase {
        const char* Name;
        TColor (*Routine)(TovsCtrlState);
        TovsCtrlState State;
        TThemedElementDetails Asked;
    };
    const TCase Cases[] = {
        {"button focused", &GetButtonTextColor, ovsFocused, GetElementDetails(tbPushButtonDefaulted)},
        {"button disabled", &GetButtonTextColor, ovsDisabled, GetElementDetails(tbPushButtonDisabled)},
        {"tool focused", &GetToolButtonTextColor, ovsFocused, GetElementDetails(ttbButtonHot)},
        {"check box focused", &GetCheckBoxTextColor, ovsFocused, GetElementDetails(tbCheckBoxUncheckedHot)},
        {"header disabled", &GetHeaderTextColor, ovsDisabled, GetElementDetails(tbCheckBoxUncheckedDisabled)},
        {"header focused", &GetHeaderTextColor, ovsFocused, GetElementDetails(tgFixedCellNormal)},
        {"tab pressed", &GetTabTextColor, ovsPressed, GetElementDetails(ttTabItemNormal)},
        {"tab button pressed", &GetTabButtonTextColor, ovsPressed, GetElementDetails(ttTabItemSelected)},
    };
    // Each routine must ask the style for exactly one element and return the colour coded for that
    // element; the pairs show, for instance, that a disabled header asks for a disabled check box.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The log is cleared per case so the size check counts only this routine's asks.
        Look->ColorAsks.clear();
        EXPECT_EQ(C.Routine(C.State), CodeOf(C.Asked));
        ASSERT_EQ(Look->ColorAsks.size(), 1u);
        EXPECT_EQ(Look->ColorAsks[0], C.Asked);
    }
    // With HasTextColors off, the button and check-box routines fall back to the style's system
    // button-text colour instead of asking an element.
    Look->HasTextColors = false;
    EXPECT_EQ(GetButtonTextColor(ovsNormal), Look->GetSystemColor(clBtnText)) << "the style's button text";
    EXPECT_EQ(GetCheckBoxTextColor(ovsDisabled), Look->GetSystemColor(clBtnText));
}

TEST(Colours, WithoutACustomStyleCaptionsUseSystemColours) {
    // Under both non-custom looks the answers are plain system colour constants and the style is
    // never asked.
    for (TLook L : {TLook::System, TLook::Classic}) {
        TLookScope Look(L);
        EXPECT_EQ(GetButtonTextColor(ovsHot), vcl::clBtnText);
        EXPECT_EQ(GetTabTextColor(ovsDisabled), vcl::clGrayText);
        EXPECT_TRUE(Look->ColorAsks.empty());
        EXPECT_EQ(GetStyledSystemColor(vcl::clBtnFace), vcl::clBtnFace);
        EXPECT_EQ(GetEditTextColor(ovsHot), vcl::clWindowText);
        EXPECT_EQ(GetEditTextColor(ovsDisabled), vcl::clGrayText);
        EXPECT_EQ(GetEditBackgroundColor(true), vcl::clWindow);
    }
}

TEST(Colours, EditColoursUnderACustomStyle) {
    TLookScope Look(TLook::Custom);
    EXPECT_EQ(GetEditTextColor(ovsNormal), Look->GetStyleFontColor(vcl::sfEditBoxTextNormal));
    // Under a custom style only ovsNormal uses the normal edit text colour; hot, pressed, focused
    // and disabled all take the disabled one.
    for (TovsCtrlState S : {ovsHot, ovsPressed, ovsFocused, ovsDisabled})
        EXPECT_EQ(GetEditTextColor(S), Look->GetStyleFontColor(vcl::sfEditBoxTextDisabled)) << S;
    EXPECT_EQ(GetEditBackgroundColor(false), Look->GetStyleColor(vcl::scEdit));
    EXPECT_EQ(GetEditBackgroundColor(true), Look->GetStyleColor(vcl::scEditDisabled));
    // A system colour is mapped through the style, while an ordinary RGB colour such as clRed
    // comes back as given.
    EXPECT_EQ(GetStyledSystemColor(vcl::clBtnFace), Look->GetSystemColor(vcl::clBtnFace));
    EXPECT_EQ(GetStyledSystemColor(vcl::clRed), vcl::clRed);
}

TEST(Colours, SelectionTextFollowsTheLookAndTheSystem) {
    {
        // Build 22000 with the system look selects using the window text colour; 19045 takes the
        // selected grid cell's colour; the classic look and XP both use clHighlightText.
        TScopedOS Os(OS(10, 0, 22000));
        TLookScope Look(TLook::System);
        EXPECT_EQ(GetSelectionTextColor(), vcl::clWindowText) << "the light selection of 11";
    }
    {
        TScopedOS Os(OS(10, 0, 19045));
        TLookScope Look(TLook::System);
        EXPECT_EQ(GetSelectionTextColor(), CodeOf(vcl::GetElementDetails(vcl::tgCellSelected)));
    }
    {
        TLookScope Look(TLook::Classic);
        EXPECT_EQ(GetSelectionTextColor(), vcl::clHighlightText);
    }
    {
        TScopedOS Os(OS(5, 1, 2600));
        TLookScope Look(TLook::System);
        EXPECT_EQ(GetSelectionTextColor(), vcl::clHighlightText);
    }
}

TEST(Colours, DarkFacesAndWindowsStyleNames) {
    {
        TLookScope Look(TLook::System);
        EXPECT_FALSE(IsDarkFaceColor());
        EXPECT_FALSE(IsCustomStyle());
        EXPECT_FALSE(IsWindowsStyleName());
    }
    // SetStyle changes the global style outside any TLookScope, so it is set back to the system
    // style before the named custom look is entered.
    vcl::TStyleManager::SetStyle("Dark");
    EXPECT_TRUE(IsDarkFaceColor());
    EXPECT_TRUE(IsDarkWindowColor());
    EXPECT_FALSE(IsWindowsStyleName());
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    // This name counts as a Windows style name, while Dark did not.
    TLookScope Named(TLook::Custom, "Windows10 SlateGray");
    EXPECT_TRUE(IsWindowsStyleName());
}

// --- text

namespace {

// Replaces the drawing unit's text routine for as long as it lives, records each call's text and
// flags, and forwards to the saved routine so pixels are still drawn.
struct TDrawTextLog {
    struct TEntry {
        std::string Text;
        win::UINT Flags;
    };
    // Static so the replacement, which captures nothing, can reach it; it also outlives each log,
    // so tests can read it directly.
    static inline std::vector<TEntry> Entries;
    detail::TDrawTextFn Saved = detail::DrawTextFn;
    TDrawTextLog() {
        Entries.clear();
        // Captureless, so it calls on through the static Saved_, which the next statement sets;
        // nothing draws text between the two.
        detail::DrawTextFn = [](win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat) {
            Entries.push_back({std::string(AText, size_t(ACount)), AFormat});
            return Saved_(DC, AText, ACount, ARect, AFormat);
        };
        Saved_ = Saved;
    }
    // Restores the saved routine on scope exit, so no later test keeps the hook.
    ~TDrawTextLog() { detail::DrawTextFn = Saved; }
    static inline detail::TDrawTextFn Saved_ = nullptr;
    // The flags of the calls that drew (not measured).
    std::vector<win::UINT> Drawn() const {
        // Calls with DT_CALCRECT only measure, so they are left out.
        std::vector<win::UINT> Result;
        for (const auto& E : Entries)
            if (!(E.Flags & gdi::DT_CALCRECT))
                Result.push_back(E.Flags);
        return Result;
    }
};

} // namespace

TEST(Text, BiDiFlagsMoveTextToTheOtherSide) {
    using namespace gdi;
    // DT_LEFT is zero in GDI, so mirroring turns left into DT_RIGHT and clears DT_RIGHT back to
    // left, keeps centring, and adds DT_RTLREADING to every mirrored case.
    struct TCase {
        win::UINT In;
        bool RTL;
        win::UINT Out;
    };
    const TCase Cases[] = {
        {DT_LEFT, false, DT_LEFT},
        {DT_RIGHT, false, DT_RIGHT},
        {DT_LEFT, true, DT_RIGHT | DT_RTLREADING},
        {DT_RIGHT | DT_VCENTER, true, DT_VCENTER | DT_RTLREADING},
        {DT_CENTER, true, DT_CENTER | DT_RTLREADING},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(AdjustBiDiTextFlags(C.In, C.RTL), C.Out) << C.In << " " << C.RTL;
}

TEST(Text, EachRoutinePassesItsFlags) {
    using namespace gdi;
    TPixels P(100, 30);
    TDrawTextLog Log;
    const TRect R(0, 0, 100, 30);
    DrawVCenteredText(P.Canvas(), "ab", R, false, true);
    DrawVCenteredText(P.Canvas(), "ab", R, true, false);
    DrawWordWrapText(P.Canvas(), "ab", R, taCenter, false);
    DrawWordWrapText(P.Canvas(), "ab", R, taLeftJustify, true);
    DrawAlignedText(P.Canvas(), "ab", R, taRightJustify, false, true);
    DrawAlignedText(P.Canvas(), "ab", R, taRightJustify, true, false);
    // Row by row: the first call adds DT_NOPREFIX, the second mirrors to right without it;
    // word-wrapped text always carries DT_NOPREFIX; right-aligned text gains DT_END_ELLIPSIS in
    // the fifth call, and in the sixth, mirrored, loses both the alignment and the ellipsis.
    const std::vector<win::UINT> Expected = {
        DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX,
        DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_RIGHT | DT_RTLREADING,
        DT_WORDBREAK | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_CENTER,
        DT_WORDBREAK | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_RIGHT | DT_RTLREADING,
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_RIGHT | DT_END_ELLIPSIS,
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_RTLREADING,
    };
    EXPECT_EQ(Log.Drawn(), Expected);

    TDrawTextLog::Entries.clear();
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type.
    for (auto Draw : {+[](vcl::TCanvas*C, const TRect&A) { DrawVCenteredText(C, "", A, false); },
                      +[](vcl::TCanvas*C, const TRect&A) { DrawAlignedText(C, "", A, taCenter, true, true); },
                      +[](vcl::TCanvas*C, const TRect&A) { DrawFittedText(C, "", A); },
                      +[](vcl::TCanvas*C, const TRect&A) { DrawFittedWrapText(C, "", A, true); },
                      +[](vcl::TCanvas*C, const TRect&A) { DrawTabbedText("", nullptr, C, A, 0); }})
        Draw(P.Canvas(), R);
    // No routine reaches the text call, not even to measure, when the text is empty.
    EXPECT_TRUE(TDrawTextLog::Entries.empty()) << "empty texts draw nothing";
}

TEST(Text, FittedTextTriesALineThenWrappingThenAnEllipsis) {
    using namespace gdi;
    TPixels P(200, 100);
    const int W = P.Canvas()->TextWidth("Wrapping words");
    const int H = P.Canvas()->TextHeight("Wg");
    struct TCase {
        TRect Rect;
        win::UINT Flags;
    };
    // Two pixels wider than the text fits on one line; two narrower with room for three lines
    // wraps; two narrower with one line's height falls back to a single line cut with an ellipsis,
    // DT_MODIFYSTRING included.
    const TCase Cases[] = {
        {TRect(0, 0, W + 2, H + 2), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX},
        {TRect(0, 0, W - 2, 3 * H), DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX},
        {TRect(0, 0, W - 2, H + 1),
         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING},
    };
    for (const auto& C : Cases) {
        TDrawTextLog Log;
        DrawFittedText(P.Canvas(), "Wrapping words", C.Rect);
        EXPECT_EQ(Log.Drawn(), std::vector<win::UINT>{C.Flags});
    }
}

TEST(Text, CutTextAndDigitStrings) {
    TPixels P(10, 10);
    std::string Fits = "abc";
    // A text that fits is left alone; a longer one is cut so the result, dots included, fits the
    // width; when nothing fits beside the dots only "..." is left.
    CutTextToWidth(P.Canvas(), Fits, 1000);
    EXPECT_EQ(Fits, "abc");
    std::string Long = "A rather long caption";
    const int Max = P.Canvas()->TextWidth("A rather...");
    CutTextToWidth(P.Canvas(), Long, Max);
    EXPECT_EQ(Long, "A rather...");
    std::string Tiny = "Caption";
    CutTextToWidth(P.Canvas(), Tiny, 1);
    EXPECT_EQ(Tiny, "...");

    struct TCase {
        const char* Text;
        int Value;
    };
    // Only plain decimal digits within int range convert: 2147483647 is kept, one more gives 0,
    // and a sign, a leading space, a letter or an empty string give 0 too; leading zeros are
    // allowed.
    for (const auto& C :
         {TCase{"123", 123}, TCase{"007", 7}, TCase{"2147483647", 2147483647}, TCase{"2147483648", 0},
          TCase{"99999999999999999999999", 0}, TCase{"12a", 0}, TCase{"", 0}, TCase{"-1", 0}, TCase{" 1", 0}})
        EXPECT_EQ(StrToIntIfDigits(C.Text), C.Value) << C.Text;
}

TEST(Layout, GlyphAndCaptionPositions) {
    struct TCase {
        TButtonLayout Layout;
        int Margin, Spacing, TextWidth;
        int GlyphLeft, GlyphTop, TextLeft, TextTop;
    };
    // In a 100 x 40 box with a 16 x 16 glyph and a 13-pixel caption, glyph left with spacing 4
    // centres 16 + 4 + 30 = 50 pixels, so the glyph starts at 25 and the caption at 45; vertically
    // the glyph is at (40 - 16) / 2 = 12 and the caption at 14.
    const TCase Cases[] = {
        {blGlyphLeft, -1, 4, 30, 25, 12, 45, 14},  {blGlyphRight, -1, 4, 30, 59, 12, 25, 14},
        {blGlyphTop, -1, 4, 30, 42, 4, 35, 23},    {blGlyphBottom, -1, 4, 30, 42, 20, 35, 4},
        {blGlyphLeft, 3, 4, 30, 3, 12, 23, 14},    {blGlyphRight, 3, 4, 30, 81, 12, 47, 14},
        {blGlyphLeft, 3, -101, 30, 3, 12, 44, 14}, {blGlyphLeft, 3, -100, 30, 3, 12, -81, 14},
        {blGlyphLeft, -1, 4, 90, 0, 12, 20, 14},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "layout " << C.Layout << " margin " << C.Margin << " spacing "
                                        << C.Spacing << " text " << C.TextWidth);
        int TL = 0, TT = 0, GL = 0, GT = 0;
        // Top and bottom layouts keep 4 pixels at each end (caption 23..36, or glyph 20..36);
        // margin 3 puts a right glyph at 100 - 3 - 16 = 81 and the caption 4 before it at 47;
        // spacing -100 is used as given (3 + 16 - 100 = -81), while -101 centres the caption after
        // the glyph (19 + 25 = 44); a 110-pixel content holds the glyph at 0, not -5.
        CalcGlyphTextLayout(C.Layout, TRect(0, 0, 100, 40), 16, 16, C.TextWidth, 13, C.Spacing, C.Margin, TL,
                            TT, GL, GT);
        EXPECT_EQ(GL, C.GlyphLeft);
        EXPECT_EQ(GT, C.GlyphTop);
        EXPECT_EQ(TL, C.TextLeft);
        EXPECT_EQ(TT, C.TextTop);
    }
    int TL = 0, TT = 0, GL = 0, GT = 0;
    // (100 - 30) / 2 = 35.
    CalcGlyphTextLayout(blGlyphLeft, TRect(0, 0, 100, 40), 0, 0, 30, 13, 4, -1, TL, TT, GL, GT);
    EXPECT_EQ(TL, 35) << "no glyph, no spacing: the caption alone is centred";
}

// --- glyphs and focus rectangles

namespace {

// Opaque black; the maps show it as '.'.
constexpr uint32_t Back = 0xFF000000;

// Renders P as rows of characters: the background as '.', AColor as '#', and AEdge as 'E' when one
// is given.
std::vector<std::string> Drawn(TPixels& P, TColor AColor, TColor AEdge = vcl::clNone) {
    std::map<uint32_t, char> Legend{{Back, '.'}, {Opaque(AColor), '#'}};
    if (AEdge != vcl::clNone)
        Legend[Opaque(AEdge)] = 'E';
    return P.Map(Legend);
}

} // namespace

TEST(Glyphs, ScaledFocusRectanglesWalkEveryOtherPixel) {
    struct TCase {
        TRect Rect;
        double Scale;
        std::vector<std::string> Map;
    };
    const TCase Cases[] = {
        {TRect(0, 0, 10, 6),
         1,
         {"#.#.#.#.#.", //
          ".........#", //
          "#.........", //
          ".........#", //
          "#.........", //
          ".#.#.#.#.#"}},
        // Both sides even after the decrease: the walk starts with a gap.
        {TRect(0, 0, 11, 7),
         1,
         {".#.#.#.#.#.", //
          "#.........#", //
          "...........", //
          "#.........#", //
          "...........", //
          "#.........#", //
          ".#.#.#.#.#."}},
        {TRect(0, 0, 10, 6),
         1.5,
         {"#.#.#.#.#.", //
          ".#.#.#.#.#", //
          "#.......#.", //
          ".#.......#", //
          "#.#.#.#.#.", //
          ".#.#.#.#.#"}},
    };
    // The ring alternates set and skipped pixels along the border from the top left; at 1.5 a
    // second ring runs one pixel inside the first.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Scale);
        TPixels P(C.Rect.Width(), C.Rect.Height(), Back);
        DrawScaledFocusRectColor(P.Canvas(), C.Rect, vcl::clWhite, C.Scale);
        EXPECT_EQ(Drawn(P, vcl::clWhite), C.Map);
    }
    // 1.49 must match scale 1 exactly, so the second ring starts at 1.5.
    TPixels A(10, 6, Back), B(10, 6, Back);
    DrawScaledFocusRectColor(A.Canvas(), TRect(0, 0, 10, 6), vcl::clWhite, 1.49);
    DrawScaledFocusRectColor(B.Canvas(), TRect(0, 0, 10, 6), vcl::clWhite, 1);
    EXPECT_TRUE(A.SameAs(B)) << "one ring below 1.5";
}

TEST(Glyphs, DropDownArrowHasThreeShapes) {
    struct TCase {
        const char* Name;
        win::TOSIdentity Os;
        std::vector<std::string> Rows; // rows 5..11 of a 16 x 16 rectangle
    };
    const TCase Cases[] = {
        {"chevron of 10",
         OS(10, 0, 19045),
         {"................", //
          "....##.....##...", //
          ".....##...##....", //
          "......##.##.....", //
          ".......###......", //
          "........#.......", //
          "................"}},
        {"triangle",
         OS(6, 1, 7601),
         {"................", //
          "................", //
          ".....#######....", //
          "......#####.....", //
          ".......###......", //
          "........#.......", //
          "................"}},
        {"chevron of 8",
         OS(6, 2, 9200),
         {"................", //
          ".....#.....#....", //
          ".....##...##....", //
          ".....###.###....", //
          "......#####.....", //
          ".......###......", //
          "........#......."}},
    };
    // The system look holds for every case; only the OS identity picks among chevron and triangle.
    TLookScope Look(TLook::System);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScopedOS Os(C.Os);
        TPixels P(16, 16, Back);
        DrawDropDownArrow(P.Canvas(), TRect(0, 0, 16, 16), vcl::clWhite, 1);
        const auto Map = Drawn(P, vcl::clWhite);
        // Rows 5..11 are compared with the shape; every other row must stay empty.
        EXPECT_EQ(std::vector<std::string>(Map.begin() + 5, Map.begin() + 12), C.Rows);
        for (int Y : {0, 1, 2, 3, 4, 12, 13, 14, 15})
            EXPECT_EQ(Map[size_t(Y)], "................") << Y;
    }
}

TEST(Glyphs, DropDownChevronGrowsWithTheScale) {
    TScopedOS Os(OS(10, 0, 19045));
    TLookScope Look(TLook::System);
    struct TCase {
        double Scale;
        int Left, Right, Top, Bottom;
    };
    // a = R(5s), d = R(2s), R(s + 1) rows.
    for (const auto& C : {TCase{1.25, 3, 13, 5, 10}, TCase{1.5, 1, 15, 4, 11}}) {
        SCOPED_TRACE(C.Scale);
        TPixels P(17, 17, Back);
        DrawDropDownArrow(P.Canvas(), TRect(0, 0, 16, 16), vcl::clWhite, C.Scale);
        // A bounding box of the white pixels; 99 and -1 lie outside the canvas, so the first hit
        // sets all four sides.
        int L = 99, R = -1, T = 99, B = -1;
        for (int Y = 0; Y < 17; ++Y)
            for (int X = 0; X < 17; ++X)
                if (P.At(X, Y) == Opaque(vcl::clWhite)) {
                    L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), B = std::max(B, Y);
                }
        EXPECT_EQ(L, C.Left);
        EXPECT_EQ(R, C.Right);
        EXPECT_EQ(T, C.Top);
        EXPECT_EQ(B, C.Bottom);
    }
}

TEST(Glyphs, TreeExpandGlyphModernAndClassic) {
    TPixels Modern(16, 16, Back);
    // The modern chevron is three pixels thick at scale 1.
    DrawTreeExpandGlyph(Modern.Canvas(), TRect(0, 0, 16, 16), vcl::clWhite, vcl::clRed, 1, 1, true);
    const std::vector<std::string> Chevron = {
        ".....##.........", //
        ".....###........", //
        "......###.......", //
        ".......###......", //
        "........###.....", //
        ".......###......", //
        "......###.......", //
        ".....###........", //
        ".....##.........", //
    };
    const auto M = Drawn(Modern, vcl::clWhite);
    EXPECT_EQ(std::vector<std::string>(M.begin() + 4, M.begin() + 13), Chevron);

    // From here the identity is 7; the classic triangle is filled with the first colour and
    // outlined with the second.
    TScopedOS Os(OS(6, 1, 7601));
    TPixels Classic(16, 16, Back);
    DrawTreeExpandGlyph(Classic.Canvas(), TRect(0, 0, 16, 16), vcl::clWhite, vcl::clRed, 1, 1, false);
    const std::vector<std::string> Triangle = {
        "......E.........", //
        "......EE........", //
        "......E#E.......", //
        "......E##E......", //
        "......E###E.....", //
        "......E##E......", //
        "......E#E.......", //
        "......EE........", //
        "......E.........", //
    };
    const auto C = Drawn(Classic, vcl::clWhite, vcl::clRed);
    EXPECT_EQ(std::vector<std::string>(C.begin() + 4, C.begin() + 13), Triangle);

    // Larger scales draw larger glyphs, chevrons no thicker than at 1.5 plus a half.
    for (double Scale : {1.25, 1.5}) {
        TPixels P(24, 24, Back);
        DrawTreeExpandGlyph(P.Canvas(), TRect(0, 0, 24, 24), vcl::clWhite, vcl::clRed, 2, Scale, true);
        // Counts rows holding any white pixel, leaving each row at its first hit.
        int Rows = 0;
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 24; ++X)
                if (P.At(X, Y) == Opaque(vcl::clWhite)) {
                    ++Rows;
                    break;
                }
        // An expanded chevron: R(3s) strokes one row apart, each R(5s) rows tall (the first one shorter).
        EXPECT_EQ(Rows, int(rtl::Round(5 * Scale)) + int(rtl::Round(3 * Scale)) - 2) << Scale;
    }
}

TEST(Glyphs, TriangleArrowsPointTheirWay) {
    struct TCase {
        int Kind;
        int TipX, TipY;   // the single pixel at the tip
        int BaseX, BaseY; // the middle of the widest line
    };
    // s = 1: tip R(2) = 2 from the centre (8, 8), R(3) + 1 = 4 lines.
    for (const auto& C :
         {TCase{1, 6, 8, 9, 8}, TCase{2, 10, 8, 7, 8}, TCase{3, 8, 6, 8, 9}, TCase{4, 8, 10, 8, 7}}) {
        SCOPED_TRACE(C.Kind);
        TPixels P(16, 16, Back);
        DrawTriangleArrow(P.Canvas(), TRect(0, 0, 16, 16), vcl::clWhite, C.Kind, 1);
        EXPECT_EQ(P.At(C.TipX, C.TipY), Opaque(vcl::clWhite));
        EXPECT_EQ(P.At(C.BaseX, C.BaseY), Opaque(vcl::clWhite));
        // Four lines of 1, 3, 5 and 7 pixels, so exactly 16 white pixels and none elsewhere.
        int Count = 0;
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 16; ++X)
                Count += P.At(X, Y) == Opaque(vcl::clWhite);
        EXPECT_EQ(Count, 1 + 3 + 5 + 7);
    }
}

TEST(Glyphs, DottedLinesAndButtonBoxes) {
    TPixels P(8, 3, Back);
    // The horizontal line from 1 to 7 sets every other pixel from its start and leaves out the
    // end, giving 1, 3 and 5; the slanted call adds nothing.
    DrawDottedLine(P.Canvas(), 1, 1, 7, 1, vcl::clWhite);
    DrawDottedLine(P.Canvas(), 0, 0, 3, 2, vcl::clWhite); // neither horizontal nor vertical
    EXPECT_EQ(Drawn(P, vcl::clWhite), (std::vector<std::string>{"........", ".#.#.#..", "........"}));

    TPixels Box(12, 12, Back);
    DrawTreeButtonBox(Box.Canvas(), TRect(0, 0, 12, 12), false, vcl::clWhite, vcl::clBlack, 1);
    // 9 x 9 at (6 - 4, 6 - 4 + 1): outlined in the contrast shade, a plus inside.
    const uint32_t Frame = Opaque(ContrastShade(vcl::clWhite));
    EXPECT_EQ(Box.At(2, 3), Frame);
    EXPECT_EQ(Box.At(10, 11), Frame);
    EXPECT_EQ(Box.At(6, 7), Opaque(vcl::clBlack)) << "centre";
    EXPECT_EQ(Box.At(4, 7), Opaque(vcl::clBlack)) << "bar from 2";
    EXPECT_EQ(Box.At(3, 7), Opaque(vcl::clWhite));
    EXPECT_EQ(Box.At(6, 5), Opaque(vcl::clBlack)) << "vertical bar of the plus";
    TPixels Minus(12, 12, Back);
    DrawTreeButtonBox(Minus.Canvas(), TRect(0, 0, 12, 12), true, vcl::clWhite, vcl::clBlack, 1);
    // Expanded, the box shows a minus: the pixel of the plus's vertical bar above the centre keeps
    // the fill colour.
    EXPECT_EQ(Minus.At(6, 5), Opaque(vcl::clWhite));
}

namespace {

// A list of one 16 x 16 blue image.
struct TBlueImages {
    vcl::TImageList Images{nullptr};
    // A 24-bit bitmap filled blue is added without a mask, so image 0 is solid blue.
    TBlueImages() {
        Images.SetSize(16, 16);
        vcl::TBitmap Image;
        Image.SetPixelFormat(vcl::pf24bit);
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(vcl::clBlue);
        Image.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Images.Add(&Image, nullptr);
    }
    // Its glyph and ACaption in ARect, the underline (when asked for) red.
    TovImageTextParams Content(const TRect& ARect, int AMargin, const std::string& ACaption) {
        // Images points into this object, so the parameters are only usable while it lives.
        TovImageTextParams Params;
        Params.Rect = ARect;
        Params.Margin = AMargin;
        Params.Caption = ACaption;
        Params.ImageIndex = 0;
        Params.Images = &Images;
        Params.UnderlineColor = vcl::clRed;
        return Params;
    }
};

} // namespace

TEST(Layout, GlyphFocusAndUnderlineOfImageAndText) {
    TBlueImages List;
    TPixels P(60, 40, Back);
    P.Canvas()->GetFont()->SetColor(vcl::clWhite);
    // No caption: the glyph and its spacing are centred, so the glyph is at (20, 12); the focus dots
    // go around it inflated by 2, and Trunc(2 x 1.5) + 1 = 4 underline rows follow right under it.
    const TovImageTextParams Glyph = List.Content(TRect(0, 0, 60, 40), -1, "");
    TovImageTextParams Focused = Glyph;
    Focused.Underline = true;
    Focused.Focused = true;
    Focused.ScaleFactor = 1.5;
    DrawImageAndText(P.Canvas(), Focused);
    // The glyph spans (20, 12) to (35, 27), centred with its spacing in the 60 x 40 box.
    EXPECT_EQ(P.At(20, 12), Opaque(vcl::clBlue));
    EXPECT_EQ(P.At(35, 27), Opaque(vcl::clBlue));
    EXPECT_EQ(P.At(18, 10), Opaque(vcl::clWhite)) << "focus ring, first pixel set";
    EXPECT_EQ(P.At(37, 11), Opaque(vcl::clWhite)) << "two rings at 1.5";
    EXPECT_EQ(P.At(38, 12), Back);
    for (int Y = 28; Y < 32; ++Y)
        EXPECT_EQ(P.At(30, Y), Opaque(vcl::clRed)) << Y;
    EXPECT_EQ(P.At(30, 33), Back);

    // A disabled glyph of a shared list goes through the list's blend (with no colour given), not
    // the list's greying.
    TPixels Shared(60, 40, Back), Own(60, 40, Back);
    TovImageTextParams Disabled = Glyph;
    Disabled.Enabled = false;
    DrawImageAndText(Own.Canvas(), Disabled);
    // Sharing is on only around the second draw, so Own and Shared differ in that setting alone.
    List.Images.SetShareImages(true);
    DrawImageAndText(Shared.Canvas(), Disabled);
    List.Images.SetShareImages(false);
    const uint32_t Blended = Shared.At(25, 15);
    EXPECT_NE(Blended, Own.At(25, 15));
    EXPECT_EQ(Blended, Opaque(vcl::clBlue));
}

TEST(Layout, GlowingImageAndCaptionKeepEachGlowInItsOwnCache) {
    struct Case {
        bool Horz, GlowImage;
    };
    // A vertical layout with a glowing glyph, a horizontal one, and a vertical one whose glyph
    // does not glow.
    const Case Cases[] = {{false, true}, {true, true}, {false, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "horz " << C.Horz << ", glowing glyph " << C.GlowImage);
        TBlueImages List;
        TPixels P(100, 40, Back);
        const TovImageTextParams Go = List.Content(TRect(0, 0, 100, 40), 3, "Go");
        const TovGlowTextParams Glow{.Offset = 0, .Color = vcl::clLime, .Size = 3, .Intensive = true, .Alpha = 255};
        // Caller-owned caches; each routine creates them when null and reuses them otherwise.
        std::unique_ptr<vcl::TBitmap> Text, Image;
        auto Paint = [&](bool ARecreate) {
            if (C.Horz)
                DrawImageAndTextGlowHorz(Text, Image, ARecreate, P.Canvas(), Go, Glow, C.GlowImage);
            else
                DrawImageAndTextGlow(Text, Image, ARecreate, P.Canvas(), Go, Glow, C.GlowImage);
        };
        Paint(false);
        ASSERT_NE(Text, nullptr);
        EXPECT_EQ(Image != nullptr, C.GlowImage);
        EXPECT_EQ(P.At(3, 12), Opaque(vcl::clBlue)) << "the glyph is drawn over its glow";

        const vcl::TBitmap* Kept = Text.get();
        // A marker written into the cached text bitmap shows whether a later paint rebuilds it:
        // without ARecreate the same bitmap and marker survive, with it the glow is drawn again
        // over the marker.
        static_cast<uint32_t*>(Text->ScanLine(0))[0] = 0x12345678;
        Paint(false);
        EXPECT_EQ(Text.get(), Kept);
        EXPECT_EQ(static_cast<uint32_t*>(Text->ScanLine(0))[0], 0x12345678u);
        Paint(true);
        EXPECT_NE(static_cast<uint32_t*>(Text->ScanLine(0))[0], 0x12345678u);
    }
}

TEST(Layout, CaptionOfImageAndTextIsMeasuredAndCentredInItsBox) {
    TBlueImages List;
    TPixels P(100, 40, Back);
    P.Canvas()->GetFont()->SetColor(vcl::clWhite);
    TDrawTextLog Log;
    const TovImageTextParams Go = List.Content(TRect(0, 0, 100, 40), 3, "Go");
    TovImageTextParams Wrapped = Go;
    Wrapped.RightToLeft = true;
    Wrapped.NoPrefix = true;
    Wrapped.WordWrap = true;
    DrawImageAndText(P.Canvas(), Wrapped);
    using namespace gdi;
    // The caption is measured with DT_CALCRECT and then drawn, both with the word-break and
    // no-prefix flags; only the drawing call adds centring, DT_NOCLIP and right-to-left reading.
    ASSERT_EQ(TDrawTextLog::Entries.size(), 2u);
    EXPECT_EQ(TDrawTextLog::Entries[0].Flags, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | DT_WORDBREAK);
    EXPECT_EQ(TDrawTextLog::Entries[1].Flags, DT_NOCLIP | DT_EXPANDTABS | DT_CENTER | DT_VCENTER |
                                                  DT_NOPREFIX | DT_WORDBREAK | DT_RTLREADING);
    EXPECT_EQ(P.At(3, 12), Opaque(vcl::clBlue)) << "glyph 3 from the left";

    TDrawTextLog::Entries.clear();
    TovImageTextParams Cut = Go;
    Cut.ShowEllipsis = true;
    DrawImageAndTextHorz(P.Canvas(), Cut);
    ASSERT_EQ(TDrawTextLog::Entries.size(), 2u);
    // The horizontal variant draws without DT_CENTER, and without DT_NOPREFIX since NoPrefix is
    // unset here, adding the ellipsis ShowEllipsis asks for.
    EXPECT_EQ(TDrawTextLog::Entries[1].Flags, DT_NOCLIP | DT_EXPANDTABS | DT_VCENTER | DT_END_ELLIPSIS);
}
