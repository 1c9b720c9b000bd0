// platform/vcl/JpegImage.h
// JPEG images, decoded and encoded with Qt's reader and writer. The image keeps the compressed
// bytes it was loaded from (saved again unchanged) and its pixels as an opaque 24-bit bitmap; a
// change of the pixels or of the encoding settings makes the next save compress afresh.
#pragma once
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vcl {

using TJPEGQualityRange = int; // 1..100

class TJPEGImage : public TGraphic {
    RTL_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    // From another JPEG image (bytes and pixels) or from a bitmap (its colours, alpha dropped).
    void Assign(rtl::TPersistent* ASource) override;

    // The file must be whole, from the start-of-image marker through the end-of-image marker.
    void LoadFromStream(std::span<const uint8_t> AData) override;
    void SaveToStream(std::vector<uint8_t>& AData) override;

    int GetWidth() const override;
    int GetHeight() const override;
    bool GetEmpty() const override;

    TJPEGQualityRange GetCompressionQuality() const { return FCompressionQuality; }
    void SetCompressionQuality(TJPEGQualityRange AValue);
    bool GetGrayscale() const { return FGrayscale; }
    void SetGrayscale(bool AValue);

    // Encodes the pixels now, so the compressed bytes match the current settings.
    void Compress();
    void JPEGNeeded();
    void DIBNeeded() {}

protected:
    void Draw(TCanvas* ACanvas, const TRect& ARect) override;
    // Into a bitmap: an opaque pf24bit bitmap of the decoded pixels.
    void AssignTo(rtl::TPersistent* ADest) override;

private:
    std::unique_ptr<TBitmap> FBitmap; // pf24bit, alpha 255
    std::vector<uint8_t> FData;       // the compressed image, empty when it must be encoded again
    TJPEGQualityRange FCompressionQuality = 90;
    bool FGrayscale = false;
};

} // namespace vcl
