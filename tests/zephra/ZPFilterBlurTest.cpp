// tests/zephra/ZPFilterBlurTest.cpp
// The Gaussian blur pass by pass against the Gaussian, its growth and its limits.
#include "FilterTestSupport.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"

#include <cstring>

namespace {

using namespace zptest;

std::vector<double> KernelWeights(float ARadius) {
    TKernel Kernel;
    MakeGaussianKernel(Kernel, ARadius);
    std::vector<double> Weights;
    for (int I = 0; I <= Kernel.Size; ++I)
        Weights.push_back(Kernel.Weights(I));
    return Weights;
}

// What the blur should give for a radius: the kit's kernel at one tap a texel, the exact Gaussian
// where taps are spaced (the blur then only approximates it).
std::vector<double> ExpectedWeights(float ARadius) {
    if (ARadius == 0)
        return {1.0};
    return ARadius < 20 ? KernelWeights(ARadius) : ExactGaussian(ARadius);
}

// A 100 x 100 picture with a one-pixel vertical line of opaque white at x = 50.
TRefImage Line() {
    TRefImage Picture(100, 100, ZPRect(0, 0, 100, 100));
    for (int Y = 0; Y < 100; ++Y)
        Picture.At(50, Y) = {1, 1, 1, 1};
    return Picture;
}

// Both ways a pass can run: on the software driver's CPU convolution, and through the pixel shader
// as on drivers without it (the hardware and null drivers). Each is checked to have been taken.
TEST(GaussianBlur, EachPassMatchesTheGaussianOfItsRealInput) {
    const TRefImage Picture = Fixture(100, 100);
    auto Input = Upload(Picture);
    rtl::TScopeExit Restore([] { d3d::seams::SetConvolutionAvailable(true); });
    for (const bool OnCpu : {true, false}) {
        d3d::seams::SetConvolutionAvailable(OnCpu);
        for (const float Radius : {0.0f, 2.0f, 5.0f, 10.0f, 30.0f, 60.0f}) {
            for (const char* Name : {"GaussianBlur", "GaussianBlurClamp"}) {
                SCOPED_TRACE(testing::Message()
                             << Name << " radius " << Radius << (OnCpu ? " on the CPU" : ""));
                const bool Clamp = std::string_view(Name) == "GaussianBlurClamp";
                const int Grow = Clamp || Radius == 0 ? 0 : int(rtl::Ceil(3.0 * Radius));
                const int Tolerance = Radius < 20 ? 1 : 2;
                const std::vector<double> Weights = ExpectedWeights(Radius);
                auto Blur = MakeFilter(Name, {{"InputRadius", Radius}});
                Blur->SetValue("InputImage", Input.get());
                const size_t Convolutions = d3d::seams::CallCount(d3d::seams::FailPoint::Convolve);
                TZPImage* Output = RenderOutput(Blur.get());
                EXPECT_EQ(d3d::seams::CallCount(d3d::seams::FailPoint::Convolve) - Convolutions,
                          OnCpu ? 2u : 0u);
                TZPImage* Horizontal = InputOf(Output, "InputImage");
                ASSERT_NE(Horizontal, nullptr);
                const TRefImage H = ReadImage(Horizontal);
                EXPECT_TRUE(SamePicture(H, GaussianPass(Picture, Weights, false, Grow).Stored(), Tolerance))
                    << "H";
                EXPECT_TRUE(
                    SamePicture(ReadImage(Output), GaussianPass(H, Weights, true, Grow).Stored(), Tolerance))
                    << "V";
            }
        }
    }
}

// A convolution that fails (here an injected out-of-memory) leaves the pass to the pixel shader,
// whichever pass it hits.
TEST(GaussianBlur, AFailedConvolutionFallsBackToThePixelShader) {
    const TRefImage Picture = Fixture(60, 40);
    auto Input = Upload(Picture);
    const std::vector<double> Weights = ExpectedWeights(5);
    for (const unsigned Failing : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "call " << Failing << " fails");
        auto Blur = MakeFilter("GaussianBlur", {{"InputRadius", 5.0f}});
        Blur->SetValue("InputImage", Input.get());
        d3d::seams::FailNth(d3d::seams::FailPoint::Convolve, Failing);
        TZPImage* Output = RenderOutput(Blur.get());
        const TRefImage H = ReadImage(InputOf(Output, "InputImage"));
        EXPECT_TRUE(SamePicture(H, GaussianPass(Picture, Weights, false, 15).Stored(), 1)) << "H";
        EXPECT_TRUE(SamePicture(ReadImage(Output), GaussianPass(H, Weights, true, 15).Stored(), 1)) << "V";
    }
}

TEST(GaussianBlur, GrowsByThreeRadiiPerPassAndCopiesAtRadiusZero) {
    const TRefImage Picture = Fixture(100, 100);
    auto Input = Upload(Picture);
    auto Blur = MakeFilter("GaussianBlur", {{"InputRadius", 5.0f}});
    Blur->SetValue("InputImage", Input.get());
    TZPImage* Output = RenderOutput(Blur.get());
    EXPECT_TRUE(SameValue(InputOf(Output, "InputImage")->GetExtent(), ZPRect(-15, 0, 130, 100)));
    EXPECT_TRUE(SameValue(Output->GetExtent(), ZPRect(-15, -15, 130, 130)));

    Blur->SetValue("InputRadius", 0.0f);
    EXPECT_TRUE(SamePicture(Render(Blur.get()), Picture, 0));
}

TEST(GaussianBlur, LargeRadiiSpaceTheTapsWithoutSkippingTexels) {
    auto Input = Upload(Line());
    auto Blur = MakeFilter("GaussianBlur", {{"InputRadius", 30.0f}});
    Blur->SetValue("InputImage", Input.get());
    TZPImage* Output = RenderOutput(Blur.get());

    TZPProgram* Kernel = nullptr;
    ASSERT_TRUE(TZPFilter::Kernels()->TryGetValue("TZPGaussianHFilter", Kernel));
    TDXConstantBuffer* Buffer = static_cast<TDXShader*>(Kernel)->GetBuffer(ptPixel);
    auto Read = [&](std::string_view AName, int AOffset, auto AValue) {
        TDXShaderVariable* Variable = nullptr;
        EXPECT_TRUE(Buffer->GetVariables()->TryGetValue(AName, Variable));
        std::memcpy(&AValue, Variable->GetData().data() + AOffset, sizeof AValue);
        return AValue;
    };
    TKernel Expected;
    MakeGaussianKernel(Expected, 15);
    EXPECT_EQ(Read("Quality", 0, 0.0f), 2.0f);
    EXPECT_EQ(Read("KernelSize", 0, uint32_t(0)), uint32_t(Expected.Size) + 1);
    for (int I = 0; I <= Expected.Size; ++I)
        EXPECT_EQ(Read("Weights", 16 * I, 0.0f), Expected.Weights(I)) << "weight " << I;

    // Taps two texels apart would leave every other column near the line empty: wherever the
    // Gaussian of the line reaches a level, the pass has something. (Past about 1.6 sigma a
    // one-pixel line is below half a level and stores as 0 however it is blurred.)
    const TRefImage H = ReadImage(InputOf(Output, "InputImage"));
    const std::vector<double> Gaussian = ExactGaussian(30);
    const int Line = 50 + 90;
    int Reached = 0;
    for (int D = 0; D < int(Gaussian.size()) && Gaussian[size_t(D)] * 255 >= 1; ++D, ++Reached) {
        EXPECT_GT(H.At(Line - D, 50)[3], 0.0) << "column " << -D << " from the line";
        EXPECT_GT(H.At(Line + D, 50)[3], 0.0) << "column " << D << " from the line";
    }
    EXPECT_GE(Reached, 45);
}

TEST(GaussianBlur, AGrownExtentBeyondTheTextureLimitRaises) {
    auto Input = Upload(Fixture(100, 100));
    for (const float Radius : {3000.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(Radius);
        auto Blur = MakeFilter("GaussianBlur", {{"InputRadius", Radius}});
        Blur->SetValue("InputImage", Input.get());
        try {
            RenderOutput(Blur.get());
            ADD_FAILURE() << "no exception";
        } catch (const EZPImageException& E) {
            EXPECT_EQ(E.Message(), "Invalid output extent size");
        }
        EXPECT_EQ(TZPContext::CurrentContext(), nullptr);
    }
}

} // namespace
