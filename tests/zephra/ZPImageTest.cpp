// tests/zephra/ZPImageTest.cpp
// Images, drawing contexts and the filter model.
#include "ZPGpuTestSupport.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Bitmaps.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

#include <cstring>
#include <fstream>

using namespace zephra;
using namespace zptest;
using d3d::ComPtr;

namespace {

// Fill value for read-back buffers, so any byte that ReadBits leaves unwritten still shows up as a
// mismatch when the whole buffer is compared.
constexpr uint8_t Sentinel = 0xEE;

// ResetSeams runs both before and after each test, so an injected failure (FailNth) or a driver
// change cannot leak into the next test. Dir gives every test a directory of its own, removed with
// the fixture.
class Images : public ::testing::Test {
protected:
    void SetUp() override { ResetSeams(); }
    void TearDown() override { ResetSeams(); }

    // Sizes the buffer from the texture as width × height × 4. The width is cast to size_t first,
    // so the product is computed in size_t; for example, 8192 × 2 needs 65536 bytes. With no
    // texture the buffer is empty, yet ReadBits is still called.
    static std::vector<uint8_t> Bgra(TZPImage* AImage) {
        const TZPTexture* Texture = AImage->GetTexture();
        std::vector<uint8_t> Bytes(Texture ? size_t(Texture->GetWidth()) * Texture->GetHeight() * 4 : 0);
        AImage->ReadBits(Bytes.data(), pfBGRA);
        return Bytes;
    }

    TScratchDir Dir;
};

// A PNG with a straight-alpha pixel (R 255, G 0, B 0, A 128) and an opaque green one.
rtl::Owned<vcl::TPngImage> HalfRedPng() {
    // Two pixels in one row. The colour scanline holds bytes in B, G, R order, so {0, 0, 255} is
    // red and {0, 255, 0} is green. Alpha is kept in its own scanline.
    auto Png = rtl::MakeOwned<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, 2, 1);
    uint8_t* Color = Png->Scanline(0);
    const uint8_t Bgr[6] = {0, 0, 255, 0, 255, 0};
    std::memcpy(Color, Bgr, sizeof Bgr);
    Png->AlphaScanline(0)[0] = 128;
    Png->AlphaScanline(0)[1] = 255;
    return Png;
}

// Writes AFill into every pixel as bytes B, G, R, A. The alpha format defaults to afDefined, so
// the fourth byte is marked as meaningful.
rtl::Owned<vcl::TBitmap> Bitmap32(int AWidth, int AHeight, TBgra AFill,
                                  vcl::TAlphaFormat AAlphaFormat = vcl::afDefined) {
    auto Bitmap = rtl::MakeOwned<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetAlphaFormat(AAlphaFormat);
    Bitmap->SetSize(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y) {
        auto* Row = static_cast<uint8_t*>(Bitmap->ScanLine(Y));
        for (int X = 0; X < AWidth; ++X)
            for (int C = 0; C < 4; ++C)
                Row[X * 4 + C] = uint8_t(AFill[size_t(C)]);
    }
    return Bitmap;
}

TEST_F(Images, PngWithPartialAlphaIsPremultiplied) {
    // Premultiplying the half-transparent red gives 255 × 128 / 255 = 128 for R. The opaque green
    // pixel is unchanged. The file path and the graphic path must both produce these bytes.
    const std::vector<uint8_t> Expected = Pixels({{0, 0, 128, 128}, {0, 255, 0, 255}});
    auto Png = HalfRedPng();
    Png->SaveToFile(Dir.File("half.png"));
    auto FromFile = TZPImage::CreateWithFile(Dir.File("half.png"));
    ASSERT_NE(FromFile->GetTexture(), nullptr);
    EXPECT_EQ(Bgra(FromFile.get()), Expected);
    // The extent is the pixel size, 2 × 1, starting at the origin.
    EXPECT_EQ(FromFile->GetExtent(), ZPRect(0, 0, 2, 1));
    auto FromGraphic = TZPImage::CreateWithGraphic(Png.get());
    EXPECT_EQ(Bgra(FromGraphic.get()), Expected);
}

TEST_F(Images, JpegIsOpaque) {
    // An opaque solid colour. JPEG is lossy, so the pixel checks below allow 8 levels per channel.
    auto Source = Bitmap32(8, 8, {40, 120, 200, 255});
    auto Jpeg = rtl::MakeOwned<vcl::TJPEGImage>();
    Jpeg->Assign(Source.get());
    Jpeg->SaveToFile(Dir.File("solid.jpg"));
    auto FromFile = TZPImage::CreateWithFile(Dir.File("solid.jpg"));
    auto FromGraphic = TZPImage::CreateWithGraphic(Jpeg.get());
    // Both load paths must give the same opaque colour at two opposite corners.
    for (TZPImage* Image : {FromFile.get(), FromGraphic.get()}) {
        ASSERT_NE(Image->GetTexture(), nullptr);
        const auto Bytes = Bgra(Image);
        ExpectPixel(Bytes, 8, 0, 0, {40, 120, 200, 255}, 8);
        ExpectPixel(Bytes, 8, 7, 7, {40, 120, 200, 255}, 8);
    }
}

TEST_F(Images, BitmapsGdiPlusBitmapsAndOtherGraphics) {
    // A bitmap handle's fourth byte is not alpha: the image is opaque.
    auto WithAlpha = Bitmap32(2, 2, {10, 20, 30, 128});
    // The stored alpha of 128 reads back as 255 with zero tolerance, while the colour bytes stay
    // as written.
    ExpectPixel(Bgra(TZPImage::CreateWithBitmap(WithAlpha.get()).get()), 2, 1, 1, {10, 20, 30, 255}, 0);
    // Every pixel in its place, painted ones included, as GDI+ reads the handle.
    auto Varied = Bitmap32(5, 3, {0, 0, 0, 0});
    // Each pixel is a little-endian uint32. B = X × 40, G = Y × 80, R = 0 and A = (X + Y) × 20.
    // For example, X 4, Y 2 gives B 160, G 160, A 120. Every pixel therefore differs from the
    // others, so a shifted or flipped read would show.
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 5; ++X)
            static_cast<uint32_t*>(Varied->ScanLine(Y))[X] =
                uint32_t(X * 40 | Y * 80 << 8 | (X + Y) * 20 << 24);
    // Paints red through the canvas over part of the bottom row. Pixel (4, 2) is checked below as
    // opaque red.
    Varied->GetCanvas()->GetBrush()->SetColor(vcl::clRed);
    Varied->GetCanvas()->FillRect(vcl::Rect(3, 2, 5, 3));
    const auto FromHandle = Bgra(TZPImage::CreateWithBitmap(Varied.get()).get());
    // GDI+ builds its own bitmap from the same handle, with no palette. The handle path must
    // produce exactly the same bytes.
    gdip::TGPBitmap ReadByGdiPlus(Varied->GetHandle(), nullptr);
    EXPECT_EQ(FromHandle, Bgra(TZPImage::CreateWithGPBitmap(&ReadByGdiPlus).get()));
    ExpectPixel(FromHandle, 5, 4, 2, {0, 0, 255, 255}, 0);
    // The bitmap's own pixels as straight ARGB come out premultiplied.
    auto Straight = Bitmap32(2, 2, {0, 0, 255, 128});
    auto FromPixels = TZPImage::CreateEmpty();
    // InitWithBitmap32 takes alpha from the bitmap's pixel bytes, unlike the handle path above,
    // which reads the image as opaque.
    FromPixels->InitWithBitmap32(Straight.get());
    ExpectPixel(Bgra(FromPixels.get()), 2, 0, 1, {0, 0, 128, 128});
    // An ARGB GDI+ bitmap is premultiplied.
    gdip::TGPBitmap Argb(2, 1, gdip::PixelFormat32bppARGB);
    Argb.SetPixel(0, 0, gdip::MakeColor(128, 255, 0, 0));
    Argb.SetPixel(1, 0, gdip::MakeColor(255, 0, 0, 255));
    EXPECT_EQ(Bgra(TZPImage::CreateWithGPBitmap(&Argb).get()), Pixels({{0, 0, 128, 128}, {255, 0, 0, 255}}));
    // A PNG without partial transparency is drawn onto a bitmap first.
    auto Opaque = rtl::MakeOwned<vcl::TPngImage>(vcl::COLOR_RGB, 8, 1, 1);
    const uint8_t Bgr[3] = {5, 6, 7};
    std::memcpy(Opaque->Scanline(0), Bgr, 3);
    EXPECT_EQ(Bgra(TZPImage::CreateWithGraphic(Opaque.get()).get()), Pixels({{5, 6, 7, 255}}));
}

TEST_F(Images, OversizedBitmapsShrinkToFitTheTextureSize) {
    // One case per line: the source size, then the texture size the image must end up with. The
    // width and height shrink by about the same factor (7372 / 10000 and 73 / 100). A bitmap of
    // 8192 × 2 keeps its size.
    struct TCase {
        int Width, Height, TextureWidth, TextureHeight;
    };
    for (const TCase& C :
         {TCase{10000, 100, 7372, 73}, TCase{100, 10000, 73, 7372}, TCase{8192, 2, 8192, 2}}) {
        // Names the failing case in the assertion output.
        SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height);
        auto Bitmap = Bitmap32(C.Width, C.Height, {0, 0, 0, 255});
        auto Image = TZPImage::CreateWithBitmap(Bitmap.get());
        ASSERT_NE(Image->GetTexture(), nullptr);
        EXPECT_EQ(Image->GetTexture()->GetWidth(), C.TextureWidth);
        EXPECT_EQ(Image->GetTexture()->GetHeight(), C.TextureHeight);
    }
}

TEST_F(Images, UnreadableFilesLeaveTheImageAsItWas) {
    {
        // A file with a PNG signature followed by bytes that do not form a valid PNG.
        std::ofstream Corrupt(Dir.File("corrupt.png"), std::ios::binary);
        Corrupt << "\x89PNG\r\n\x1a\n not really";
    }
    // A missing file leaves a new image with no texture and a zero extent.
    auto Empty = TZPImage::CreateWithFile(Dir.File("missing.png"));
    EXPECT_EQ(Empty->GetTexture(), nullptr);
    EXPECT_EQ(Empty->GetExtent(), ZeroRect);

    // A 1 × 1 image that must survive both bad loads without a throw. It must keep the same
    // texture object, extent and pixel.
    auto Image = TZPImage::CreateWithBits(Pixels({{1, 2, 3, 255}}).data(), pfBGRA, 1, 1);
    TZPTexture* Texture = Image->GetTexture();
    for (const char* Name : {"missing.png", "corrupt.png"}) {
        EXPECT_NO_THROW(Image->InitWithFile(Dir.File(Name))) << Name;
        EXPECT_EQ(Image->GetTexture(), Texture) << Name;
        EXPECT_EQ(Image->GetExtent(), ZPRect(0, 0, 1, 1)) << Name;
    }
    EXPECT_EQ(Bgra(Image.get()), Pixels({{1, 2, 3, 255}}));
}

TEST_F(Images, BitsComeBackInTheAskedFormat) {
    // Two rows of three RGBA pixels, all opaque, so no premultiplication changes them.
    const std::vector<uint8_t> Rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                       11, 21, 31, 255, 41, 51, 61, 255, 71, 81, 91, 255};
    auto Image = TZPImage::CreateWithBits(Rgba.data(), pfRGBA, 3, 2);
    EXPECT_EQ(Image->GetExtent(), ZPRect(0, 0, 3, 2));
    // Sentinel-filled, so a short write would fail the comparison.
    std::vector<uint8_t> Back(Rgba.size(), Sentinel);
    Image->ReadBits(Back.data(), pfRGBA);
    EXPECT_EQ(Back, Rgba);
    // pfRGB takes 3 bytes per pixel: 3 × 2 × 3 = 18. Only the second row, from byte 9, is
    // compared, and the alpha is dropped.
    std::vector<uint8_t> Rgb(3 * 2 * 3, Sentinel);
    Image->ReadBits(Rgb.data(), pfRGB);
    EXPECT_EQ((std::vector<uint8_t>(Rgb.begin() + 9, Rgb.end())),
              (std::vector<uint8_t>{11, 21, 31, 41, 51, 61, 71, 81, 91}));
    // Formats without alpha read as opaque.
    const uint8_t Bgrx[4] = {1, 2, 3, 0};
    // The fourth byte of pfBGRX is ignored. A 0 there still reads back as alpha 255.
    EXPECT_EQ(Bgra(TZPImage::CreateWithBits(Bgrx, pfBGRX, 1, 1).get()), Pixels({{1, 2, 3, 255}}));
}

TEST_F(Images, FailuresLeaveTheImageUnchanged) {
    // An empty image has nothing to read, so ReadBits throws EZPImageException with this message.
    auto Image = TZPImage::CreateEmpty();
    uint8_t Bits[4] = {};
    try {
        Image->ReadBits(Bits, pfBGRA);
        ADD_FAILURE() << "no exception";
    } catch (const EZPImageException& E) {
        EXPECT_EQ(E.Message(), "Nothing to read");
    }
    // Counted after the first throw, so any object a failed init leaves alive shows up in the last
    // check.
    const size_t Before = LiveObjects();
    // pfNone is rejected with an rtl::Exception.
    EXPECT_THROW(Image->InitWithBits(Bits, pfNone, 1, 1), rtl::Exception);
    // Makes the first texture map fail. InitWithBits must then throw EDXContextException, keep no
    // texture and free whatever it created.
    d3d::seams::FailNth(d3d::seams::FailPoint::MapTexture, 1);
    try {
        Image->InitWithBits(Bits, pfBGRA, 1, 1);
        ADD_FAILURE() << "no exception";
    } catch (const EDXContextException& E) {
        EXPECT_EQ(E.Message(), "Can't map texture");
    }
    EXPECT_EQ(Image->GetTexture(), nullptr);
    EXPECT_EQ(LiveObjects(), Before);
}

TEST_F(Images, TheImageOwnsTheTextureItIsGiven) {
    using d3d::seams::ObjectKind;
    // The baseline count of live 2D textures, since other tests or cached objects may hold some.
    const size_t Textures = d3d::seams::LiveObjects(ObjectKind::Texture2D);
    // release() hands ownership to the image. The count rises by one.
    auto Image = TZPImage::CreateWithTexture(MakeMapTexture(2, 3, std::vector<uint8_t>(24)).release());
    EXPECT_EQ(Image->GetExtent(), ZPRect(0, 0, 2, 3));
    EXPECT_EQ(d3d::seams::LiveObjects(ObjectKind::Texture2D), Textures + 1);
    // The image's own texture again: kept.
    Image->InitWithTexture(Image->GetTexture());
    ASSERT_NE(Image->GetTexture(), nullptr);
    EXPECT_EQ(Image->GetTexture()->GetHeight(), 3);
    // Another one: the first is freed.
    Image->SetTexture(MakeMapTexture(1, 1, std::vector<uint8_t>(4)).release());
    EXPECT_EQ(d3d::seams::LiveObjects(ObjectKind::Texture2D), Textures + 1);
    EXPECT_EQ(Image->GetTexture()->GetWidth(), 1);
    // Destroying the image frees its texture, which brings the count back to the baseline.
    Image.reset();
    EXPECT_EQ(d3d::seams::LiveObjects(ObjectKind::Texture2D), Textures);
}

TEST_F(Images, AssignedToABitmap) {
    // A 1 × 2 image: a translucent first row and an opaque second row.
    auto Image = TZPImage::CreateWithBits(Pixels({{1, 2, 3, 4}, {5, 6, 7, 255}}).data(), pfBGRA, 1, 2);
    auto Bitmap = rtl::MakeOwned<vcl::TBitmap>();
    Bitmap->Assign(Image.get());
    ASSERT_EQ(Bitmap->GetHeight(), 2);
    // The bitmap is marked premultiplied. The opaque row 1 is checked byte for byte.
    EXPECT_EQ(Bitmap->GetAlphaFormat(), vcl::afPremultiplied);
    const auto* Row = static_cast<const uint8_t*>(Bitmap->ScanLine(1));
    EXPECT_EQ((TBgra{Row[0], Row[1], Row[2], Row[3]}), (TBgra{5, 6, 7, 255}));
}

// ---- Filters used by the tests --------------------------------------------------------------

// Composes InputImage at Opacity over its output extent with the render helpers' compose kernel.
class TComposeFilter : public TZPFilter {
    RTL_CLASS(TComposeFilter, TZPFilter)
public:
    // CachedKernel stores the shader under the class name, so all instances share one kernel. The
    // 16-byte pixel-stage buffer holds Opacity as 4 bytes at offset 0.
    TComposeFilter() {
        FKernel = CachedKernel(ClassName(), [] {
            auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", ZPVertexLayout);
            Shader->DefineBuffer(ptPixel, 16);
            Shader->DefineVariable(ptPixel, "Opacity", 0, 4);
            return Shader;
        });
    }
    // The category under which the registry lists this class.
    static std::string GetCategoty() { return "Test"; }

    // Runs when the filter is made through the registry; the registry test checks both values.
    void Defaults() override {
        FInputImage = GetStubImage();
        FOpacity = 1;
    }
    // The extent is both the output and the local extent. Apply feeds the values published under
    // these names to the kernel and invokes Callback around its use.
    TZPImage* GetOutputImage() override {
        return Apply(FKernel, KernelOptions(Extent, Extent, Callback), {"InputImage", "Opacity"});
    }
    // Counts and logs before the base render. The chain test relies on the log order to see inner
    // filters render first.
    void Render(TZPProgram* AKernel, const TZPKernelOptions& AOptions) override {
        ++RenderCount;
        if (RenderLog)
            RenderLog->push_back(this);
        inherited::Render(AKernel, AOptions);
    }

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    float GetOpacity() const { return FOpacity; }
    // A plain setter: it does not mark the filter for rendering.
    void SetOpacity(float AValue) { FOpacity = AValue; }

    TZPProgram* Kernel() const { return FKernel; }

    // The output extent, 4 × 4 by default; tests change it to probe limits and empty extents.
    TZPRect Extent = ZPRect(0, 0, 4, 4);
    // Handed to KernelOptions; tests use a TSlotProbe event here to observe the bound textures.
    TIFCallbackProc Callback;
    int RenderCount = 0;
    // Optional, and may be shared by several filters, so that one vector records the order in
    // which they render.
    std::vector<TZPFilter*>* RenderLog = nullptr;

private:
    TZPProgram* FKernel = nullptr;
    TZPImage* FInputImage = nullptr;
    float FOpacity = 0;
};

// Publishes the properties by name. SetValue and the name list given to Apply reach the getters
// and setters through these.
RTL_DESCRIBE(TComposeFilter, B) {
    B.Published("InputImage", &TComposeFilter::GetInputImage, &TComposeFilter::SetInputImage)
        .Published("Opacity", &TComposeFilter::GetOpacity, &TComposeFilter::SetOpacity);
}

// Samples InputImage without wrapping, placed by LocalExtent.
class TPlaceFilter : public TZPFilter {
    RTL_CLASS(TPlaceFilter, TZPFilter)
public:
    // Samples with no constant buffer, so the only input is the image itself.
    TPlaceFilter() {
        FKernel = CachedKernel(ClassName(), [] {
            return TDXShader::CreateEmbedded("PassThrough.vert", "Sample.frag", ZPVertexLayout);
        });
    }
    static std::string GetCategoty() { return "TestBlur"; }

    // Local places the input inside the output extent. CorrectTexCoord selects between correcting
    // texture coordinates and drawing the quad at the local extent; the placement test expects the
    // same pixels either way.
    TZPImage* GetOutputImage() override {
        return Apply(FKernel, KernelOptions(Extent, Local, CorrectTexCoord), {"InputImage"});
    }

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

    TZPRect Extent = ZPRect(0, 0, 4, 4);
    TZPRect Local = ZPRect(0, 0, 4, 4);
    bool CorrectTexCoord = true;

private:
    TZPProgram* FKernel = nullptr;
    TZPImage* FInputImage = nullptr;
};

RTL_DESCRIBE(TPlaceFilter, B) {
    B.Published("InputImage", &TPlaceFilter::GetInputImage, &TPlaceFilter::SetInputImage);
}

// Feeds every kind of input to a kernel whose pixel-stage buffer names them all.
class TInputsFilter : public TZPFilter {
    RTL_CLASS(TInputsFilter, TZPFilter)
public:
    // A 128-byte buffer with offsets 0, 16, 32, 48, 96 and 112. Weights takes 44 bytes: a 3 × 3
    // matrix stored as three 4-float columns, with the last column cut to 3 floats, 4 + 4 + 3 = 11
    // floats.
    TInputsFilter() {
        FKernel = CachedKernel(ClassName(), [] {
            auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", ZPVertexLayout);
            Shader->DefineBuffer(ptPixel, 128);
            Shader->DefineVariable(ptPixel, "Opacity", 0, 4);
            Shader->DefineVariable(ptPixel, "OutputExtent", 16, 16);
            Shader->DefineVariable(ptPixel, "Tint", 32, 16);
            Shader->DefineVariable(ptPixel, "Weights", 48, 44);
            Shader->DefineVariable(ptPixel, "Count", 96, 4);
            Shader->DefineVariable(ptPixel, "Flag", 112, 4);
            return Shader;
        });
    }
    void Defaults() override {
        // Both inputs start as the stub image, which has no texture.
        FFirst = GetStubImage();
        FSecond = GetStubImage();
    }
    TZPImage* GetOutputImage() override {
        // The output extent is (1, 2, 3, 4); the test expects exactly these four floats in
        // OutputExtent.
        return Apply(
            FKernel, KernelOptions(ZPRect(1, 2, 3, 4), ZPRect(0, 0, 3, 4), Callback),
            {"InputFirst", "InputSecond", "Opacity", "OutputExtent", "Tint", "Weights", "Count", "Flag"});
    }

    // The kernel was built by CreateEmbedded, so it is a TDXShader; the cast exposes its constant
    // buffer.
    TDXShader* Kernel() const { return static_cast<TDXShader*>(FKernel); }

    TZPImage* GetFirst() const { return FFirst; }
    void SetFirst(TZPImage* AValue) { FFirst = AValue; }
    TZPImage* GetSecond() const { return FSecond; }
    void SetSecond(TZPImage* AValue) { FSecond = AValue; }
    float GetOpacity() const { return FOpacity; }
    void SetOpacity(float AValue) { FOpacity = AValue; }
    TZPColorF GetTint() const { return FTint; }
    void SetTint(const TZPColorF& AValue) { FTint = AValue; }
    TZPMatrix GetWeights() const { return FWeights; }
    void SetWeights(const TZPMatrix& AValue) { FWeights = AValue; }
    int GetCount() const { return FCount; }
    void SetCount(int AValue) { FCount = AValue; }
    bool GetFlag() const { return FFlag; }
    void SetFlag(bool AValue) { FFlag = AValue; }

    TIFCallbackProc Callback;

private:
    TZPProgram* FKernel = nullptr;
    TZPImage* FFirst = nullptr;
    TZPImage* FSecond = nullptr;
    // Non-zero defaults, so the test can tell written buffer variables from untouched ones.
    float FOpacity = 0.75f;
    TZPColorF FTint = ZPColorF(0.1f, 0.2f, 0.3f, 0.4f);
    TZPMatrix FWeights{1, 2, 3, 4, 5, 6, 7, 8, 9};
    int FCount = 7;
    bool FFlag = true;
};

RTL_DESCRIBE(TInputsFilter, B) {
    B.Published("InputFirst", &TInputsFilter::GetFirst, &TInputsFilter::SetFirst)
        .Published("InputSecond", &TInputsFilter::GetSecond, &TInputsFilter::SetSecond)
        .Published("Opacity", &TInputsFilter::GetOpacity, &TInputsFilter::SetOpacity)
        .Published("Tint", &TInputsFilter::GetTint, &TInputsFilter::SetTint)
        .Published("Weights", &TInputsFilter::GetWeights, &TInputsFilter::SetWeights)
        .Published("Count", &TInputsFilter::GetCount, &TInputsFilter::SetCount)
        .Published("Flag", &TInputsFilter::GetFlag, &TInputsFilter::SetFlag);
}

// Records what is bound on texture slots when the kernel is activated and deactivated.
class TSlotProbe {
public:
    // Reads pixel-shader slots 0 and 1 on every call but records them only on activation. ComPtr
    // releases the reference that PSGetShaderResources adds, so Active holds raw pointers it does
    // not own.
    void Seen(TZPProgram*, TZPKernelAction AAction) {
        for (d3d::UINT Slot = 0; Slot < 2; ++Slot) {
            ComPtr<d3d::ID3D10ShaderResourceView> View;
            TDXRenderContext::CurrentDevice()->PSGetShaderResources(Slot, 1, View.GetAddressOf());
            if (AAction == kaActivate)
                Active[Slot] = View.Get();
        }
        // Counts activation and deactivation alike, so one kernel use gives 2.
        ++Calls;
    }
    // Binds Seen to this probe; the probe must outlive the filter's use of the callback.
    TIFCallbackProc Event() { return TIFCallbackProc::Make<&TSlotProbe::Seen>(this); }

    std::array<d3d::ID3D10ShaderResourceView*, 2> Active{};
    int Calls = 0;
};

rtl::Owned<TZPImage> SolidImage(int AWidth, int AHeight, TBgra AColor) {
    // Repeats the four colour bytes once per pixel, in B, G, R, A order.
    std::vector<uint8_t> Bytes;
    for (int I = 0; I < AWidth * AHeight; ++I)
        for (int C : AColor)
            Bytes.push_back(uint8_t(C));
    return TZPImage::CreateWithBits(Bytes.data(), pfBGRA, AWidth, AHeight);
}

// Returns the resource view of either texture kind, or null for any other kind.
d3d::ID3D10ShaderResourceView* ViewOf(TZPTexture* ATexture) {
    if (auto* Render = dynamic_cast<TDXRenderTexture*>(ATexture))
        return Render->GetResourceView();
    if (auto* Map = dynamic_cast<TDXMapTexture*>(ATexture))
        return Map->GetResourceView();
    return nullptr;
}

class Filters : public Images {
protected:
    // Every filter test must start and end with no current context, so a test that leaves a
    // context begun fails here.
    void SetUp() override {
        Images::SetUp();
        ASSERT_EQ(TZPContext::CurrentContext(), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(TZPContext::CurrentContext(), nullptr);
        Images::TearDown();
    }
};

// ---- Drawing contexts -----------------------------------------------------------------------

TEST_F(Filters, CurrentContextIsTheInnermostBegunOne) {
    // Only the rendering state changes the current context, not creation.
    auto Target = MakeRenderTexture(2, 2);
    auto A = TZPContext::CreateWithTexture(Target.get());
    auto B = rtl::MakeOwned<TZPNullContext>();
    EXPECT_EQ(TZPContext::CurrentContext(), nullptr);
    A->BeginRender();
    EXPECT_EQ(TZPContext::CurrentContext(), A.get());
    B->BeginRender();
    EXPECT_EQ(TZPContext::CurrentContext(), B.get());
    B->EndRender();
    EXPECT_EQ(TZPContext::CurrentContext(), A.get());
    A->EndRender();
    EXPECT_EQ(TZPContext::CurrentContext(), nullptr);
}

TEST_F(Filters, AContextBegunTwiceBeginsItsHelperOnce) {
    auto Target = MakeRenderTexture(2, 2);
    auto Context = TZPContext::CreateWithRender(Target->GetRender());
    // A nested BeginRender on the same context must not begin the render helper again; the
    // helper's count stays at 1.
    Context->BeginRender();
    Context->BeginRender();
    EXPECT_EQ(Target->GetRender()->GetRenderCount(), 1);
    Context->EndRender();
    EXPECT_EQ(Target->GetRender()->GetRenderCount(), 1);
    // One EndRender undoes one BeginRender. The context stays current until the outer EndRender.
    EXPECT_EQ(TZPContext::CurrentContext(), Context.get());
    Context->EndRender();
    EXPECT_EQ(Target->GetRender()->GetRenderCount(), 0);
}

TEST_F(Filters, ContextsDrawImagesAndFilterOutputs) {
    auto Red = SolidImage(2, 4, {0, 0, 255, 255});
    auto Blue = SolidImage(4, 4, {255, 0, 0, 255});
    auto Filter = rtl::MakeOwned<TComposeFilter>();
    Filter->SetInputImage(Blue.get());

    // The null context has nothing to draw on: the filter does not even render.
    TZPNullContext().DrawImage(Filter->GetOutputImage(), ZPRect(0, 0, 4, 4));
    EXPECT_EQ(Filter->RenderCount, 0);

    auto Target = MakeRenderTexture(4, 4);
    auto Context = TZPContext::CreateWithTexture(Target.get());
    Context->BeginRender();
    // Cleared, so the expected pixels come only from the two draws.
    Target->GetRender()->Clear();
    // Draws the filter output into the left two columns and the red image into the right two. The
    // checks below sample one pixel on each side with zero tolerance.
    Context->DrawImage(Filter->GetOutputImage(), ZPRect(0, 0, 2, 4));
    Context->DrawImage(Red.get(), ZPRect(2, 0, 2, 4));
    Context->EndRender();
    EXPECT_EQ(Filter->RenderCount, 1);
    const auto Bytes = ReadAll(Target.get());
    ExpectPixel(Bytes, 4, 1, 3, {255, 0, 0, 255}, 0);
    ExpectPixel(Bytes, 4, 2, 0, {0, 0, 255, 255}, 0);
}

TEST_F(Filters, DeviceContextDrawsWithAlpha) {
    gdi::BITMAPINFO Info{};
    Info.bmiHeader.biWidth = 4;
    // A negative height makes the DIB top-down, so row 0 is at the start of Bits.
    Info.bmiHeader.biHeight = -4;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
    const win::HBITMAP Bitmap = gdi::CreateDIBSection(DC, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
    ASSERT_NE(Bits, nullptr);
    const win::HGDIOBJ Old = gdi::SelectObject(DC, Bitmap);
    // Fills the DIB with opaque blue, the destination for the blend.
    for (int I = 0; I < 16; ++I)
        std::memcpy(static_cast<uint8_t*>(Bits) + I * 4, Pixels({{255, 0, 0, 255}}).data(), 4);
    {
        // Premultiplied half red over opaque blue gives B = 255 × (1 − 128 / 255) ≈ 127, R 128, A
        // 255. The checks allow 2 levels for rounding.
        auto HalfRed = SolidImage(4, 4, {0, 0, 128, 128});
        auto Context = TZPContext::CreateWithDC(DC);
        Context->DrawImage(HalfRed.get(), ZPRect(0, 0, 4, 4));
    }
    // Makes GDI finish any batched work before the bits are read directly.
    gdi::GdiFlush();
    const std::vector<uint8_t> Drawn(static_cast<uint8_t*>(Bits), static_cast<uint8_t*>(Bits) + 64);
    ExpectPixel(Drawn, 4, 1, 1, {127, 0, 128, 255}, 2);
    ExpectPixel(Drawn, 4, 3, 3, {127, 0, 128, 255}, 2);
    gdi::SelectObject(DC, Old);
    gdi::DeleteObject(Bitmap);
    gdi::DeleteDC(DC);
}

// ---- Filter registry ------------------------------------------------------------------------

std::vector<std::string> Lines(const rtl::TStrings* AList) {
    // Copies the list so it can be compared as a vector.
    std::vector<std::string> Result;
    for (int I = 0; I < AList->GetCount(); ++I)
        Result.push_back(AList->Get(I));
    return Result;
}

class TOtherFilter : public TZPFilter {
    // A class with a category and no published properties.
    RTL_CLASS(TOtherFilter, TZPFilter)
public:
    TOtherFilter() = default;
    static std::string GetCategoty() { return "Other"; }
};

RTL_DESCRIBE(TOtherFilter, B) {}

TEST_F(Filters, RegistryCreatesByNameAndKeepsTheFirstClass) {
    // Registration names match case-insensitively. The second class under the same name is
    // ignored, and "tEST compose" still finds TComposeFilter.
    TZPFilter::RegisterFilter<TComposeFilter>("Test Compose");
    TZPFilter::RegisterFilter<TOtherFilter>("test COMPOSE");
    auto Filter = TZPFilter::CreateWithName("tEST compose");
    ASSERT_NE(Filter, nullptr);
    EXPECT_EQ(Filter->ClassName(), "TComposeFilter");
    // Made through the virtual constructor: Defaults ran.
    auto* Compose = static_cast<TComposeFilter*>(Filter.get());
    EXPECT_EQ(Compose->GetInputImage(), TZPFilter::GetStubImage());
    EXPECT_EQ(Compose->GetOpacity(), 1.0f);
    // The output image points back to the filter that made it.
    EXPECT_EQ(Filter->GetOutputImage()->GetFilter(), Filter.get());
    try {
        // An unknown name throws, with the name placed in the message.
        TZPFilter::CreateWithName("Foo");
        ADD_FAILURE() << "no exception";
    } catch (const EZPImageException& E) {
        EXPECT_EQ(E.Message(), "Filter Foo not found");
    }
}

TEST_F(Filters, CategoryListsShareOneRefilledList) {
    // Three names registered under the TestBlur category. The lookup with "testblur" matches
    // case-insensitively and returns the names sorted without regard to case.
    for (const char* Name : {"Zeta Blur", "alpha blur", "Mid Blur"})
        TZPFilter::RegisterFilter<TPlaceFilter>(Name);
    TZPFilter::RegisterFilter<TOtherFilter>("Other One");
    TZPFilter::RegisterFilter<TComposeFilter>("Test Compose");
    rtl::TStrings* Names = TZPFilter::FilterNamesInCategory("testblur");
    EXPECT_EQ(Lines(Names), (std::vector<std::string>{"alpha blur", "Mid Blur", "Zeta Blur"}));
    rtl::TStrings* Categories = TZPFilter::FilterCategories();
    // Both calls return the same list object, refilled on each call. Names now holds the
    // categories, so a caller must copy a result before asking for another.
    EXPECT_EQ(Categories, Names);
    // Each category once, sorted; filters without one are left out.
    EXPECT_EQ(Categories->IndexOf("TestBlur") >= 0, true);
    EXPECT_EQ(Categories->IndexOf("Other") >= 0, true);
    EXPECT_EQ(Categories->IndexOf("Test") >= 0, true);
    EXPECT_EQ(Categories->IndexOf("Zeta Blur"), -1);
    // Strict ordering proves that the categories are sorted and that none is listed twice.
    for (int I = 1; I < Categories->GetCount(); ++I)
        EXPECT_LT(rtl::CompareText(Categories->Get(I - 1), Categories->Get(I)), 0);
    // The registry itself lists names.
    EXPECT_GE(TZPFilter::FilterNames()->IndexOf("mid blur"), 0);
}

// ---- Filter rendering -----------------------------------------------------------------------

TEST_F(Filters, RendersOncePerChangeOfAValueByName) {
    auto Filter = rtl::MakeOwned<TComposeFilter>();
    auto Context = rtl::MakeOwned<TZPNullContext>();
    Context->BeginRender();
    // The second call finds the filter already rendered, so the count stays at 1.
    Filter->GetOutputImage();
    Filter->GetOutputImage();
    EXPECT_EQ(Filter->RenderCount, 1);
    // SetValue clears the rendered state, and the next GetOutputImage renders again.
    Filter->SetValue("Opacity", 0.5);
    EXPECT_FALSE(Filter->GetRendered());
    Filter->GetOutputImage();
    EXPECT_EQ(Filter->RenderCount, 2);
    // The plain setter does not clear the rendered state, so no new render follows.
    Filter->SetOpacity(0.25f);
    Filter->GetOutputImage();
    EXPECT_EQ(Filter->RenderCount, 2);
    Context->EndRender();
    // Without a context nothing renders, even after a change.
    Filter->SetValue("Opacity", 1.0);
    Filter->GetOutputImage();
    EXPECT_EQ(Filter->RenderCount, 2);
}

TEST_F(Filters, OutputExtentLimits) {
    auto Filter = rtl::MakeOwned<TComposeFilter>();
    // 8193 pixels wide is too large to render. Without a context only the extent is recorded, and
    // no texture is made.
    Filter->Extent = ZPRect(0, 0, 8193, 10);
    // Without a context only the extent changes.
    TZPImage* Output = Filter->GetOutputImage();
    EXPECT_EQ(Output->GetExtent(), ZPRect(0, 0, 8193, 10));
    EXPECT_EQ(Output->GetTexture(), nullptr);

    auto Context = rtl::MakeOwned<TZPNullContext>();
    Context->BeginRender();
    try {
        Filter->GetOutputImage();
        ADD_FAILURE() << "no exception";
    } catch (const EZPImageException& E) {
        // With a context current, the oversized extent throws before any render.
        EXPECT_EQ(E.Message(), "Invalid output extent size");
    }
    EXPECT_EQ(Filter->RenderCount, 0);

    Filter->Extent = ZPRect(1, 1, 3, 2);
    Filter->GetOutputImage();
    TZPTexture* Rendered = Output->GetTexture();
    ASSERT_NE(Rendered, nullptr);
    // An empty extent returns the image untouched.
    Filter->SetValue("Opacity", 0.5);
    for (const TZPRect& Empty : {ZPRect(5, 5, 0, 4), ZPRect(5, 5, 4, -1)}) {
        Filter->Extent = Empty;
        EXPECT_EQ(Filter->GetOutputImage(), Output);
        EXPECT_EQ(Output->GetExtent(), ZPRect(1, 1, 3, 2));
        EXPECT_EQ(Output->GetTexture(), Rendered);
    }
    Context->EndRender();
    EXPECT_EQ(Filter->RenderCount, 1);
}

TEST_F(Filters, ChainRendersItsInputsFirst) {
    auto Red = SolidImage(4, 4, {0, 0, 255, 255});
    auto Inner = rtl::MakeOwned<TComposeFilter>();
    auto Outer = rtl::MakeOwned<TComposeFilter>();
    std::vector<TZPFilter*> Log;
    // One log shared by both filters, to record render order.
    Inner->RenderLog = Outer->RenderLog = &Log;
    Inner->SetValue("InputImage", TZPValue(Red.get()));
    Inner->SetValue("Opacity", 0.5);
    // The outer filter's input is the inner filter's output image.
    Outer->SetValue("InputImage", TZPValue(Inner->GetOutputImage()));
    TSlotProbe Probe;
    Outer->Callback = Probe.Event();

    auto Target = MakeRenderTexture(4, 4);
    auto Context = TZPContext::CreateWithTexture(Target.get());
    Context->BeginRender();
    Target->GetRender()->Clear();
    Context->DrawImage(Outer->GetOutputImage(), ZPRect(0, 0, 4, 4));
    Context->EndRender();

    // The inner filter renders before the outer, each exactly once.
    EXPECT_EQ(Log, (std::vector<TZPFilter*>{Inner.get(), Outer.get()}));
    EXPECT_EQ(Probe.Calls, 2);
    ASSERT_NE(Inner->GetOutputTarget(), nullptr);
    // During the outer kernel, slot 0 holds the inner filter's output target.
    EXPECT_EQ(Probe.Active[0], Inner->GetOutputTarget()->GetResourceView());
    ComPtr<d3d::ID3D10ShaderResourceView> After;
    // After rendering, slot 0 is unbound again.
    TDXRenderContext::CurrentDevice()->PSGetShaderResources(0, 1, After.GetAddressOf());
    EXPECT_EQ(After.Get(), nullptr);
    // Red at opacity 0.5, premultiplied, gives {0, 0, 128, 128}; the outer pass at opacity 1
    // leaves it as is.
    ExpectPixel(ReadAll(Target.get()), 4, 2, 2, {0, 0, 128, 128});
}

TEST_F(Filters, KernelVariablesFromPublishedInputs) {
    auto Image = SolidImage(3, 4, {0, 0, 255, 255});
    auto Filter = rtl::MakeOwned<TInputsFilter>();
    auto Other = rtl::MakeOwned<TInputsFilter>();
    // Both instances share the kernel cached under the class name.
    EXPECT_EQ(Filter->Kernel(), Other->Kernel());
    Filter->SetSecond(Image.get());
    TSlotProbe Probe;
    Filter->Callback = Probe.Event();
    auto Context = rtl::MakeOwned<TZPNullContext>();
    Context->BeginRender();
    Filter->GetOutputImage();
    Context->EndRender();
    // The stub image on the first input has no texture, yet the second input still takes slot 1.
    EXPECT_EQ(Probe.Active[0], nullptr);
    // The texture of the second input is bound on slot 1.
    EXPECT_EQ(Probe.Active[1], ViewOf(Image->GetTexture()));
    ComPtr<d3d::ID3D10ShaderResourceView> After;
    TDXRenderContext::CurrentDevice()->PSGetShaderResources(1, 1, After.GetAddressOf());
    EXPECT_EQ(After.Get(), nullptr);

    const TDXConstantBuffer* Buffer = Filter->Kernel()->GetBuffer(ptPixel);
    // Reads a buffer variable's bytes as floats. The variable must exist, since Variable stays
    // null if the lookup fails.
    auto Floats = [&](std::string_view AName) {
        TDXShaderVariable* Variable = nullptr;
        Buffer->GetVariables()->TryGetValue(AName, Variable);
        std::vector<float> Result(Variable->GetData().size() / 4);
        std::memcpy(Result.data(), Variable->GetData().data(), Result.size() * 4);
        return Result;
    };
    EXPECT_EQ(Floats("Opacity"), std::vector<float>{0.75f});
    EXPECT_EQ(Floats("OutputExtent"), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Floats("Tint"), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // The row-major matrix 1…9 is written as columns padded to 4 floats: {1, 4, 7, 0}, {2, 5, 8,
    // 0}, {3, 6, 9}.
    EXPECT_EQ(Floats("Weights"), (std::vector<float>{1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9}));
    // Integers and Booleans are the filter's own business (its callback).
    EXPECT_EQ(Floats("Count"), std::vector<float>{0});
    EXPECT_EQ(Floats("Flag"), std::vector<float>{0});
}

TEST_F(Filters, InputsArePlacedByTheLocalExtent) {
    auto Input = SolidImage(2, 2, {0, 255, 0, 255});
    for (const bool Correct : {true, false}) {
        SCOPED_TRACE(Correct ? "corrected texture coordinates" : "quad at the local extent");
        auto Filter = rtl::MakeOwned<TPlaceFilter>();
        Filter->SetInputImage(Input.get());
        // The 2 × 2 green input placed at (1, 1) in the 4 × 4 output must cover pixels 1 to 2 on
        // both axes. Every other pixel stays transparent black.
        Filter->Local = ZPRect(1, 1, 2, 2);
        Filter->CorrectTexCoord = Correct;
        auto Context = rtl::MakeOwned<TZPNullContext>();
        Context->BeginRender();
        Filter->GetOutputImage();
        Context->EndRender();
        const auto Bytes = ReadAll(Filter->GetOutputTarget());
        for (int Y = 0; Y < 4; ++Y)
            for (int X = 0; X < 4; ++X) {
                const bool Inside = X >= 1 && X <= 2 && Y >= 1 && Y <= 2;
                ExpectPixel(Bytes, 4, X, Y, Inside ? TBgra{0, 255, 0, 255} : TBgra{0, 0, 0, 0});
            }
    }
    // An input without area covers nothing.
    auto Filter = rtl::MakeOwned<TPlaceFilter>();
    Filter->SetInputImage(Input.get());
    // A zero-width local extent. The output target is still created, but every byte stays 0.
    Filter->Local = ZPRect(0, 0, 0, 4);
    auto Context = rtl::MakeOwned<TZPNullContext>();
    Context->BeginRender();
    Filter->GetOutputImage();
    Context->EndRender();
    ASSERT_NE(Filter->GetOutputTarget(), nullptr);
    const auto Bytes = ReadAll(Filter->GetOutputTarget());
    EXPECT_TRUE(std::all_of(Bytes.begin(), Bytes.end(), [](uint8_t B) { return B == 0; }));
}

TEST_F(Filters, OutputBitmapRendersWithoutAContext) {
    auto Input = SolidImage(4, 4, {200, 100, 50, 255});
    auto Filter = rtl::MakeOwned<TComposeFilter>();
    Filter->SetInputImage(Input.get());
    Filter->SetValue("Opacity", 0.5);
    // Bitmap() renders without a current context, and none is left current afterwards.
    vcl::TBitmap* Bitmap = Filter->GetOutputImage()->Bitmap();
    EXPECT_EQ(TZPContext::CurrentContext(), nullptr);
    ASSERT_EQ(Bitmap->GetWidth(), 4);
    const auto* Row = static_cast<const uint8_t*>(Bitmap->ScanLine(3));
    // Half of {200, 100, 50, 255} premultiplied is {100, 50, 25, 128}; row 3 checks B and A,
    // ReadBits checks all four channels.
    EXPECT_NEAR(Row[0], 100, 1);
    EXPECT_NEAR(Row[3], 128, 1);
    std::vector<uint8_t> Bits(4 * 4 * 4);
    Filter->GetOutputImage()->ReadBits(Bits.data(), pfBGRA);
    ExpectPixel(Bits, 4, 2, 2, {100, 50, 25, 128});
}

TEST_F(Filters, FailedTargetOnAnExtentChangeLeavesNoTexture) {
    {
        // What stays made once a process has drawn (the kernel, the device's own defaults).
        auto WarmUp = rtl::MakeOwned<TComposeFilter>();
        // Creates whatever stays alive once a process has drawn, so that Before counts it and only
        // this test's own leaks show.
        WarmUp->GetOutputImage()->Bitmap();
    }
    const size_t Before = LiveObjects();
    {
        auto Input = SolidImage(4, 4, {0, 0, 255, 255});
        auto Filter = rtl::MakeOwned<TComposeFilter>();
        Filter->SetInputImage(Input.get());
        auto Context = rtl::MakeOwned<TZPNullContext>();
        Context->BeginRender();
        Filter->GetOutputImage();
        ASSERT_NE(Filter->GetOutputImage()->GetTexture(), nullptr);

        // A new extent and a changed value force a new 6 × 6 target. The first 2D texture creation
        // is made to fail.
        Filter->Extent = ZPRect(0, 0, 6, 6);
        Filter->SetValue("Opacity", 1.0);
        d3d::seams::FailNth(d3d::seams::FailPoint::Texture2D, 1);
        try {
            Filter->GetOutputImage();
            ADD_FAILURE() << "no exception";
        } catch (const EDXContextException& E) {
            EXPECT_EQ(E.Message(), "Can't create texture");
        }
        Context->EndRender();
        // After the failure the filter keeps neither an output texture nor an output target.
        EXPECT_EQ(Filter->GetOutputImage()->GetTexture(), nullptr);
        EXPECT_EQ(Filter->GetOutputTarget(), nullptr);

        // Bitmap() renders again without a context, this time at 6 × 6.
        vcl::TBitmap* Bitmap = Filter->GetOutputImage()->Bitmap();
        ASSERT_EQ(Bitmap->GetWidth(), 6);
        // An inner pixel: the 4 x 4 input stretched over 6 x 6 blends with its border at the edges.
        const auto* Row = static_cast<const uint8_t*>(Bitmap->ScanLine(2));
        // Pixel (2, 2) is bytes 8 to 11 of row 2.
        EXPECT_EQ((TBgra{Row[8], Row[9], Row[10], Row[11]}), (TBgra{0, 0, 255, 255}));
    }
    // Everything this block created has been freed.
    EXPECT_EQ(LiveObjects(), Before);
}

} // namespace
