// platform/vcl/PngImage.cpp: PNG images through Qt's reader and writer
#include "platform/vcl/PngImage.h"

#include "platform/gdi/QtRuntime.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstring>

namespace vcl {

namespace {

// The eight bytes every PNG file starts with; CheckChunks compares them byte for byte.
constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

const std::array<uint32_t, 256>& CrcTable() {
    // Built once, on first use, by the function-local static; each of the 256 entries comes from
    // eight shift-and-xor rounds on its byte value.
    static const std::array<uint32_t, 256> Table = [] {
        std::array<uint32_t, 256> T{};
        for (uint32_t N = 0; N < 256; ++N) {
            uint32_t C = N;
            for (int K = 0; K < 8; ++K)
                C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            T[N] = C;
        }
        return T;
    }();
    return Table;
}

uint32_t Crc(const uint8_t* AData, size_t ALength) {
    // Starts all ones, folds in one byte per table lookup and inverts at the end; CheckChunks runs
    // it over a chunk's type and data to match the stored checksum.
    uint32_t C = 0xFFFFFFFFu;
    for (size_t I = 0; I < ALength; ++I)
        C = CrcTable()[(C ^ AData[I]) & 0xFF] ^ (C >> 8);
    return C ^ 0xFFFFFFFFu;
}

uint32_t ReadBE32(const uint8_t* P) {
    // PNG stores integers most significant byte first: bytes 00 00 00 0D read as 13.
    return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3];
}

[[noreturn]] void Invalid(const char* AReason) {
    throw EInvalidGraphic(std::string("PNG image is not valid: ") + AReason);
}

// What the chunk walk learns about the file.
struct TChunkInfo {
    uint8_t ColorType = 0;
    uint8_t BitDepth = 0;
    bool HasTransparencyChunk = false;
    bool PartialPalette = false; // a tRNS entry of a palette image between 0 and 255
};

// Qt's decoder accepts some damaged files (a cut-off image comes back partly filled), so the
// chunk structure is checked first: signature, IHDR first, every chunk whole with a right CRC,
// image data present, IEND last.
TChunkInfo CheckChunks(std::span<const uint8_t> AData) {
    if (AData.size() < 8 || !std::equal(std::begin(Signature), std::end(Signature), AData.begin()))
        Invalid("no PNG signature");
    TChunkInfo Info;
    // Each chunk is 4 length bytes, 4 type bytes, the data and a 4-byte checksum, so it spans 12 +
    // Length bytes.
    size_t Pos = 8;
    bool First = true, SawData = false;
    while (true) {
        if (AData.size() - Pos < 12)
            Invalid("the file is truncated");
        const uint32_t Length = ReadBE32(&AData[Pos]);
        const uint8_t* Type = &AData[Pos + 4];
        // The fit test subtracts instead of adding, so a huge Length cannot overflow: with 100
        // bytes, Pos 8 and Length 90, 100 - 8 - 12 = 80 < 90 fails.
        if (Length > 0x7FFFFFFFu || AData.size() - Pos - 12 < Length)
            Invalid("the file is truncated");
        if (ReadBE32(&AData[Pos + 8 + Length]) != Crc(Type, Length + 4))
            Invalid("a chunk has a wrong checksum");
        const uint8_t* Body = Type + 4;
        // The first chunk must be a 13-byte IHDR; its body holds the bit depth at offset 8 and the
        // colour type at 9.
        if (First) {
            if (std::memcmp(Type, "IHDR", 4) != 0 || Length != 13)
                Invalid("the header is missing");
            Info.BitDepth = Body[8];
            Info.ColorType = Body[9];
            First = false;
        } else if (std::memcmp(Type, "IDAT", 4) == 0) {
            SawData = true;
        } else if (std::memcmp(Type, "tRNS", 4) == 0) {
            Info.HasTransparencyChunk = true;
            if (Info.ColorType == COLOR_PALETTE)
                for (uint32_t I = 0; I < Length; ++I)
                    Info.PartialPalette |= Body[I] != 0 && Body[I] != 255;
        } else if (std::memcmp(Type, "IEND", 4) == 0) {
            if (!SawData)
                Invalid("it holds no image data");
            return Info;
        }
        Pos += 12 + size_t(Length);
    }
}

} // namespace

RTL_DESCRIBE(TPngImage, B) {
    B.Public("TransparencyMode", &TPngImage::GetTransparencyMode)
        .Public("CompressionLevel", &TPngImage::GetCompressionLevel, &TPngImage::SetCompressionLevel);
}

TPngImage::TPngImage(uint8_t AColorType, uint8_t ABitDepth, int AWidth, int AHeight) {
    // Only 8-bit RGB or RGB with alpha can be made blank; anything else throws before the image
    // changes.
    if ((AColorType != COLOR_RGB && AColorType != COLOR_RGBALPHA) || ABitDepth != 8)
        throw EInvalidGraphic("PNG images are made blank only as 8-bit RGB or RGB with alpha");
    SetSize(AWidth, AHeight);
    if (AColorType == COLOR_RGBALPHA) {
        // Sized from the colour plane after SetSize, one byte per pixel, all 0, so a new RGBA
        // image starts fully transparent.
        FAlpha.assign(FColor.size() / 3, 0);
        FHeader.ColorType = COLOR_RGBALPHA;
        FTransparencyMode = ptmPartial;
    }
    FHeader.FileColorType = AColorType;
}

TPngImage::~TPngImage() = default;

void TPngImage::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FHeader.Width && AHeight == FHeader.Height)
        return;
    // New planes start zeroed, and only the top-left overlap is copied row by row: shrinking 4x3
    // to 2x5 copies 2 pixels of rows 0 to 2 and leaves rows 3 and 4 black.
    std::vector<uint8_t> Color(size_t(AWidth) * size_t(AHeight) * 3, 0);
    std::vector<uint8_t> Alpha(FAlpha.empty() ? 0 : size_t(AWidth) * size_t(AHeight), 0);
    const int W = std::min(AWidth, FHeader.Width), H = std::min(AHeight, FHeader.Height);
    for (int Y = 0; Y < H; ++Y) {
        std::memcpy(&Color[size_t(Y) * size_t(AWidth) * 3], &FColor[size_t(Y) * size_t(FHeader.Width) * 3],
                    size_t(W) * 3);
        if (!Alpha.empty())
            std::memcpy(&Alpha[size_t(Y) * size_t(AWidth)], &FAlpha[size_t(Y) * size_t(FHeader.Width)],
                        size_t(W));
    }
    FColor = std::move(Color);
    FAlpha = std::move(Alpha);
    FHeader.Width = AWidth;
    FHeader.Height = AHeight;
    Changed();
}

void TPngImage::SetCompressionLevel(int AValue) {
    // Kept in 0..9: 12 becomes 9 and -1 becomes 0.
    FCompressionLevel = std::clamp(AValue, 0, 9);
}

uint8_t* TPngImage::Scanline(int ARow) {
    // Rows hold 3 bytes per pixel with no padding, in blue, green, red order as GetPixels reads
    // them; writes through the pointer do not call Changed.
    if (ARow < 0 || ARow >= FHeader.Height)
        throw EInvalidGraphic("Scan line index out of range");
    return FColor.data() + size_t(ARow) * size_t(FHeader.Width) * 3;
}

uint8_t* TPngImage::AlphaScanline(int ARow) {
    // An image without alpha returns null before the row is range-checked, so no row throws then.
    if (FAlpha.empty())
        return nullptr;
    if (ARow < 0 || ARow >= FHeader.Height)
        throw EInvalidGraphic("Scan line index out of range");
    return FAlpha.data() + size_t(ARow) * size_t(FHeader.Width);
}

void TPngImage::CreateAlpha() {
    if (!FAlpha.empty())
        return;
    // Filled with 255, so adding the plane leaves every pixel opaque and the picture unchanged.
    FAlpha.assign(size_t(FHeader.Width) * size_t(FHeader.Height), 255);
    FHeader.ColorType = COLOR_RGBALPHA;
    FTransparencyMode = ptmPartial;
    Changed();
}

void TPngImage::RemoveTransparency() {
    if (FAlpha.empty() && FTransparencyMode == ptmNone)
        return;
    FAlpha.clear();
    FHeader.ColorType = COLOR_RGB;
    FTransparencyMode = ptmNone;
    Changed();
}

TColor TPngImage::GetPixels(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height)
        return clNone;
    const uint8_t* P = &FColor[(size_t(Y) * size_t(FHeader.Width) + size_t(X)) * 3];
    return TColor(win::RGB(P[2], P[1], P[0]));
}

void TPngImage::SetPixels(int X, int Y, TColor AColor) {
    if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height)
        return;
    // The low byte, red, goes to byte 2 and bits 16 to 23, blue, to byte 0, matching GetPixels;
    // alpha is left as it was.
    const uint32_t C = uint32_t(ColorToRGB(AColor));
    uint8_t* P = &FColor[(size_t(Y) * size_t(FHeader.Width) + size_t(X)) * 3];
    P[0] = uint8_t(C >> 16);
    P[1] = uint8_t(C >> 8);
    P[2] = uint8_t(C);
    Changed();
}

void TPngImage::LoadFromStream(std::span<const uint8_t> AData) {
    // The chunk check runs before Qt is touched, so a damaged file throws EInvalidGraphic without
    // decoding.
    const TChunkInfo Info = CheckChunks(AData);
    gdi::EnsureQtRuntime();
    // fromRawData wraps AData without copying, which holds because the reader finishes inside this
    // call.
    QByteArray Bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(AData.data()), qsizetype(AData.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "png");
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull())
        Invalid("the image data cannot be decoded");

    // Whether to keep alpha comes from the file's header and chunks, not from Qt's format: grey
    // with alpha, RGBA or any tRNS chunk.
    const bool Alpha = Info.ColorType == COLOR_GRAYSCALEALPHA || Info.ColorType == COLOR_RGBALPHA ||
                       Info.HasTransparencyChunk;
    // ARGB32 gives one 32-bit value per pixel with blue in the low byte and alpha in the high
    // byte, which the loop splits into the blue-first colour plane and the alpha plane.
    Image = Image.convertToFormat(QImage::Format_ARGB32);
    const int W = Image.width(), H = Image.height();
    std::vector<uint8_t> Color(size_t(W) * size_t(H) * 3);
    std::vector<uint8_t> AlphaPlane(Alpha ? size_t(W) * size_t(H) : 0);
    for (int Y = 0; Y < H; ++Y) {
        const auto* Row = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
        uint8_t* Out = &Color[size_t(Y) * size_t(W) * 3];
        for (int X = 0; X < W; ++X) {
            Out[3 * X] = uint8_t(Row[X]);
            Out[3 * X + 1] = uint8_t(Row[X] >> 8);
            Out[3 * X + 2] = uint8_t(Row[X] >> 16);
            if (Alpha)
                AlphaPlane[size_t(Y) * size_t(W) + size_t(X)] = uint8_t(Row[X] >> 24);
        }
    }
    FColor = std::move(Color);
    FAlpha = std::move(AlphaPlane);
    FHeader.Width = W;
    FHeader.Height = H;
    // Stored data is always 8-bit; FileColorType and FileBitDepth keep what the file held.
    FHeader.BitDepth = 8;
    FHeader.ColorType = Alpha ? COLOR_RGBALPHA : COLOR_RGB;
    FHeader.FileColorType = Info.ColorType;
    FHeader.FileBitDepth = Info.BitDepth;
    // A palette tRNS of only 0 and 255 gives ptmBit, one holding 128 gives ptmPartial, and a
    // colour-key tRNS also gives ptmBit.
    if (Info.ColorType == COLOR_GRAYSCALEALPHA || Info.ColorType == COLOR_RGBALPHA || Info.PartialPalette)
        FTransparencyMode = ptmPartial;
    else
        FTransparencyMode = Info.HasTransparencyChunk ? ptmBit : ptmNone;
    Changed();
}

void TPngImage::SaveToStream(std::vector<uint8_t>& AData) {
    if (GetEmpty())
        throw EInvalidGraphic("Cannot save an empty PNG image");
    gdi::EnsureQtRuntime();
    const int W = FHeader.Width, H = FHeader.Height;
    const bool Alpha = !FAlpha.empty();
    QImage Image(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
        const uint8_t* In = &FColor[size_t(Y) * size_t(W) * 3];
        for (int X = 0; X < W; ++X) {
            const uint32_t A = Alpha ? FAlpha[size_t(Y) * size_t(W) + size_t(X)] : 255;
            Row[X] = A << 24 | uint32_t(In[3 * X + 2]) << 16 | uint32_t(In[3 * X + 1]) << 8 | In[3 * X];
        }
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    // Qt's PNG writer picks the zlib level from a 0..100 quality as (100 - quality) * 9 / 91.
    Writer.setQuality(100 - (FCompressionLevel * 91 + 8) / 9);
    if (!Writer.write(Image))
        throw EInvalidGraphic("PNG image cannot be encoded");
    AData.assign(Bytes.begin(), Bytes.end());
}

void TPngImage::ToBitmap(TBitmap& ABitmap) const {
    const int W = FHeader.Width, H = FHeader.Height;
    const bool Alpha = !FAlpha.empty();
    // Filled in a temporary and assigned at the end, so ABitmap changes in one step; with alpha it
    // is 32-bit, else 24-bit.
    TBitmap Result;
    Result.SetPixelFormat(Alpha ? pf32bit : pf24bit);
    Result.SetSize(W, H);
    if (uint32_t* P = BitmapPixels(&Result))
        for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I)
            P[I] = (Alpha ? uint32_t(FAlpha[I]) : 255u) << 24 | uint32_t(FColor[3 * I + 2]) << 16 |
                   uint32_t(FColor[3 * I + 1]) << 8 | FColor[3 * I];
    if (Alpha)
        Result.SetAlphaFormat(afPremultiplied);
    ABitmap.Assign(&Result);
}

void TPngImage::FromBitmap(TBitmap& ABitmap) {
    const int W = ABitmap.GetWidth(), H = ABitmap.GetHeight();
    const TPixelFormat Format = ABitmap.GetPixelFormat();
    // Alpha is read only from 32-bit or device bitmaps whose alpha format is not afIgnored.
    const bool Alpha = (Format == pf32bit || Format == pfDevice) && ABitmap.GetAlphaFormat() != afIgnored;
    const bool Premultiplied = ABitmap.GetAlphaFormat() == afPremultiplied;
    std::vector<uint8_t> Color(size_t(W) * size_t(H) * 3);
    std::vector<uint8_t> AlphaPlane(Alpha ? size_t(W) * size_t(H) : 0);
    if (const uint32_t* P = BitmapPixels(&ABitmap))
        for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I) {
            const uint8_t A = uint8_t(P[I] >> 24);
            for (int C = 0; C < 3; ++C) {
                uint8_t V = uint8_t(P[I] >> (8 * C));
                if (Alpha && Premultiplied)
                    V = A ? uint8_t(std::min(255, (V * 255 + A / 2) / A)) : 0;
                Color[3 * I + size_t(C)] = V;
            }
            if (Alpha)
                AlphaPlane[I] = A;
        }
    FColor = std::move(Color);
    FAlpha = std::move(AlphaPlane);
    FHeader = TPngHeader{};
    FHeader.Width = W;
    FHeader.Height = H;
    FHeader.ColorType = FHeader.FileColorType = Alpha ? COLOR_RGBALPHA : COLOR_RGB;
    FTransparencyMode = Alpha ? ptmPartial : ptmNone;
    Changed();
}

void TPngImage::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TPngImage*>(ASource)) {
        if (Source == this)
            return;
        FHeader = Source->FHeader;
        FTransparencyMode = Source->FTransparencyMode;
        FCompressionLevel = Source->FCompressionLevel;
        FColor = Source->FColor;
        FAlpha = Source->FAlpha;
        Changed();
    } else if (auto* Bitmap = dynamic_cast<TBitmap*>(ASource)) {
        FromBitmap(*Bitmap);
    } else {
        inherited::Assign(ASource);
    }
}

void TPngImage::AssignTo(rtl::TPersistent* ADest) {
    if (auto* Bitmap = dynamic_cast<TBitmap*>(ADest))
        ToBitmap(*Bitmap);
    else
        inherited::AssignTo(ADest);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& ARect) {
    TBitmap Bitmap;
    ToBitmap(Bitmap);
    ACanvas->StretchDraw(ARect, &Bitmap);
}

void TPngImage::DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity) {
    TBitmap Bitmap;
    ToBitmap(Bitmap);
    // Only a target of exactly the bitmap's size is drawn directly with AOpacity; other sizes go
    // to the inherited code.
    if (ARect.Width() == Bitmap.GetWidth() && ARect.Height() == Bitmap.GetHeight())
        ACanvas->Draw(ARect.Left, ARect.Top, &Bitmap, AOpacity);
    else
        inherited::DrawTransparent(ACanvas, ARect, AOpacity);
}

} // namespace vcl
