// platform/vcl/PngImage.h
// PNG images: decoded with Qt's reader into 8-bit BGR rows plus an optional row-aligned alpha
// plane (straight, not premultiplied), encoded with Qt's writer. Every colour type is held in that
// form once loaded, so Scanline always gives BGR triples.
#pragma once
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <vector>

namespace vcl {

constexpr uint8_t COLOR_GRAYSCALE = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_PALETTE = 3;
constexpr uint8_t COLOR_GRAYSCALEALPHA = 4;
constexpr uint8_t COLOR_RGBALPHA = 6;

// ptmBit: the file marked some colours fully transparent (a tRNS chunk); ptmPartial: it has an
// alpha channel or partly transparent palette entries.
enum TPNGTransparencyMode { ptmNone, ptmBit, ptmPartial };
RTL_ENUM(TPNGTransparencyMode, ptmNone, ptmBit, ptmPartial)

struct TPngHeader {
    int Width = 0;
    int Height = 0;
    uint8_t BitDepth = 8;
    // How the pixels are held: COLOR_RGB, or COLOR_RGBALPHA with an alpha plane.
    uint8_t ColorType = COLOR_RGB;
    // The colour type and bit depth the file was written with (0 and 8 for a blank image).
    uint8_t FileColorType = COLOR_RGB;
    uint8_t FileBitDepth = 8;
};

class TPngImage : public TGraphic {
    RTL_CLASS(TPngImage, TGraphic)
public:
    TPngImage() = default;
    // Only COLOR_RGB and COLOR_RGBALPHA at 8 bits; the pixels start black and, with alpha, transparent.
    TPngImage(uint8_t AColorType, uint8_t ABitDepth, int AWidth, int AHeight);
    ~TPngImage() override;

    // From another PNG image, or from a bitmap: 32-bit bitmaps with an AlphaFormat other than
    // afIgnored bring their alpha (straightened when premultiplied); others give opaque RGB.
    void Assign(rtl::TPersistent* ASource) override;

    // The file must be whole: every chunk present with its checksum, through IEND.
    void LoadFromStream(std::span<const uint8_t> AData) override;
    void SaveToStream(std::vector<uint8_t>& AData) override;

    int GetWidth() const override { return FHeader.Width; }
    int GetHeight() const override { return FHeader.Height; }
    // Keeps the pixels the two sizes share; new pixels are black and transparent.
    void SetSize(int AWidth, int AHeight) override;
    bool GetEmpty() const override { return FHeader.Width == 0 || FHeader.Height == 0; }

    const TPngHeader& GetHeader() const { return FHeader; }
    TPNGTransparencyMode GetTransparencyMode() const { return FTransparencyMode; }
    // 0 (fastest) to 9 (smallest); 7 by default.
    int GetCompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(int AValue);

    // BGR triples of row ARow (EInvalidGraphic outside the image).
    uint8_t* Scanline(int ARow);
    // One straight alpha byte per pixel of row ARow; null while the image has no alpha plane.
    uint8_t* AlphaScanline(int ARow);
    // Adds an opaque alpha plane (no change when there is one): the image becomes COLOR_RGBALPHA
    // and ptmPartial.
    void CreateAlpha();
    // Drops the alpha plane: the image becomes opaque COLOR_RGB.
    void RemoveTransparency();

    TColor GetPixels(int X, int Y) const;
    void SetPixels(int X, int Y, TColor AColor);

protected:
    void Draw(TCanvas* ACanvas, const TRect& ARect) override;
    void DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity) override;
    // Into a bitmap: with alpha a premultiplied 32-bit bitmap (afPremultiplied), else pf24bit.
    void AssignTo(rtl::TPersistent* ADest) override;

private:
    void ToBitmap(TBitmap& ABitmap) const;
    void FromBitmap(TBitmap& ABitmap);

    TPngHeader FHeader;
    TPNGTransparencyMode FTransparencyMode = ptmNone;
    int FCompressionLevel = 7;
    std::vector<uint8_t> FColor; // BGR, Width * 3 bytes per row
    std::vector<uint8_t> FAlpha; // Width bytes per row, or empty
};

} // namespace vcl
