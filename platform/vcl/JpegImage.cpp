// platform/vcl/JpegImage.cpp: JPEG images through Qt's reader and writer
#include "platform/vcl/JpegImage.h"

#include "platform/gdi/QtRuntime.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace vcl {

namespace {

[[noreturn]] void Invalid(const char* AReason) {
    throw EInvalidGraphic(std::string("JPEG image is not valid: ") + AReason);
}

// 8x8 blocks the frame header declares, over all components: each component is subsampled by
// its sampling factors against the largest ones.
uint64_t DeclaredBlocks(std::span<const uint8_t> AFrame) {
    if (AFrame.size() < 6)
        Invalid("the frame header is truncated");
    const uint64_t Height = uint64_t(AFrame[1]) << 8 | AFrame[2];
    const uint64_t Width = uint64_t(AFrame[3]) << 8 | AFrame[4];
    const size_t Count = AFrame[5];
    if (AFrame.size() < 6 + 3 * Count)
        Invalid("the frame header is truncated");
    uint64_t HMax = 1, VMax = 1;
    for (size_t C = 0; C < Count; ++C) {
        HMax = std::max<uint64_t>(HMax, AFrame[7 + 3 * C] >> 4);
        VMax = std::max<uint64_t>(VMax, AFrame[7 + 3 * C] & 15);
    }
    uint64_t Blocks = 0;
    for (size_t C = 0; C < Count; ++C) {
        const uint64_t Hi = AFrame[7 + 3 * C] >> 4, Vi = AFrame[7 + 3 * C] & 15;
        const uint64_t Columns = (Width * Hi + HMax - 1) / HMax, Rows = (Height * Vi + VMax - 1) / VMax;
        Blocks += ((Columns + 7) / 8) * ((Rows + 7) / 8);
    }
    return Blocks;
}

// Qt's decoder fills a cut-off image with grey and reports success, so the marker structure is
// walked first: SOI, marker segments with their lengths, and after each scan its entropy-coded
// data up to the next marker, until EOI.
//
// A scan cut short inside its data still looks whole here, and the decoder would then make up
// every pixel the header declares, however few bytes follow: a header of 1275x23815 and ten
// bytes of data cost seconds. With Huffman coding every block carries at least one code of at
// least one bit, so a frame whose entropy-coded data has fewer bits than blocks is cut short.
// Arithmetic coding has no such floor (a flat image costs almost nothing per block); those frames
// are bounded only by the reader's allocation limit.
void CheckMarkers(std::span<const uint8_t> AData) {
    const size_t N = AData.size();
    uint64_t HuffmanBlocks = 0, EntropyBytes = 0;
    if (N < 4 || AData[0] != 0xFF || AData[1] != 0xD8)
        Invalid("no start-of-image marker");
    size_t Pos = 2;
    bool SawFrame = false, SawScan = false;
    while (true) {
        // Markers may be padded with any number of 0xFF bytes.
        if (Pos >= N || AData[Pos] != 0xFF)
            Invalid(Pos >= N ? "the file is truncated" : "a marker is missing");
        while (Pos < N && AData[Pos] == 0xFF)
            ++Pos;
        if (Pos >= N)
            Invalid("the file is truncated");
        const uint8_t Marker = AData[Pos++];
        if (Marker == 0xD9) {
            if (!SawFrame || !SawScan)
                Invalid("it holds no image data");
            if (EntropyBytes * 8 < HuffmanBlocks)
                Invalid("the file is truncated");
            return;
        }
        if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7))
            continue; // no length
        if (N - Pos < 2)
            Invalid("the file is truncated");
        const size_t Length = size_t(AData[Pos]) << 8 | AData[Pos + 1];
        if (Length < 2 || N - Pos < Length)
            Invalid("the file is truncated");
        if ((Marker >= 0xC0 && Marker <= 0xCF) && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC) {
            SawFrame = true;
            const uint64_t Blocks = DeclaredBlocks(AData.subspan(Pos + 2, Length - 2));
            if (Marker <= 0xC7)
                HuffmanBlocks += Blocks;
        }
        Pos += Length;
        if (Marker == 0xDA) {
            SawScan = true;
            // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker
            // inside the data; anything else ends it.
            const size_t ScanStart = Pos;
            while (true) {
                if (Pos + 1 >= N)
                    Invalid("the file is truncated");
                if (AData[Pos] == 0xFF) {
                    const uint8_t Next = AData[Pos + 1];
                    if (Next == 0x00 || (Next >= 0xD0 && Next <= 0xD7)) {
                        Pos += 2;
                        continue;
                    }
                    if (Next == 0xFF) {
                        ++Pos;
                        continue;
                    }
                    break;
                }
                ++Pos;
            }
            EntropyBytes += Pos - ScanStart;
        }
    }
}

QImage ToQImage(TBitmap& ABitmap, bool AGrayscale) {
    const int W = ABitmap.GetWidth(), H = ABitmap.GetHeight();
    QImage Image(W, H, QImage::Format_RGB32);
    const uint32_t* P = BitmapPixels(&ABitmap);
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
        for (int X = 0; X < W; ++X)
            Row[X] = P[size_t(Y) * size_t(W) + size_t(X)] | 0xFF000000u;
    }
    return AGrayscale ? Image.convertToFormat(QImage::Format_Grayscale8) : Image;
}

} // namespace

RTL_DESCRIBE(TJPEGImage, B) {
    B.Public("CompressionQuality", &TJPEGImage::GetCompressionQuality, &TJPEGImage::SetCompressionQuality)
        .Public("Grayscale", &TJPEGImage::GetGrayscale, &TJPEGImage::SetGrayscale);
}

TJPEGImage::TJPEGImage() : FBitmap(new TBitmap) {
    FBitmap->SetPixelFormat(pf24bit);
}

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::GetWidth() const {
    return FBitmap->GetWidth();
}
int TJPEGImage::GetHeight() const {
    return FBitmap->GetHeight();
}
bool TJPEGImage::GetEmpty() const {
    return FBitmap->GetEmpty();
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange AValue) {
    AValue = std::clamp(AValue, 1, 100);
    if (AValue == FCompressionQuality)
        return;
    FCompressionQuality = AValue;
    FData.clear();
}

void TJPEGImage::SetGrayscale(bool AValue) {
    if (AValue == FGrayscale)
        return;
    FGrayscale = AValue;
    FData.clear();
    Changed();
}

void TJPEGImage::LoadFromStream(std::span<const uint8_t> AData) {
    CheckMarkers(AData);
    gdi::EnsureQtRuntime();
    QByteArray Bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(AData.data()), qsizetype(AData.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "jpeg");
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull())
        Invalid("the image data cannot be decoded");
    Image = Image.convertToFormat(QImage::Format_RGB32);

    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(Image.width(), Image.height());
    uint32_t* P = BitmapPixels(Bitmap.get());
    for (int Y = 0; Y < Image.height(); ++Y)
        std::memcpy(P + size_t(Y) * size_t(Image.width()), Image.constScanLine(Y), size_t(Image.width()) * 4);
    FBitmap = std::move(Bitmap);
    FData.assign(AData.begin(), AData.end());
    FGrayscale = Image.allGray();
    Changed();
}

void TJPEGImage::Compress() {
    if (GetEmpty())
        throw EInvalidGraphic("Cannot save an empty JPEG image");
    gdi::EnsureQtRuntime();
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "jpeg");
    Writer.setQuality(FCompressionQuality);
    if (!Writer.write(ToQImage(*FBitmap, FGrayscale)))
        throw EInvalidGraphic("JPEG image cannot be encoded");
    FData.assign(Bytes.begin(), Bytes.end());
}

void TJPEGImage::JPEGNeeded() {
    if (FData.empty())
        Compress();
}

void TJPEGImage::SaveToStream(std::vector<uint8_t>& AData) {
    JPEGNeeded();
    AData = FData;
}

void TJPEGImage::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TJPEGImage*>(ASource)) {
        if (Source == this)
            return;
        FBitmap->Assign(Source->FBitmap.get());
        FData = Source->FData;
        FCompressionQuality = Source->FCompressionQuality;
        FGrayscale = Source->FGrayscale;
        Changed();
    } else if (auto* Bitmap = dynamic_cast<TBitmap*>(ASource)) {
        FBitmap->Assign(Bitmap);
        // The colours as stored: premultiplied pixels keep their darkened colours, as over black.
        FBitmap->SetPixelFormat(pf24bit);
        FData.clear();
        Changed();
    } else {
        inherited::Assign(ASource);
    }
}

void TJPEGImage::AssignTo(rtl::TPersistent* ADest) {
    if (auto* Bitmap = dynamic_cast<TBitmap*>(ADest))
        Bitmap->Assign(FBitmap.get());
    else
        inherited::AssignTo(ADest);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& ARect) {
    ACanvas->StretchDraw(ARect, FBitmap.get());
}

} // namespace vcl
