// PNG, JPEG and BMP files through the graphic classes and pictures. Fixtures are written here
// with Qt's image writers.
#include "platform/gdi/QtRuntime.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Packs a pixel as a 32-bit value with blue in the low byte, the layout in which bitmap rows are
// read and compared here.
constexpr uint32_t Bgra(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | B;
}

std::vector<uint8_t> Encode(const QImage& AImage, const char* AFormat, int AQuality = -1) {
    // Qt's image writers need the runtime started before save is called.
    gdi::EnsureQtRuntime();
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // Quality -1 leaves the choice to Qt. A failed save fails the test but still returns whatever
    // was written.
    EXPECT_TRUE(AImage.save(&Buffer, AFormat, AQuality));
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

QImage Decode(const std::vector<uint8_t>& AData) {
    QImage Image;
    // On data it cannot decode, the QImage stays null.
    Image.loadFromData(AData.data(), int(AData.size()));
    return Image;
}

// 3 x 2, straight alpha: half-transparent red, opaque green, invisible blue / three greys.
std::vector<uint8_t> PartialAlphaPng() {
    QImage Image(3, 2, QImage::Format_ARGB32);
    Image.setPixel(0, 0, qRgba(255, 0, 0, 128));
    Image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    Image.setPixel(2, 0, qRgba(0, 0, 255, 0));
    Image.setPixel(0, 1, qRgba(10, 20, 30, 200));
    // Alpha 1 keeps this colour only if stored straight; premultiplied, 40 × 1 / 255 would round
    // to 0.
    Image.setPixel(1, 1, qRgba(40, 50, 60, 1));
    Image.setPixel(2, 1, qRgba(70, 80, 90, 255));
    return Encode(Image, "PNG");
}

std::vector<uint8_t> OpaquePng(int AWidth = 4, int AHeight = 3) {
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    Image.fill(QColor(30, 60, 90));
    return Encode(Image, "PNG");
}

// A colour gradient, so JPEG has something to compress.
QImage GradientImage(int AWidth, int AHeight) {
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Image.setPixel(X, Y, qRgb(X * 255 / AWidth, Y * 255 / AHeight, 128));
    return Image;
}

std::vector<uint8_t> Jpeg(int AWidth = 32, int AHeight = 16) {
    // Quality 95 keeps the decoded colours close to the gradient.
    return Encode(GradientImage(AWidth, AHeight), "JPEG", 95);
}

std::string TempPath(const std::string& AName) {
    const auto* Test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name includes the suite and test names, so files from different tests do not collide.
    return (std::filesystem::temp_directory_path() /
            (std::string("vclg_") + Test->test_suite_name() + "_" + Test->name() + "_" + AName))
        .string();
}

void WriteFile(const std::string& APath, const std::vector<uint8_t>& AData) {
    std::ofstream Out(APath, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(AData.data()), std::streamsize(AData.size()));
}

uint32_t& At(TBitmap& ABitmap, int X, int Y) {
    // Reads the row as 32-bit values, so this is only meaningful for pf32bit bitmaps.
    return static_cast<uint32_t*>(ABitmap.ScanLine(Y))[X];
}

} // namespace

TEST(PngImage, KeepsPartialAlphaStraightAndRoundTrips) {
    TPngImage Png;
    Png.LoadFromStream(PartialAlphaPng());
    ASSERT_EQ(Png.GetWidth(), 3);
    ASSERT_EQ(Png.GetHeight(), 2);
    // Straight alpha values other than 0 and 255 make the mode ptmPartial.
    EXPECT_EQ(Png.GetTransparencyMode(), ptmPartial);
    EXPECT_EQ(Png.GetHeader().ColorType, COLOR_RGBALPHA);
    ASSERT_NE(Png.AlphaScanline(0), nullptr);
    EXPECT_EQ(Png.AlphaScanline(0)[0], 128);
    EXPECT_EQ(Png.AlphaScanline(0)[2], 0);
    EXPECT_EQ(Png.AlphaScanline(1)[1], 1);
    const uint8_t* Row = Png.Scanline(0);
    EXPECT_EQ(Row[0], 0);   // B
    EXPECT_EQ(Row[1], 0);   // G
    EXPECT_EQ(Row[2], 255); // R, straight: not darkened by the alpha
    // GetPixels returns the colour alone, without the alpha of 200.
    EXPECT_EQ(Png.GetPixels(0, 1), TColor(win::RGB(10, 20, 30)));

    std::vector<uint8_t> Saved;
    Png.SaveToStream(Saved);
    // Converted to non-premultiplied ARGB32 so Qt's pixels compare with the straight values
    // written.
    const QImage Back = Decode(Saved).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Back.pixel(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(Back.pixel(0, 1), qRgba(10, 20, 30, 200));
    EXPECT_EQ(Back.pixel(1, 1), qRgba(40, 50, 60, 1));
    // A second load of the saved file must yield the same alpha and colours, pixel by pixel.
    TPngImage Again;
    Again.LoadFromStream(Saved);
    EXPECT_EQ(Again.GetTransparencyMode(), ptmPartial);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X) {
            EXPECT_EQ(Again.AlphaScanline(Y)[X], Png.AlphaScanline(Y)[X]);
            EXPECT_EQ(Again.GetPixels(X, Y), Png.GetPixels(X, Y));
        }
}

TEST(PngImage, IntoABitmapPremultipliesPartialAlpha) {
    TPngImage Png;
    Png.LoadFromStream(PartialAlphaPng());
    TBitmap B;
    B.Assign(&Png);
    EXPECT_EQ(B.GetPixelFormat(), pf32bit);
    EXPECT_EQ(B.GetAlphaFormat(), afPremultiplied);
    // Red 255 at alpha 128 premultiplies to 128.
    EXPECT_EQ(At(B, 0, 0), Bgra(0, 0, 128, 128));
    EXPECT_EQ(At(B, 1, 0), Bgra(0, 255, 0, 255));
    // Alpha 0 premultiplies every channel to 0.
    EXPECT_EQ(At(B, 2, 0), 0u);
    // (10, 20, 30) at alpha 200 gives blue 30 × 200 / 255 ≈ 24, green 20 × 200 / 255 ≈ 16 and red
    // 10 × 200 / 255 ≈ 8.
    EXPECT_EQ(At(B, 0, 1), Bgra(24, 16, 8, 200));

    // Drawn on a canvas, the image blends.
    TBitmap Dest;
    Dest.SetPixelFormat(pf32bit);
    Dest.SetSize(3, 2);
    Dest.GetCanvas()->GetBrush()->SetColor(clWhite);
    Dest.GetCanvas()->FillRect(Rect(0, 0, 3, 2));
    Dest.GetCanvas()->Draw(0, 0, &Png);
    // The invisible blue leaves the white untouched.
    EXPECT_EQ(At(Dest, 2, 0), Bgra(255, 255, 255, 255));
    const uint32_t Pink = At(Dest, 0, 0);
    EXPECT_NEAR(int((Pink >> 16) & 0xFF), 255, 1);
    // Half-opaque red over white keeps red at 255 and lowers blue to about 255 × 127 / 255 = 127.
    EXPECT_NEAR(int(Pink & 0xFF), 127, 1);

    // An opaque PNG becomes a 24-bit bitmap.
    TPngImage Opaque;
    Opaque.LoadFromStream(OpaquePng());
    EXPECT_EQ(Opaque.GetTransparencyMode(), ptmNone);
    EXPECT_EQ(Opaque.AlphaScanline(0), nullptr);
    B.Assign(&Opaque);
    EXPECT_EQ(B.GetPixelFormat(), pf24bit);
    // The fill (30, 60, 90) reads back with blue 90 in the low byte and opaque alpha.
    EXPECT_EQ(BitmapPixels(&B)[0], Bgra(90, 60, 30, 255));
}

TEST(PngImage, TransparencyModeFollowsTheFile) {
    struct TCase {
        const char* Name;
        QImage Image;
        TPNGTransparencyMode Mode;
    };
    QImage Keyed(2, 1, QImage::Format_Indexed8);
    // Palette entry 1 is fully transparent, so on/off transparency is enough.
    Keyed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0)});
    Keyed.setPixel(0, 0, 0);
    Keyed.setPixel(1, 0, 1);
    QImage PartlyKeyed = Keyed;
    // Alpha 100 on entry 1 needs partial transparency.
    PartlyKeyed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 100)});
    QImage Rgb(2, 1, QImage::Format_RGB32);
    Rgb.fill(Qt::red);
    QImage Grey(2, 1, QImage::Format_Grayscale8);
    Grey.fill(77);
    const TCase Cases[] = {
        {"rgb", Rgb, ptmNone},
        {"grey", Grey, ptmNone},
        {"palette with a transparent entry", Keyed, ptmBit},
        {"palette with a half-transparent entry", PartlyKeyed, ptmPartial},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPngImage Png;
        Png.LoadFromStream(Encode(C.Image, "PNG"));
        EXPECT_EQ(Png.GetTransparencyMode(), C.Mode);
        // Only files with some transparency get an alpha scanline.
        EXPECT_EQ(Png.AlphaScanline(0) != nullptr, C.Mode != ptmNone);
        if (C.Mode == ptmBit) {
            // Pixel 1 uses the transparent entry.
            EXPECT_EQ(Png.AlphaScanline(0)[1], 0);
        }
    }
}

TEST(PngImage, CreateAlphaAndBitmapConversions) {
    TPngImage Png;
    Png.LoadFromStream(OpaquePng(2, 2));
    // Turns the opaque RGB image into RGBA with every alpha at 255.
    Png.CreateAlpha();
    EXPECT_EQ(Png.GetHeader().ColorType, COLOR_RGBALPHA);
    EXPECT_EQ(Png.GetTransparencyMode(), ptmPartial);
    ASSERT_NE(Png.AlphaScanline(1), nullptr);
    EXPECT_EQ(Png.AlphaScanline(1)[1], 255);
    // Alpha written in place through the scanline must reach the saved file.
    Png.AlphaScanline(0)[0] = 0;
    std::vector<uint8_t> Saved;
    Png.SaveToStream(Saved);
    const QImage Back = Decode(Saved).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(Back.pixel(0, 0)), 0);
    EXPECT_EQ(Back.pixel(1, 0), qRgba(30, 60, 90, 255));

    // From a premultiplied bitmap the colours come back straight; afIgnored drops the alpha.
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(1, 1);
    At(B, 0, 0) = Bgra(0, 0, 255, 128);
    // As in the save test at the end, switching to afPremultiplied premultiplies the stored pixel
    // from red 255 to 128. The PNG then divides it back out to 255.
    B.SetAlphaFormat(afPremultiplied);
    TPngImage FromBitmap;
    FromBitmap.Assign(&B);
    EXPECT_EQ(FromBitmap.GetTransparencyMode(), ptmPartial);
    EXPECT_EQ(FromBitmap.AlphaScanline(0)[0], 128);
    EXPECT_EQ(FromBitmap.GetPixels(0, 0), clRed);
    // With afIgnored, the bitmap's alpha byte is dropped, so the PNG gets no alpha.
    B.SetAlphaFormat(afIgnored);
    FromBitmap.Assign(&B);
    EXPECT_EQ(FromBitmap.AlphaScanline(0), nullptr);

    TPngImage Blank(COLOR_RGBALPHA, 8, 4, 2);
    EXPECT_EQ(Blank.GetWidth(), 4);
    // A new RGBA image starts fully transparent.
    EXPECT_EQ(Blank.AlphaScanline(1)[3], 0);
    // The palette colour type cannot be created this way and throws EInvalidGraphic.
    EXPECT_THROW(TPngImage(COLOR_PALETTE, 8, 1, 1), EInvalidGraphic);
}

TEST(ImageFiles, BrokenFilesRaiseInvalidGraphicAndChangeNothing) {
    const std::vector<uint8_t> Png = PartialAlphaPng();
    const std::vector<uint8_t> Jpg = Jpeg();
    auto Cut = [](const std::vector<uint8_t>& AData, size_t ASize) {
        return std::vector<uint8_t>(AData.begin(), AData.begin() + std::ptrdiff_t(ASize));
    };
    std::vector<uint8_t> BadCrc = Png;
    BadCrc[40] ^= 0x55; // inside the image data
    std::vector<uint8_t> Garbage(64, 0x42);
    // The frame header claims a larger picture than the scan's few hundred bytes can code.
    auto Declaring = [](std::vector<uint8_t> AData, uint16_t AWidth, uint16_t AHeight) {
        // Starts after the 2-byte start marker and stops before index plus 8 runs off the data. FF
        // C0 opens the baseline frame header, where height and width follow the 2-byte length and
        // 1-byte precision, each big-endian.
        for (size_t I = 2; I + 8 < AData.size(); ++I)
            if (AData[I] == 0xFF && AData[I + 1] == 0xC0) {
                AData[I + 5] = uint8_t(AHeight >> 8), AData[I + 6] = uint8_t(AHeight);
                AData[I + 7] = uint8_t(AWidth >> 8), AData[I + 8] = uint8_t(AWidth);
                break;
            }
        return AData;
    };
    struct TCase {
        const char* Name;
        bool IsPng;
        std::vector<uint8_t> Data;
    };
    // A cut at 33 keeps the 8-byte signature and the 25-byte header chunk. A cut at 2 keeps only
    // the JPEG start marker, and size minus 2 drops the end marker.
    const TCase Cases[] = {
        {"PNG without its last byte", true, Cut(Png, Png.size() - 1)},
        {"PNG cut in half", true, Cut(Png, Png.size() / 2)},
        {"PNG header only", true, Cut(Png, 33)},
        {"PNG with a damaged chunk", true, BadCrc},
        {"PNG signature only", true, Cut(Png, 8)},
        {"garbage as PNG", true, Garbage},
        {"JPEG without its end marker", false, Cut(Jpg, Jpg.size() - 2)},
        {"JPEG cut in half", false, Cut(Jpg, Jpg.size() / 2)},
        {"JPEG headers only", false, Cut(Jpg, 200)},
        {"JPEG start marker only", false, Cut(Jpg, 2)},
        {"garbage as JPEG", false, Garbage},
        {"JPEG declaring more blocks than its data codes", false, Declaring(Jpg, 1275, 23815)},
    };
    // Both graphics first hold a valid picture, 4 and 8 wide, so each failed load can be shown to
    // leave the old size.
    TPngImage PngImage;
    PngImage.LoadFromStream(OpaquePng(4, 3));
    TJPEGImage JpegImage;
    JpegImage.LoadFromStream(Jpeg(8, 8));
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TGraphic* Graphic = C.IsPng ? static_cast<TGraphic*>(&PngImage) : &JpegImage;
        EXPECT_THROW(Graphic->LoadFromStream(C.Data), EInvalidGraphic);
        EXPECT_EQ(Graphic->GetWidth(), C.IsPng ? 4 : 8);
        // A new picture for each case; a failed load must leave it with no graphic.
        TPicture Picture;
        EXPECT_THROW(Picture.LoadFromStream(C.Data), EInvalidGraphic);
        EXPECT_EQ(Picture.GetGraphic(), nullptr);
    }
    TBitmap Bitmap;
    std::vector<uint8_t> Bmp;
    // The BMP is written in full, then cut short by one byte.
    Bitmap.SetSize(5, 5);
    Bitmap.SaveToStream(Bmp);
    EXPECT_THROW(Bitmap.LoadFromStream(Cut(Bmp, Bmp.size() - 1)), EInvalidGraphic);
    EXPECT_THROW(Bitmap.LoadFromStream(Garbage), EInvalidGraphic);

    // 8-bit files go through Qt, which would make up the rows a header claims and the file lacks.
    auto Bmp8 = [](int32_t AWidth, int32_t AHeight, size_t ABody, uint32_t AHeaderSize) {
        // 54 bytes of file and info header, then 1024 bytes for a palette of 256 four-byte
        // entries, then ABody pixel bytes, all zero.
        std::vector<uint8_t> F(54 + 1024 + ABody, 0);
        auto Put32 = [&](size_t AAt, uint32_t AValue) {
            for (int I = 0; I < 4; ++I)
                F[AAt + size_t(I)] = uint8_t(AValue >> (8 * I));
        };
        F[0] = 'B', F[1] = 'M';
        Put32(2, uint32_t(F.size()));
        // Pixel data starts right after the palette.
        Put32(10, 54 + 1024);
        Put32(14, AHeaderSize);
        Put32(18, uint32_t(AWidth));
        Put32(22, uint32_t(AHeight));
        // One plane at byte 26 and 8 bits per pixel at byte 28.
        F[26] = 1, F[28] = 8;
        return F;
    };
    // Rows of 8-bit pixels are padded to 4 bytes. At 3 wide by 2 tall that needs 8 bytes, so a
    // body of 8 loads and a body of 7 is refused. 100000 rows of 4 bytes each far exceed the 8
    // bytes given.
    const struct {
        int32_t Width, Height;
        size_t Body;
        int Expected; // width read, 0 when refused
        uint32_t HeaderSize = 40;
    } Cases8[] = {{3, 2, 8, 3}, {6946819, 2, 8, 0}, {3, 100000, 8, 0}, {3, 2, 7, 0}, {70000, 1, 70000, 0},
                  // Headers shorter than 40 bytes, which Qt would read as the old one: 3 x 30000 at 8 bits.
                  {1966080003, 524289, 8, 0, 2}, {1966080003, 524289, 8, 0, 39}};
    for (const auto& C : Cases8) {
        SCOPED_TRACE(testing::Message() << "8-bit " << C.Width << "x" << C.Height << " with " << C.Body
                                        << " after a header of " << C.HeaderSize);
        // Starts 5 wide so a refused load can be shown to leave the size unchanged.
        TBitmap Small(5, 5);
        if (C.Expected) {
            Small.LoadFromStream(Bmp8(C.Width, C.Height, C.Body, C.HeaderSize));
            EXPECT_EQ(Small.GetWidth(), C.Expected);
        } else {
            EXPECT_THROW(Small.LoadFromStream(Bmp8(C.Width, C.Height, C.Body, C.HeaderSize)), EInvalidGraphic);
            EXPECT_EQ(Small.GetWidth(), 5);
        }
    }
}

TEST(JpegImage, DecodesOpaqueAndEncodesAtTheChosenQuality) {
    const QImage Original = GradientImage(64, 32);
    TJPEGImage Jpg;
    Jpg.LoadFromStream(Encode(Original, "JPEG", 95));
    ASSERT_EQ(Jpg.GetWidth(), 64);
    ASSERT_EQ(Jpg.GetHeight(), 32);

    // Whatever pixel format the bitmap had, a JPEG makes it 24-bit with every pixel opaque.
    for (TPixelFormat Before : {pf32bit, pf24bit}) {
        TBitmap B;
        B.SetPixelFormat(Before);
        B.Assign(&Jpg);
        EXPECT_EQ(B.GetPixelFormat(), pf24bit);
        const uint32_t* P = BitmapPixels(&B);
        for (int I = 0; I < 64 * 32; ++I)
            ASSERT_EQ(P[I] >> 24, 0xFFu) << "pixel " << I << " is not opaque";
        // JPEG is lossy, so each channel may be up to 8 off the original.
        const QRgb Expected = Original.pixel(40, 20);
        const uint32_t Got = P[20 * 64 + 40];
        EXPECT_NEAR(int((Got >> 16) & 0xFF), qRed(Expected), 8);
        EXPECT_NEAR(int((Got >> 8) & 0xFF), qGreen(Expected), 8);
        EXPECT_NEAR(int(Got & 0xFF), qBlue(Expected), 8);
    }

    // Loaded bytes are saved unchanged until something asks for a new encoding.
    std::vector<uint8_t> Same;
    Jpg.SaveToStream(Same);
    // The comparison works because the loaded bytes came from exactly this encoding call at 95.
    EXPECT_EQ(Same, Encode(Original, "JPEG", 95));
    size_t Sizes[2] = {};
    const int Qualities[2] = {10, 95};
    for (int I = 0; I < 2; ++I) {
        // Setting a quality makes the next save encode anew, and quality 10 must come out smaller
        // than 95.
        Jpg.SetCompressionQuality(Qualities[I]);
        std::vector<uint8_t> Data;
        Jpg.SaveToStream(Data);
        Sizes[I] = Data.size();
        TJPEGImage Reloaded;
        Reloaded.LoadFromStream(Data);
        // Each new encoding must load again at its full width.
        EXPECT_EQ(Reloaded.GetWidth(), 64);
    }
    EXPECT_LT(Sizes[0], Sizes[1]);

    // A flat picture codes each block in a few bits: large and small in bytes, it is still whole.
    QImage Flat(2048, 1024, QImage::Format_RGB32);
    Flat.fill(QColor(90, 120, 150));
    TJPEGImage FlatJpg;
    // Quality 10 on a flat 2048 x 1024 picture gives a small file that must still load at its full
    // width.
    FlatJpg.LoadFromStream(Encode(Flat, "JPEG", 10));
    EXPECT_EQ(FlatJpg.GetWidth(), 2048);

    // From a bitmap: its colours, whatever its alpha.
    TBitmap Source;
    Source.SetPixelFormat(pf32bit);
    Source.SetSize(16, 16);
    Source.GetCanvas()->GetBrush()->SetColor(clRed);
    Source.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    TJPEGImage FromBitmap;
    // After encoding, the red fill must still decode as nearly pure red at the centre.
    FromBitmap.Assign(&Source);
    std::vector<uint8_t> Data;
    FromBitmap.SaveToStream(Data);
    const QImage Decoded = Decode(Data);
    ASSERT_EQ(Decoded.width(), 16);
    EXPECT_GT(qRed(Decoded.pixel(8, 8)), 240);
    EXPECT_LT(qBlue(Decoded.pixel(8, 8)), 16);
}

TEST(Picture, LoadsByContentBeforeExtension) {
    struct TCase {
        const char* FileName;
        std::vector<uint8_t> Data;
        const char* ClassName;
        int Width;
    };
    TBitmap Bitmap(5, 7);
    std::vector<uint8_t> Bmp;
    Bitmap.SaveToStream(Bmp);
    // In the first two cases the file name's extension disagrees with the content, and in the
    // third it names no image format, so the class must come from the content.
    const TCase Cases[] = {
        {"png-named.jpg", OpaquePng(4, 3), "TPngImage", 4},
        {"jpeg-named.png", Jpeg(32, 16), "TJPEGImage", 32},
        {"bitmap.dat", Bmp, "TBitmap", 5},
        {"plain.png", PartialAlphaPng(), "TPngImage", 3},
    };
    // Counts OnChange calls so each load can be checked to report a change.
    struct TCounter {
        int Count = 0;
        void Changed(rtl::TObject*) { ++Count; }
    } Counter;
    TPicture Picture;
    Picture.OnChange = rtl::MakeEvent<&TCounter::Changed>(&Counter);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.FileName);
        const std::string Path = TempPath(C.FileName);
        WriteFile(Path, C.Data);
        const int Before = Counter.Count;
        Picture.LoadFromFile(Path);
        ASSERT_NE(Picture.GetGraphic(), nullptr);
        EXPECT_EQ(Picture.GetGraphic()->ClassName(), C.ClassName);
        EXPECT_EQ(Picture.GetWidth(), C.Width);
        EXPECT_GT(Counter.Count, Before);
        std::filesystem::remove(Path);
    }

    const std::string Unknown = TempPath("notes.xyz");
    WriteFile(Unknown, {'h', 'e', 'l', 'l', 'o'});
    EXPECT_THROW(Picture.LoadFromFile(Unknown), EInvalidGraphic);
    // The last successful load was plain.png, a 3-wide PNG, and it stays.
    EXPECT_EQ(Picture.GetGraphic()->ClassName(), "TPngImage") << "a failed load replaced the graphic";
    std::filesystem::remove(Unknown);
    // A file that does not exist raises EFOpenError rather than EInvalidGraphic.
    EXPECT_THROW(Picture.LoadFromFile(TempPath("missing.png")), EFOpenError);

    // Copies are independent; asking for a bitmap replaces a graphic of another kind.
    TPicture Copy;
    Copy.Assign(&Picture);
    // Assign gives the copy its own graphic rather than sharing one.
    ASSERT_NE(Copy.GetGraphic(), Picture.GetGraphic());
    EXPECT_EQ(Copy.GetGraphic()->ClassName(), "TPngImage");
    EXPECT_EQ(Copy.GetWidth(), 3);
    // Asking a PNG picture for a bitmap puts an empty bitmap in place of the copy's PNG, while the
    // source picture keeps its width of 3.
    TBitmap* AsBitmap = Copy.GetBitmap();
    EXPECT_TRUE(AsBitmap->Empty());
    EXPECT_EQ(Picture.GetWidth(), 3);
}

TEST(Bitmap, BmpFilesKeepEveryByte) {
    for (TPixelFormat Format : {pf32bit, pf24bit}) {
        SCOPED_TRACE(testing::Message() << "format " << int(Format));
        TBitmap B;
        B.SetPixelFormat(Format);
        B.SetSize(3, 2);
        uint32_t* P = BitmapPixels(&B);
        // Each pixel gets distinct channel values. Alpha varies only for 32-bit; 24-bit stores
        // none, so 255 is expected back.
        for (int I = 0; I < 6; ++I)
            P[I] = Bgra(uint8_t(10 * I), uint8_t(20 + I), uint8_t(200 - I),
                        Format == pf32bit ? uint8_t(40 * I) : 255);
        std::vector<uint8_t> Data;
        B.SaveToStream(Data);
        TBitmap Back;
        Back.LoadFromStream(Data);
        EXPECT_EQ(Back.GetPixelFormat(), Format);
        ASSERT_EQ(Back.GetWidth(), 3);
        ASSERT_EQ(Back.GetHeight(), 2);
        for (int I = 0; I < 6; ++I)
            EXPECT_EQ(BitmapPixels(&Back)[I], P[I]) << "pixel " << I;
        // Other readers see the same picture the right way up.
        const QImage Qt = Decode(Data).convertToFormat(QImage::Format_RGB32);
        // Pixel 5 is (2, 1) with red 200 - 5, and pixel 0 is (0, 0) with blue 0, so a reversed row
        // order would show up here.
        EXPECT_EQ(qRed(Qt.pixel(2, 1)), 200 - 5);
        EXPECT_EQ(qBlue(Qt.pixel(0, 0)), 0);
    }
}

TEST(Bitmap, SaveToPngShowsWhatWasDrawn) {
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(2, 1);
    // Straight red at alpha 128, which the switch to afPremultiplied below turns into red 128.
    At(B, 0, 0) = Bgra(0, 0, 255, 128);
    B.GetCanvas()->SetPixels(1, 0, clBlue);
    B.SetAlphaFormat(afPremultiplied);
    ASSERT_EQ(At(B, 0, 0), Bgra(0, 0, 128, 128));
    const std::string Path = TempPath("drawn.png");
    // The .png name makes the bitmap save as PNG, with the colours divided back out of the alpha.
    B.SaveToFile(Path);
    QImage Saved(QString::fromStdString(Path));
    ASSERT_FALSE(Saved.isNull());
    Saved = Saved.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(Saved.pixel(0, 0)), 128);
    // 128 × 255 / 128 brings red back to 255, give or take rounding.
    EXPECT_NEAR(qRed(Saved.pixel(0, 0)), 255, 1);
    EXPECT_EQ(Saved.pixel(1, 0), qRgba(0, 0, 255, 255));
    std::filesystem::remove(Path);
}
