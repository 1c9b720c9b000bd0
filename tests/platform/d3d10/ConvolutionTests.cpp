// tests/platform/d3d10/ConvolutionTests.cpp
// The software driver's convolution extension: who offers it, what it computes, what it refuses.
#include "GpuTestSupport.h"
#include "platform/d3d10/Convolution.h"

#include <cmath>
#include <limits>
#include <random>

using namespace d3dtest;
using d3d::seams::FailPoint;

namespace {

// Each test gets a fresh device from the software driver with the convolution extension already
// queried. Seams are reset before and after each test, so fail points and switches set by one test
// cannot reach another.
class Convolution : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSeams();
        Device = CreateDevice(D3D10_DRIVER_TYPE_WARP);
        ASSERT_TRUE(Device);
        ASSERT_EQ(Device->QueryInterface(Extension.GetAddressOf()), S_OK);
    }
    void TearDown() override { ResetSeams(); }

    // Bytes that change from texel to texel and channel to channel, so that a texel or channel out
    // of place shows.
    static std::vector<uint8_t> Noise(UINT AWidth, UINT AHeight) {
        // The fixed seed gives the same bytes on every run, so any mismatch reproduces.
        std::mt19937 Random(7);
        // Four bytes per texel; widening to size_t before multiplying keeps the product out of
        // UINT arithmetic.
        std::vector<uint8_t> Bytes(size_t(AWidth) * AHeight * 4);
        for (uint8_t& Byte : Bytes)
            Byte = uint8_t(Random() % 256);
        return Bytes;
    }

    ComPtr<ID3D10Device1> Device;
    ComPtr<ID3D10XConvolution> Extension;
};

TEST(ConvolutionOffer, OnlyTheSoftwareDriverOffersIt) {
    struct Case {
        const char* What;
        D3D10_DRIVER_TYPE Driver;
        bool Available;
        HRESULT Expected;
    };
    const Case Cases[] = {
        {"software driver", D3D10_DRIVER_TYPE_WARP, true, S_OK},
        {"software driver with the extension switched off", D3D10_DRIVER_TYPE_WARP, false, E_NOINTERFACE},
        {"null driver", D3D10_DRIVER_TYPE_NULL, true, E_NOINTERFACE},
    };
    // Seams are reset for each case so one case's availability switch does not carry into the
    // next; the final reset leaves the defaults for the tests that follow.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        ResetSeams();
        seams::SetConvolutionAvailable(C.Available);
        ComPtr<ID3D10Device1> Device = CreateDevice(C.Driver);
        ComPtr<ID3D10XConvolution> Extension;
        EXPECT_EQ(Device->QueryInterface(Extension.GetAddressOf()), C.Expected);
        // The interface pointer must be set exactly when the query reports S_OK.
        EXPECT_EQ(bool(Extension), C.Expected == S_OK);
    }
    ResetSeams();
}

TEST_F(Convolution, EveryTexelIsTheWeightedSumAroundItsSourceTexel) {
    constexpr UINT Width = 37, Height = 23;
    const std::vector<uint8_t> Source = Noise(Width, Height);
    auto Texture = MakeTexture(Device.Get(), Width, Height, Source);
    auto View = ResourceView(Device.Get(), Texture.Get());

    // A kernel of N weights falling off linearly, scaled to sum to 1 over both sides.
    auto Ramp = [](int N) {
        std::vector<float> W;
        double Sum = 0;
        for (int I = 0; I < N; ++I) {
            W.push_back(float(N - I));
            // Weight 0 is the centre and counts once, while every other weight is used on both
            // sides and counts twice. For N = 2 the raw weights 2 and 1 give Sum = 2 + 2 * 1 = 4,
            // so the weights become 0.5 and 0.25, which add up to 1 over three taps.
            Sum += (I ? 2.0 : 1.0) * W.back();
        }
        for (float& V : W)
            V = float(V / Sum);
        return W;
    };
    struct Case {
        const char* What;
        D3D10X_CONVOLUTION_AXIS Axis;
        INT OffsetX, OffsetY;
        UINT TargetWidth, TargetHeight;
        std::vector<float> Weights;
        DXGI_FORMAT TargetFormat;
    };
    // Each case sets where the source lands in the target through the offsets, and how large the
    // target is. Source texels outside the picture count as zero, so grown margins and cut edges
    // are expected to fade toward zero.
    const Case Cases[] = {
        {"one weight copies",
         D3D10X_CONVOLUTION_AXIS_X,
         0,
         0,
         Width,
         Height,
         {1.0f},
         DXGI_FORMAT_R8G8B8A8_UNORM},
        {"three taps along X, grown by two", D3D10X_CONVOLUTION_AXIS_X, 2, 0, Width + 4, Height, Ramp(2),
         DXGI_FORMAT_R8G8B8A8_UNORM},
        {"six taps along Y, grown by five", D3D10X_CONVOLUTION_AXIS_Y, 0, 5, Width, Height + 10, Ramp(6),
         DXGI_FORMAT_R8G8B8A8_UNORM},
        {"a kernel longer than the picture along X", D3D10X_CONVOLUTION_AXIS_X, 40, 0, Width + 80, Height,
         Ramp(41), DXGI_FORMAT_R8G8B8A8_UNORM},
        {"along Y with the source moved across and cut", D3D10X_CONVOLUTION_AXIS_Y, 3, -2, Width, Height,
         Ramp(4), DXGI_FORMAT_R8G8B8A8_UNORM},
        {"into a BGRA target each channel stays itself", D3D10X_CONVOLUTION_AXIS_X, 1, 0, Width + 2, Height,
         Ramp(3), DXGI_FORMAT_B8G8R8A8_UNORM},
        {"weights summing below 1 darken",
         D3D10X_CONVOLUTION_AXIS_Y,
         0,
         0,
         Width,
         Height,
         {0.25f, 0.125f},
         DXGI_FORMAT_R8G8B8A8_UNORM},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TTarget Target = MakeTarget(Device.Get(), C.TargetWidth, C.TargetHeight, C.TargetFormat);
        const D3D10X_CONVOLUTION_DESC Desc{C.Axis, C.OffsetX, C.OffsetY, UINT(C.Weights.size()),
                                           C.Weights.data()};
        // The description points into the case's weight vector, which outlives the call.
        ASSERT_EQ(Extension->Convolve(View.Get(), Target.View.Get(), &Desc), S_OK);
        const std::vector<uint8_t> Result = ReadBack(Device.Get(), Target.Texture.Get());

        // Texels outside the source count as zero, so near edges and in margins the expected value
        // sums only what overlaps the picture.
        auto SourceAt = [&](int X, int Y, int Channel) {
            if (X < 0 || Y < 0 || X >= int(Width) || Y >= int(Height))
                return 0.0;
            return double(Source[(size_t(Y) * Width + size_t(X)) * 4 + size_t(Channel)]);
        };
        const bool Bgra = C.TargetFormat == DXGI_FORMAT_B8G8R8A8_UNORM;
        int Mismatches = 0;
        for (int Y = 0; Y < int(C.TargetHeight); ++Y)
            for (int X = 0; X < int(C.TargetWidth); ++X) {
                const TRgba Got = PixelAt(Result, C.TargetWidth, UINT(X), UINT(Y));
                for (int Channel = 0; Channel < 4; ++Channel) {
                    double Sum = 0;
                    // A kernel of n weights spans 2 * (n - 1) + 1 taps, using weight |K| at
                    // distance K. With weights {0.5, 0.25}, Side is 1 and a texel is 0.25 * left +
                    // 0.5 * centre + 0.25 * right.
                    const int Side = int(C.Weights.size()) - 1;
                    for (int K = -Side; K <= Side; ++K) {
                        // Target texel X maps to source texel X - OffsetX and then moves K steps
                        // along the chosen axis only, so a positive offset shifts the picture
                        // right or down in the target.
                        const int SX = X - C.OffsetX + (C.Axis == D3D10X_CONVOLUTION_AXIS_X ? K : 0);
                        const int SY = Y - C.OffsetY + (C.Axis == D3D10X_CONVOLUTION_AXIS_Y ? K : 0);
                        Sum += double(C.Weights[size_t(std::abs(K))]) * SourceAt(SX, SY, Channel);
                    }
                    // The sum is clamped to the byte range and rounded half up; for example, 127.5
                    // gives 128.
                    const int Expected = int(std::floor(std::clamp(Sum, 0.0, 255.0) + 0.5));
                    // A BGRA target's bytes hold blue first: byte 0 is the source's channel 2.
                    const int Byte = Bgra && Channel != 3 ? 2 - Channel : Channel;
                    // Differences of at most 1 are accepted. Only the first five mismatches are
                    // reported, but all of them are counted for the check after the loop.
                    if (std::abs(Got[size_t(Byte)] - Expected) > 1 && Mismatches++ < 5)
                        ADD_FAILURE() << "texel (" << X << ", " << Y << ") channel " << Channel << ": "
                                      << Got[size_t(Byte)] << ", expected " << Expected;
                }
            }
        EXPECT_EQ(Mismatches, 0);
    }
}

TEST_F(Convolution, RefusesWhatItCannotComputeAndLeavesTheTargetAlone) {
    constexpr UINT Width = 8, Height = 6;
    auto Texture = MakeTexture(Device.Get(), Width, Height, Noise(Width, Height));
    auto View = ResourceView(Device.Get(), Texture.Get());
    TTarget Target = MakeTarget(Device.Get(), Width, Height);
    const FLOAT Grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Clearing the target to grey and reading it back gives a reference against which every
    // refused call must leave the bytes unchanged.
    Device->ClearRenderTargetView(Target.View.Get(), Grey);
    const std::vector<uint8_t> Before = ReadBack(Device.Get(), Target.Texture.Get());

    // Good sums to 0.5 + 2 * 0.25 = 1; Heavy sums to 0.5 + 2 * 0.3 = 1.1, which must be refused.
    const float Good[] = {0.5f, 0.25f};
    const float Heavy[] = {0.5f, 0.3f};
    const float Negative[] = {1.0f, -0.1f};
    const float NotANumber[] = {std::numeric_limits<float>::quiet_NaN()};
    const float Infinite[] = {std::numeric_limits<float>::infinity()};
    // One weight more than the extension's maximum.
    const std::vector<float> TooMany(D3D10X_CONVOLUTION_MAX_WEIGHTS + 1, 0.0f);
    const D3D10X_CONVOLUTION_DESC Valid{D3D10X_CONVOLUTION_AXIS_X, 0, 0, 2, Good};
    struct Case {
        const char* What;
        bool Source, Target, Desc;
        D3D10X_CONVOLUTION_DESC Description;
        HRESULT Expected;
    };
    const Case Cases[] = {
        {"no source", false, true, true, Valid, E_INVALIDARG},
        {"no target", true, false, true, Valid, E_INVALIDARG},
        {"no description", true, true, false, Valid, E_INVALIDARG},
        {"axis 2", true, true, true, {D3D10X_CONVOLUTION_AXIS(2), 0, 0, 2, Good}, E_INVALIDARG},
        {"no weights", true, true, true, {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 0, Good}, E_INVALIDARG},
        {"weights missing", true, true, true, {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 2, nullptr}, E_INVALIDARG},
        {"too many weights",
         true,
         true,
         true,
         {D3D10X_CONVOLUTION_AXIS_X, 0, 0, UINT(TooMany.size()), TooMany.data()},
         E_INVALIDARG},
        {"a kernel summing to 1.1",
         true,
         true,
         true,
         {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 2, Heavy},
         E_INVALIDARG},
        {"a negative weight", true, true, true, {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 2, Negative}, E_INVALIDARG},
        {"NaN", true, true, true, {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 1, NotANumber}, E_INVALIDARG},
        {"infinity", true, true, true, {D3D10X_CONVOLUTION_AXIS_X, 0, 0, 1, Infinite}, E_INVALIDARG},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Each flag swaps its argument for a null pointer, so each case leaves out exactly one
        // input or keeps all three.
        EXPECT_EQ(Extension->Convolve(C.Source ? View.Get() : nullptr, C.Target ? Target.View.Get() : nullptr,
                                      C.Desc ? &C.Description : nullptr),
                  C.Expected);
        EXPECT_EQ(ReadBack(Device.Get(), Target.Texture.Get()), Before);
    }

    // FailNth makes only the first following Convolve fail with E_OUTOFMEMORY, which must leave
    // the target as it was. The call after it succeeds and changes the target, so the earlier
    // unchanged bytes came from the failure and not from a call with no effect.
    seams::FailNth(FailPoint::Convolve, 1, E_OUTOFMEMORY);
    EXPECT_EQ(Extension->Convolve(View.Get(), Target.View.Get(), &Valid), E_OUTOFMEMORY);
    EXPECT_EQ(ReadBack(Device.Get(), Target.Texture.Get()), Before);
    EXPECT_EQ(Extension->Convolve(View.Get(), Target.View.Get(), &Valid), S_OK);
    EXPECT_NE(ReadBack(Device.Get(), Target.Texture.Get()), Before);
}

} // namespace
