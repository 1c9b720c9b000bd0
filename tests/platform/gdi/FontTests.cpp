// tests/platform/gdi/FontTests.cpp
#include "GdiTestSupport.h"

#include <QFont>
#include <QFontInfo>

using namespace gdi;
using namespace gdi::test;

namespace {

// A negative Height asks for a character height and a positive one for a cell height; Family is
// the face Qt resolves to, TmHeight and TmAscent the expected metrics.
struct MetricsCase {
    const char* Face;
    int Height;
    int Weight;
    const char* Family; // what Qt must draw it with
    int TmHeight;
    int TmAscent;
};

// Heights the libraries' layouts were made with: the OS/2 winAscent and winDescent of the face,
// scaled to the em and rounded separately.
TEST(Fonts, TextMetricsComeFromTheOs2Table) {
    // Tahoma at -15 gives height 18 with ascent 15, so descent and internal leading are both 3;
    // the positive 13 request gives the same 13/11 metrics as -11, and Arial resolves to
    // Liberation Sans with smaller cells.
    const MetricsCase Cases[] = {
        {"Tahoma", -11, FW_NORMAL, "Tahoma", 13, 11},
        {"Tahoma", -15, FW_NORMAL, "Tahoma", 18, 15},
        {"Tahoma", -19, FW_NORMAL, "Tahoma", 23, 19},
        {"Tahoma", -27, FW_NORMAL, "Tahoma", 33, 27},
        {"Tahoma", -11, FW_BOLD, "Tahoma", 13, 11},
        {"Tahoma", -15, FW_BOLD, "Tahoma", 18, 15},
        {"Tahoma", -19, FW_BOLD, "Tahoma", 23, 19},
        {"Tahoma", -27, FW_BOLD, "Tahoma", 33, 27},
        {"Tahoma", 13, FW_NORMAL, "Tahoma", 13, 11},
        {"Arial", -11, FW_NORMAL, "Liberation Sans", 12, 10},
        {"Arial", -15, FW_NORMAL, "Liberation Sans", 17, 14},
    };
    TBitmapDC B(4, 4);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Face << " " << C.Height << " weight " << C.Weight);
        TSelectedFont Font(B.DC(), C.Face, C.Height, C.Weight);
        QFont Qt;
        // QFontInfo reports the face Qt actually matched, so a missing font shows up as a
        // different family here.
        ASSERT_TRUE(GetFontQFont(Font.Font(), Qt));
        const QFontInfo Info(Qt);
        EXPECT_EQ(Info.family().toStdString(), C.Family);
        // Bold exactly when the requested weight reaches FW_BOLD, the same for every size.
        EXPECT_EQ(Info.bold(), C.Weight >= FW_BOLD);
        TEXTMETRIC Tm;
        ASSERT_TRUE(GetTextMetrics(B.DC(), &Tm));
        EXPECT_EQ(Tm.tmHeight, C.TmHeight);
        EXPECT_EQ(Tm.tmAscent, C.TmAscent);
        EXPECT_EQ(Tm.tmAscent + Tm.tmDescent, Tm.tmHeight);
        // Character height is tmHeight minus internal leading; it must equal |Height| for negative
        // requests, while the positive 13 gives 13 - 2 = 11.
        EXPECT_EQ(Tm.tmHeight - Tm.tmInternalLeading, C.Height < 0 ? -C.Height : 11);
    }
}

// Glyphs advance by whole pixels with neither kerning nor ligatures, so a string is exactly as
// wide as its characters: pairs that kern ("AV", "Te") and letters that ligate ("ffi") included.
TEST(Fonts, ExtentIsTheSumOfTheCharacterAdvances) {
    // Each text contains pairs that a shaping engine would kern or join into ligatures.
    const char* Texts[] = {"AVAWAV", "Te.To", "office fi", "Hello, World"};
    const char* Faces[] = {"Tahoma", "Arial"};
    TBitmapDC B(4, 4);
    for (const char* Face : Faces) {
        TSelectedFont Font(B.DC(), Face, -15);
        for (const char* Text : Texts) {
            SCOPED_TRACE(testing::Message() << Face << " \"" << Text << "\"");
            SIZE Whole;
            ASSERT_TRUE(GetTextExtentPoint32(B.DC(), Text, -1, &Whole));
            int Sum = 0;
            // Every text is ASCII, so each byte measured alone is one whole character.
            for (const char* P = Text; *P; ++P) {
                SIZE One;
                GetTextExtentPoint32(B.DC(), P, 1, &One);
                Sum += One.cx;
            }
            EXPECT_EQ(Whole.cx, Sum);
            // The cell height at -15 matches the metrics table: 18 for Tahoma, 17 for Arial as
            // Liberation Sans.
            EXPECT_EQ(Whole.cy, Face[0] == 'T' ? 18 : 17);
        }
    }
}

TEST(Fonts, PartialExtentsAndFitCountInBytes) {
    TBitmapDC B(4, 4);
    TSelectedFont Font(B.DC(), "Tahoma", -11);
    const char* Text = "ab\xC3\xA9z"; // "abéz": é takes two bytes
    SIZE A, AB, ABE, Whole;
    GetTextExtentPoint32(B.DC(), Text, 1, &A);
    GetTextExtentPoint32(B.DC(), Text, 2, &AB);
    GetTextExtentPoint32(B.DC(), Text, 4, &ABE);
    GetTextExtentPoint32(B.DC(), Text, 5, &Whole);
    int Dx[5] = {};
    int Fit = -1;
    SIZE Size;
    // The limit is exactly the width through 'é', so four bytes fit and 'z' does not.
    ASSERT_TRUE(GetTextExtentExPoint(B.DC(), Text, 5, ABE.cx, &Fit, Dx, &Size));
    EXPECT_EQ(Fit, 4); // 'z' does not fit; 'é' is never split
    // Size covers the whole string, not only the part that fits.
    EXPECT_EQ(Size.cx, Whole.cx);
    // Dx holds one running extent per byte, and both bytes of 'é' carry the extent through 'é', so
    // no entry ends inside a character.
    const int Expected[5] = {A.cx, AB.cx, ABE.cx, ABE.cx, Whole.cx};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(Dx[I], Expected[I]) << "byte " << I;
}

TEST(Fonts, LogFontRoundTripsAndDeletedFontsAreGone) {
    LOGFONT L;
    L.lfHeight = -13;
    L.lfWeight = FW_BOLD;
    L.lfItalic = 1;
    std::snprintf(L.lfFaceName, LF_FACESIZE, "Arial");
    HFONT Font = CreateFontIndirect(&L);
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(GetObjectType(Font), OBJ_FONT);
    LOGFONT Back;
    // GetObject reports the bytes copied, here the full LOGFONT.
    ASSERT_EQ(GetObject(Font, sizeof(Back), &Back), int(sizeof(LOGFONT)));
    EXPECT_EQ(Back.lfHeight, -13);
    EXPECT_EQ(Back.lfWeight, FW_BOLD);
    EXPECT_EQ(Back.lfItalic, 1);
    EXPECT_STREQ(Back.lfFaceName, "Arial");
    EXPECT_TRUE(DeleteObject(Font));
    // After deletion the handle is unknown: nothing is copied, its type reads 0 and a second
    // delete fails.
    EXPECT_EQ(GetObject(Font, sizeof(Back), &Back), 0);
    EXPECT_EQ(GetObjectType(Font), 0u);
    EXPECT_FALSE(DeleteObject(Font));
}

} // namespace
