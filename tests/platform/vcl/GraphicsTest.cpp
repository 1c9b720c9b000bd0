// Bitmaps, canvases, fonts, pens and brushes of the component library.
#include "platform/vcl/Graphics.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <string>
#include <functional>

using namespace vcl;

namespace {

// B goes in the low byte and A in the high byte, the layout the tests read through a 32-bit
// scan-line word.
constexpr uint32_t Bgra(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | B;
}

// Only Y is checked, by ScanLine; X is not bounds-checked.
uint32_t& At(TBitmap& ABitmap, int X, int Y) {
    return static_cast<uint32_t*>(ABitmap.ScanLine(Y))[X];
}

::testing::AssertionResult Near(uint32_t AActual, uint32_t AExpected, int ATolerance) {
    // All four bytes are compared, alpha included. For example, 0x80 against 0x81 passes with a
    // tolerance of 1.
    for (int Shift = 0; Shift < 32; Shift += 8)
        if (std::abs(int((AActual >> Shift) & 0xFF) - int((AExpected >> Shift) & 0xFF)) > ATolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << AActual << " is not within " << std::dec << ATolerance
                   << " of 0x" << std::hex << AExpected;
    return ::testing::AssertionSuccess();
}

// A 32-bit bitmap filled with one pixel value.
void Fill(TBitmap& ABitmap, uint32_t APixel) {
    for (int Y = 0; Y < ABitmap.GetHeight(); ++Y)
        for (int X = 0; X < ABitmap.GetWidth(); ++X)
            At(ABitmap, X, Y) = APixel;
}

void MakeBitmap(TBitmap& ABitmap, int AWidth, int AHeight, uint32_t AFill) {
    ABitmap.SetPixelFormat(pf32bit);
    ABitmap.SetSize(AWidth, AHeight);
    Fill(ABitmap, AFill);
}

} // namespace

TEST(Bitmap, ScanLineZeroStartsTheMemoryAndRowsFollowDownward) {
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(7, 5);
    gdi::DIBSECTION Section;
    // GetObject fills a DIBSECTION for the bitmap's handle, and dsBm.bmBits is the start of its
    // pixel memory.
    ASSERT_NE(gdi::GetObject(B.GetHandle(), sizeof(Section), &Section), 0);
    auto* Memory = static_cast<uint8_t*>(Section.dsBm.bmBits);
    ASSERT_NE(Memory, nullptr);
    for (int Y = 0; Y < 5; ++Y)
        EXPECT_EQ(B.ScanLine(Y), Memory + size_t(Y) * 7 * 4) << "row " << Y;

    B.GetCanvas()->GetBrush()->SetColor(clRed);
    B.GetCanvas()->FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(At(B, 0, 0), Bgra(0, 0, 255, 255));
    EXPECT_EQ(At(B, 1, 0), Bgra(0, 0, 255, 255));
    // FillRect covered only columns 0 and 1 of row 0. Row 4 and column 2 keep the zeros a new
    // 32-bit bitmap starts with.
    EXPECT_EQ(At(B, 0, 4), 0u) << "the fill landed in the last row: rows run bottom-up";
    EXPECT_EQ(At(B, 2, 0), 0u);
}

TEST(Bitmap, ScanLineRefusesRowsOutsideAndBitmapsWithoutAlphaBytes) {
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(3, 2);
    // Both -1 and the height (2) are outside the rows. A 24-bit bitmap has no alpha byte, so scan
    // lines are refused for it too.
    EXPECT_THROW(B.ScanLine(-1), EInvalidGraphic);
    EXPECT_THROW(B.ScanLine(2), EInvalidGraphic);
    B.SetPixelFormat(pf24bit);
    EXPECT_THROW(B.ScanLine(0), EInvalidGraphic);
}

TEST(Bitmap, SetSizeKeepsSharedPixelsAndFillsNewOnesByFormat) {
    struct TCase {
        TPixelFormat Format;
        uint32_t NewPixel;
    };
    const TCase Cases[] = {{pf32bit, 0x00000000u}, {pf24bit, 0xFFFFFFFFu}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(C.Format));
        TBitmap B;
        B.SetPixelFormat(C.Format);
        B.SetSize(2, 2);
        B.GetCanvas()->GetBrush()->SetColor(clBlue);
        B.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
        B.SetSize(3, 3);
        // With a new width of 3, P[3 + 1] is pixel (1,1) and P[3 * 2 + 2] is pixel (2,2). The old
        // 2 x 2 block keeps its place, and column 2 and row 2 are new.
        const uint32_t* P = BitmapPixels(&B);
        EXPECT_EQ(P[0], Bgra(255, 0, 0, 255));
        EXPECT_EQ(P[3 + 1], Bgra(255, 0, 0, 255));
        EXPECT_EQ(P[2], C.NewPixel);
        EXPECT_EQ(P[3 * 2 + 2], C.NewPixel);
    }
}

TEST(Bitmap, AlphaFormatPremultipliesAndStraightensAgain) {
    struct TCase {
        uint32_t Straight, Premultiplied;
    };
    // Premultiplying scales each colour byte by alpha / 255. For example, 64 * 128 / 255 = 32.1
    // gives 32, alpha 255 leaves bytes unchanged, alpha 0 zeroes them and 255 at alpha 1 gives 1.
    const TCase Cases[] = {
        {Bgra(64, 64, 64, 128), Bgra(32, 32, 32, 128)}, {Bgra(255, 0, 128, 255), Bgra(255, 0, 128, 255)},
        {Bgra(200, 100, 50, 0), Bgra(0, 0, 0, 0)},      {Bgra(255, 255, 255, 1), Bgra(1, 1, 1, 1)},
        {Bgra(0, 0, 255, 128), Bgra(0, 0, 128, 128)},
    };
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(int(std::size(Cases)), 1);
    for (size_t I = 0; I < std::size(Cases); ++I)
        At(B, int(I), 0) = Cases[I].Straight;
    B.SetAlphaFormat(afPremultiplied);
    for (size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(At(B, int(I), 0), Cases[I].Premultiplied) << "case " << I;

    // Straightening divides back: 32 * 255 / 128 = 63.75, hence the tolerance of 1. 128 * 255 /
    // 128 = 255 comes back exactly. Case 2 holds only zeros after premultiplying, so its colour
    // cannot come back.
    B.SetAlphaFormat(afDefined);
    EXPECT_TRUE(Near(At(B, 0, 0), Bgra(64, 64, 64, 128), 1));
    EXPECT_EQ(At(B, 1, 0), Bgra(255, 0, 128, 255));
    EXPECT_EQ(At(B, 4, 0), Bgra(0, 0, 255, 128));
}

TEST(Bitmap, DrawBlendsPremultipliedAndCopiesIgnoredAlpha) {
    struct TCase {
        TAlphaFormat Format;
        uint32_t Source, Expected;
    };
    // Over opaque white: half-transparent red gives pink; afIgnored copies the bytes as they are.
    const TCase Cases[] = {
        {afPremultiplied, Bgra(0, 0, 128, 128), Bgra(127, 127, 255, 255)},
        {afDefined, Bgra(0, 0, 255, 128), Bgra(127, 127, 255, 255)},
        {afIgnored, Bgra(0, 0, 128, 128), Bgra(0, 0, 128, 128)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "alpha format " << int(C.Format));
        TBitmap Dest, Source;
        MakeBitmap(Dest, 4, 2, Bgra(255, 255, 255, 255));
        MakeBitmap(Source, 2, 1, C.Source);
        // Marked without conversion: the pixels are in the form the case names.
        TBitmap Marked;
        Marked.SetPixelFormat(pf32bit);
        // The format is set while the bitmap has no pixels, so the bytes written after SetSize
        // stay exactly as the case gives them.
        Marked.SetAlphaFormat(C.Format);
        Marked.SetSize(2, 1);
        At(Marked, 0, 0) = At(Marked, 1, 0) = C.Source;
        // Drawing at (1,1) covers (1,1) and (2,1). The checks on (0,1) and (1,0) confirm nothing
        // spills past that.
        Dest.GetCanvas()->Draw(1, 1, &Marked);
        EXPECT_TRUE(Near(At(Dest, 1, 1), C.Expected, 1));
        EXPECT_TRUE(Near(At(Dest, 2, 1), C.Expected, 1));
        EXPECT_EQ(At(Dest, 0, 1), Bgra(255, 255, 255, 255));
        EXPECT_EQ(At(Dest, 1, 0), Bgra(255, 255, 255, 255));
    }
}

TEST(Bitmap, DrawWithOpacityAndTransparentColour) {
    TBitmap Dest, Source;
    MakeBitmap(Dest, 3, 1, Bgra(0, 0, 0, 255));
    Source.SetPixelFormat(pf24bit);
    Source.SetSize(3, 1);
    Source.GetCanvas()->GetBrush()->SetColor(clWhite);
    Source.GetCanvas()->FillRect(Rect(0, 0, 3, 1));
    // An opacity of 128 blends white over black to about 255 * 128 / 255 = 128 in each colour
    // byte.
    Dest.GetCanvas()->Draw(0, 0, &Source, 128);
    EXPECT_TRUE(Near(At(Dest, 1, 0), Bgra(128, 128, 128, 255), 1));

    // The bottom-left pixel names the transparent colour unless one is fixed.
    Source.GetCanvas()->SetPixels(1, 0, clRed);
    Source.SetTransparent(true);
    EXPECT_EQ(Source.GetTransparentColor(), clWhite);
    Fill(Dest, Bgra(0, 255, 0, 255));
    Dest.GetCanvas()->Draw(0, 0, &Source);
    EXPECT_EQ(At(Dest, 0, 0), Bgra(0, 255, 0, 255));
    // White pixels are skipped, so (0,0) stays green while the red pixel is drawn.
    EXPECT_EQ(At(Dest, 1, 0), Bgra(0, 0, 255, 255));

    // Fixing a colour switches the mode to tmFixed. Now red is skipped and white is drawn.
    Source.SetTransparentColor(clRed);
    EXPECT_EQ(Source.GetTransparentMode(), tmFixed);
    Fill(Dest, Bgra(0, 255, 0, 255));
    Dest.GetCanvas()->Draw(0, 0, &Source);
    EXPECT_EQ(At(Dest, 0, 0), Bgra(255, 255, 255, 255));
    EXPECT_EQ(At(Dest, 1, 0), Bgra(0, 255, 0, 255));
}

TEST(Bitmap, AssignCopiesPixelsAndFormatsIndependently) {
    TBitmap A, B;
    MakeBitmap(A, 2, 2, Bgra(1, 2, 3, 4));
    A.SetAlphaFormat(afPremultiplied);
    // Assign copies the size, the alpha format and the pixels. The write to B afterwards must
    // leave A unchanged.
    B.Assign(&A);
    EXPECT_EQ(B.GetWidth(), 2);
    EXPECT_EQ(B.GetAlphaFormat(), afPremultiplied);
    EXPECT_EQ(At(B, 1, 1), At(A, 1, 1));
    At(B, 0, 0) = Bgra(9, 9, 9, 9);
    EXPECT_NE(At(A, 0, 0), Bgra(9, 9, 9, 9)) << "the copy shares its pixels with the original";
    // Assigning nullptr empties the bitmap and leaves it without a handle.
    B.Assign(nullptr);
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(B.GetHandle(), nullptr);
}

TEST(Bitmap, AdoptsAndReleasesHandles) {
    gdi::BITMAPINFO Info{};
    Info.bmiHeader.biWidth = 3;
    // A negative biHeight makes a top-down DIB with 2 rows, so element 4 is row 1, column 1 of a
    // 3-wide bitmap.
    Info.bmiHeader.biHeight = -2;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    const win::HBITMAP Handle = gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
    static_cast<uint32_t*>(Bits)[4] = Bgra(1, 2, 3, 255);
    TBitmap B;
    B.SetHandle(Handle);
    EXPECT_EQ(B.GetWidth(), 3);
    EXPECT_EQ(B.GetHeight(), 2);
    EXPECT_EQ(B.GetPixelFormat(), pf32bit);
    EXPECT_EQ(At(B, 1, 1), Bgra(1, 2, 3, 255));
    // A pixel drawn through the canvas before the release must show in the raw memory, at Bits[0].
    B.GetCanvas()->SetPixels(0, 0, clRed);
    // ReleaseHandle hands the handle back and empties B without deleting the bitmap, so the test
    // deletes the handle itself.
    EXPECT_EQ(B.ReleaseHandle(), Handle);
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(gdi::GetObjectType(Handle), gdi::OBJ_BITMAP) << "released handles stay alive";
    EXPECT_EQ(static_cast<uint32_t*>(Bits)[0], Bgra(0, 0, 255, 255));
    gdi::DeleteObject(Handle);
}

TEST(Font, DefaultsAndPublishedProperties) {
    TFont F;
    EXPECT_EQ(F.GetName(), "Tahoma");
    EXPECT_EQ(F.GetHeight(), -11);
    EXPECT_EQ(F.GetSize(), 8);
    EXPECT_EQ(F.GetColor(), clWindowText);
    EXPECT_TRUE(F.GetStyle().Empty());
    EXPECT_EQ(F.GetCharset(), DEFAULT_CHARSET);
    EXPECT_EQ(F.GetPitch(), fpDefault);

    // Streaming sets fonts through these names and recognises colours by the type name.
    const rtl::TClass Class = TFont::StaticClassInfo();
    const rtl::TRttiProperty* Color = rtl::FindProperty(Class, "Color");
    ASSERT_NE(Color, nullptr);
    EXPECT_EQ(Color->Visibility(), rtl::mvPublished);
    EXPECT_EQ(Color->PropertyType()->Name, "TColor");
    Color->SetOrdinal(&F, clHighlight);
    EXPECT_EQ(F.GetColor(), clHighlight);
    rtl::FindProperty(Class, "Name")->SetString(&F, "Arial");
    EXPECT_EQ(F.GetName(), "Arial");
    // A Style set goes through SetOrdinal as its mask widened to int64.
    rtl::FindProperty(Class, "Style")->SetOrdinal(&F, int64_t(TFontStyles{fsBold, fsUnderline}.ToMask()));
    EXPECT_EQ(F.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    rtl::FindProperty(Class, "Height")->SetOrdinal(&F, -15);
    EXPECT_EQ(F.GetHeight(), -15);
    for (const char* Name : {"Size", "Charset", "Pitch"})
        EXPECT_NE(rtl::FindProperty(Class, Name), nullptr) << Name;
}

TEST(Font, SizeAndHeightConvertAt96DpiWithinTheClampedRange) {
    struct TCase {
        int Size, Height, SizeBack;
    };
    // Sizes beyond the largest height clamp to it and read back as the largest size that fits.
    const TCase Cases[] = {{8, -11, 8},         {9, -12, 9},          {10, -13, 10},       {12, -16, 12},
                           {20, -27, 20},       {12288, -16384, 12288}, {INT_MAX, -16384, 12288},
                           {-1610612736, 16384, -12288}, {INT_MIN, 16384, -12288}};
    for (const TCase& C : Cases) {
        TFont F;
        F.SetSize(C.Size);
        EXPECT_EQ(F.GetHeight(), C.Height) << "size " << C.Size;
        EXPECT_EQ(F.GetSize(), C.SizeBack) << "size " << C.Size;
    }
    for (const int Height : {INT_MIN, -2147483647, INT_MAX}) {
        TFont F;
        F.SetHeight(Height);
        // SetHeight clamps to plus or minus MaxFontHeight by sign, including at INT_MIN and
        // INT_MAX.
        EXPECT_EQ(F.GetHeight(), Height < 0 ? -TFont::MaxFontHeight : TFont::MaxFontHeight) << Height;
    }
}

TEST(Font, PositiveHeightIsTheCellHeight) {
    struct TCase {
        int Height, TextHeight;
    };
    // Negative heights are em sizes: Tahoma -19 has a 23-pixel cell; +19 asks for the cell itself.
    const TCase Cases[] = {{-11, 13}, {13, 13}, {-19, 23}, {23, 23}, {19, 19}};
    // One canvas is reused, so each new height must reach the font the canvas measures with.
    TBitmap B(10, 10);
    for (const TCase& C : Cases) {
        B.GetCanvas()->GetFont()->SetHeight(C.Height);
        EXPECT_EQ(B.GetCanvas()->TextHeight("Ag"), C.TextHeight) << "height " << C.Height;
    }
}

TEST(Font, ChangesFireOnceAndAssignCopiesEverything) {
    struct TCounter {
        int Count = 0;
        void Changed(rtl::TObject*) { ++Count; }
    } Counter;
    TFont F;
    F.OnChange = rtl::MakeEvent<&TCounter::Changed>(&Counter);
    // -11 is already the default height, so the first set changes nothing and fires nothing.
    F.SetHeight(-11);
    EXPECT_EQ(Counter.Count, 0) << "an unchanged value fires nothing";
    F.SetHeight(-15);
    F.SetColor(clRed);
    EXPECT_EQ(Counter.Count, 2);

    TFont Source;
    Source.SetName("Arial");
    Source.SetStyle({fsItalic});
    Source.SetHeight(-20);
    Source.SetColor(clBlue);
    F.Assign(&Source);
    // Assign changes name, style, height and colour together, but raises the count by only one.
    EXPECT_EQ(Counter.Count, 3);
    EXPECT_EQ(F.GetName(), "Arial");
    EXPECT_EQ(F.GetStyle(), TFontStyles{fsItalic});
    EXPECT_EQ(F.GetHeight(), -20);
    EXPECT_EQ(F.GetColor(), clBlue);

    TPen Pen;
    // A pen is not a font, so Assign refuses it with EConvertError.
    EXPECT_THROW(F.Assign(&Pen), rtl::EConvertError);
}

// The handle is made again for every change that shows in it, from whatever it was made from
// before; a colour change, or an Assign of an equal font, keeps it.
TEST(Font, TheHandleFollowsWhatItIsMadeFromAndOutlivesAColourChange) {
    struct Case {
        const char* Name;
        std::function<void(TFont&)> Change;
        std::function<bool(const gdi::LOGFONT&)> Shows;
    };
    // The last case makes a handle at -20 partway through. The handle read afterwards must be made
    // again from -11, not kept from -20.
    const std::vector<Case> Cases = {
        {"name", [](TFont& F) { F.SetName("Arial"); },
         [](const gdi::LOGFONT& L) { return std::string(L.lfFaceName) == "Arial"; }},
        {"height", [](TFont& F) { F.SetHeight(-20); },
         [](const gdi::LOGFONT& L) { return L.lfHeight == -20; }},
        {"bold", [](TFont& F) { F.SetStyle({fsBold}); },
         [](const gdi::LOGFONT& L) { return L.lfWeight == gdi::FW_BOLD; }},
        {"italic", [](TFont& F) { F.SetStyle({fsItalic}); },
         [](const gdi::LOGFONT& L) { return L.lfItalic != 0; }},
        {"underline", [](TFont& F) { F.SetStyle({fsUnderline}); },
         [](const gdi::LOGFONT& L) { return L.lfUnderline != 0; }},
        {"strike-out", [](TFont& F) { F.SetStyle({fsStrikeOut}); },
         [](const gdi::LOGFONT& L) { return L.lfStrikeOut != 0; }},
        {"charset", [](TFont& F) { F.SetCharset(ANSI_CHARSET); },
         [](const gdi::LOGFONT& L) { return L.lfCharSet == ANSI_CHARSET; }},
        {"pitch", [](TFont& F) { F.SetPitch(fpFixed); },
         [](const gdi::LOGFONT& L) { return (L.lfPitchAndFamily & 3) == gdi::FIXED_PITCH; }},
        {"quality", [](TFont& F) { F.SetQuality(fqAntialiased); },
         [](const gdi::LOGFONT& L) { return L.lfQuality == uint8_t(fqAntialiased); }},
        {"orientation", [](TFont& F) { F.SetOrientation(900); },
         [](const gdi::LOGFONT& L) { return L.lfEscapement == 900; }},
        {"height and back", [](TFont& F) { F.SetHeight(-20), F.GetHandle(), F.SetHeight(-11); },
         [](const gdi::LOGFONT& L) { return L.lfHeight == -11; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFont F;
        // The handle exists before each change, so every case tests that the change replaces a
        // handle already made.
        ASSERT_NE(F.GetHandle(), nullptr);
        C.Change(F);
        gdi::LOGFONT L;
        ASSERT_NE(gdi::GetObject(F.GetHandle(), sizeof(L), &L), 0);
        EXPECT_TRUE(C.Shows(L));
    }
    TFont F;
    const win::HFONT Made = F.GetHandle();
    // The colour is not part of the LOGFONT, so changing it keeps the handle. Assigning a font
    // that differs only in colour keeps it as well.
    F.SetColor(clRed);
    EXPECT_EQ(F.GetHandle(), Made);
    TFont Equal;
    Equal.SetColor(clBlue);
    F.Assign(&Equal);
    EXPECT_EQ(F.GetHandle(), Made);
}

TEST(Canvas, PenBrushAndFontChangesTakeEffectOnTheNextCall) {
    TBitmap B;
    MakeBitmap(B, 30, 20, 0);
    TCanvas* C = B.GetCanvas();

    C->GetBrush()->SetColor(clRed);
    C->FillRect(Rect(0, 0, 30, 20));
    EXPECT_EQ(At(B, 5, 5), Bgra(0, 0, 255, 255));
    C->GetBrush()->SetColor(clBlue);
    C->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(At(B, 5, 5), Bgra(255, 0, 0, 255)) << "the old brush is still selected";

    C->GetPen()->SetColor(clLime);
    C->MoveTo(0, 12);
    C->LineTo(10, 12);
    EXPECT_EQ(At(B, 3, 12), Bgra(0, 255, 0, 255));
    // After LineTo the pen position is the line's end point.
    EXPECT_EQ(C->GetPenPos(), Point(10, 12));
    C->GetPen()->SetColor(clYellow);
    C->GetPen()->SetWidth(3);
    C->MoveTo(0, 16);
    C->LineTo(10, 16);
    EXPECT_EQ(At(B, 3, 16), Bgra(0, 255, 255, 255));
    // A 3-pixel-wide line along row 16 also covers row 17.
    EXPECT_EQ(At(B, 3, 17), Bgra(0, 255, 255, 255)) << "the pen width was not applied";

    // A clear brush leaves the inside of a rectangle alone.
    C->GetPen()->SetWidth(1);
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetStyle(bsClear);
    C->Rectangle(12, 0, 20, 8);
    // With a clear brush only the black outline is drawn. At x 15 the red of the first fill stays.
    EXPECT_EQ(At(B, 12, 4), Bgra(0, 0, 0, 255));
    EXPECT_EQ(At(B, 15, 4), Bgra(0, 0, 255, 255));
    C->GetBrush()->SetColor(clWhite); // a colour makes the brush solid again
    EXPECT_EQ(C->GetBrush()->GetStyle(), bsSolid);
    C->Rectangle(12, 0, 20, 8);
    EXPECT_EQ(At(B, 15, 4), Bgra(255, 255, 255, 255));

    // Text takes the font colour (anti-aliased: ink is mostly red); a solid brush fills behind it.
    C->GetFont()->SetColor(clRed);
    C->GetBrush()->SetColor(clBlue);
    C->TextOut(20, 2, "W");
    int Red = 0, Blue = 0;
    for (int Y = 2; Y < 15; ++Y)
        for (int X = 20; X < 30; ++X) {
            const uint32_t P = At(B, X, Y);
            // Bgra puts red at shift 16 and blue in the low byte. This counts reddish ink pixels
            // and pure blue background pixels in the 10 x 13 area to the right of x 20.
            Red += ((P >> 16) & 0xFF) > 128 && (P & 0xFF) < 128;
            Blue += P == Bgra(255, 0, 0, 255);
        }
    EXPECT_GT(Red, 5);
    EXPECT_GT(Blue, 5);
}

TEST(Canvas, TextRectClipsToItsRectangle) {
    struct TCase {
        TBrushStyle Style;
        uint32_t Below; // a pixel inside the rectangle, below the text
    };
    // A solid yellow brush fills the whole rectangle, including (5,17) below the text. A clear
    // brush leaves that pixel 0.
    const TCase Cases[] = {{bsSolid, Bgra(0, 255, 255, 255)}, {bsClear, 0}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "brush style " << int(C.Style));
        TBitmap B;
        MakeBitmap(B, 40, 20, 0);
        TCanvas* Canvas = B.GetCanvas();
        Canvas->GetBrush()->SetColor(clYellow);
        Canvas->GetBrush()->SetStyle(C.Style);
        Canvas->GetFont()->SetColor(clBlack);
        Canvas->TextRect(Rect(0, 0, 10, 18), 0, 0, "WWWWWWWW");
        EXPECT_EQ(At(B, 5, 17), C.Below);
        // However long the text, nothing may reach column 10 or beyond, in any row.
        for (int Y = 0; Y < 20; ++Y)
            for (int X = 10; X < 40; ++X)
                ASSERT_EQ(At(B, X, Y), 0u) << "ink at " << X << "," << Y;
    }
}

TEST(Canvas, MeasuresTextWithItsFont) {
    TBitmap B(10, 10);
    TCanvas* C = B.GetCanvas();
    const int Narrow = C->TextWidth("iiii");
    const int Wide = C->TextWidth("WWWW");
    EXPECT_GT(Narrow, 0);
    EXPECT_GT(Wide, Narrow);
    C->GetFont()->SetHeight(-22);
    // -22 is twice the default -11, so the width must exceed 1.5 times the old width.
    EXPECT_GT(C->TextWidth("WWWW"), Wide * 3 / 2) << "the new font was not selected before measuring";
    EXPECT_EQ(C->TextExtent("").cx, 0);
}

TEST(Canvas, WrapsAForeignDCAndGivesBackItsObjects) {
    TBitmap Target;
    MakeBitmap(Target, 4, 4, 0);
    const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
    // The bitmap is taken out of Target so the foreign DC can select it. The test deletes both the
    // DC and the bitmap at the end.
    const win::HBITMAP Bitmap = Target.ReleaseHandle();
    gdi::SelectObject(DC, Bitmap);
    const win::HGDIOBJ Brush = gdi::GetCurrentObject(DC, gdi::OBJ_BRUSH);
    const win::HGDIOBJ Pen = gdi::GetCurrentObject(DC, gdi::OBJ_PEN);
    const win::HGDIOBJ Font = gdi::GetCurrentObject(DC, gdi::OBJ_FONT);
    {
        TCanvas C;
        // A canvas without a handle refuses to draw.
        EXPECT_THROW(C.FillRect(Rect(0, 0, 1, 1)), rtl::EInvalidOperation);
        C.SetHandle(DC);
        C.GetBrush()->SetColor(clRed);
        C.FillRect(Rect(0, 0, 2, 2));
        C.Rectangle(2, 2, 4, 4);
        // Measuring text also uses the font, so the checks after SetHandle(nullptr) include a
        // restored font.
        C.TextWidth("x");
        EXPECT_EQ(C.GetPixels(1, 1), clRed);
        EXPECT_NE(gdi::GetCurrentObject(DC, gdi::OBJ_BRUSH), Brush);
        // Dropping the handle puts back the brush, pen and font the DC had before the canvas
        // wrapped it.
        C.SetHandle(nullptr);
        EXPECT_EQ(gdi::GetCurrentObject(DC, gdi::OBJ_BRUSH), Brush);
        EXPECT_EQ(gdi::GetCurrentObject(DC, gdi::OBJ_PEN), Pen);
        EXPECT_EQ(gdi::GetCurrentObject(DC, gdi::OBJ_FONT), Font);
        C.SetHandle(DC); // dropped with the canvas: the objects come back as well
        C.FillRect(Rect(0, 0, 1, 1));
    }
    EXPECT_EQ(gdi::GetCurrentObject(DC, gdi::OBJ_BRUSH), Brush);
    gdi::DeleteDC(DC);
    gdi::DeleteObject(Bitmap);
}

TEST(Canvas, PixelsCopyRectAndClipRect) {
    TBitmap A, B;
    MakeBitmap(A, 4, 4, 0);
    MakeBitmap(B, 4, 4, Bgra(255, 255, 255, 255));
    A.GetCanvas()->SetPixels(1, 2, clFuchsia);
    EXPECT_EQ(A.GetCanvas()->GetPixels(1, 2), clFuchsia);
    // Reading outside the bitmap gives TColor(-1).
    EXPECT_EQ(A.GetCanvas()->GetPixels(10, 10), TColor(-1));
    // The source rectangle (0,1)-(2,3) of A lands at (2,1)-(4,3) of B. So A's fuchsia pixel at
    // (1,2) shows at B's (3,2), and A's black (0,1) at B's (2,1).
    B.GetCanvas()->CopyRect(Rect(2, 1, 4, 3), A.GetCanvas(), Rect(0, 1, 2, 3));
    EXPECT_EQ(At(B, 3, 2), Bgra(255, 0, 255, 255));
    EXPECT_EQ(At(B, 2, 1), 0u);
    EXPECT_EQ(At(B, 1, 1), Bgra(255, 255, 255, 255));
    // Without a clip region, the clip rectangle is the whole 4 x 4 bitmap.
    EXPECT_EQ(B.GetCanvas()->GetClipRect(), Rect(0, 0, 4, 4));
}

TEST(Canvas, LockIsRecursiveAndCounted) {
    TCanvas C;
    C.Lock();
    C.Lock();
    // TryLock succeeds while the same caller already holds the lock and counts as a third lock. It
    // takes three Unlocks to get back to 0.
    EXPECT_TRUE(C.TryLock());
    EXPECT_EQ(C.GetLockCount(), 3);
    C.Unlock();
    C.Unlock();
    C.Unlock();
    EXPECT_EQ(C.GetLockCount(), 0);
}
