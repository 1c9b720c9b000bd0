// tests/zephra/FilterTestSupport.h
// Reference pictures onto the GPU and filter outputs back, for the filter tests.
#pragma once
#include "FilterReference.h"
#include "ZPGpuTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace zptest {

// A premultiplied BGRA image of the picture, with the picture's extent.
rtl::Owned<TZPImage> Upload(const TRefImage& APicture);
// What a rendered image holds, with the image's extent; empty without a render texture.
TRefImage ReadImage(TZPImage* AImage);
// The filter's output rendered inside a null context.
TZPImage* RenderOutput(TZPFilter* AFilter);
TRefImage Render(TZPFilter* AFilter);

using TInputs = std::vector<std::pair<std::string, TZPValue>>;
// The filter registered under AName with the inputs set by name.
rtl::Owned<TZPFilter> MakeFilter(std::string_view AName, const TInputs& AInputs = {});
// The image input AName of the filter behind AImage: how a chain's inner passes are reached.
TZPImage* InputOf(TZPImage* AImage, std::string_view AName);

// The two pictures (and their difference when the sizes agree) as PNGs in the working directory,
// named after the running test; returns what it wrote.
std::string WritePictures(const TRefImage& AActual, const TRefImage& AExpected);
// SamePixels of a read-back picture and its extent; a mismatch writes the pictures.
testing::AssertionResult SamePicture(const TRefImage& AActual, const TRefImage& AExpected, int ATolerance,
                                     const std::vector<bool>& ASkip = {});

} // namespace zptest
