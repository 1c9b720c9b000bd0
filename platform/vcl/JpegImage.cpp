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

// Qt's decoder fills a cut-off image with grey and reports success, so the marker structure is
// walked first: SOI, marker segments with their lengths, and after each scan its entropy-coded
// data up to the next marker, until EOI.
void CheckMarkers(std::span<const uint8_t> AData) {
    const size_t N = AData.size();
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
            return;
        }
        if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7))
            continue; // no length
        if (N - Pos < 2)
            Invalid("the file is truncated");
        const size_t Length = size_t(AData[Pos]) << 8 | AData[Pos + 1];
        if (Length < 2 || N - Pos < Length)
            Invalid("the file is truncated");
        if ((Marker >= 0xC0 && Marker <= 0xCF) && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC)
            SawFrame = true;
        Pos += Length;
        if (Marker == 0xDA) {
            SawScan = true;
            // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker
            // inside the data; anything else ends it.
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
