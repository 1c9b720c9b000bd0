// platform/gdiplus/Bitmaps.h
// Images and bitmaps. A bitmap made over caller memory (width, height, stride, scan0) draws and
// locks that memory in place; every other bitmap owns its pixels. Row 0 is always the top row:
// with a negative stride it is at scan0 and the rows below it lie at lower addresses.
#pragma once
#include "platform/gdiplus/Types.h"

#include <memory>
#include <string>

namespace gdip {

class TGPBitmap;

class TGPImage {
public:
    virtual ~TGPImage();
    TGPImage(const TGPImage&) = delete;
    TGPImage& operator=(const TGPImage&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    gdip::PixelFormat GetPixelFormat() const;
    // A new bitmap of the given size (32-bit premultiplied), scaled smoothly from this image;
    // null with InvalidParameter for a zero size or an empty image.
    std::unique_ptr<TGPBitmap> GetThumbnailImage(UINT AThumbWidth, UINT AThumbHeight,
                                                 void* ACallback = nullptr, void* ACallbackData = nullptr);
    // The last failure, then Ok again.
    Status GetLastStatus();

    struct TImpl;
    TImpl& Impl() const { return *FImpl; }

protected:
    TGPImage();
    Status Fail(Status AStatus) const;

    std::unique_ptr<TImpl> FImpl;
};

class TGPBitmap : public TGPImage {
public:
    // A PNG, JPEG or BMP file; no colour management is applied.
    explicit TGPBitmap(const std::string& AFileName, BOOL AUseEmbeddedColorManagement = 0);
    // A copy of a gdi bitmap's pixels; the fourth byte of 32-bit pixels is ignored (opaque).
    TGPBitmap(HBITMAP ABitmap, HPALETTE APalette);
    // Caller memory when AScan0 is given (kept, not copied); a zeroed bitmap of its own when not.
    // 24bppRGB and the 32-bit formats; |AStride| at least a row and a multiple of 4.
    TGPBitmap(INT AWidth, INT AHeight, INT AStride, gdip::PixelFormat AFormat, BYTE* AScan0);
    TGPBitmap(INT AWidth, INT AHeight, gdip::PixelFormat AFormat = PixelFormat32bppARGB);

    // Copies ARect (null: the whole bitmap) into a packed buffer of AFormat (stride = width x
    // bytes per pixel, or the caller's buffer with ImageLockModeUserInputBuf); with
    // ImageLockModeWrite, UnlockBits stores the buffer back. One lock at a time.
    Status LockBits(const TGPRect* ARect, UINT AFlags, gdip::PixelFormat AFormat, TBitmapData* AData);
    Status LockBits(const TGPRect& ARect, UINT AFlags, gdip::PixelFormat AFormat, TBitmapData* AData) {
        return LockBits(&ARect, AFlags, AFormat, AData);
    }
    Status UnlockBits(TBitmapData* AData);

    Status GetPixel(INT X, INT Y, ARGB* AColor) const;
    Status SetPixel(INT X, INT Y, ARGB AColor);
};

} // namespace gdip
