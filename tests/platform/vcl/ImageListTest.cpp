// Image list components: where transparency comes from, drawing and reading images back.
#include "platform/vcl/ImageLists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vcl;

namespace {

// Packs the channels the way a pf32bit scanline holds them when read as uint32_t: alpha in the top
// byte, then red and green, with blue in the low byte. For example, Bgra(0, 0, 255, 128) is
// 0x80FF0000.
constexpr uint32_t Bgra(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | B;
}

// Indexes the row returned by ScanLine as whole 32-bit pixels, so it only addresses the right
// pixel on pf32bit bitmaps. It returns a reference so the tests can write pixels through it as
// well as read them.
uint32_t& At(TBitmap& ABitmap, int X, int Y) {
    return static_cast<uint32_t*>(ABitmap.ScanLine(Y))[X];
}

// Two 4 x 4 images side by side, straight alpha: half-transparent red, then opaque green with a
// fully transparent top-left pixel.
void MakeStrip(TBitmap& AStrip) {
    AStrip.SetPixelFormat(pf32bit);
    AStrip.SetSize(8, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 8; ++X)
            At(AStrip, X, Y) = X < 4 ? Bgra(0, 0, 255, 128) : Bgra(0, 255, 0, 255);
    // Pixel 4 is the first column of the second image, so this zero (every channel and alpha
    // cleared) becomes the top-left corner of image 1.
    At(AStrip, 4, 0) = 0;
}

// Images are 4 x 4, so each 8 x 4 strip from MakeStrip is cut into two images.
std::unique_ptr<TImageList> MakeList(TColorDepth ADepth) {
    auto List = std::make_unique<TImageList>(nullptr);
    List->SetSize(4, 4);
    List->SetColorDepth(ADepth);
    return List;
}

// Gives an opaque white background of known colour, so what a draw leaves on it can be compared
// exactly.
void WhiteBitmap(TBitmap& ABitmap, int AWidth, int AHeight) {
    ABitmap.SetPixelFormat(pf32bit);
    ABitmap.SetSize(AWidth, AHeight);
    ABitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    ABitmap.GetCanvas()->FillRect(Rect(0, 0, AWidth, AHeight));
}

} // namespace

TEST(ImageList, AddCutsAStripAndKeepsAlphaOnlyInA32BitList) {
    // Premultiplying red 255 at alpha 128 gives 255 * 128 / 255 = 128. The 24-bit list drops
    // alpha: red comes back at full 255 and opaque, and the transparent corner turns opaque black.
    struct TCase {
        TColorDepth Depth;
        uint32_t Red, Corner;
    };
    // What GetBitmap gives on a transparent 32-bit bitmap: premultiplied pixels.
    const TCase Cases[] = {
        {cd32Bit, Bgra(0, 0, 128, 128), 0},
        {cd24Bit, Bgra(0, 0, 255, 255), Bgra(0, 0, 0, 255)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "depth " << int(C.Depth));
        auto List = MakeList(C.Depth);
        TBitmap Strip;
        MakeStrip(Strip);
        // Add returns the index of the first image it cut, so a second Add of the two-image strip
        // returns 2.
        EXPECT_EQ(List->Add(&Strip, nullptr), 0);
        EXPECT_EQ(List->Count(), 2);
        EXPECT_EQ(List->Add(&Strip, nullptr), 2);
        EXPECT_EQ(List->Count(), 4);

        TBitmap Image;
        Image.SetPixelFormat(pf32bit);
        ASSERT_TRUE(List->GetBitmap(0, &Image));
        EXPECT_EQ(Image.GetWidth(), 4);
        EXPECT_EQ(At(Image, 2, 2), C.Red);
        // The bitmap is emptied and set to pf32bit again so that the next GetBitmap fills a 4 x 4
        // image that At can read.
        Image.Assign(nullptr);
        Image.SetPixelFormat(pf32bit);
        ASSERT_TRUE(List->GetBitmap(1, &Image));
        EXPECT_EQ(At(Image, 1, 1), Bgra(0, 255, 0, 255));
        EXPECT_EQ(At(Image, 0, 0), C.Corner);
        // Index 4 equals Count, one past the last image, so GetBitmap must report failure.
        EXPECT_FALSE(List->GetBitmap(4, &Image));
    }
}

TEST(ImageList, MasksAndMaskColoursMakePixelsTransparent) {
    TBitmap Image;
    Image.SetPixelFormat(pf24bit);
    Image.SetSize(4, 4);
    Image.GetCanvas()->GetBrush()->SetColor(clFuchsia);
    Image.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    Image.GetCanvas()->GetBrush()->SetColor(clBlue);
    Image.GetCanvas()->FillRect(Rect(1, 1, 3, 3));
    TBitmap Mask;
    Mask.SetPixelFormat(pf24bit);
    // The bitmap after this holds a fuchsia border around a blue 2 x 2 centre. In the mask, the
    // black left half (columns 0 and 1) stays opaque.
    Mask.SetSize(4, 4); // white: all transparent
    Mask.GetCanvas()->GetBrush()->SetColor(clBlack);
    Mask.GetCanvas()->FillRect(Rect(0, 0, 2, 4));

    auto List = MakeList(cd24Bit);
    // Image 0 treats fuchsia as transparent. Image 1 takes its transparent colour from the image
    // itself. Image 2 uses the mask. Image 3 has no mask, so every pixel draws.
    EXPECT_EQ(List->AddMasked(&Image, clFuchsia), 0);
    EXPECT_EQ(List->AddMasked(&Image, clDefault), 1); // the bottom-left pixel is fuchsia
    EXPECT_EQ(List->Add(&Image, &Mask), 2);
    EXPECT_EQ(List->Add(&Image, nullptr), 3);

    struct TProbe {
        int Index, X, Y;
        uint32_t Expected;
    };
    const uint32_t White = Bgra(255, 255, 255, 255), Blue = Bgra(255, 0, 0, 255),
                   Fuchsia = Bgra(255, 0, 255, 255);
    const TProbe Probes[] = {
        {0, 0, 0, White}, {0, 1, 1, Blue},  {1, 3, 3, White}, {1, 2, 2, Blue},    {2, 0, 0, Fuchsia},
        {2, 1, 1, Blue},  {2, 2, 2, White}, {2, 3, 0, White}, {3, 0, 0, Fuchsia}, {3, 3, 3, Fuchsia},
    };
    for (const TProbe& P : Probes) {
        TBitmap Dest;
        WhiteBitmap(Dest, 6, 6);
        // Drawing at (1, 1) shifts every probe by one. Checking the destination's (0, 0) confirms
        // nothing was painted outside the image.
        List->Draw(Dest.GetCanvas(), 1, 1, P.Index);
        EXPECT_EQ(At(Dest, P.X + 1, P.Y + 1), P.Expected)
            << "image " << P.Index << " at " << P.X << "," << P.Y;
        EXPECT_EQ(At(Dest, 0, 0), White);
    }

    // Without Masked the mask is ignored.
    List->SetMasked(false);
    EXPECT_EQ(List->Count(), 0) << "a new mask setting starts a new list";
    List->Add(&Image, &Mask);
    TBitmap Dest;
    WhiteBitmap(Dest, 4, 4);
    List->Draw(Dest.GetCanvas(), 0, 0, 0);
    // With masking off, column 3, which the mask made transparent before, now shows the fuchsia
    // border.
    EXPECT_EQ(At(Dest, 3, 0), Fuchsia);
}

TEST(ImageList, DisabledImagesAreGreyAndFainter) {
    auto List = MakeList(cd32Bit);
    TBitmap Strip;
    MakeStrip(Strip);
    List->Add(&Strip, nullptr);
    TBitmap Enabled, Disabled;
    WhiteBitmap(Enabled, 4, 4);
    WhiteBitmap(Disabled, 4, 4);
    // The last argument selects enabled or disabled drawing. Index 1 is the opaque green image
    // with the transparent top-left corner.
    List->Draw(Enabled.GetCanvas(), 0, 0, 1, true);
    List->Draw(Disabled.GetCanvas(), 0, 0, 1, false);
    EXPECT_EQ(At(Enabled, 2, 2), Bgra(0, 255, 0, 255));
    const uint32_t P = At(Disabled, 2, 2);
    const int R = int((P >> 16) & 0xFF), G = int((P >> 8) & 0xFF), B = int(P & 0xFF);
    // A disabled draw must give equal red, green and blue. At half opacity over white, the grey
    // must fall between 150 and 230.
    EXPECT_EQ(R, G);
    EXPECT_EQ(G, B);
    EXPECT_GT(G, 150) << "half opacity over white is light";
    EXPECT_LT(G, 230);
    EXPECT_EQ(At(Disabled, 0, 0), Bgra(255, 255, 255, 255)) << "transparent pixels stay transparent";
}

TEST(ImageList, SizeDeleteClearAndSharedHandles) {
    auto List = MakeList(cd32Bit);
    TBitmap Strip;
    MakeStrip(Strip);
    List->Add(&Strip, nullptr);
    List->Add(&Strip, nullptr);
    // Of four images, three remain. The green image that was index 1 becomes index 0.
    List->Delete(0);
    EXPECT_EQ(List->Count(), 3);
    TBitmap Image;
    Image.SetPixelFormat(pf32bit);
    List->GetBitmap(0, &Image);
    EXPECT_EQ(At(Image, 1, 1), Bgra(0, 255, 0, 255)) << "deleting image 0 moves the others up";
    // Index 3 equals the new Count, so Delete throws instead of ignoring the call.
    EXPECT_THROW(List->Delete(3), EInvalidGraphicOperation);
    TBitmap Narrow;
    Narrow.SetSize(2, 4);
    // A 2-pixel-wide bitmap cannot be cut into 4-pixel-wide images, so Add returns -1 and adds
    // nothing.
    EXPECT_EQ(List->Add(&Narrow, nullptr), -1);

    // Another list can wrap the same images without owning them.
    {
        TImageList Shared(nullptr);
        // With ShareImages set, the wrapping list's destructor at the closing brace must leave
        // List's images in place, which the Count check after the block confirms.
        Shared.SetShareImages(true);
        Shared.SetHandle(List->GetHandle());
        EXPECT_EQ(Shared.Count(), 3);
        EXPECT_EQ(Shared.GetWidth(), 4);
    }
    EXPECT_EQ(List->Count(), 3) << "the sharing list destroyed the images";

    TImageList Copy(nullptr);
    Copy.Assign(List.get());
    EXPECT_EQ(Copy.Count(), 3);
    Image.Assign(nullptr);
    Image.SetPixelFormat(pf32bit);
    Copy.GetBitmap(1, &Image);
    // After the delete, index 1 is the red image from the second strip, still premultiplied to 128
    // in the copy.
    EXPECT_EQ(At(Image, 2, 2), Bgra(0, 0, 128, 128));

    List->SetSize(8, 8);
    // Changing the image size empties the list. The 8-pixel-wide strip then yields a single image.
    EXPECT_EQ(List->Count(), 0);
    List->Add(&Strip, nullptr);
    EXPECT_EQ(List->Count(), 1);
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
}

TEST(ImageList, PublishesItsPropertiesForForms) {
    const rtl::TClass Class = TImageList::StaticClassInfo();
    for (const char* Name :
         {"Width", "Height", "ColorDepth", "Masked", "BkColor", "ShareImages", "DrawingStyle"}) {
        // Each name must be found through RTTI with published visibility, so forms can store it.
        const rtl::TRttiProperty* P = rtl::FindProperty(Class, Name);
        ASSERT_NE(P, nullptr) << Name;
        EXPECT_EQ(P->Visibility(), rtl::mvPublished) << Name;
    }
    EXPECT_EQ(rtl::FindProperty(Class, "BkColor")->PropertyType()->Name, "TColor");
}
