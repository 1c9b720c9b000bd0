// tests/zephra/ZPGpuTestSupport.cpp
#include "ZPGpuTestSupport.h"

#include "platform/d3d10/SurfaceProvider.h"

#include <cstring>
#include <unistd.h>

namespace zptest {

// The hardware driver is turned off after Reset, so the kit's start-up in main falls to the
// software driver.
void ResetSeams() {
    d3d::seams::Reset();
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    // The render tests' window handles are stand-ins without surfaces; a program that also links
    // the forms (the kit's view does) would otherwise have them looked up as real windows.
    d3d::SetSurfaceProvider(nullptr);
}

// Flattens each four-value pixel into bytes in the order given, with each value cast to uint8_t.
std::vector<uint8_t> Pixels(std::initializer_list<TBgra> APixels) {
    std::vector<uint8_t> Bytes;
    for (const TBgra& P : APixels)
        for (int C : P)
            Bytes.push_back(uint8_t(C));
    return Bytes;
}

// Copies one row at a time, because the mapped Pitch may exceed AWidth × 4. ABgra must hold at
// least AWidth × AHeight × 4 tightly packed bytes.
rtl::Owned<TDXMapTexture> MakeMapTexture(int AWidth, int AHeight, const std::vector<uint8_t>& ABgra,
                                         TZPTextureAttrs AAttrs) {
    auto Texture = rtl::MakeOwned<TDXMapTexture>(AAttrs, AWidth, AHeight, pfBGRA);
    void* Bits = nullptr;
    int Pitch = 0;
    Texture->Map(Bits, Pitch);
    for (int Y = 0; Y < AHeight; ++Y)
        std::memcpy(static_cast<uint8_t*>(Bits) + ptrdiff_t(Y) * Pitch, ABgra.data() + size_t(Y) * AWidth * 4,
                    size_t(AWidth) * 4);
    Texture->Unmap();
    return Texture;
}

// Repeats AColor for all AWidth × AHeight pixels and uploads them through MakeMapTexture.
rtl::Owned<TDXMapTexture> SolidTexture(int AWidth, int AHeight, TBgra AColor) {
    std::vector<uint8_t> Bytes;
    for (int I = 0; I < AWidth * AHeight; ++I)
        for (int C : AColor)
            Bytes.push_back(uint8_t(C));
    return MakeMapTexture(AWidth, AHeight, Bytes);
}

rtl::Owned<TDXRenderTexture> MakeRenderTexture(int AWidth, int AHeight, TZPTextureAttrs AAttrs) {
    return rtl::MakeOwned<TDXRenderTexture>(AAttrs, AWidth, AHeight, pfBGRA);
}

// EndRender runs whether ABody returns or throws. The exception is then rethrown, so a failing
// body never leaves the helper inside a render.
void Rendering(TDXRenderHelper* AHelper, const std::function<void()>& ABody) {
    AHelper->BeginRender();
    try {
        ABody();
    } catch (...) {
        AHelper->EndRender();
        throw;
    }
    AHelper->EndRender();
}

std::vector<uint8_t> ReadAll(TDXRenderTexture* ATexture) {
    // The buffer is sized for the whole texture at four bytes per pixel and zeroed beforehand.
    std::vector<uint8_t> Bytes(size_t(ATexture->GetWidth()) * ATexture->GetHeight() * 4, 0);
    ATexture->ReadPixels(Bytes.data(), ATexture->GetExtent(), false);
    return Bytes;
}

// Pixels are row-major at four bytes each. For example, (1, 1) in a 2-wide picture starts at byte
// (1 × 2 + 1) × 4 = 12.
TBgra PixelAt(const std::vector<uint8_t>& ABytes, int AWidth, int X, int Y) {
    const uint8_t* P = ABytes.data() + (size_t(Y) * AWidth + X) * 4;
    return {P[0], P[1], P[2], P[3]};
}

void ExpectPixel(const std::vector<uint8_t>& ABytes, int AWidth, int X, int Y, TBgra AExpected,
                 int ATolerance) {
    const TBgra Actual = PixelAt(ABytes, AWidth, X, Y);
    for (int C = 0; C < 4; ++C)
        EXPECT_NEAR(Actual[C], AExpected[C], ATolerance)
            << "pixel (" << X << ", " << Y << ") byte " << C << ": got " << Actual[0] << "," << Actual[1]
            << "," << Actual[2] << "," << Actual[3];
}

size_t LiveObjects() {
    return d3d::seams::LiveObjects();
}

// The directory name joins the process id and the current test's name, or "test" outside a test,
// so separate test processes get separate directories.
TScratchDir::TScratchDir() {
    const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("zephra_gpu_" + std::to_string(getpid()) + "_" + (Info ? Info->name() : "test"));
    std::filesystem::create_directories(FPath);
}

// Uses the error_code overload of remove_all, so a failed removal is ignored and the destructor
// does not throw.
TScratchDir::~TScratchDir() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

} // namespace zptest
