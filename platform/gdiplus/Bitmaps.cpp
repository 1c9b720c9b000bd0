// platform/gdiplus/Bitmaps.cpp: GDI+ images and bitmaps, locking and pixel access
#include "platform/gdiplus/Bitmaps.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Backend.h"

#include <QFile>
#include <QImageReader>

#include <cstring>

namespace gdip {

namespace {

QImage::Format QtFormat(PixelFormat AFormat) {
    switch (AFormat) {
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_Invalid;
    }
}

// Gives the bytes of one pixel from the format's bit size: 24bppRGB gives 3 and each 32bpp format
// gives 4. Row offsets and copy lengths throughout rest on this.
int BytesPerPixel(PixelFormat AFormat) {
    return int(GetPixelFormatSize(AFormat) / 8);
}

// Qt takes the fourth byte of RGB32 pixels to be 0xFF and may copy it as it is; caller memory
// and gdi bitmaps carry anything there.
void MakeOpaque(QImage& AImage) {
    // Only RGB32 has a byte that Qt assumes to be 0xFF. ARGB and premultiplied images keep their
    // alpha untouched, and BGR888 has no fourth byte.
    if (AImage.format() != QImage::Format_RGB32)
        return;
    for (int Y = 0; Y < AImage.height(); ++Y) {
        auto* Row = reinterpret_cast<uint32_t*>(AImage.scanLine(Y));
        for (int X = 0; X < AImage.width(); ++X)
            Row[X] |= 0xFF000000u;
    }
}

// Maps bitmap row Y to the image scanline. With Flipped, a 10-row image gives row 0 as scanline 9.
// The non-const scanLine call makes the image its own copy before any write goes through it.
uchar* Row(TGPImage::TImpl& AImpl, int Y) {
    return AImpl.Image.scanLine(AImpl.Flipped ? AImpl.Image.height() - 1 - Y : Y);
}

// The rectangle ARect of the bitmap as an image of its own format (copied).
QImage CopyRect(TGPImage::TImpl& AImpl, const TGPRect& ARect) {
    // The copy keeps the source's Qt format, so copying raw bytes row by row is enough. Row Y +
    // ARect.Y starts ARect.X * Bpp bytes in, so X = 2 at 3 bytes per pixel starts at byte 6.
    // Callers keep ARect inside the bitmap.
    QImage Result(ARect.Width, ARect.Height, AImpl.Image.format());
    const int Bpp = BytesPerPixel(AImpl.Format);
    for (int Y = 0; Y < ARect.Height; ++Y)
        std::memcpy(Result.scanLine(Y), Row(AImpl, ARect.Y + Y) + ARect.X * Bpp, size_t(ARect.Width) * Bpp);
    // Sets the fourth byte of RGB32 copies, so a later convertToFormat cannot carry stray bytes
    // into alpha.
    MakeOpaque(Result);
    return Result;
}

} // namespace

namespace detail {

QImage SourceImage(const TGPImage& AImage) {
    const TGPImage::TImpl& Impl = AImage.Impl();
    // A vertical mirror gives a top-first image for flipped bitmaps. Otherwise the result shares
    // the bitmap's data until MakeOpaque writes.
    QImage Result = Impl.Flipped ? Impl.Image.mirrored(false, true) : Impl.Image;
    if (Result.format() == QImage::Format_RGB32)
        MakeOpaque(Result); // writes to a copy: scanLine detaches
    return Result;
}

} // namespace detail

TGPImage::TGPImage() : FImpl(std::make_unique<TImpl>()) {
    detail::EnsureStarted();
}

TGPImage::~TGPImage() = default;

// Records only failures, so a later Ok call does not erase an earlier error. GetLastStatus hands
// the error out once and then resets it to Ok.
Status TGPImage::Fail(Status AStatus) const {
    if (AStatus != Ok)
        FImpl->LastStatus = AStatus;
    return AStatus;
}

Status TGPImage::GetLastStatus() {
    const Status Result = FImpl->LastStatus;
    FImpl->LastStatus = Ok;
    return Result;
}

UINT TGPImage::GetWidth() const {
    return UINT(FImpl->Image.width());
}
UINT TGPImage::GetHeight() const {
    return UINT(FImpl->Image.height());
}
PixelFormat TGPImage::GetPixelFormat() const {
    return FImpl->Format;
}

std::unique_ptr<TGPBitmap> TGPImage::GetThumbnailImage(UINT AThumbWidth, UINT AThumbHeight, void*, void*) {
    // Each side must lie in 1..65535, and an empty image is refused.
    if (AThumbWidth == 0 || AThumbHeight == 0 || AThumbWidth > 65535 || AThumbHeight > 65535 ||
        FImpl->Image.isNull()) {
        Fail(InvalidParameter);
        return nullptr;
    }
    const QImage Source = detail::SourceImage(*this).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bitmap is built at 1x1 and its image then replaced. Its recorded format, 32bppPARGB,
    // matches the premultiplied scaled image. The aspect ratio is not kept.
    auto Result = std::make_unique<TGPBitmap>(1, 1, PixelFormat32bppPARGB);
    Result->Impl().Image =
        Source.scaled(int(AThumbWidth), int(AThumbHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Result;
}

TGPBitmap::TGPBitmap(const std::string& AFileName, BOOL) {
    const QString Name = QString::fromStdString(AFileName);
    QImageReader Reader(Name);
    // Orientation metadata is not applied, so the pixels come out in the file's stored order.
    Reader.setAutoTransform(false);
    const QImage Image = Reader.read();
    if (Image.isNull()) {
        // A missing file reports FileNotFound. A file that exists but cannot be decoded reports
        // UnknownImageFormat.
        Fail(QFile::exists(Name) ? UnknownImageFormat : FileNotFound);
        return;
    }
    const bool Alpha = Image.hasAlphaChannel();
    FImpl->Format = Alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    FImpl->Image = Image.convertToFormat(QtFormat(FImpl->Format));
}

TGPBitmap::TGPBitmap(HBITMAP ABitmap, HPALETTE) {
    gdi::BITMAP Info;
    gdi::TSurface* Surface = nullptr;
    // GetObject succeeding confirms the handle is a bitmap before its surface is looked up. A null
    // handle or a zero-sized surface is refused.
    if (ABitmap && gdi::GetObject(ABitmap, sizeof(Info), &Info) != 0)
        Surface = gdi::GetBitmapSurface(ABitmap);
    if (!Surface || Surface->Width() <= 0 || Surface->Height() <= 0) {
        Fail(InvalidParameter);
        return;
    }
    // gdi's pixels are BGRA bytes like RGB32; the fourth byte is dropped.
    const QImage& Source = Surface->Image();
    FImpl->Format = PixelFormat32bppRGB;
    FImpl->Image = QImage(Source.width(), Source.height(), QImage::Format_RGB32);
    // The pixels are copied row by row into a new image, so later changes on either side do not
    // reach the other.
    for (int Y = 0; Y < Source.height(); ++Y)
        std::memcpy(FImpl->Image.scanLine(Y), Source.constScanLine(Y), size_t(Source.width()) * 4);
    MakeOpaque(FImpl->Image);
}

TGPBitmap::TGPBitmap(INT AWidth, INT AHeight, INT AStride, PixelFormat AFormat, BYTE* AScan0) {
    const QImage::Format Format = QtFormat(AFormat);
    // The size cap of gdi bitmaps holds here too, so a wild size fails instead of asking for gigabytes.
    if (Format == QImage::Format_Invalid || AWidth <= 0 || AHeight <= 0 ||
        int64_t(AWidth) * AHeight > gdi::MaxBitmapPixels) {
        Fail(InvalidParameter);
        return;
    }
    // Without caller memory the bitmap owns a zero-filled buffer. A failed allocation yields a
    // null QImage and OutOfMemory.
    if (!AScan0) {
        FImpl->Image = QImage(AWidth, AHeight, Format);
        if (FImpl->Image.isNull()) {
            Fail(OutOfMemory);
            return;
        }
        FImpl->Format = AFormat;
        FImpl->Image.fill(0);
        return;
    }
    FImpl->Format = AFormat;
    const int64_t RowBytes = int64_t(AWidth) * BytesPerPixel(AFormat);
    // The stride must cover a row and be a multiple of 4. At width 10 and 24bpp a row is 30 bytes:
    // a stride of 32 or -32 passes, while 30 is refused.
    if (std::abs(int64_t(AStride)) < RowBytes || AStride % 4 != 0) {
        // Reset so a refused bitmap reports no format, matching its null image.
        FImpl->Format = PixelFormatUndefined;
        Fail(InvalidParameter);
        return;
    }
    if (AStride > 0) {
        FImpl->Image = QImage(AScan0, AWidth, AHeight, AStride, Format);
    } else {
        // Row 0 at AScan0, the others below it in memory: Qt sees the rows bottom-up.
        BYTE* Lowest = AScan0 + int64_t(AHeight - 1) * AStride;
        FImpl->Image = QImage(Lowest, AWidth, AHeight, -AStride, Format);
        FImpl->Flipped = true;
    }
}

TGPBitmap::TGPBitmap(INT AWidth, INT AHeight, PixelFormat AFormat)
    : TGPBitmap(AWidth, AHeight, 0, AFormat, nullptr) {}

// Only one lock may be outstanding; a second gives WrongState. The rectangle must lie wholly
// inside the image, and the flags must ask for read, write or both.
Status TGPBitmap::LockBits(const TGPRect* ARect, UINT AFlags, PixelFormat AFormat, TBitmapData* AData) {
    TImpl& I = *FImpl;
    if (!AData || I.Image.isNull())
        return Fail(InvalidParameter);
    if (I.Locked)
        return Fail(WrongState);
    const TGPRect R = ARect ? *ARect : TGPRect{0, 0, I.Image.width(), I.Image.height()};
    const QImage::Format Target = QtFormat(AFormat);
    if (Target == QImage::Format_Invalid || R.Width <= 0 || R.Height <= 0 || R.X < 0 || R.Y < 0 ||
        R.X > I.Image.width() - R.Width || R.Y > I.Image.height() - R.Height ||
        !(AFlags & (ImageLockModeRead | ImageLockModeWrite)))
        return Fail(InvalidParameter);
    const int Bpp = BytesPerPixel(AFormat);
    uchar* Scan0;
    INT Stride;
    if (AFlags & ImageLockModeUserInputBuf) {
        Scan0 = static_cast<uchar*>(AData->Scan0);
        Stride = AData->Stride;
        if (!Scan0 || std::abs(int64_t(Stride)) < int64_t(R.Width) * Bpp)
            return Fail(InvalidParameter);
    } else {
        // The internal buffer's stride is the row size rounded up to 4 bytes: width 5 at 3 bytes
        // per pixel gives 15, rounded to 16.
        Stride = (R.Width * Bpp + 3) & ~3;
        I.LockBuffer.assign(size_t(Stride) * size_t(R.Height), 0);
        Scan0 = I.LockBuffer.data();
    }
    // Only read locks fill the buffer, converted to the requested format. A write-only lock hands
    // out zeros, or the caller's memory as it was.
    if (AFlags & ImageLockModeRead) {
        QImage Converted = CopyRect(I, R).convertToFormat(Target);
        MakeOpaque(Converted);
        for (int Y = 0; Y < R.Height; ++Y)
            std::memcpy(Scan0 + int64_t(Y) * Stride, Converted.constScanLine(Y), size_t(R.Width) * Bpp);
    }
    AData->Width = UINT(R.Width);
    AData->Height = UINT(R.Height);
    AData->Stride = Stride;
    AData->PixelFormat = AFormat;
    AData->Scan0 = Scan0;
    AData->Reserved = 0;
    // The rectangle, flags and format are kept so UnlockBits can write back, since AData may carry
    // a different format.
    I.Locked = true;
    I.LockRect = R;
    I.LockFlags = AFlags;
    I.LockFormat = AFormat;
    return Ok;
}

Status TGPBitmap::UnlockBits(TBitmapData* AData) {
    TImpl& I = *FImpl;
    if (!AData)
        return Fail(InvalidParameter);
    if (!I.Locked)
        return Fail(WrongState);
    // Write-back reads from AData's Scan0 and Stride as they are at unlock. Those bytes are
    // converted from the lock format to the bitmap's own format and copied into the locked
    // rectangle. MakeOpaque runs on both sides so RGB32 fourth bytes stay 0xFF.
    if (I.LockFlags & ImageLockModeWrite) {
        const TGPRect& R = I.LockRect;
        const int Bpp = BytesPerPixel(I.LockFormat);
        QImage Buffer(R.Width, R.Height, QtFormat(I.LockFormat));
        const auto* Scan0 = static_cast<const uchar*>(AData->Scan0);
        for (int Y = 0; Y < R.Height; ++Y)
            std::memcpy(Buffer.scanLine(Y), Scan0 + int64_t(Y) * AData->Stride, size_t(R.Width) * Bpp);
        MakeOpaque(Buffer);
        QImage Converted = Buffer.convertToFormat(I.Image.format());
        MakeOpaque(Converted);
        const int Own = BytesPerPixel(I.Format);
        for (int Y = 0; Y < R.Height; ++Y)
            std::memcpy(Row(I, R.Y + Y) + R.X * Own, Converted.constScanLine(Y), size_t(R.Width) * Own);
    }
    I.Locked = false;
    // Freeing the buffer here means Scan0 from the lock is no longer usable after this call.
    I.LockBuffer.clear();
    I.LockBuffer.shrink_to_fit();
    return Ok;
}

Status TGPBitmap::GetPixel(INT X, INT Y, ARGB* AColor) const {
    if (!AColor || FImpl->Image.isNull() || X < 0 || Y < 0 || X >= FImpl->Image.width() ||
        Y >= FImpl->Image.height())
        return Fail(InvalidParameter);
    // The pixel is read through a 1x1 copy converted to ARGB32, so premultiplied and 24-bit
    // bitmaps report plain, non-premultiplied ARGB. An RGB pixel reads back with alpha 0xFF.
    const QImage Pixel = CopyRect(*FImpl, {X, Y, 1, 1}).convertToFormat(QImage::Format_ARGB32);
    *AColor = reinterpret_cast<const uint32_t*>(Pixel.constScanLine(0))[0];
    return Ok;
}

Status TGPBitmap::SetPixel(INT X, INT Y, ARGB AColor) {
    // A locked bitmap refuses writes with InvalidParameter, so the lock buffer's write-back cannot
    // overwrite this change unseen.
    if (FImpl->Image.isNull() || FImpl->Locked || X < 0 || Y < 0 || X >= FImpl->Image.width() ||
        Y >= FImpl->Image.height())
        return Fail(InvalidParameter);
    QImage Pixel(1, 1, QImage::Format_ARGB32);
    reinterpret_cast<uint32_t*>(Pixel.scanLine(0))[0] = AColor;
    // Converting the one ARGB pixel to the bitmap's format lets the memcpy copy exactly Bpp bytes,
    // for example three bytes for BGR888.
    QImage Converted = Pixel.convertToFormat(FImpl->Image.format());
    MakeOpaque(Converted);
    const int Bpp = BytesPerPixel(FImpl->Format);
    std::memcpy(Row(*FImpl, Y) + X * Bpp, Converted.constScanLine(0), size_t(Bpp));
    return Ok;
}

} // namespace gdip
