// tests/zephra/FilterTestSupport.cpp
// Reference pictures to the GPU and filter outputs back.
#include "FilterTestSupport.h"
#include "support/Pixels.h"

#include <algorithm>
#include <cmath>

namespace zptest {

// ToBgra clamps and rounds, so the GPU receives the same levels as Stored. The picture's extent is
// set on the image after it is created.
rtl::Owned<TZPImage> Upload(const TRefImage& APicture) {
    const std::vector<uint8_t> Bytes = APicture.ToBgra();
    auto Image = TZPImage::CreateWithBits(Bytes.data(), pfBGRA, APicture.Width(), APicture.Height());
    Image->SetExtent(APicture.Extent());
    return Image;
}

// A null image, or a texture that is not a TDXRenderTexture, gives an empty 0 x 0 picture, which
// then fails any comparison on extent or size.
TRefImage ReadImage(TZPImage* AImage) {
    auto* Texture = AImage ? dynamic_cast<TDXRenderTexture*>(AImage->GetTexture()) : nullptr;
    if (!Texture)
        return {};
    return TRefImage::FromBgra(ReadAll(Texture), Texture->GetWidth(), Texture->GetHeight(),
                               AImage->GetExtent());
}

// GetOutputImage runs between BeginRender and EndRender. If it throws, the render is still ended
// before the exception goes on.
TZPImage* RenderOutput(TZPFilter* AFilter) {
    TZPNullContext Context;
    Context.BeginRender();
    TZPImage* Output = nullptr;
    try {
        Output = AFilter->GetOutputImage();
    } catch (...) {
        Context.EndRender();
        throw;
    }
    Context.EndRender();
    return Output;
}

TRefImage Render(TZPFilter* AFilter) {
    return ReadImage(RenderOutput(AFilter));
}

rtl::Owned<TZPFilter> MakeFilter(std::string_view AName, const TInputs& AInputs) {
    rtl::Owned<TZPFilter> Filter = TZPFilter::CreateWithName(AName);
    for (const auto& [Name, Value] : AInputs)
        Filter->SetValue(Name, Value);
    return Filter;
}

// Returns null when there is no image or no filter behind it. The dynamic_cast also gives null
// when the named value is not an image.
TZPImage* InputOf(TZPImage* AImage, std::string_view AName) {
    if (!AImage || !AImage->GetFilter())
        return nullptr;
    return dynamic_cast<TZPImage*>(AImage->GetFilter()->GetValue(AName).AsObject());
}

// Extents are compared first, and the pixels only when they agree. Pictures are written only when
// the pixels differ.
testing::AssertionResult SamePicture(const TRefImage& AActual, const TRefImage& AExpected, int ATolerance,
                                     const std::vector<bool>& ASkip) {
    const TZPRect& A = AActual.Extent();
    const TZPRect& E = AExpected.Extent();
    if (!SameValue(A, E))
        return testing::AssertionFailure()
               << "extent (" << A.X << ", " << A.Y << ", " << A.Width << ", " << A.Height << "), expected ("
               << E.X << ", " << E.Y << ", " << E.Width << ", " << E.Height << ")";
    testing::AssertionResult Result = SamePixels(AActual.ToBgra(), AExpected, ATolerance, ASkip);
    if (!Result)
        Result << "; " << WritePictures(AActual, AExpected);
    return Result;
}

namespace {

// Packs each B, G, R, A quadruple into a 0xAARRGGBB word for TPixels.
void SavePng(const std::vector<uint8_t>& ABytes, int AWidth, int AHeight, const std::string& APath) {
    testsupport::TPixels Pixels(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            const uint8_t* P = &ABytes[(size_t(Y) * size_t(AWidth) + size_t(X)) * 4];
            Pixels.Set(X, Y, uint32_t(P[3]) << 24 | uint32_t(P[2]) << 16 | uint32_t(P[1]) << 8 | P[0]);
        }
    Pixels.Bitmap()->SaveToPng(APath);
}

} // namespace

// The static counter gives each call in the process a new stem, so two failures in one test do not
// overwrite each other. Outside a running test, the stem starts with "filter".
std::string WritePictures(const TRefImage& AActual, const TRefImage& AExpected) {
    static int Count = 0;
    const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string Stem = std::string(Test ? Test->name() : "filter") + "-" + std::to_string(++Count);
    const std::vector<uint8_t> A = AActual.ToBgra(), E = AExpected.ToBgra();
    SavePng(A, AActual.Width(), AActual.Height(), Stem + ".actual.png");
    SavePng(E, AExpected.Width(), AExpected.Height(), Stem + ".expected.png");
    if (A.size() == E.size()) {
        // Opaque: black where equal, brighter with the largest channel difference.
        std::vector<uint8_t> Diff(A.size());
        for (size_t I = 0; I < A.size(); I += 4) {
            int Worst = 0;
            for (size_t C = 0; C < 4; ++C)
                Worst = std::max(Worst, std::abs(int(A[I + C]) - int(E[I + C])));
            // The largest channel difference times 32: one level shows as 32, and eight levels or
            // more as white.
            const uint8_t Level = uint8_t(std::min(255, Worst * 32));
            Diff[I] = Diff[I + 1] = Diff[I + 2] = Level;
            Diff[I + 3] = 255;
        }
        SavePng(Diff, AActual.Width(), AActual.Height(), Stem + ".diff.png");
    }
    return "wrote " + Stem + ".actual.png, .expected.png and .diff.png";
}

} // namespace zptest
