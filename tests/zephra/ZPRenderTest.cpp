// tests/zephra/ZPRenderTest.cpp
// Pixel formats, the abstract resources, and the Direct3D back end: device, render helper, render
// windows and textures, shaders and constant buffers.
#include "ZPGpuTestSupport.h"

#include "platform/d3d10/SurfaceProvider.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/Windows.h"

#include <cstring>

using namespace zephra;
using namespace zptest;
using d3d::ComPtr;

namespace {

// ---- Pixel formats --------------------------------------------------------------------------

// Which channel each byte of a format holds, in memory order; 'X' is unused.
const char* Layout(TZPPixelFormat AFormat) {
    switch (AFormat) {
    case pfRGB:
        return "RGB";
    case pfRGBX:
        return "RGBX";
    case pfRGBA:
        return "RGBA";
    case pfBGR:
        return "BGR";
    case pfBGRX:
        return "BGRX";
    case pfBGRA:
        return "BGRA";
    default:
        return "";
    }
}

// The four channels in logical order, whatever order the format keeps them in memory.
struct TChannels {
    uint8_t R, G, B, A;
};

// What a reader of the format sees: alpha 255 when the format has none.
TChannels Decode(const uint8_t* P, TZPPixelFormat AFormat) {
    // Colour starts at zero and alpha at 255. Only bytes the layout names overwrite them, so BGRX
    // bytes {1, 2, 3, 4} decode to R 3, G 2, B 1, A 255, and the X byte is ignored.
    TChannels C{0, 0, 0, 255};
    const std::string L = Layout(AFormat);
    for (size_t I = 0; I < L.size(); ++I)
        switch (L[I]) {
        case 'R':
            C.R = P[I];
            break;
        case 'G':
            C.G = P[I];
            break;
        case 'B':
            C.B = P[I];
            break;
        case 'A':
            C.A = P[I];
            break;
        }
    return C;
}

// Output buffers are filled with this byte before each call. Any byte still holding it afterwards
// was not touched by the code under test. It differs from every byte in the sources below.
constexpr uint8_t Sentinel = 0xEE;
// pfNone is left out because it has no layout; NoneRaisesBeforeWriting covers it.
constexpr TZPPixelFormat AllFormats[] = {pfRGB, pfRGBX, pfRGBA, pfBGR, pfBGRX, pfBGRA};

TEST(PixelFormats, ConvertScanlineBetweenEveryPairOfFormats) {
    // Three pixels of distinct bytes; the fourth byte of each is 200+ so X bytes are recognisable.
    const uint8_t Source[12] = {10, 20, 30, 201, 40, 50, 60, 202, 70, 80, 90, 203};
    // All 36 ordered pairs, same-format pairs included.
    for (const TZPPixelFormat In : AllFormats)
        for (const TZPPixelFormat Out : AllFormats) {
            SCOPED_TRACE(testing::Message() << Layout(In) << " -> " << Layout(Out));
            uint8_t Output[12];
            std::memset(Output, Sentinel, sizeof Output);
            // Converts three pixels from Source into Output. A 3-byte output format fills only the
            // first 9 of the 12 bytes.
            ConvertScanline(Source, Output, 3, In, Out);
            // The source and output strides can differ, for example 4 bytes for BGRA against 3 for
            // RGB. Each pixel's start is therefore computed separately on each side.
            const int InBytes = PixelFormatBytes[In];
            const int OutBytes = PixelFormatBytes[Out];
            for (int Pixel = 0; Pixel < 3; ++Pixel) {
                const uint8_t* From = Source + Pixel * InBytes;
                const uint8_t* To = Output + Pixel * OutBytes;
                // A same-format conversion must copy every byte unchanged, X bytes included. The
                // channel-by-channel check below would not catch a missing X byte.
                if (In == Out) {
                    // One block move: unused bytes travel too.
                    EXPECT_EQ(std::memcmp(From, To, size_t(OutBytes)), 0) << "pixel " << Pixel;
                    continue;
                }
                // What the source pixel means, with alpha defaulted to 255 when the input format
                // has none.
                const TChannels Expected = Decode(From, In);
                const std::string L = Layout(Out);
                for (size_t I = 0; I < L.size(); ++I) {
                    // Each output byte must carry its named channel. An 'X' byte must stay
                    // Sentinel: for example, RGBA to BGRX of pixel 0 expects 30, 20, 10, Sentinel,
                    // so the converter leaves unused output bytes alone.
                    const int Want = L[I] == 'R'   ? Expected.R
                                     : L[I] == 'G' ? Expected.G
                                     : L[I] == 'B' ? Expected.B
                                     : L[I] == 'A' ? Expected.A
                                                   : Sentinel;
                    EXPECT_EQ(To[I], Want) << "pixel " << Pixel << " byte " << I;
                }
            }
            // Only a 3-byte output format leaves a tail, bytes 9 to 11. For 4-byte formats the
            // loop runs zero times.
            for (int I = 3 * OutBytes; I < 12; ++I)
                EXPECT_EQ(Output[I], Sentinel) << "written past the row at " << I;
        }
}

// Hand-picked conversions of single pixels through ConvertPixel, whose arguments are ordered
// input, input format, output, output format.
TEST(PixelFormats, KnownConversions) {
    struct TCase {
        TZPPixelFormat In, Out;
        std::vector<uint8_t> Input, Expected;
    };
    // The output starts as Sentinel. The RGB case shows a missing alpha arriving as 255, and the
    // BGRX case shows the X byte left unwritten.
    const TCase Cases[] = {
        {pfBGRA, pfRGBA, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {pfRGB, pfBGRA, {1, 2, 3}, {3, 2, 1, 255}},
        {pfRGBA, pfBGRX, {1, 2, 3, 4}, {3, 2, 1, Sentinel}},
        {pfBGRX, pfRGBA, {1, 2, 3, 4}, {3, 2, 1, 255}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << Layout(C.In) << " -> " << Layout(C.Out));
        std::vector<uint8_t> Output(C.Expected.size(), Sentinel);
        ConvertPixel(C.Input.data(), C.In, Output.data(), C.Out);
        EXPECT_EQ(Output, C.Expected);
    }
    const uint8_t Bgra[4] = {0x11, 0x22, 0x33, 0x44};
    // ToColor reads the BGRA bytes 11, 22, 33, 44 (hex) as one 32-bit value with blue lowest and
    // alpha highest.
    EXPECT_EQ(ToColor(Bgra, pfBGRA).Color, 0x44332211u);
}

// A pfNone on either side must raise before a single output byte changes, for scanlines, single
// pixels and colour packing alike.
TEST(PixelFormats, NoneRaisesBeforeWriting) {
    const uint8_t Input[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::pair<TZPPixelFormat, TZPPixelFormat> Pairs[] = {
        {pfNone, pfBGRA}, {pfBGRA, pfNone}, {pfNone, pfNone}};
    // Input only, output only, and both at once, so the check covers each side alone.
    for (const auto& [In, Out] : Pairs) {
        uint8_t Output[12];
        std::memset(Output, Sentinel, sizeof Output);
        try {
            ConvertScanline(Input, Output, 3, In, Out);
            // Reached only if ConvertScanline returned instead of raising.
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& E) {
            EXPECT_EQ(E.Message(), "Invalid pixel format");
        }
        // The same Output buffer is reused here, so the Sentinel check below covers both calls.
        EXPECT_THROW(ConvertPixel(Input, In, Output, Out), rtl::Exception);
        for (uint8_t B : Output)
            EXPECT_EQ(B, Sentinel);
    }
    // A fresh 4-byte buffer for FromColor, whose white input would overwrite byte 0 if anything
    // were written.
    uint8_t Output[4] = {Sentinel, Sentinel, Sentinel, Sentinel};
    EXPECT_THROW(ToColor(Input, pfNone), rtl::Exception);
    EXPECT_THROW(FromColor(TZPColor{0xFFFFFFFF}, Output, pfNone), rtl::Exception);
    EXPECT_EQ(Output[0], Sentinel);
}

// Address arithmetic with worked numbers. An RGB row of 5 pixels is 15 bytes, so row 2 starts at
// 30. A pitch of 256 puts row 3 at 768. BGRA at pitch 100, column 3, row 2 is 200 + 12 = 212. A
// BGR image 4 pixels wide puts pixel (1, 1) at 12 + 3 = 15.
TEST(PixelFormats, RowAndPixelAddresses) {
    std::vector<uint8_t> Bits(1024);
    uint8_t* Base = Bits.data();
    EXPECT_EQ(ScanlineBytes(pfRGB, 5), 15);
    EXPECT_EQ(ScanlinePtr(Base, pfRGB, 5, 2), Base + 30);
    EXPECT_EQ(ScanlinePtr(Base, 256, 3), Base + 768);
    EXPECT_EQ(PixelPtrPitch(Base, pfBGRA, 100, 3, 2), Base + 212);
    EXPECT_EQ(PixelPtr(Base, pfBGR, 4, 1, 1), Base + 15);
}

// Premultiplied colour is divided back by alpha when a bitmap is copied into a PNG. 64 * 255 / 128
// = 127.5 rounds to 128. In the second case 200 * 255 / 100 = 510 clamps to 255, while 10 * 255 /
// 100 = 25.5 rounds to 26.
TEST(PixelFormats, PngFromBitmapStraightensPremultipliedColour) {
    struct TCase {
        vcl::TAlphaFormat AlphaFormat;
        // Bytes in bitmap memory order: blue, green, red, alpha.
        TBgra Pixel;
        std::array<int, 3> Color; // B, G, R in the PNG
        // The value expected in the PNG's separate alpha scanline.
        int Alpha;
    };
    const TCase Cases[] = {
        {vcl::afPremultiplied, {64, 64, 64, 128}, {128, 128, 128}, 128},  // 127.5 rounds to 128
        {vcl::afPremultiplied, {200, 10, 100, 100}, {255, 26, 255}, 100}, // above alpha: saturates
        {vcl::afPremultiplied, {7, 8, 9, 0}, {7, 8, 9}, 0},               // 0 and 255 are copied
        {vcl::afPremultiplied, {7, 8, 9, 255}, {7, 8, 9}, 255},
        {vcl::afDefined, {64, 64, 64, 128}, {64, 64, 64}, 128},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << C.Pixel[0] << "," << C.Pixel[1] << "," << C.Pixel[2]
                                        << "," << C.Pixel[3]);
        auto Bitmap = rtl::MakeOwned<vcl::TBitmap>();
        // A 32-bit bitmap, so each scanline holds the four bytes written below.
        Bitmap->SetPixelFormat(vcl::pf32bit);
        // Only afPremultiplied makes the copy divide by alpha; the afDefined case expects the
        // colour unchanged.
        Bitmap->SetAlphaFormat(C.AlphaFormat);
        Bitmap->SetSize(1, 1);
        auto* P = static_cast<uint8_t*>(Bitmap->ScanLine(0));
        for (int I = 0; I < 4; ++I)
            P[I] = uint8_t(C.Pixel[I]);
        auto Png = rtl::MakeOwned<vcl::TPngImage>();
        CopyPngFromBitmap(Bitmap.get(), Png.get());
        // The copy must give the PNG an alpha channel. Without one, the alpha read further down
        // would dereference null.
        ASSERT_NE(Png->AlphaScanline(0), nullptr);
        const uint8_t* Color = Png->Scanline(0);
        EXPECT_EQ((std::array<int, 3>{Color[0], Color[1], Color[2]}), C.Color);
        EXPECT_EQ(Png->AlphaScanline(0)[0], C.Alpha);
    }
}

// ---- Abstract resources ---------------------------------------------------------------------

// Records what the base class asks of its implementation.
class TRecordingWindow : public TZPRenderWindow {
public:
    TRecordingWindow(std::vector<std::string>& ALog, int AWidth, int AHeight, bool AFailCreate = false)
        : TZPRenderWindow({}, AWidth, AHeight), Log(ALog), FailCreate(AFailCreate) {
        CreateResourceGuarded();
    }
    // Logs one "destroy" when the test's window goes out of scope; the tests clear or compare the
    // log before that happens.
    ~TRecordingWindow() override { DestroyResource(); }

    // The size is logged before the failure is thrown, so a failed attempt still shows which size
    // was asked for.
    void CreateResource() override {
        Log.push_back("create " + std::to_string(GetWidth()) + "x" + std::to_string(GetHeight()));
        if (FailCreate)
            throw rtl::Exception("no resources");
    }
    void DestroyResource() override { Log.push_back("destroy"); }

    // A reference to the test's own vector, which must outlive the window.
    std::vector<std::string>& Log;
    bool FailCreate;
};

// Resizing to the current size, or to a zero or negative dimension, must leave the resource alone.
// A new positive size destroys first and then creates at the new size, in that order.
TEST(Resources, ResizeRecreatesOnlyForANewPositiveSize) {
    struct TCase {
        int Width, Height;
        std::vector<std::string> Log;
    };
    const TCase Cases[] = {
        {10, 20, {}},
        {0, 20, {}},
        {10, -1, {}},
        {11, 20, {"destroy", "create 11x20"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "resize to " << C.Width << "x" << C.Height);
        std::vector<std::string> Log;
        // The constructor's own creation is checked and cleared, so each case compares only what
        // Resize caused.
        TRecordingWindow Window(Log, 10, 20);
        EXPECT_EQ(Log, std::vector<std::string>{"create 10x20"});
        Log.clear();
        Window.Resize(C.Width, C.Height);
        EXPECT_EQ(Log, C.Log);
    }
}

// When creation throws, the guard releases and then rethrows the original exception. The
// constructor never completed, so the destructor does not run, and the single "destroy" in the log
// comes from the guard.
TEST(Resources, FailedCreationReleasesBeforeRaising) {
    std::vector<std::string> Log;
    try {
        TRecordingWindow Window(Log, 4, 4, true);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& E) {
        EXPECT_EQ(E.Message(), "no resources");
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"create 4x4", "destroy"}));
}

TEST(Resources, WindowWithoutAreaRaisesBeforeAnyDeviceObject) {
    // LiveObjects counts device objects still alive. An unchanged count shows that the rejected
    // windows created and leaked nothing.
    const size_t Before = LiveObjects();
    for (const auto& [Width, Height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 10}}) {
        try {
            TDXRenderWindow Window(reinterpret_cast<d3d::HWND>(uintptr_t(1)), {}, Width, Height);
            ADD_FAILURE() << "no exception for " << Width << "x" << Height;
        } catch (const rtl::Exception& E) {
            // Zero and negative sizes are all refused with this message.
            EXPECT_EQ(E.Message(), "Can't create render window");
        }
        EXPECT_EQ(LiveObjects(), Before);
    }
}

// These operations belong to the base classes and raise EAbstractError there. The Direct3D shader
// raises it too when given a 3D matrix, a setter it does not provide itself.
TEST(Resources, OperationsLeftAbstractRaiseTheAbstractError) {
    TZPProgram Program;
    EXPECT_THROW(Program.Activate(), rtl::EAbstractError);
    EXPECT_THROW(Program.SetValue("A", 1.0f), rtl::EAbstractError);
    TZPMapTexture Texture({}, 1, 1, pfBGRA);
    void* Bits = nullptr;
    int Pitch = 0;
    EXPECT_THROW(Texture.Map(Bits, Pitch), rtl::EAbstractError);
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout);
    EXPECT_THROW(Shader->SetValue("A", IdentityMatrix3D), rtl::EAbstractError);
}

// ---- Device and render helper ---------------------------------------------------------------

TEST(Device, StartUpMadeTheSharedDeviceOnTheSoftwareDriver) {
    // The shared device must already exist when a test starts. It is the current device, a DXGI
    // factory exists, and the driver type is WARP.
    EXPECT_NE(TDXRenderContext::CurrentDevice(), nullptr);
    EXPECT_EQ(TDXRenderContext::SharedDevice(), TDXRenderContext::CurrentDevice());
    EXPECT_NE(TDXRenderContext::DXGIFactory(), nullptr);
    EXPECT_EQ(TDXRenderContext::DriverType(), d3d::D3D10_DRIVER_TYPE_WARP);
}

// Fixture that clears all injected failures before and after each test, so a FailNth armed in one
// test cannot fire in another.
class RenderHelper : public ::testing::Test {
protected:
    void SetUp() override { ResetSeams(); }
    void TearDown() override { ResetSeams(); }
};

// ZPRect is x, y, width, height in target pixels from the top-left. A 1 x 1 rect at (2, 1) must
// colour exactly column 2 of row 1, and the cleared pixels stay transparent black.
TEST_F(RenderHelper, TexRectPixelCoordinatesStartAtTheTopLeft) {
    auto Target = MakeRenderTexture(4, 4);
    auto Red = MakeMapTexture(1, 1, Pixels({{0, 0, 255, 255}}));
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear();
        Target->GetRender()->ComposeRect(ZPRect(0, 0, 1, 1), Red.get());
        Target->GetRender()->ComposeRect(ZPRect(2, 1, 1, 1), Red.get());
    });
    const auto Bytes = ReadAll(Target.get());
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) {
            const bool Drawn = (X == 0 && Y == 0) || (X == 2 && Y == 1);
            // A tolerance of 0, so both the placement and the cleared value must match exactly.
            ExpectPixel(Bytes, 4, X, Y, Drawn ? TBgra{0, 0, 255, 255} : TBgra{0, 0, 0, 0}, 0);
        }
}

// Half-transparent premultiplied red (R 128, A 128) over opaque blue. Blue becomes 255 * (1 - 128
// / 255) = 127, red stays 128, and alpha becomes 128 + 255 * 127 / 255 = 255.
TEST_F(RenderHelper, ComposeIsSourceOverPremultipliedColour) {
    auto Target = MakeRenderTexture(2, 2);
    auto HalfRed = SolidTexture(2, 2, {0, 0, 128, 128});
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear(Blue);
        Target->GetRender()->ComposeRect(ZPRect(0, 0, 2, 2), HalfRed.get());
    });
    ExpectPixel(ReadAll(Target.get()), 2, 1, 1, {127, 0, 128, 255});
}

// The ComPtr drops its reference on return, so the raw pointer is only fit for comparing with a
// view that its texture still holds.
d3d::ID3D10RenderTargetView* BoundTarget() {
    ComPtr<d3d::ID3D10RenderTargetView> View;
    TDXRenderContext::CurrentDevice()->OMGetRenderTargets(1, View.GetAddressOf(), nullptr);
    return View.Get();
}

// Count 1 asks for the first viewport only; the value-initialised default stays if none is bound.
d3d::D3D10_VIEWPORT BoundViewport() {
    d3d::UINT Count = 1;
    d3d::D3D10_VIEWPORT Viewport{};
    TDXRenderContext::CurrentDevice()->RSGetViewports(&Count, &Viewport);
    return Viewport;
}

// Begin and end are counted per helper. Only the first BeginRender of a helper binds its target
// and viewport. Only the EndRender that brings its count back to zero restores what was bound
// before, here A's 4 x 3 view, and finally nothing.
TEST_F(RenderHelper, NestedBeginEndBindsAndRestoresOnlyAtTheOuterPair) {
    auto A = MakeRenderTexture(4, 3);
    auto B = MakeRenderTexture(8, 5);
    TDXRenderHelper* HA = A->GetRender();
    TDXRenderHelper* HB = B->GetRender();
    HA->BeginRender();
    EXPECT_EQ(BoundTarget(), A->GetRenderView());
    HB->BeginRender();
    HB->BeginRender();
    EXPECT_EQ(BoundTarget(), B->GetRenderView());
    EXPECT_EQ(BoundViewport().Width, 8u);
    // Inner end: the count drops from 2 to 1, and B stays bound with its 8 x 5 viewport.
    HB->EndRender();
    EXPECT_EQ(HB->GetRenderCount(), 1);
    EXPECT_EQ(BoundTarget(), B->GetRenderView());
    EXPECT_EQ(BoundViewport().Height, 5u);
    HB->EndRender();
    EXPECT_EQ(BoundTarget(), A->GetRenderView());
    EXPECT_EQ(BoundViewport().Width, 4u);
    EXPECT_EQ(BoundViewport().Height, 3u);
    HA->EndRender();
    EXPECT_EQ(BoundTarget(), nullptr);
    EXPECT_EQ(HA->GetRenderCount(), 0);
}

// The origin is truncated (1.7 to 1, 2.2 to 2), and width and height are rounded. 3.5 and 4.5 both
// become 4, so ties go to the even integer. Depth spans up to 1.
TEST_F(RenderHelper, ViewportTruncatesTheOriginAndRoundsTheSize) {
    auto Target = MakeRenderTexture(16, 16);
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->SetViewport(ZPRect(1.7f, 2.2f, 3.5f, 4.5f));
        const d3d::D3D10_VIEWPORT V = BoundViewport();
        EXPECT_EQ(V.TopLeftX, 1);
        EXPECT_EQ(V.TopLeftY, 2);
        EXPECT_EQ(V.Width, 4u);
        EXPECT_EQ(V.Height, 4u);
        EXPECT_EQ(V.MaxDepth, 1.0f);
    });
}

// The helpers keep one set of buffers, states and the compose shader between them. The first
// helper creates the set, later helpers add nothing, and the last helper to go releases it all, so
// ComposeShader reads null until a new helper exists.
TEST_F(RenderHelper, HelpersShareBuffersStatesAndShaderWhileOneLives) {
    using d3d::seams::ObjectKind;
    const ObjectKind Kinds[] = {ObjectKind::Buffer, ObjectKind::BlendState, ObjectKind::RasterizerState,
                                ObjectKind::DepthStencilState, ObjectKind::PixelShader};
    // Live counts for the five object kinds, in the order of Kinds.
    auto Counts = [&] {
        std::vector<size_t> Result;
        for (ObjectKind K : Kinds)
            Result.push_back(d3d::seams::LiveObjects(K));
        return Result;
    };
    // No helper may be alive here; otherwise the baseline would already contain the shared
    // objects.
    ASSERT_EQ(TDXRenderContext::HelperCount(), 0);
    const std::vector<size_t> Baseline = Counts();
    // Vertex, index and compose constant buffer; one blend, one rasterizer, two depth states, one
    // pixel shader.
    const std::vector<size_t> Shared = {Baseline[0] + 3, Baseline[1] + 1, Baseline[2] + 1, Baseline[3] + 2,
                                        Baseline[4] + 1};
    {
        auto First = MakeRenderTexture(2, 2);
        EXPECT_EQ(Counts(), Shared);
        TZPProgram* Compose = TDXRenderHelper::ComposeShader();
        auto Second = MakeRenderTexture(2, 2);
        EXPECT_EQ(Counts(), Shared);
        // The second helper must hand out the same compose shader object, not a new one.
        EXPECT_EQ(TDXRenderHelper::ComposeShader(), Compose);
        EXPECT_EQ(TDXRenderContext::HelperCount(), 2);
    }
    // Leaving the block destroys both textures and their helpers, which releases every shared
    // object.
    EXPECT_EQ(Counts(), Baseline);
    EXPECT_EQ(TDXRenderHelper::ComposeShader(), nullptr);
    auto Third = MakeRenderTexture(2, 2);
    EXPECT_EQ(Counts(), Shared);
    EXPECT_NE(TDXRenderHelper::ComposeShader(), nullptr);
}

// All blend modes bind the same blend object, and all cull modes the same rasterizer. That normal
// blend is ONE / INV_SRC_ALPHA, which is source-over for premultiplied colour.
TEST_F(RenderHelper, EveryBlendAndCullModeBindsTheOneState) {
    auto Target = MakeRenderTexture(2, 2);
    TDXRenderHelper* Helper = Target->GetRender();
    d3d::ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    // Raw pointers from released ComPtrs, used only to compare identity with state the device
    // still holds.
    const auto Bound = [&] {
        ComPtr<d3d::ID3D10BlendState> Blend;
        float Factor[4];
        d3d::UINT Mask = 0;
        Device->OMGetBlendState(Blend.GetAddressOf(), Factor, &Mask);
        ComPtr<d3d::ID3D10RasterizerState> Rasterizer;
        Device->RSGetState(Rasterizer.GetAddressOf());
        return std::pair{Blend.Get(), Rasterizer.Get()};
    };
    Rendering(Helper, [&] {
        const auto Normal = Bound();
        ASSERT_NE(Normal.first, nullptr);
        ASSERT_NE(Normal.second, nullptr);
        d3d::D3D10_BLEND_DESC Desc{};
        Normal.first->GetDesc(&Desc);
        EXPECT_EQ(Desc.SrcBlend, d3d::D3D10_BLEND_ONE);
        EXPECT_EQ(Desc.DestBlend, d3d::D3D10_BLEND_INV_SRC_ALPHA);
        for (TZPBlendMode Mode : {bmDisable, bmAdditive, bmNormal}) {
            Helper->SetBlendMode(Mode);
            // Even bmDisable and bmAdditive leave the one normal blend state bound.
            EXPECT_EQ(Bound().first, Normal.first) << Mode;
        }
        for (TZPCullMode Mode : {cmFront, cmBack, cmNone}) {
            Helper->SetCullMode(Mode);
            EXPECT_EQ(Bound().second, Normal.second) << Mode;
        }
    });
}

// A helper built with null views must refuse BeginRender with this message and leave its render
// count at 0, so a later EndRender is not unbalanced.
TEST_F(RenderHelper, BeginWithoutARenderViewRaisesAndKeepsTheDepth) {
    auto Helper = rtl::MakeOwned<TDXRenderHelper>(nullptr, nullptr, 4, 4);
    try {
        Helper->BeginRender();
        ADD_FAILURE() << "no exception";
    } catch (const EDXContextException& E) {
        EXPECT_EQ(E.Message(), "Invalid calling conditions");
    }
    EXPECT_EQ(Helper->GetRenderCount(), 0);
}

// FillTriangles must check sizes before uploading. The limits follow from the full-buffer case
// below: 4000 vertices of 32 bytes is 128000 bytes, and 6000 indices is 12000 bytes. The
// 128001-vertex case with stride 1 shows the check is on bytes, not on vertex count.
TEST_F(RenderHelper, FillTrianglesRefusesMoreThanTheSharedBuffersHold) {
    auto Target = MakeRenderTexture(2, 2);
    TDXRenderHelper* Helper = Target->GetRender();
    // Small arrays: a copy before the check would read far past them.
    const uint8_t Vertices[32] = {};
    const uint16_t Indices[6] = {};
    struct TCase {
        int VertexCount, IndexCount, Stride;
    };
    // Each case exceeds one limit by one: vertex bytes, index count, and vertex bytes again with
    // stride 1.
    for (const TCase& C : {TCase{4001, 6, 32}, TCase{4, 6001, 16}, TCase{128001, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << C.VertexCount << " vertices, " << C.IndexCount << " indices");
        Rendering(Helper, [&] {
            try {
                Helper->FillTriangles(Vertices, Indices, C.VertexCount, C.IndexCount, C.Stride);
                ADD_FAILURE() << "no exception";
            } catch (const EDXContextException& E) {
                EXPECT_EQ(E.Message(), "Can't upload device buffers");
            }
        });
    }
    // Exactly full buffers are fine: the layer batch fills 4000 vertices of 32 bytes and 6000 indices.
    std::vector<uint8_t> Full(TDXRenderHelper::VertexBufferSize);
    // IndexBufferSize is in bytes and indices are 16-bit, so halving it gives the index count.
    std::vector<uint16_t> FullIndices(TDXRenderHelper::IndexBufferSize / 2);
    Rendering(Helper, [&] {
        // The compose shader is active around the full-size draw and deactivated afterwards.
        TDXRenderHelper::ComposeShader()->Activate();
        EXPECT_NO_THROW(Helper->FillTriangles(Full.data(), FullIndices.data(), 4000, 6000, 32));
        TDXRenderHelper::ComposeShader()->Deactivate();
    });
    // The next buffer map fails. TexRect uploads its quad through that map, so it raises the same
    // upload message.
    d3d::seams::FailNth(d3d::seams::FailPoint::MapBuffer, 1);
    Rendering(Helper, [&] {
        try {
            Helper->TexRect(ZPRect(0, 0, 1, 1), ZPRect(0, 0, 1, 1));
            ADD_FAILURE() << "no exception";
        } catch (const EDXContextException& E) {
            EXPECT_EQ(E.Message(), "Can't upload device buffers");
        }
    });
}

// Each case makes its own target with a depth-stencil view. Clearing depth to 1 hides the quad
// drawn at depth 0, and clearing to 0 lets it show.
TEST_F(RenderHelper, DepthTestAgainstTheClearedDepth) {
    // The pass-through shader draws at depth 0; the "on" state passes greater-or-equal depths.
    struct TCase {
        float ClearDepth;
        bool Shown;
    };
    for (const TCase& C : {TCase{1.0f, false}, TCase{0.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "depth cleared to " << C.ClearDepth);
        auto Target = MakeRenderTexture(2, 2, {taDepthStencil});
        auto Red = SolidTexture(2, 2, {0, 0, 255, 255});
        ASSERT_NE(Target->GetDepthStencilView(), nullptr);
        Rendering(Target->GetRender(), [&] {
            // Null colour, the case's depth, and stencil 0.
            Target->GetRender()->Clear(Null, C.ClearDepth, 0);
            Target->GetRender()->SetDepthTest(dtEnabled);
            Target->GetRender()->ComposeRect(ZPRect(0, 0, 2, 2), Red.get());
        });
        // When hidden, the pixel keeps the cleared transparent black.
        ExpectPixel(ReadAll(Target.get()), 2, 1, 1, C.Shown ? TBgra{0, 0, 255, 255} : TBgra{0, 0, 0, 0}, 0);
    }
}

// ---- Textures and windows -------------------------------------------------------------------

class Textures : public RenderHelper {};

TEST_F(Textures, SamplerFollowsTheAttributesOutsideTheTexture) {
    // A 2 x 2 texture, red and green on the top row, drawn with texture coordinates from -0.5 to
    // 1.5 across 8 pixels: the pixel centres sample at texel positions -1.25, -0.75, ... 2.25.
    const TBgra R{0, 0, 255, 255}, G{0, 255, 0, 255}, Z{0, 0, 0, 0};
    // Mixes two colours in quarters, WeightA parts of A and the rest of B, with +2 rounding to
    // nearest. For example, Quarter(R, G, 3) gives red (255 * 3 + 2) / 4 = 191 and green (255 + 2)
    // / 4 = 64.
    const auto Quarter = [](TBgra A, TBgra B, int WeightA) {
        TBgra Mix;
        for (int C = 0; C < 4; ++C)
            Mix[C] = (A[C] * WeightA + B[C] * (4 - WeightA) + 2) / 4;
        return Mix;
    };
    struct TCase {
        const char* Name;
        TZPTextureAttrs Attrs;
        std::array<TBgra, 8> Row;
    };
    // Linear sampling with a transparent border fades into Z beyond the edges. Point sampling with
    // clamping repeats the edge texel. Wrapping maps index -1 to texel 1, so the row starts G, G.
    const TCase Cases[] = {
        {"linear, transparent border",
         {taAntialias, taClampBorder},
         {Z, Quarter(R, Z, 1), Quarter(R, Z, 3), Quarter(R, G, 3), Quarter(R, G, 1), Quarter(G, Z, 3),
          Quarter(G, Z, 1), Z}},
        {"point, edge clamped", {}, {R, R, R, R, G, G, G, G}},
        {"point, repeated", {taTileRepeat}, {G, G, R, R, G, G, R, R}},
    };
    // One sampling shader is shared by all three cases.
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Sample.frag", DefaultVertexLayout);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The bottom row of the texture is blue and white. The target's row 0 samples the centre
        // of the top texel row, so only red and green can reach it.
        auto Source = MakeMapTexture(2, 2, Pixels({R, G, {255, 0, 0, 255}, {255, 255, 255, 255}}), C.Attrs);
        auto Target = MakeRenderTexture(8, 2);
        Rendering(Target->GetRender(), [&] {
            Target->GetRender()->Clear();
            Shader->Activate();
            Source->Activate(0);
            Target->GetRender()->TexRect(ZPRect(0, 0, 8, 2), ZPRect(-0.5f, 0, 2, 1));
            Source->Deactivate(0);
            Shader->Deactivate();
        });
        const auto Bytes = ReadAll(Target.get());
        // A tolerance of 2 allows for rounding in the filtered mixes.
        for (int X = 0; X < 8; ++X)
            ExpectPixel(Bytes, 8, X, 0, C.Row[size_t(X)], 2);
    }
}

// A 4 x 4 render texture whose pixel (x, y) is (B x * 10, G y * 10, R 50, A 255).
rtl::Owned<TDXRenderTexture> Numbered() {
    std::vector<uint8_t> Bytes;
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            for (int C : {X * 10, Y * 10, 50, 255})
                Bytes.push_back(uint8_t(C));
    auto Source = MakeMapTexture(4, 4, Bytes);
    auto Target = MakeRenderTexture(4, 4);
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear();
        Target->GetRender()->ComposeRect(ZPRect(0, 0, 4, 4), Source.get());
    });
    return Target;
}

// ReadPixels writes only the part of the rectangle that lies inside the texture. It writes into a
// buffer laid out like the whole 4 x 4 texture. With Flip, output row y holds source row 3 - y
// over the full texture height: rect (1, 1, 3, 3) flipped puts source row 2 at y 1.
TEST_F(Textures, ReadPixelsWritesOnlyTheRectangle) {
    auto Source = Numbered();
    struct TCase {
        vcl::TRect Rect;
        bool Flip;
        // Written pixel -> source row it holds.
        std::vector<std::array<int, 3>> Written; // x, y, source row
    };
    const TCase Cases[] = {
        {vcl::Rect(1, 1, 3, 3), true, {{1, 1, 2}, {2, 1, 2}, {1, 2, 1}, {2, 2, 1}}},
        {vcl::Rect(1, 1, 3, 3), false, {{1, 1, 1}, {2, 1, 1}, {1, 2, 2}, {2, 2, 2}}},
        // One texel at each corner.
        {vcl::Rect(0, 0, 1, 1), false, {{0, 0, 0}}},
        {vcl::Rect(3, 0, 4, 1), false, {{3, 0, 0}}},
        {vcl::Rect(0, 3, 1, 4), false, {{0, 3, 3}}},
        {vcl::Rect(3, 3, 4, 4), false, {{3, 3, 3}}},
        {vcl::Rect(3, 3, 4, 4), true, {{3, 3, 0}}},
        // Clipped to the texture.
        {vcl::Rect(3, 2, 9, 9), false, {{3, 2, 2}, {3, 3, 3}}},
        {vcl::Rect(-5, -5, 1, 1), true, {{0, 0, 3}}},
        {vcl::Rect(-2, 3, 2, 7), false, {{0, 3, 3}, {1, 3, 3}}},
        {vcl::Rect(2, -4, 9, 1), true, {{2, 0, 3}, {3, 0, 3}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "rect " << C.Rect.Left << "," << C.Rect.Top << "-" << C.Rect.Right
                                        << "," << C.Rect.Bottom << (C.Flip ? " flipped" : ""));
        // A full-texture buffer of Sentinel, 16 bytes per row; every pixel outside the clipped
        // rectangle must stay Sentinel.
        std::vector<uint8_t> Bytes(4 * 4 * 4, Sentinel);
        Source->ReadPixels(Bytes.data(), C.Rect, C.Flip);
        for (int Y = 0; Y < 4; ++Y)
            for (int X = 0; X < 4; ++X) {
                const auto Hit = std::find_if(C.Written.begin(), C.Written.end(),
                                              [&](const auto& W) { return W[0] == X && W[1] == Y; });
                const TBgra Expected = Hit == C.Written.end() ? TBgra{Sentinel, Sentinel, Sentinel, Sentinel}
                                                              : TBgra{X * 10, (*Hit)[2] * 10, 50, 255};
                ExpectPixel(Bytes, 4, X, Y, Expected, 0);
            }
    }
}

// A read of one size keeps its staging texture for later reads of that size. From the second read
// on, texture creation is made to fail, and 2 x 2 reads at other origins must still succeed.
TEST_F(Textures, ReadsOfOneSizeReuseTheirStagingTexture) {
    auto Source = Numbered();
    std::vector<uint8_t> Bytes(4 * 4 * 4, Sentinel);
    Source->ReadPixels(Bytes.data(), vcl::Rect(0, 0, 2, 2), false);
    // From here a new texture cannot be made: reads of the same size must not need one.
    d3d::seams::FailNth(d3d::seams::FailPoint::Texture2D, 1);
    // Three more 2 x 2 reads at different origins, each expected to reuse the staging texture from
    // the first read.
    for (const vcl::TRect& R : {vcl::Rect(2, 2, 4, 4), vcl::Rect(1, 0, 3, 2), vcl::Rect(0, 2, 2, 4)}) {
        SCOPED_TRACE(testing::Message() << "rect " << R.Left << "," << R.Top);
        std::fill(Bytes.begin(), Bytes.end(), Sentinel);
        Source->ReadPixels(Bytes.data(), R, false);
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                ExpectPixel(Bytes, 4, X, Y, TBgra{X * 10, Y * 10, 50, 255}, 0);
    }
    // Another size needs another texture, which the pending failure refuses: nothing is written.
    std::fill(Bytes.begin(), Bytes.end(), Sentinel);
    // The 3 x 3 read needs a new staging texture that cannot be made. It writes nothing and does
    // not throw, since no handler surrounds it.
    Source->ReadPixels(Bytes.data(), vcl::Rect(0, 0, 3, 3), false);
    EXPECT_TRUE(std::all_of(Bytes.begin(), Bytes.end(), [](uint8_t B) { return B == Sentinel; }));
    ResetSeams();
}

// Assigning a render texture replaces the bitmap's 24-bit format and 9 x 9 size with a 32-bit
// premultiplied 4 x 4 image. Bitmap row Y is texture row Y, not flipped.
TEST_F(Textures, AssignedBitmapIsPremultipliedAndUpright) {
    auto Source = Numbered();
    auto Bitmap = rtl::MakeOwned<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf24bit);
    Bitmap->SetSize(9, 9);
    Bitmap->Assign(Source.get());
    EXPECT_EQ(Bitmap->GetPixelFormat(), vcl::pf32bit);
    EXPECT_EQ(Bitmap->GetAlphaFormat(), vcl::afPremultiplied);
    ASSERT_EQ(Bitmap->GetWidth(), 4);
    ASSERT_EQ(Bitmap->GetHeight(), 4);
    for (int Y = 0; Y < 4; ++Y) {
        const auto* Row = static_cast<const uint8_t*>(Bitmap->ScanLine(Y));
        // Bytes 4 to 7 are the pixel at x 1, so blue is 10 and green is Y * 10.
        EXPECT_EQ((TBgra{Row[4], Row[5], Row[6], Row[7]}), (TBgra{10, Y * 10, 50, 255})) << "row " << Y;
    }
    // Through a picture too, and from a map texture, whose half-transparent pixel stays premultiplied.
    auto Map = MakeMapTexture(2, 1, Pixels({{0, 0, 100, 128}, {0, 200, 0, 255}}));
    auto Picture = rtl::MakeOwned<vcl::TPicture>();
    // A picture takes a map texture through the same assignment and exposes the result as a
    // bitmap.
    Picture->Assign(Map.get());
    vcl::TBitmap* FromMap = Picture->GetBitmap();
    ASSERT_EQ(FromMap->GetWidth(), 2);
    const auto* Row = static_cast<const uint8_t*>(FromMap->ScanLine(0));
    EXPECT_EQ((TBgra{Row[0], Row[1], Row[2], Row[3]}), (TBgra{0, 0, 100, 128}));
    EXPECT_EQ((TBgra{Row[4], Row[5], Row[6], Row[7]}), (TBgra{0, 200, 0, 255}));
}

// Every creation step that fails raises its own message, and frees what the earlier steps had
// made.
TEST_F(Textures, CreationFailuresRaiseTheStepsMessageAndLeaveNothing) {
    using d3d::seams::FailPoint;
    const auto MapTexture = [] { MakeMapTexture(2, 2, std::vector<uint8_t>(16)); };
    const auto RenderTexture = [] { MakeRenderTexture(2, 2); };
    const auto DepthTexture = [] { MakeRenderTexture(2, 2, {taDepthStencil}); };
    const auto Window = [] {
        TDXRenderWindow W(reinterpret_cast<d3d::HWND>(uintptr_t(1)), {waDepthStencil}, 2, 2);
    };
    const auto Shader = [] {
        TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout);
    };
    // A 16-byte pixel-stage constant buffer, destroyed at the end of the lambda.
    const auto Buffer = [] { TDXConstantBuffer B(ptPixel, 16); };
    struct TCase {
        const char* Make;
        std::function<void()> Create;
        FailPoint Point; // FailPoint::Count: nothing injected
        // Which creation of that kind fails, counting from 1. For example, the depth texture is
        // the second Texture2D after the colour texture, and the index buffer is the helper's
        // second Buffer.
        unsigned Nth;
        const char* Message;
    };
    // The two "first helper" cases work because no helper exists yet, so the first render texture
    // makes the shared vertex and index buffers. The window's first Texture2D is its depth
    // texture, and both GetBuffer and RenderTargetView failures report "Can't create render
    // target".
    const TCase Cases[] = {
        {"map texture", MapTexture, FailPoint::Texture2D, 1, "Can't create texture"},
        {"map texture", MapTexture, FailPoint::SamplerState, 1, "Can't create sampler state"},
        {"map texture", MapTexture, FailPoint::ShaderResourceView, 1, "Can't create resource view"},
        {"map texture", MapTexture, FailPoint::MapTexture, 1, "Can't map texture"},
        {"render texture", RenderTexture, FailPoint::SamplerState, 1, "Can't create sampler state"},
        {"render texture", RenderTexture, FailPoint::Texture2D, 1, "Can't create texture"},
        {"render texture", RenderTexture, FailPoint::ShaderResourceView, 1, "Can't create resource view"},
        {"render texture", RenderTexture, FailPoint::RenderTargetView, 1, "Can't create render view"},
        {"render texture", DepthTexture, FailPoint::Texture2D, 2, "Can't create depth texture"},
        {"render texture", DepthTexture, FailPoint::DepthStencilView, 1, "Can't create depth view"},
        {"first helper", RenderTexture, FailPoint::Buffer, 1, "Can't create vertex buffer"},
        {"first helper", RenderTexture, FailPoint::Buffer, 2, "Can't create index buffer"},
        {"window", Window, FailPoint::SwapChain, 1, "Can't create swapchain"},
        {"window", Window, FailPoint::GetBuffer, 1, "Can't create render target"},
        {"window", Window, FailPoint::RenderTargetView, 1, "Can't create render target"},
        {"window", Window, FailPoint::Texture2D, 1, "Can't create depth texture"},
        {"window", Window, FailPoint::DepthStencilView, 1, "Can't create depth view"},
        {"shader", Shader, FailPoint::VertexShader, 1, "Can't create vertex shader"},
        {"shader", Shader, FailPoint::InputLayout, 1, "Can't create input layout"},
        {"shader", Shader, FailPoint::PixelShader, 1, "Can't create pixel shader"},
        {"constant buffer", Buffer, FailPoint::Buffer, 1, "Can't create shader buffer"},
        {"multisampled texture", [] { MakeRenderTexture(2, 2, {taMultisampling}); }, FailPoint::Count, 0,
         "Can't create texture"},
        {"texture without a format", [] { TDXMapTexture T({}, 2, 2, pfNone); }, FailPoint::Count, 0,
         "Can't create texture"},
        {"3-byte texture", [] { TDXRenderTexture T({}, 2, 2, pfRGB); }, FailPoint::Count, 0,
         "Can't create texture"},
    };
    // Without this, the helper's buffers would already exist and the "first helper" failures would
    // never be reached.
    ASSERT_EQ(TDXRenderContext::HelperCount(), 0);
    const size_t Baseline = LiveObjects();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Make << ": " << C.Message);
        // Clears the failure armed by the previous case, whether it fired or not.
        ResetSeams();
        if (C.Point != FailPoint::Count)
            d3d::seams::FailNth(C.Point, C.Nth);
        try {
            C.Create();
            ADD_FAILURE() << "no exception";
        } catch (const EDXContextException& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        // The live count must return to its starting value after each failure, and no helper may
        // remain alive.
        EXPECT_EQ(LiveObjects(), Baseline);
        EXPECT_EQ(TDXRenderContext::HelperCount(), 0);
    }
}

// Once its resources are destroyed, a render texture must refuse activation with this message.
TEST_F(Textures, RenderTextureWithoutResourcesCannotBeActivated) {
    auto Texture = MakeRenderTexture(2, 2);
    Texture->DestroyResource();
    try {
        Texture->Activate(0);
        ADD_FAILURE() << "no exception";
    } catch (const EDXContextException& E) {
        EXPECT_EQ(E.Message(), "Can't activate texture");
    }
}

// A window back buffer reads back as BGRA before and after Present. After Resize, the helper and
// the swap chain both take the new size, and the buffers are not multisampled.
TEST_F(Textures, WindowBackBufferReadsAsBgraAndSurvivesPresentAndResize) {
    // Multisampling asks nothing of the swap chain.
    TDXRenderWindow Window(reinterpret_cast<d3d::HWND>(uintptr_t(1)), {waDepthStencil, waMultisampling}, 4,
                           3);
    ASSERT_NE(Window.GetRender(), nullptr);
    EXPECT_NE(Window.GetRender()->GetDepthStencilView(), nullptr);
    // Fills the whole back buffer with one colour inside a begin and end pair.
    const auto Draw = [&](const TZPColorF& AColor) {
        Rendering(Window.GetRender(), [&] { Window.GetRender()->Clear(AColor); });
    };
    const auto Read = [&] {
        // A Sentinel-filled buffer covering the whole client size at 4 bytes per pixel.
        std::vector<uint8_t> Bytes(size_t(Window.GetWidth()) * Window.GetHeight() * 4, Sentinel);
        Window.ReadPixels(Bytes.data(), vcl::Rect(0, 0, Window.GetWidth(), Window.GetHeight()), false);
        return Bytes;
    };
    Draw(ZPColorF(1, 0.5f, 0, 1));
    // R 1, G 0.5, B 0 arrive as bytes B 0, G 128, R 255, because 0.5 * 255 = 127.5 rounds up.
    ExpectPixel(Read(), 4, 3, 2, {0, 128, 255, 255});
    Window.Present();
    ExpectPixel(Read(), 4, 3, 2, {0, 128, 255, 255});

    Window.Resize(6, 5);
    EXPECT_EQ(Window.GetRender()->GetWidth(), 6);
    d3d::DXGI_SWAP_CHAIN_DESC Desc{};
    Window.GetSwapChain()->GetDesc(&Desc);
    EXPECT_EQ(Desc.BufferDesc.Width, 6u);
    EXPECT_EQ(Desc.BufferDesc.Height, 5u);
    EXPECT_EQ(Desc.SampleDesc.Count, 1u);
    EXPECT_EQ(Desc.SampleDesc.Quality, 0u);
    // Opposite corners of the resized 6 x 5 buffer are both checked, so the whole new area is
    // drawn.
    Draw(Green);
    const auto Bytes = Read();
    ExpectPixel(Bytes, 6, 0, 0, {0, 255, 0, 255});
    ExpectPixel(Bytes, 6, 5, 4, {0, 255, 0, 255});
}

// Uses a real popup window and the GPU surface provider, so Present can be checked in the pixels
// of the window's client area.
TEST_F(Textures, PresentWritesTheWindowsClientArea) {
    win::WNDCLASSEX Class;
    Class.lpfnWndProc = &win::DefWindowProc;
    Class.lpszClassName = "ZPRenderWindowTest";
    win::RegisterClassEx(&Class);
    const win::HWND Wnd = win::CreateWindowEx(0, "ZPRenderWindowTest", "", win::WS_POPUP | win::WS_VISIBLE,
                                              10, 10, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(Wnd, nullptr);
    d3d::ISurfaceProvider& Provider = win::GetGpuSurfaceProvider();
    // Installed before the window is made and removed after the inner block has destroyed it, so
    // the window never outlives the provider.
    d3d::SetSurfaceProvider(&Provider);
    {
        TDXRenderWindow Window(Wnd, {}, 40, 30);
        Rendering(Window.GetRender(), [&] { Window.GetRender()->Clear(ZPColorF(1, 0.5f, 0, 1)); });
        Window.Present();
        d3d::TWindowSurface Surface;
        ASSERT_TRUE(Provider.GetSurface(Wnd, Surface));
        for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{39, 29}}) {
            // Row ClientTop + Y at Stride bytes per row, plus ClientLeft + X pixels of 4 bytes
            // each. Both client corners must show the cleared colour.
            const auto* P = static_cast<const uint8_t*>(Surface.Bits) +
                            (Surface.ClientTop + Y) * Surface.Stride + (Surface.ClientLeft + X) * 4;
            EXPECT_EQ((TBgra{P[0], P[1], P[2], P[3]}), (TBgra{0, 128, 255, 255})) << X << ", " << Y;
        }
    }
    d3d::SetSurfaceProvider(nullptr);
    win::DestroyWindow(Wnd);
}

// ---- Shaders and constant buffers -----------------------------------------------------------

class Shaders : public RenderHelper {};

// Reads a variable's CPU-side copy as floats, as many whole floats as its bytes hold. Returns an
// empty vector when there is no buffer or the name is unknown.
std::vector<float> Floats(const TDXConstantBuffer* ABuffer, std::string_view AName) {
    TDXShaderVariable* Variable = nullptr;
    if (!ABuffer || !ABuffer->GetVariables()->TryGetValue(AName, Variable))
        return {};
    std::vector<float> Result(Variable->GetData().size() / 4);
    std::memcpy(Result.data(), Variable->GetData().data(), Result.size() * 4);
    return Result;
}

// The constant buffer in slot 0 of the given stage. The raw pointer is only compared.
d3d::ID3D10Buffer* BoundBuffer(TZPProgramType AType) {
    ComPtr<d3d::ID3D10Buffer> Buffer;
    if (AType == ptVertex)
        TDXRenderContext::CurrentDevice()->VSGetConstantBuffers(0, 1, Buffer.GetAddressOf());
    else
        TDXRenderContext::CurrentDevice()->PSGetConstantBuffers(0, 1, Buffer.GetAddressOf());
    return Buffer.Get();
}

// Empties slot 0 of both stages, so a bind by the next call can be seen.
void UnbindBuffers() {
    d3d::ID3D10Buffer* None[] = {nullptr};
    TDXRenderContext::CurrentDevice()->VSSetConstantBuffers(0, 1, None);
    TDXRenderContext::CurrentDevice()->PSSetConstantBuffers(0, 1, None);
}

// A name set on the shader writes to, and binds, only the stage buffers that define it. "Z" is in
// neither and leaves both slots empty, "B" reaches only the pixel buffer, and "A" reaches both.
TEST_F(Shaders, SettersReachOnlyTheStagesThatDefineTheName) {
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout);
    Shader->DefineBuffer(ptVertex, 16);
    Shader->DefineVariable(ptVertex, "A", 0, 16);
    Shader->DefineBuffer(ptPixel, 32);
    Shader->DefineVariable(ptPixel, "A", 0, 16);
    Shader->DefineVariable(ptPixel, "B", 16, 16);
    TDXConstantBuffer* VS = Shader->GetBuffer(ptVertex);
    TDXConstantBuffer* PS = Shader->GetBuffer(ptPixel);
    const std::vector<float> Zero(4, 0.0f);

    struct TCase {
        const char* Name;
        bool VertexStage, PixelStage;
    };
    for (const TCase& C : {TCase{"Z", false, false}, TCase{"B", false, true}, TCase{"A", true, true}}) {
        SCOPED_TRACE(C.Name);
        // Snapshot before the call, so a value from an earlier case that should not change can be
        // told from a new write.
        const auto Before = std::array{Floats(VS, "A"), Floats(PS, "A"), Floats(PS, "B")};
        UnbindBuffers();
        Shader->SetValue(C.Name, ZPColorF(0.25f, 0.5f, 0.75f, 1));
        EXPECT_EQ(BoundBuffer(ptVertex), C.VertexStage ? VS->GetBuffer() : nullptr);
        EXPECT_EQ(BoundBuffer(ptPixel), C.PixelStage ? PS->GetBuffer() : nullptr);
        const std::vector<float> Written = {0.25f, 0.5f, 0.75f, 1};
        const bool IsA = std::string_view(C.Name) == "A", IsB = std::string_view(C.Name) == "B";
        EXPECT_EQ(Floats(VS, "A"), IsA ? Written : Before[0]);
        EXPECT_EQ(Floats(PS, "A"), IsA ? Written : Before[1]);
        EXPECT_EQ(Floats(PS, "B"), IsB ? Written : Before[2]);
    }
}

// A 3 x 3 matrix goes in as three 16-byte registers, one per column of the given rows, each padded
// with a zero. The index argument picks a 16-byte register inside an array variable: index 3 of W
// starts at float 12.
TEST_F(Shaders, ValuesLandAtTheirRegisterOffsets) {
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout);
    Shader->DefineBuffer(ptPixel, 112);
    Shader->DefineVariable(ptPixel, "M", 0, 48);
    Shader->DefineVariable(ptPixel, "W", 48, 64);
    Shader->SetValue("M", TZPMatrix{11, 12, 13, 21, 22, 23, 31, 32, 33});
    EXPECT_EQ(Floats(Shader->GetBuffer(ptPixel), "M"),
              (std::vector<float>{11, 21, 31, 0, 12, 22, 32, 0, 13, 23, 33, 0}));
    Shader->SetValue("W", 2.5f, 3);
    // Raw bits written at register 1 read back as 1.0f.
    Shader->SetInt("W", 0x3F800000u, 1); // the bits of 1.0f
    Shader->SetValue("W", ZPVector3D(5, 6, 7, 8), 2);
    EXPECT_EQ(Floats(Shader->GetBuffer(ptPixel), "W"),
              (std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0, 5, 6, 7, 8, 2.5f, 0, 0, 0}));
    // Past the variable's shadow nothing is written, but the buffer is still sent and bound.
    UnbindBuffers();
    // W holds 64 bytes, so index 4 lies past its end; register 3 keeps 2.5.
    Shader->SetValue("W", 9.0f, 4);
    EXPECT_EQ(Floats(Shader->GetBuffer(ptPixel), "W")[12], 2.5f);
    EXPECT_EQ(BoundBuffer(ptPixel), Shader->GetBuffer(ptPixel)->GetBuffer());
}

// A failed map still leaves the CPU-side copy updated and the buffer bound. An unknown name binds
// nothing.
TEST_F(Shaders, BufferIsBoundEvenWhenItCannotBeMapped) {
    TDXConstantBuffer Buffer(ptVertex, 16);
    Buffer.DefineVariable("A", 0, 4);
    UnbindBuffers();
    d3d::seams::FailNth(d3d::seams::FailPoint::MapBuffer, 1);
    const float Value = 3;
    Buffer.SetVariable("A", &Value, 0, 4);
    EXPECT_EQ(Floats(&Buffer, "A"), std::vector<float>{3});
    EXPECT_EQ(BoundBuffer(ptVertex), Buffer.GetBuffer());
    UnbindBuffers();
    Buffer.SetVariable("Unknown", &Value, 0, 4);
    EXPECT_EQ(BoundBuffer(ptVertex), nullptr);
}

// Sizes round up to a multiple of 16 bytes. 44 becomes 48, 1 becomes 16, and 48 and 1616 stay as
// they are. The device buffer's ByteWidth matches the reported size.
TEST_F(Shaders, BufferSizeRoundsUpToWholeRegisters) {
    for (const auto& [Asked, Made] :
         {std::pair{44, 48}, std::pair{48, 48}, std::pair{1, 16}, std::pair{1616, 1616}}) {
        TDXConstantBuffer Buffer(ptPixel, Asked);
        EXPECT_EQ(Buffer.GetSize(), Made) << Asked;
        d3d::D3D10_BUFFER_DESC Desc{};
        Buffer.GetBuffer()->GetDesc(&Desc);
        EXPECT_EQ(Desc.ByteWidth, d3d::UINT(Made)) << Asked;
    }
}

// Opacity multiplies all four premultiplied channels. 200, 100 and 50 halve to 100, 50 and 25, and
// alpha 255 halves to 127.5, read back as 128.
TEST_F(Shaders, ComposeOpacityScalesEveryChannel) {
    auto Source = SolidTexture(2, 2, {200, 100, 50, 255});
    auto Target = MakeRenderTexture(2, 2);
    TZPProgram* Compose = TDXRenderHelper::ComposeShader();
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear();
        Compose->Activate();
        Compose->SetValue("Opacity", 0.5f);
        Source->Activate(0);
        Target->GetRender()->TexRect(ZPRect(0, 0, 2, 2), ZPRect(0, 0, 1, 1));
        Source->Deactivate(0);
        Compose->Deactivate();
    });
    ExpectPixel(ReadAll(Target.get()), 2, 1, 0, {100, 50, 25, 128});
}

// Bias sits at byte 44, inside the third register, where the matrix layout leaves its padding
// float. Weights is declared as 44 bytes so that the two do not overlap.
TEST_F(Shaders, MatrixAndScalarReachTheShaderByRegister) {
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "MatrixProbe.frag", DefaultVertexLayout);
    Shader->DefineBuffer(ptPixel, 48);
    Shader->DefineVariable(ptPixel, "Weights", 0, 44);
    Shader->DefineVariable(ptPixel, "Bias", 44, 4);
    auto Target = MakeRenderTexture(1, 1);
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear();
        Shader->Activate();
        // Row (1, 0.5, 1) times these rows gives (0.4, 0.3, 0.6); the transpose would give (0.6, 0.3, 0.4).
        Shader->SetValue("Weights", TZPMatrix{0.2f, 0, 0.4f, 0, 0.6f, 0, 0.2f, 0, 0.2f});
        Shader->SetValue("Bias", 0.8f);
        Target->GetRender()->TexRect(ZPRect(0, 0, 1, 1), ZPRect(0, 0, 1, 1));
        Shader->Deactivate();
    });
    // The expected bytes are the products from the comment above times 255: blue 0.6 is 153, green
    // 0.3 is 76.5, read back as 77, and red 0.4 is 102. Alpha is the 0.8 bias, 204.
    ExpectPixel(ReadAll(Target.get()), 1, 0, 0, {153, 77, 102, 204});
}

} // namespace
