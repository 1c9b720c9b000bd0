// tests/zephra/FilterTestSupport.cpp
#include "FilterTestSupport.h"

namespace zptest {

rtl::Owned<TZPImage> Upload(const TRefImage& APicture) {
    const std::vector<uint8_t> Bytes = APicture.ToBgra();
    auto Image = TZPImage::CreateWithBits(Bytes.data(), pfBGRA, APicture.Width(), APicture.Height());
    Image->SetExtent(APicture.Extent());
    return Image;
}

TRefImage ReadImage(TZPImage* AImage) {
    auto* Texture = AImage ? dynamic_cast<TDXRenderTexture*>(AImage->GetTexture()) : nullptr;
    if (!Texture)
        return {};
    return TRefImage::FromBgra(ReadAll(Texture), Texture->GetWidth(), Texture->GetHeight(),
                               AImage->GetExtent());
}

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

TZPImage* InputOf(TZPImage* AImage, std::string_view AName) {
    if (!AImage || !AImage->GetFilter())
        return nullptr;
    return dynamic_cast<TZPImage*>(AImage->GetFilter()->GetValue(AName).AsObject());
}

testing::AssertionResult SamePicture(const TRefImage& AActual, const TRefImage& AExpected, int ATolerance,
                                     const std::vector<bool>& ASkip) {
    const TZPRect& A = AActual.Extent();
    const TZPRect& E = AExpected.Extent();
    if (!SameValue(A, E))
        return testing::AssertionFailure()
               << "extent (" << A.X << ", " << A.Y << ", " << A.Width << ", " << A.Height << "), expected ("
               << E.X << ", " << E.Y << ", " << E.Width << ", " << E.Height << ")";
    return SamePixels(AActual.ToBgra(), AExpected, ATolerance, ASkip);
}

} // namespace zptest
