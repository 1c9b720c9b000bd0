// tests/platform/gdi/FontEnumTests.cpp
#include "GdiTestSupport.h"

#include <string>
#include <vector>

using namespace gdi;
using namespace gdi::test;

namespace {

// One record per callback, copying the LOGFONT and TEXTMETRIC fields the tests compare; Pitch
// keeps only the low two bits of lfPitchAndFamily, so the family bits are dropped before comparing
// with FIXED_PITCH or VARIABLE_PITCH.
struct TSeen {
    std::string Name;
    BYTE CharSet;
    BYTE Pitch;
    DWORD Type;
    LONG Height;
    LONG Leading;
    BYTE TmPitch;
};

// Handed to the callback through the LPARAM, so it must outlive the EnumFontFamilies call; Seen
// grows in callback order, which the tests index into.
struct TCollector {
    std::vector<TSeen> Seen;
    int StopAfter = -1; // answer 0 on this call
};

// Appends first and only then compares the new size with StopAfter, so with StopAfter = 2 the
// second record is kept and 0 ends the enumeration; the default -1 never equals a size, so the
// callback then always answers 1.
int Collect(const LOGFONT* L, const TEXTMETRIC* T, DWORD AType, LPARAM AParam) {
    auto* C = reinterpret_cast<TCollector*>(AParam);
    C->Seen.push_back({L->lfFaceName, L->lfCharSet, BYTE(L->lfPitchAndFamily & 3), AType, L->lfHeight,
                       T->tmInternalLeading, T->tmPitchAndFamily});
    return int(C->Seen.size()) == C->StopAfter ? 0 : 1;
}

// Puts a table in place of the screen's fonts for one test.
struct TTableScope {
    explicit TTableScope(TFontTable ATable) { SetScreenFontTable(std::move(ATable)); }
    // Resetting in the destructor restores the screen fonts even when an ASSERT returns early from
    // the test.
    ~TTableScope() { ResetScreenFontTable(); }
};

// Three families in a fixed order: a TrueType family with two styles, a raster family whose two
// strikes pair an lfHeight with a tmInternalLeading (16 with 3, 13 with 2), and a TrueType family
// with neither list.
TFontTable SampleTable() {
    return {
        {"Alpha", ANSI_CHARSET, VARIABLE_PITCH, TRUETYPE_FONTTYPE, {}, {"Regular", "Bold"}},
        {"Courier", OEM_CHARSET, FIXED_PITCH, RASTER_FONTTYPE, {{16, 3}, {13, 2}}, {}},
        {"Symbolic", SYMBOL_CHARSET, VARIABLE_PITCH, TRUETYPE_FONTTYPE, {}, {}},
    };
}

// Runs against the font database, with no table injected.
TEST(FontEnum, DatabaseFamiliesCarryTypeCharsetAndPitch) {
    const struct {
        const char* Family;
        DWORD Type;
        BYTE CharSet;
        BYTE Pitch;
    } Cases[] = {
        {"DejaVu Sans Mono", TRUETYPE_FONTTYPE, ANSI_CHARSET, FIXED_PITCH},
        {"DejaVu Sans", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH},
        {"Tahoma", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH},
    };
    TBitmapDC B(1, 1);
    TCollector All;
    // A null face asks for one callback per family rather than one per style.
    EnumFontFamilies(B.DC(), nullptr, Collect, LPARAM(&All));
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Family);
        int Found = 0;
        // Every record is scanned, so a family reported twice is counted twice and fails the check
        // below.
        for (const TSeen& S : All.Seen) {
            if (S.Name != C.Family)
                continue;
            ++Found;
            EXPECT_EQ(S.Type, C.Type);
            EXPECT_EQ(S.CharSet, C.CharSet);
            EXPECT_EQ(S.Pitch, C.Pitch);
            // TMPF_FIXED_PITCH is set for a variable pitch.
            EXPECT_EQ((S.TmPitch & TMPF_FIXED_PITCH) != 0, C.Pitch == VARIABLE_PITCH);
            // All three cases are TrueType, so the TrueType bit must be set whatever the pitch.
            EXPECT_NE(S.TmPitch & TMPF_TRUETYPE, 0);
        }
        EXPECT_EQ(Found, 1) << "one call per family";
    }
}

TEST(FontEnum, InjectedTableListsFamiliesStylesAndStrikes) {
    TTableScope Scope(SampleTable());
    TBitmapDC B(1, 1);

    TCollector Families;
    // A full run with no early stop reports 1.
    EXPECT_EQ(EnumFontFamilies(B.DC(), nullptr, Collect, LPARAM(&Families)), 1);
    // ASSERT, because the lines below index Seen[1] and Seen[2]; families arrive in table order.
    ASSERT_EQ(Families.Seen.size(), 3u);
    EXPECT_EQ(Families.Seen[1].Name, "Courier");
    EXPECT_EQ(Families.Seen[1].CharSet, OEM_CHARSET);
    EXPECT_EQ(Families.Seen[1].Pitch, FIXED_PITCH);
    EXPECT_EQ(Families.Seen[1].Type, RASTER_FONTTYPE);
    EXPECT_EQ(Families.Seen[2].CharSet, SYMBOL_CHARSET);

    // By family, case ignored: one call per style, per strike for a raster family.
    TCollector Alpha;
    // "ALPHA" still matches "Alpha", and its two styles give two calls.
    EnumFontFamilies(B.DC(), "ALPHA", Collect, LPARAM(&Alpha));
    EXPECT_EQ(Alpha.Seen.size(), 2u);
    TCollector Courier;
    EnumFontFamilies(B.DC(), "courier", Collect, LPARAM(&Courier));
    // One call per strike, in table order, with lfHeight from the first number and
    // tmInternalLeading from the second.
    ASSERT_EQ(Courier.Seen.size(), 2u);
    EXPECT_EQ(Courier.Seen[0].Height, 16);
    EXPECT_EQ(Courier.Seen[0].Leading, 3);
    EXPECT_EQ(Courier.Seen[1].Height, 13);
    EXPECT_EQ(Courier.Seen[1].Leading, 2);
    TCollector None;
    // An unknown name makes no callback and still reports 1.
    EXPECT_EQ(EnumFontFamilies(B.DC(), "Missing", Collect, LPARAM(&None)), 1);
    EXPECT_TRUE(None.Seen.empty());
}

TEST(FontEnum, ZeroFromTheCallbackStops) {
    TTableScope Scope(SampleTable());
    TBitmapDC B(1, 1);
    TCollector C;
    // Stops on the second of the three families, and the enumeration reports that 0.
    C.StopAfter = 2;
    EXPECT_EQ(EnumFontFamilies(B.DC(), nullptr, Collect, LPARAM(&C)), 0);
    EXPECT_EQ(C.Seen.size(), 2u);
    // The database's fonts stop the same way.
    ResetScreenFontTable();
    TCollector D;
    D.StopAfter = 1;
    EXPECT_EQ(EnumFontFamilies(B.DC(), nullptr, Collect, LPARAM(&D)), 0);
    EXPECT_EQ(D.Seen.size(), 1u);
}

TEST(FontEnum, DeviceDCListsItsOwnFontsAtItsResolution) {
    TBitmapDC Screen(1, 1);
    // Screen DCs start at 96; SetScreenLogPixels changes both axes, as the LOGPIXELSX check shows,
    // and 0 keeps the previous value.
    EXPECT_EQ(GetDeviceCaps(Screen.DC(), LOGPIXELSY), 96);
    SetScreenLogPixels(120);
    EXPECT_EQ(GetDeviceCaps(Screen.DC(), LOGPIXELSY), 120);
    SetScreenLogPixels(0); // ignored
    EXPECT_EQ(GetDeviceCaps(Screen.DC(), LOGPIXELSX), 120);
    // Back to 96 so later tests see the default.
    SetScreenLogPixels(96);

    // A device DC lists only the fonts it was created with, not the screen's, and reports the
    // resolution it was given.
    const HDC Device =
        CreateFontDeviceDC({{"PrinterOnly", ANSI_CHARSET, FIXED_PITCH, DEVICE_FONTTYPE, {}, {}}}, 600);
    EXPECT_EQ(GetDeviceCaps(Device, LOGPIXELSY), 600);
    TCollector C;
    EnumFontFamilies(Device, nullptr, Collect, LPARAM(&C));
    ASSERT_EQ(C.Seen.size(), 1u);
    EXPECT_EQ(C.Seen[0].Name, "PrinterOnly");
    EXPECT_EQ(C.Seen[0].Type, DEVICE_FONTTYPE);
    EXPECT_TRUE(DeleteDC(Device));
    // The handle is stale after DeleteDC, and enumerating on it reports 0.
    EXPECT_EQ(EnumFontFamilies(Device, nullptr, Collect, LPARAM(&C)), 0);
}

TEST(FontEnum, ChangesReachTheInstalledHandler) {
    // Static so the captureless lambda can reach it; reset first because its value lasts across
    // repeated runs.
    static int Calls = 0;
    Calls = 0;
    SetFontChangeHandler([] { ++Calls; });
    // Installing a table and resetting it each fire the handler once.
    SetScreenFontTable(SampleTable());
    EXPECT_EQ(Calls, 1);
    ResetScreenFontTable();
    EXPECT_EQ(Calls, 2);
    // Uninstalled so later table changes in other tests do not call into this lambda.
    SetFontChangeHandler(nullptr);
}

} // namespace
