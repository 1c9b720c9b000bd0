// tests/platform/gdi/TextTests.cpp
#include "GdiTestSupport.h"

#include <cstring>
#include <string>

using namespace gdi;
using namespace gdi::test;

namespace {

// Fill colour of every fixture bitmap, and the background that InkBox and CountNot measure drawn
// ink against.
constexpr uint32_t White = 0xFFFFFFFF;

// Tahoma -11, black on white, transparent background: the libraries' default caption font.
class TextFixture {
public:
    // Each fixture owns a fresh bitmap, so every case starts with no ink. Bitmap is declared
    // before Font and so is built first, which Font needs because it takes Bitmap's DC. The font
    // is selected before GetTextMetrics runs, so Tm describes it.
    explicit TextFixture(int AWidth = 200, int AHeight = 80)
        : Bitmap(AWidth, AHeight, White), Font(Bitmap.DC(), "Tahoma", -11) {
        SetBkMode(DC(), TRANSPARENT);
        SetTextColor(DC(), RGB(0, 0, 0));
        GetTextMetrics(DC(), &Tm);
    }
    HDC DC() const { return Bitmap.DC(); }
    // Measures the whole null-terminated string (count -1) in the selected font and keeps only the
    // horizontal extent.
    int Width(const char* AText) {
        SIZE S;
        GetTextExtentPoint32(DC(), AText, -1, &S);
        return S.cx;
    }
    // R is taken by value, so DrawText changes only this copy, for example under DT_CALCRECT. The
    // result is DrawText's returned text height.
    int Draw(const char* AText, RECT R, UINT AFormat) { return DrawText(DC(), AText, -1, &R, AFormat); }

    TBitmapDC Bitmap;
    TSelectedFont Font;
    TEXTMETRIC Tm;
};

// A format flag paired with the label SCOPED_TRACE prints when a case fails.
struct AlignCase {
    UINT Format;
    const char* Name;
};

// "H" has no descender and sits on the baseline, so its ink bottom gives the line's top exactly.
TEST(DrawText, SingleLineAlignsWithinOnePixel) {
    // The checks below compare Format with == against DT_CENTER and DT_RIGHT, so each case must
    // carry exactly one alignment flag. DT_LEFT, which is zero, falls through to the left edge.
    const AlignCase Cases[] = {{DT_LEFT, "left"}, {DT_CENTER, "centre"}, {DT_RIGHT, "right"}};
    // R is 41 pixels high. If tmHeight were 13, CellTop = 10 + (41 - 13) / 2 = 24, and the
    // expected return value would be 24 + 13 - 10 = 27.
    const RECT R{20, 10, 180, 51};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new fixture per case keeps ink from an earlier alignment out of InkBox.
        TextFixture F;
        const int W = F.Width("HHH");
        const int Returned = F.Draw("HHH", R, C.Format | DT_SINGLELINE | DT_VCENTER);
        // Integer division rounds the spare space down, so an odd leftover pixel ends up below the
        // text cell.
        const int CellTop = R.top + (R.bottom - R.top - F.Tm.tmHeight) / 2;
        // With DT_VCENTER the returned height runs from R.top down to the bottom of the centred
        // cell, not just the cell's own height.
        EXPECT_EQ(Returned, CellTop + F.Tm.tmHeight - R.top);
        int CellLeft = R.left;
        if (C.Format == DT_CENTER)
            CellLeft = R.left + (R.right - R.left - W) / 2;
        else if (C.Format == DT_RIGHT)
            CellLeft = R.right - W;
        // The ink bottom must equal the baseline exactly, and the horizontal edges get one pixel
        // of slack on either side of the advance box.
        const RECT Ink = F.Bitmap.InkBox(White);
        EXPECT_NEAR(Ink.left, CellLeft, 1);
        EXPECT_NEAR(Ink.right, CellLeft + W, 1);
        EXPECT_EQ(Ink.bottom, CellTop + F.Tm.tmAscent);
        // Only a lower bound on the top: the cap of "H" may start anywhere below the cell top.
        EXPECT_GE(Ink.top, CellTop);
    }
}

// With DT_BOTTOM the cell's bottom meets R.bottom, so the returned offset is 60 - 0. The ink of
// "H" then ends tmDescent above that, at the baseline.
TEST(DrawText, BottomAlignsTheLastLineAndReturnsItsOffset) {
    TextFixture F;
    const RECT R{0, 0, 200, 60};
    EXPECT_EQ(F.Draw("H", R, DT_SINGLELINE | DT_BOTTOM), 60);
    EXPECT_EQ(F.Bitmap.InkBox(White).bottom, 60 - F.Tm.tmDescent);
}

// Height is both the expected return value and the expected rectangle height. The cases assume 13
// pixels per line of this font.
struct CalcCase {
    const char* Text;
    UINT Format;
    int WidthDelta; // rectangle width relative to the text's one-line width
    int Height;
};

TEST(DrawText, CalcRectMeasuresLinesAndDrawsNothing) {
    // "aaa bbb" one pixel too narrow must wrap to 26, and at full width stays at 13. Each "\r\n",
    // "\n", "\r" or "\n\r" counts as one break, giving 26. Doubled breaks such as "\n\n",
    // "\r\n\r\n" or "\n\r\n\r" leave an empty middle line, giving 39. DT_SINGLELINE ignores breaks
    // even together with DT_WORDBREAK.
    const CalcCase Cases[] = {
        {"aaa bbb", DT_WORDBREAK, -1, 26},
        {"aaa bbb", DT_WORDBREAK, 0, 13},
        {"aaa bbb ccc", DT_WORDBREAK, -1, 26},
        {"a\r\nb", 0, 0, 26},
        {"a\nb", 0, 0, 26},
        {"a\rb", 0, 0, 26},
        {"a\r\n\r\nb", 0, 0, 39},
        {"a\n\rb", 0, 0, 26},
        {"a\n\nb", 0, 0, 39},
        {"a\n\r\n\rb", 0, 0, 39},
        {"a\r\nb", DT_SINGLELINE, 0, 13},
        {"a\r\nb", DT_SINGLELINE | DT_WORDBREAK, 0, 13},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << C.Text << "\" format " << C.Format << " delta " << C.WidthDelta);
        TextFixture F;
        SIZE One;
        // The width is taken from the whole text measured as one line, break characters included.
        GetTextExtentPoint32(F.DC(), C.Text, -1, &One);
        // Bottom 20 is lower than every expected height, so the checks show that DT_CALCRECT moves
        // only the bottom and keeps left and top.
        RECT R{10, 10, 10 + One.cx + C.WidthDelta, 20};
        EXPECT_EQ(DrawText(F.DC(), C.Text, -1, &R, C.Format | DT_CALCRECT), C.Height);
        EXPECT_EQ(R.bottom - R.top, C.Height);
        EXPECT_EQ(R.left, 10);
        EXPECT_EQ(R.top, 10);
        // A bitmap without ink is expected to report an InkBox right edge of 0.
        EXPECT_EQ(F.Bitmap.InkBox(White).right, 0) << "DT_CALCRECT drew";
    }
}

// A word longer than the line stays whole: the measured rectangle grows to hold it, and drawing
// clips it to the rectangle unless DT_NOCLIP.
TEST(DrawText, LongWordStaysWholeAndIsClipped) {
    TextFixture F;
    const int W = F.Width("abcdefghij");
    // The rectangle is 20 pixels wide, narrower than the word. DT_CALCRECT still returns one
    // 13-pixel line and widens the rectangle to the word's full width.
    RECT R{10, 10, 30, 40};
    EXPECT_EQ(DrawText(F.DC(), "abcdefghij", -1, &R, DT_WORDBREAK | DT_CALCRECT), 13);
    EXPECT_EQ(R.right - R.left, W);

    // The box is 20 pixels wide and 40 tall, enough for the clipped first word plus a second line.
    const RECT Box{40, 20, 60, 60};
    F.Draw("abcdefghij klmnop", Box, DT_WORDBREAK);
    const RECT Ink = F.Bitmap.InkBox(White);
    EXPECT_GE(Ink.left, Box.left);
    EXPECT_LE(Ink.right, Box.right);
    EXPECT_GE(Ink.top, Box.top);
    EXPECT_LE(Ink.bottom, Box.bottom);
    // Ink below the first 13-pixel line shows that "klmnop" moved to a new line instead of being
    // dropped.
    EXPECT_GT(Ink.bottom, Box.top + 13) << "the second word goes to the second line";

    // A separate fixture keeps the clipped picture's ink out of this count.
    TextFixture G;
    G.Draw("abcdefghij klmnop", Box, DT_WORDBREAK | DT_NOCLIP);
    EXPECT_GT(G.Bitmap.InkBox(White).right, Box.right);
}

TEST(DrawText, NoInkOutsideTheRectangleWithoutNoClip) {
    // Box is only 6 pixels tall and 20 wide, so centred text overhangs it on every side.
    const RECT Box{50, 30, 70, 36}; // narrower and lower than the text
    const char* Text = "Clipped caption text";
    TextFixture Clipped;
    Clipped.Draw(Text, Box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_GT(Clipped.Bitmap.CountNot(White, Box), 0);
    // Equal counts over the whole 200 x 80 bitmap and inside Box mean no pixel outside Box was
    // touched.
    EXPECT_EQ(Clipped.Bitmap.CountNot(White, RECT{0, 0, 200, 80}), Clipped.Bitmap.CountNot(White, Box));

    TextFixture Free;
    Free.Draw(Text, Box, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
    // With DT_NOCLIP the whole-bitmap count must exceed the in-box count, because the text spills
    // out.
    EXPECT_GT(Free.Bitmap.CountNot(White, RECT{0, 0, 200, 80}), Free.Bitmap.CountNot(White, Box));
}

// Draws two texts in fresh bitmaps and compares the pictures pixel for pixel.
bool SamePicture(const char* A, UINT AFormat, const char* B, UINT BFormat, RECT R = {10, 10, 190, 40}) {
    TextFixture FA, FB;
    FA.Draw(A, R, AFormat);
    FB.Draw(B, R, BFormat);
    return FA.Bitmap.Snapshot() == FB.Bitmap.Snapshot();
}

TEST(DrawText, PrefixesUnderlineAndEscape) {
    // "&&" draws one literal ampersand, so it matches "a&b" drawn with prefixes off.
    EXPECT_TRUE(SamePicture("a&&b", 0, "a&b", DT_NOPREFIX));
    // With prefix processing the "&" is consumed and F is underlined, so the picture cannot match
    // the raw "&File".
    EXPECT_FALSE(SamePicture("&File", 0, "&File", DT_NOPREFIX));
    EXPECT_FALSE(SamePicture("&File", 0, "File", DT_NOPREFIX)) << "the F must be underlined";
    // DT_HIDEPREFIX consumes the "&" but draws no underline.
    EXPECT_TRUE(SamePicture("&File", DT_HIDEPREFIX, "File", DT_NOPREFIX));

    // The underline lies below the baseline, under the F and nothing else.
    TextFixture F;
    const RECT R{10, 10, 190, 40};
    F.Draw("&File", R, 0);
    TextFixture Plain;
    Plain.Draw("File", R, DT_NOPREFIX);
    const int FWidth = F.Width("F");
    // The first row from the top where the prefixed and plain pictures differ. The underline is
    // their only difference, so this is its top row; it stays -1 if nothing differs. The break
    // leaves only the inner loop, and the outer loop's condition ends the scan.
    int UnderlineRow = -1;
    for (int Y = 0; Y < 80 && UnderlineRow < 0; ++Y)
        for (int X = 0; X < 200; ++X)
            if (F.Bitmap.Pixel(X, Y) != Plain.Bitmap.Pixel(X, Y)) {
                UnderlineRow = Y;
                break;
            }
    // ASSERT, so a missing underline (-1) stops the test before the per-column check. The row must
    // lie between the baseline and the cell bottom.
    ASSERT_GE(UnderlineRow, R.top + F.Tm.tmAscent);
    EXPECT_LT(UnderlineRow, R.top + F.Tm.tmHeight);
    for (int X = 0; X < 200; ++X) {
        // Only the columns of F's advance, counted from R.left, may be inked in that row.
        const bool Under = X >= R.left && X < R.left + FWidth;
        EXPECT_EQ(F.Bitmap.Pixel(X, UnderlineRow) != White, Under) << "x " << X;
    }
}

// The longest prefix that fits together with "...", measured independently.
std::string ExpectedEllipsis(TextFixture& F, const std::string& AText, int AWidth) {
    for (size_t N = AText.size(); N > 0; --N) {
        const std::string Candidate = AText.substr(0, N) + "...";
        if (F.Width(Candidate.c_str()) <= AWidth)
            return Candidate;
    }
    return "...";
}

TEST(DrawText, EndEllipsisWritesBackTheLongestPrefixThatFits) {
    const std::string Text = "The quick brown fox";
    // Several cut points; 8 is the narrowest case, where the fallback to "..." alone may apply.
    const int Widths[] = {30, 55, 71, 90, 8};
    for (int W : Widths) {
        SCOPED_TRACE(testing::Message() << "width " << W);
        TextFixture F;
        const std::string Expected = ExpectedEllipsis(F, Text, W);
        // Four trailing nulls give DT_MODIFYSTRING the extra room it may write beyond the counted
        // characters. c_str then reads up to the first null it finds.
        std::string Buffer = Text + std::string(4, '\0');
        RECT R{10, 10, 10 + W, 30};
        // The count is Text.size(), so the padding nulls are not treated as text.
        DrawText(F.DC(), Buffer.data(), int(Text.size()), &R,
                 DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
        EXPECT_STREQ(Buffer.c_str(), Expected.c_str());
        // What was drawn is that text.
        TextFixture G;
        // The drawn result must match, pixel for pixel, the expected string drawn plainly into the
        // same rectangle.
        G.Draw(Expected.c_str(), RECT{10, 10, 10 + W, 30}, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(F.Bitmap.Snapshot(), G.Bitmap.Snapshot());
    }

    // A text that fits is left alone, and without DT_MODIFYSTRING the buffer never changes.
    TextFixture F;
    std::string Fits = "Fits";
    RECT Wide{0, 0, 190, 20};
    // "Fits" is well within 190 pixels, so even with DT_MODIFYSTRING it comes back unchanged.
    DrawText(F.DC(), Fits.data(), -1, &Wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(Fits, "Fits");
    std::string Long = Text;
    RECT Narrow{0, 0, 40, 20};
    // Narrow truncates the drawing, but without DT_MODIFYSTRING the buffer must not be written.
    DrawText(F.DC(), Long.data(), -1, &Narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(Long, Text);
}

TEST(DrawText, ExpandedTabMovesToEightAverageWidths) {
    TextFixture F;
    // The default tab spacing is 8 average character widths; for example, an average width of 5
    // puts the stop at 40.
    const int Stop = 8 * F.Tm.tmAveCharWidth;
    RECT R{10, 10, 190, 40};
    // "a" is narrower than one stop, so "b" starts at Stop. The measured width is therefore Stop
    // plus the width of "b", counted from R.left.
    DrawText(F.DC(), "a\tb", -1, &R, DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(R.right - R.left, Stop + F.Width("b"));
    TextFixture A, B;
    // A leading tab moves "b" by exactly Stop, which matches drawing "b" in a rectangle shifted
    // right by Stop.
    A.Draw("\tb", RECT{10, 10, 190, 40}, DT_EXPANDTABS);
    B.Draw("b", RECT{10 + Stop, 10, 190, 40}, 0);
    EXPECT_EQ(A.Bitmap.Snapshot(), B.Bitmap.Snapshot());
}

TEST(DrawText, OpaqueBackgroundFillsTheTextCells) {
    TextFixture F;
    // In OPAQUE mode each line's cell is filled with the blue background before its glyphs are
    // drawn.
    SetBkMode(F.DC(), OPAQUE);
    SetBkColor(F.DC(), RGB(0, 0, 255));
    const RECT R{10, 10, 190, 60};
    F.Draw("ab\r\nc", R, 0);
    // The first line's cell is W x H. The checks take its two inside corners, the pixel just right
    // of it, and a point below the second line.
    const int W = F.Width("ab"), H = F.Tm.tmHeight;
    EXPECT_EQ(F.Bitmap.Pixel(10, 10), Opaque(RGB(0, 0, 255)));
    EXPECT_EQ(F.Bitmap.Pixel(10 + W - 1, 10 + H - 1), Opaque(RGB(0, 0, 255)));
    EXPECT_EQ(F.Bitmap.Pixel(10 + W, 10), White);
    EXPECT_EQ(F.Bitmap.Pixel(10, 10 + 2 * H), White);
}

// Glyph edges are smoothed in grey levels of the text colour, never in coloured fringes.
TEST(DrawText, GlyphsAreGreyscaleAntialiased) {
    TextFixture F;
    F.Draw("Wave xyz", RECT{10, 10, 190, 40}, DT_SINGLELINE);
    int Partial = 0, Ink = 0;
    for (int Y = 0; Y < 80; ++Y)
        for (int X = 0; X < 200; ++X) {
            // Bits 24-31 hold alpha, then red, green and blue. Every pixel must be a grey of full
            // alpha, and the ASSERTs stop at the first coloured pixel instead of flooding the
            // output.
            const uint32_t P = F.Bitmap.Pixel(X, Y);
            const uint32_t R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
            ASSERT_EQ(R, G) << X << "," << Y;
            ASSERT_EQ(G, B) << X << "," << Y;
            ASSERT_EQ(P >> 24, 0xFFu);
            // Partial counts strictly intermediate greys, which are the smoothed edges; Ink counts
            // pixels darker than mid-grey. The thresholds are minimums that prove both appear.
            Partial += R > 0 && R < 255;
            Ink += R < 128;
        }
    EXPECT_GT(Partial, 10);
    EXPECT_GT(Ink, 20);
}

TEST(DrawText, HonoursTheDCOrigin) {
    TextFixture A, B;
    // Moving the viewport origin by (7, 5) must give the same picture as offsetting the rectangle
    // by (7, 5) in B.
    SetViewportOrgEx(A.DC(), 7, 5, nullptr);
    A.Draw("Origin", RECT{10, 10, 150, 40}, 0);
    B.Draw("Origin", RECT{17, 15, 157, 45}, 0);
    EXPECT_EQ(A.Bitmap.Snapshot(), B.Bitmap.Snapshot());
}

TEST(TextOut, AlignmentPlacesTheCell) {
    struct Case {
        UINT Align;
        // Left = 100 + DX * W / 2, so -1 centres the cell on x and -2 ends it at x. With W = 14
        // and DX = -1, the left edge is 93.
        int DX; // cell left relative to the reference x, in text widths (x2)
        int DY; // baseline relative to the reference y: 0 = y + ascent, 1 = y, 2 = y - descent
    };
    const Case Cases[] = {{TA_LEFT | TA_TOP, 0, 0},
                          {TA_CENTER | TA_TOP, -1, 0},
                          {TA_RIGHT | TA_TOP, -2, 0},
                          {TA_LEFT | TA_BASELINE, 0, 1},
                          {TA_LEFT | TA_BOTTOM, 0, 2}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "align " << C.Align);
        TextFixture F;
        SetTextAlign(F.DC(), C.Align);
        const int W = F.Width("HH");
        ASSERT_TRUE(TextOut(F.DC(), 100, 40, "HH", 2));
        // Top alignment puts the cell top at y, so the baseline sits at y + ascent. Baseline
        // alignment puts the baseline at y. Bottom alignment puts the cell bottom at y, so the
        // baseline sits at y - descent.
        const int Baseline = C.DY == 0 ? 40 + F.Tm.tmAscent : C.DY == 1 ? 40 : 40 - F.Tm.tmDescent;
        // The multiplication comes first. For odd W, -W / 2 truncates toward zero (W = 15 gives
        // -7), which the one-pixel tolerance absorbs.
        const int Left = 100 + C.DX * W / 2;
        const RECT Ink = F.Bitmap.InkBox(White);
        EXPECT_EQ(Ink.bottom, Baseline);
        EXPECT_NEAR(Ink.left, Left, 1);
        EXPECT_NEAR(Ink.right, Left + W, 1);
    }
}

TEST(TextOut, UpdateCpAdvancesTheCurrentPosition) {
    TextFixture F;
    // With TA_UPDATECP, TextOut ignores its (0, 0) arguments and starts at the current position.
    // It then advances x by the text width and leaves y unchanged.
    SetTextAlign(F.DC(), TA_UPDATECP);
    MoveToEx(F.DC(), 10, 10, nullptr);
    TextOut(F.DC(), 0, 0, "ab", 2);
    POINT P;
    GetCurrentPositionEx(F.DC(), &P);
    EXPECT_EQ(P.x, 10 + F.Width("ab"));
    EXPECT_EQ(P.y, 10);
}

TEST(TextOut, ExtTextOutOpaqueRectangleAndClip) {
    TextFixture F;
    SetBkColor(F.DC(), RGB(255, 0, 0));
    const RECT R{20, 20, 40, 30};
    ASSERT_TRUE(
        ExtTextOut(F.DC(), 20, 20, ETO_OPAQUE | ETO_CLIPPED, &R, "Wide text that overflows", -1, nullptr));
    EXPECT_EQ(F.Bitmap.Pixel(20, 20), Opaque(RGB(255, 0, 0)));
    EXPECT_EQ(F.Bitmap.Pixel(39, 29), Opaque(RGB(255, 0, 0)));
    const RECT Ink = F.Bitmap.InkBox(White);
    EXPECT_EQ(Ink.left, R.left);
    EXPECT_EQ(Ink.top, R.top);
    EXPECT_EQ(Ink.right, R.right);
    EXPECT_EQ(Ink.bottom, R.bottom);
}

TEST(TextOut, TabbedTextOutStops) {
    TextFixture F;
    const int Stops[] = {40, 90};
    // Stops at 40 and 90 are measured from the tab origin 10, which equals x. The result packs the
    // width into the low 16 bits and the height into the high 16 bits: "c" starts at 90, so the
    // width is 90 + Width("c").
    const LONG Extent = TabbedTextOut(F.DC(), 10, 10, "a\tb\tc", -1, 2, Stops, 10);
    EXPECT_EQ(Extent & 0xFFFF, 90 + F.Width("c"));
    EXPECT_EQ((Extent >> 16) & 0xFFFF, F.Tm.tmHeight);
    EXPECT_EQ(GetTabbedTextExtent(F.DC(), "a\tb", -1, 1, Stops) & 0xFFFF, DWORD(40 + F.Width("b")));
    // One stop repeats; none means every 8 average widths.
    EXPECT_EQ(GetTabbedTextExtent(F.DC(), "a\t\tb", -1, 1, Stops) & 0xFFFF, DWORD(80 + F.Width("b")));
    EXPECT_EQ(GetTabbedTextExtent(F.DC(), "a\tb", -1, 0, nullptr) & 0xFFFF,
              DWORD(8 * F.Tm.tmAveCharWidth + F.Width("b")));
    TextFixture G;
    // Only right edges are compared, because F's ink box also holds "a" and "b".
    TextOut(G.DC(), 10 + 90, 10, "c", 1);
    // "c" lands where plain output at the third stop puts it.
    RECT Ink = F.Bitmap.InkBox(White), CInk = G.Bitmap.InkBox(White);
    EXPECT_EQ(Ink.right, CInk.right);
}

} // namespace

// Text at caller-given advances shows each character's own glyph at its place: the pixels of
// drawing the characters one at a time, whichever way the characters are found in the font.
TEST(TextOut, ExtTextOutAdvancesPlaceEachCharacterAsDrawnAlone) {
    const char* Texts[] = {
        "Wave AV fit",
        "tab\tx",
        "\xC3\xA9 \xC3\xBC \xC3\x9F", // Latin-1 letters: two bytes each
        "line\r\nnext",               // the break shows nothing
        "a\xCC\x81"
        "b",              // a combining mark
        "x\xE4\xB8\x80y", // a character the font lacks
    };
    for (const char* Text : Texts) {
        SCOPED_TRACE(Text);
        const int Bytes = int(std::strlen(Text));
        // Advances are given per byte. Only the first byte of each code point gets 9, and its
        // continuation bytes get 0, so each code point is placed 9 to the right of the previous
        // one.
        std::vector<int> Dx(size_t(Bytes), 0);
        std::vector<std::pair<int, int>> Points; // byte offset and length of each code point
        for (int I = 0; I < Bytes;) {
            const auto Lead = static_cast<unsigned char>(Text[I]);
            // The point's length comes from its lead byte: below 0x80 is one byte, below 0xE0 two,
            // below 0xF0 three, otherwise four.
            const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
            Points.emplace_back(I, Length);
            Dx[size_t(I)] = 9;
            I += Length;
        }
        TextFixture Placed, Alone;
        ASSERT_TRUE(ExtTextOut(Placed.DC(), 10, 10, 0, nullptr, Text, Bytes, Dx.data()));
        for (size_t P = 0; P < Points.size(); ++P)
            TextOut(Alone.DC(), 10 + 9 * int(P), 10, Text + Points[P].first, Points[P].second);
        EXPECT_TRUE(Placed.Bitmap.Snapshot() == Alone.Bitmap.Snapshot());
        // Some ink must exist, so that the comparison does not pass on two blank bitmaps.
        EXPECT_GT(Placed.Bitmap.CountNot(White, RECT{0, 0, 200, 80}), 0);
    }
}

namespace {

// Darkness summed over the bitmap: 255 per fully black pixel.
long Darkness(TBitmapDC& ABitmap) {
    // Reads only the low (blue) byte, which stands for the grey level when R = G = B. For example,
    // a pixel with low byte 0x40 adds 191.
    long Sum = 0;
    for (int Y = 0; Y < ABitmap.Height(); ++Y)
        for (int X = 0; X < ABitmap.Width(); ++X)
            Sum += 255 - long(ABitmap.Pixel(X, Y) & 0xFF);
    return Sum;
}

} // namespace

// Tahoma's packaged bold face has bold advances but the regular outlines; the weight is then made
// by the drawing, inside the advances the bold metrics give. Faces with a bold of their own keep it.
TEST(TextOut, BoldInksMoreThanRegularWithinTheBoldAdvances) {
    const struct {
        const char* Face;
        int Height;
    } Cases[] = {{"Tahoma", -11}, {"Tahoma", -16}, {"Tahoma", -48}, {"Arial", -11}, {"Arial", -48}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Face << " " << C.Height);
        long Ink[2] = {};
        int Advance[2] = {};
        for (int Bold = 0; Bold < 2; ++Bold) {
            TBitmapDC Bitmap(400, 80, White);
            // Font is declared after Bitmap, so it is destroyed first at the end of each pass.
            TSelectedFont Font(Bitmap.DC(), C.Face, C.Height, Bold ? FW_BOLD : FW_NORMAL);
            SetBkMode(Bitmap.DC(), TRANSPARENT);
            SetTextColor(Bitmap.DC(), RGB(0, 0, 0));
            SIZE S;
            GetTextExtentPoint32(Bitmap.DC(), "Hello", -1, &S);
            TextOut(Bitmap.DC(), 10, 10, "Hello", 5);
            Ink[Bold] = Darkness(Bitmap);
            Advance[Bold] = S.cx;
            // One pixel of slack past the measured advance.
            EXPECT_LE(Bitmap.InkBox(White).right, 10 + S.cx + 1) << "the ink stays inside the advances";
        }
        // Bold must ink over 20 percent more than regular; the multiplication comes before the
        // division so integer rounding stays small.
        EXPECT_GT(Ink[1], Ink[0] * 6 / 5) << "regular " << Ink[0] << ", bold " << Ink[1];
        EXPECT_GT(Advance[1], Advance[0]);
    }
}
