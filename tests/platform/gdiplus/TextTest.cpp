// tests/platform/gdiplus/TextTest.cpp
#include "GdipTestSupport.h"

#include "platform/gdiplus/Backend.h"

#include <QString>

#include <set>

namespace gdip::test {
namespace {

// Em is in pixels and also sets the padding the tests expect: a third of it (10 px) in measured
// widths, and a sixth (5 px) before the text when placing it.
constexpr float Em = 30;

// Every fixture draws black 30-pixel Arial with anti-aliased text on a 128 by 64 canvas.
struct TextFixture {
    TCanvas Canvas{128, 64};
    TGPFont Font{"Arial", Em, FontStyleRegular, UnitPixel};
    TGPSolidBrush Black{0xFF000000};
    TextFixture() { Canvas.G().SetTextRenderingHint(TextRenderingHintAntiAlias); }

    // An empty ALayout means no layout box, and ALines receives the line count when given. The
    // status is checked here, so a failed measure fails the calling test.
    TGPRectF Measure(const char* AText, const TGPStringFormat* AFormat = nullptr, TGPRectF ALayout = {},
                     INT* ALines = nullptr) {
        TGPRectF Box;
        EXPECT_EQ(Canvas.G().MeasureString(AText, -1, &Font, ALayout, AFormat, &Box, nullptr, ALines), Ok);
        return Box;
    }
};

TEST(GdipText, FontFromAGdiFontKeepsItsFaceAndEm) {
    TCanvas Canvas;
    // A negative height asks for a 20-pixel character height, which becomes the font's size in
    // pixels.
    gdi::HFONT Handle = gdi::CreateFont(-20, 0, 0, 0, gdi::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    TGPFont Font(Canvas.DC(), Handle);
    EXPECT_TRUE(Font.IsAvailable());
    EXPECT_EQ(Font.GetSize(), 20);
    EXPECT_EQ(Font.GetUnit(), UnitPixel);
    // The face is reported by the family that Arial resolves to here.
    EXPECT_EQ(Font.GetFamilyName(), "Liberation Sans");
    EXPECT_TRUE(Font.GetStyle() & FontStyleBold);
    gdi::DeleteObject(Handle);

    // The font outlives the handle; a dead handle makes no font.
    TGPFont Dead(Canvas.DC(), Handle);
    EXPECT_EQ(Dead.GetLastStatus(), InvalidParameter);
    EXPECT_FALSE(Dead.IsAvailable());
    TGPSolidBrush Black(0xFF000000);
    EXPECT_EQ(Canvas.G().DrawString("x", -1, &Dead, TGPPointF{0, 0}, nullptr, &Black), InvalidParameter);
    EXPECT_EQ(Canvas.G().DrawString("x", -1, &Font, TGPPointF{0, 0}, nullptr, &Black), Ok);
}

TEST(GdipText, MeasureIsTheWidestAdvancePlusAThirdOfTheEmByTheLines) {
    TextFixture F;
    const TGPRectF One = F.Measure("W"), Two = F.Measure("WW");
    // Advances add up; what is left over is the padding.
    EXPECT_NEAR(2 * One.Width - Two.Width, Em / 3, 0.01);
    EXPECT_NEAR(One.Height, F.Font.GetHeight(), 0.01);

    INT Lines = 0;
    // "\n" and "\r\n" each break a line. The result is three lines, as wide as the widest ("WW")
    // and three line heights tall.
    const TGPRectF Block = F.Measure("a\nWW\r\nb", nullptr, {}, &Lines);
    EXPECT_EQ(Lines, 3);
    EXPECT_NEAR(Block.Width, Two.Width, 0.01);
    EXPECT_NEAR(Block.Height, 3 * One.Height, 0.01);

    // Empty text gets no padding at all: 0 by 0.
    const TGPRectF Empty = F.Measure("");
    EXPECT_EQ(Empty.Width, 0);
    EXPECT_EQ(Empty.Height, 0);

    // A length cuts the text.
    TGPRectF Cut;
    // Length 2 measures only "WW", which must equal the earlier "WW" box in every field.
    ASSERT_EQ(F.Canvas.G().MeasureString("WWWW", 2, &F.Font, TGPRectF{}, nullptr, &Cut), Ok);
    EXPECT_EQ(Cut, Two);
}

TEST(GdipText, TextWrapsInItsBoxUnlessNoWrap) {
    TextFixture F;
    const TGPRectF Box{0, 0, 90, 200};
    INT Wrapped = 0, Single = 0;
    // The 90-pixel width, 80 pixels after padding, holds one word per line here, so the text wraps
    // to three lines; with NoWrap it stays on one.
    F.Measure("aaa bbb ccc", nullptr, Box, &Wrapped);
    TGPStringFormat NoWrap(StringFormatFlagsNoWrap);
    F.Measure("aaa bbb ccc", &NoWrap, Box, &Single);
    EXPECT_EQ(Wrapped, 3);
    EXPECT_EQ(Single, 1);
}

TEST(GdipText, TrimmedLinesEndWithTheEllipsisCharacter) {
    TextFixture F;
    TGPStringFormat Format(StringFormatFlagsNoWrap);
    Format.SetTrimming(StringTrimmingEllipsisCharacter);
    const TGPRectF Box{0, 0, 80, 40};
    // RenderFont and LayoutText are called directly so each line's text and width can be read
    // back.
    const QFont Font = detail::RenderFont(F.Font, TextRenderingHintAntiAlias);
    const detail::TTextBlock Block =
        detail::LayoutText(QStringLiteral("abcdefghijklmnop"), Font, Format.GetData(), Box, false);
    ASSERT_EQ(Block.Lines.size(), 1u);
    EXPECT_TRUE(Block.Lines[0].Text.endsWith(QChar(0x2026)));
    // Even with the ellipsis added, the trimmed line fits the box less its padding: 80 - 10 = 70
    // px.
    EXPECT_LE(Block.Lines[0].Width, Box.Width - Em / 3);

    // Wrapped text cut by the box's height trims its last line.
    TGPStringFormat Wrapping;
    Wrapping.SetTrimming(StringTrimmingEllipsisCharacter);
    // The 40-pixel height holds one line at this size, so of the wrapped text only one line stays,
    // and that line is trimmed.
    const detail::TTextBlock Cut = detail::LayoutText(QStringLiteral("aaa bbb ccc ddd"), Font,
                                                      Wrapping.GetData(), {0, 0, 90, 40}, false);
    ASSERT_EQ(Cut.Lines.size(), 1u);
    EXPECT_TRUE(Cut.Lines[0].Text.endsWith(QChar(0x2026)));

    // A box taller than any count of lines keeps them all, as a box of no height does.
    const detail::TTextBlock Free = detail::LayoutText(QStringLiteral("aaa bbb ccc ddd"), Font,
                                                       Wrapping.GetData(), {0, 0, 90, 0}, false);
    const detail::TTextBlock Tall = detail::LayoutText(QStringLiteral("aaa bbb ccc ddd"), Font,
                                                       Wrapping.GetData(), {0, 0, 90, 1e30f}, false);
    EXPECT_GT(Free.Lines.size(), 1u);
    EXPECT_EQ(Tall.Lines.size(), Free.Lines.size());
}

TEST(GdipText, AmpersandUnderlinesTheNextCharacterWhenShown) {
    struct Case {
        HotkeyPrefix Prefix;
        const char* Text;
        const char* SameWidthAs;
    };
    // SameWidthAs is the text a plain format must measure like. Show and Hide drop the prefix,
    // None keeps '&' as a character, and "&&" stands for one '&'.
    const Case Cases[] = {
        {HotkeyPrefixShow, "&File", "File"},
        {HotkeyPrefixHide, "&File", "File"},
        {HotkeyPrefixNone, "&File", "&File"},
        {HotkeyPrefixShow, "a&&b", "a&b"},
    };
    TextFixture F;
    TGPStringFormat Plain;
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Text << " prefix " << C.Prefix);
        TGPStringFormat Format;
        Format.SetHotkeyPrefix(C.Prefix);
        EXPECT_NEAR(F.Measure(C.Text, &Format).Width, F.Measure(C.SameWidthAs, &Plain).Width, 0.01);
    }
    // A default format keeps '&' as text, so "&File" measures wider than "File".
    EXPECT_GT(F.Measure("&File", &Plain).Width, F.Measure("File", &Plain).Width);

    // Shown, the mark is a line under the F: more ink, reaching lower.
    TextFixture Shown, Hidden;
    TGPStringFormat Show, Hide;
    Show.SetHotkeyPrefix(HotkeyPrefixShow);
    Hide.SetHotkeyPrefix(HotkeyPrefixHide);
    Shown.Canvas.G().DrawString("&F", -1, &Shown.Font, TGPPointF{10, 10}, &Show, &Shown.Black);
    Hidden.Canvas.G().DrawString("&F", -1, &Hidden.Font, TGPPointF{10, 10}, &Hide, &Hidden.Black);
    // The underline reaches below the F and adds ink; Hide draws the F alone.
    EXPECT_GT(Shown.Canvas.InkBox().bottom, Hidden.Canvas.InkBox().bottom);
    EXPECT_GT(Shown.Canvas.Ink(0, 0, 128, 64), Hidden.Canvas.Ink(0, 0, 128, 64));

    // "&&" is a plain '&', marking nothing.
    TextFixture Doubled, Single;
    Doubled.Canvas.G().DrawString("a&&b", -1, &Doubled.Font, TGPPointF{10, 10}, &Show, &Doubled.Black);
    Single.Canvas.G().DrawString("a&b", -1, &Single.Font, TGPPointF{10, 10}, &Plain, &Single.Black);
    // Equal ink for "a&&b" shown and "a&b" plain means the doubled ampersand drew no underline.
    EXPECT_EQ(Doubled.Canvas.Ink(0, 0, 128, 64), Single.Canvas.Ink(0, 0, 128, 64));
}

TEST(GdipText, PlacementFollowsAlignmentAndPadding) {
    struct Case {
        const char* Name;
        bool AtPoint;
        INT Flags;
        StringAlignment Align;
        int MinLeft, MaxLeft, MinRight, MaxRight; // ink box, in pixels
    };
    // "l" has an advance of about 7 px at this size and little side bearing; the box is
    // (10, 10, 100, 40) and the padding 5 px.
    const Case Cases[] = {
        {"point, near: padded", true, 0, StringAlignmentNear, 15, 18, 16, 23},
        {"point, right-to-left: the point stays the left edge", true, StringFormatFlagsDirectionRightToLeft,
         StringAlignmentNear, 15, 18, 16, 23},
        {"point, centre", true, 0, StringAlignmentCenter, 6, 10, 10, 14},
        {"box, far", false, 0, StringAlignmentFar, 97, 103, 100, 106},
        {"box, right-to-left near is the right", false, StringFormatFlagsDirectionRightToLeft,
         StringAlignmentNear, 97, 103, 100, 106},
        {"box, centre", false, 0, StringAlignmentCenter, 55, 59, 59, 63},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TextFixture F;
        TGPStringFormat Format(C.Flags);
        Format.SetAlignment(C.Align);
        // At a point, near alignment starts the ink 5 px after x 10, and centre alignment puts it
        // around x 10 itself. In the box (10, 10, 100, 40), far alignment ends near 110 - 5 = 105,
        // and centre alignment sits around 10 + 50 = 60.
        const Status Result =
            C.AtPoint
                ? F.Canvas.G().DrawString("l", -1, &F.Font, TGPPointF{10, 10}, &Format, &F.Black)
                : F.Canvas.G().DrawString("l", -1, &F.Font, TGPRectF{10, 10, 100, 40}, &Format, &F.Black);
        ASSERT_EQ(Result, Ok);
        const gdi::RECT Ink = F.Canvas.InkBox();
        EXPECT_GE(Ink.left, C.MinLeft);
        EXPECT_LE(Ink.left, C.MaxLeft);
        EXPECT_GE(Ink.right, C.MinRight);
        EXPECT_LE(Ink.right, C.MaxRight);
    }
}

// A full stop after a left-to-right word goes to the reading direction's end: right of the "l"
// normally, left of it in right-to-left text. The "l" is the ink reaching highest.
TEST(GdipText, RightToLeftTextIsDrawnInReadingOrder) {
    for (bool RightToLeft : {false, true}) {
        SCOPED_TRACE(testing::Message() << "right to left " << RightToLeft);
        TextFixture F;
        TGPStringFormat Format(RightToLeft ? StringFormatFlagsDirectionRightToLeft : 0);
        ASSERT_EQ(F.Canvas.G().DrawString("l.", -1, &F.Font, TGPPointF{20, 10}, &Format, &F.Black), Ok);
        const gdi::RECT Ink = F.Canvas.InkBox();
        int TopX = -1;
        // Scans the top row of ink from the left for the first pixel that is not White, which is
        // the top of the "l". That pixel lies in the right half only when the full stop was put to
        // its left.
        for (int X = Ink.left; X < Ink.right && TopX < 0; ++X)
            if (F.Canvas.Pixel(X, Ink.top) != White)
                TopX = X;
        EXPECT_EQ(TopX > (Ink.left + Ink.right) / 2, RightToLeft);
    }
}

TEST(GdipText, LineAlignmentCentresTheLinesInTheBox) {
    TextFixture F;
    TGPStringFormat Format;
    Format.SetLineAlignment(StringAlignmentCenter);
    Format.SetAlignment(StringAlignmentCenter);
    ASSERT_EQ(F.Canvas.G().DrawString("H", -1, &F.Font, TGPRectF{0, 0, 128, 64}, &Format, &F.Black), Ok);
    const gdi::RECT Ink = F.Canvas.InkBox();
    // A capital's ink sits above the line's middle by about the descent; allow for it.
    EXPECT_NEAR((Ink.top + Ink.bottom) / 2.0, 32, 5);
    // Horizontally, the centre of the 128-pixel box is x 64, allowed to be off by 2 px.
    EXPECT_NEAR((Ink.left + Ink.right) / 2.0, 64, 2);
}

// Stretched a hundredfold along x the glyphs are thousands of device pixels wide: they are filled as
// outlines, hotkey mark included, instead of rasterised whole.
TEST(GdipText, GlyphsStretchedFarPastTheTargetStillDrawWithTheirMarks) {
    TextFixture Shown, Hidden;
    TGPStringFormat Show, Hide;
    Show.SetHotkeyPrefix(HotkeyPrefixShow);
    Hide.SetHotkeyPrefix(HotkeyPrefixHide);
    // Both canvases are stretched a hundredfold along x, so one logical pixel spans 100 device
    // pixels, and the canvas's 128 columns cover only 1.28 logical pixels.
    for (TextFixture* F : {&Shown, &Hidden})
        F->Canvas.G().ScaleTransform(100, 1);
    // The stem of the I, after the sixth of an em of padding, lies over the canvas.
    ASSERT_EQ(Shown.Canvas.G().DrawString("&I", -1, &Shown.Font, TGPPointF{-9, 10}, &Show, &Shown.Black), Ok);
    // Hidden draws the same text with the mark hidden, so the only difference between the two
    // canvases is the underline.
    ASSERT_EQ(Hidden.Canvas.G().DrawString("&I", -1, &Hidden.Font, TGPPointF{-9, 10}, &Hide, &Hidden.Black),
              Ok);
    // Ink on the hidden canvas shows the stretched stem was drawn at all. The lower ink bottom on
    // the shown canvas shows the mark was filled too.
    EXPECT_GT(Hidden.Canvas.Ink(0, 0, 128, 64), 0);
    EXPECT_GT(Shown.Canvas.InkBox().bottom, Hidden.Canvas.InkBox().bottom);
}

TEST(GdipText, TextIsClippedToItsBoxUnlessNoClip) {
    for (INT Flags : {StringFormatFlagsNoWrap, StringFormatFlagsNoWrap | StringFormatFlagsNoClip}) {
        SCOPED_TRACE(testing::Message() << "flags " << Flags);
        TextFixture F;
        TGPStringFormat Format(Flags);
        // Trimming is off so that only the clip decides where the six W's stop; unclipped, they
        // run past the 40-pixel box's right edge.
        Format.SetTrimming(StringTrimmingNone);
        ASSERT_EQ(F.Canvas.G().DrawString("WWWWWW", -1, &F.Font, TGPRectF{0, 0, 40, 40}, &Format, &F.Black),
                  Ok);
        const bool Clipped = !(Flags & StringFormatFlagsNoClip);
        EXPECT_EQ(F.Canvas.InkBox().right <= 40, Clipped);
    }
}

TEST(GdipText, AntiAliasHintDrawsGreyEdgesAndSingleBitDoesNot) {
    struct Case {
        TextRenderingHint Hint;
        bool Grey;
    };
    for (const Case& C :
         {Case{TextRenderingHintAntiAlias, true}, Case{TextRenderingHintSingleBitPerPixel, false}}) {
        SCOPED_TRACE(testing::Message() << "hint " << C.Hint);
        TextFixture F;
        F.Canvas.G().SetTextRenderingHint(C.Hint);
        ASSERT_EQ(F.Canvas.G().DrawString("Sample", -1, &F.Font, TGPPointF{0, 0}, nullptr, &F.Black), Ok);
        // Collects every distinct pixel value. Anti-aliased edges add greys beyond the background
        // and black, while single-bit text leaves at most those two.
        std::set<uint32_t> Levels;
        for (int Y = 0; Y < 64; ++Y)
            for (int X = 0; X < 128; ++X)
                Levels.insert(F.Canvas.Pixel(X, Y));
        EXPECT_EQ(Levels.size() > 2, C.Grey);
    }
}

// The packaged Tahoma bold has bold advances on regular outlines: its weight is made while drawing,
// for glyphs drawn as bitmaps and for those large enough to be filled as outlines, inside the
// measured box.
TEST(GdipText, BoldInksMoreThanRegularInsideTheMeasuredBox) {
    const struct {
        const char* Family;
        float Em;
        const char* Text;
    } Cases[] = {
        {"Tahoma", 13, "Hello"}, {"Tahoma", 40, "Hello"}, {"Tahoma", 1100, "l"}, {"Arial", 13, "Hello"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Family << " " << C.Em);
        // Both arrays are indexed by style: 0 for regular, 1 for bold.
        long Ink[2] = {};
        float Width[2] = {};
        for (int Bold = 0; Bold < 2; ++Bold) {
            // The canvas grows with the em (1100 px gives 3340 by 1670), so even the largest glyph
            // lands on it.
            TCanvas Canvas(int(C.Em * 3) + 40, int(C.Em * 1.5f) + 20);
            Canvas.G().SetTextRenderingHint(TextRenderingHintAntiAlias);
            TGPFont Font(C.Family, C.Em, Bold ? FontStyleBold : FontStyleRegular, UnitPixel);
            TGPSolidBrush Black(0xFF000000);
            TGPRectF Box;
            // The box is measured before drawing at (10, 10), so the ink's right edge may reach 10
            // + Box.Width, plus one pixel of slack.
            ASSERT_EQ(Canvas.G().MeasureString(C.Text, -1, &Font, TGPRectF{}, nullptr, &Box), Ok);
            ASSERT_EQ(Canvas.G().DrawString(C.Text, -1, &Font, TGPPointF{10, 10}, nullptr, &Black), Ok);
            Ink[Bold] = Canvas.Ink(0, 0, Canvas.Width(), Canvas.Height());
            Width[Bold] = Box.Width;
            EXPECT_LE(Canvas.InkBox().right, 10 + Box.Width + 1) << "the ink stays inside the measured box";
        }
        // Bold must ink over a fifth more than regular, and integer division rounds the threshold
        // down: 1003 regular needs more than 1203 bold.
        EXPECT_GT(Ink[1], Ink[0] * 6 / 5) << "regular " << Ink[0] << ", bold " << Ink[1];
        EXPECT_GE(Width[1], Width[0]);
    }
}

} // namespace
} // namespace gdip::test
