// tests/zephra/ZPGpuTestSupport.h
// Helpers for the kit's GPU tests: textures with known pixels, read-back, pixel checks, scratch
// files. The programs run on the software driver.
#pragma once
#include "platform/d3d10/Testing.h"
#include "zephra/ZPImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zptest {

using namespace zephra;

// B, G, R, A.
using TBgra = std::array<int, 4>;

// Injected failures cleared, every driver but the hardware one available, no window surfaces.
void ResetSeams();

// Packed BGRA rows.
std::vector<uint8_t> Pixels(std::initializer_list<TBgra> APixels);
rtl::Owned<TDXMapTexture> MakeMapTexture(int AWidth, int AHeight, const std::vector<uint8_t>& ABgra,
                                         TZPTextureAttrs AAttrs = ZPTextureAtrr);
// One colour throughout. Drawn at its own size every pixel samples a texel centre; drawn larger,
// the edges blend with the transparent border of the images' sampler.
rtl::Owned<TDXMapTexture> SolidTexture(int AWidth, int AHeight, TBgra AColor);
rtl::Owned<TDXRenderTexture> MakeRenderTexture(int AWidth, int AHeight,
                                               TZPTextureAttrs AAttrs = ZPTextureAtrr);

// Runs ABody between the helper's BeginRender and EndRender.
void Rendering(TDXRenderHelper* AHelper, const std::function<void()>& ABody);

std::vector<uint8_t> ReadAll(TDXRenderTexture* ATexture);
TBgra PixelAt(const std::vector<uint8_t>& ABytes, int AWidth, int X, int Y);
// Every channel within ATolerance levels.
void ExpectPixel(const std::vector<uint8_t>& ABytes, int AWidth, int X, int Y, TBgra AExpected,
                 int ATolerance = 1);

// Live layer objects of every kind.
size_t LiveObjects();

// A directory of its own for the test, removed with the object.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    std::string File(const std::string& AName) const { return (FPath / AName).string(); }

private:
    std::filesystem::path FPath;
};

} // namespace zptest
