// platform/gdi/ImageLists.cpp: image lists: equally sized 32-bit images drawn by index
#include "platform/gdi/ImageLists.h"

#include "platform/gdi/Records.h"

#include <QPainter>

#include <algorithm>

namespace gdi {

using namespace detail;

namespace {

// Resolves a handle as an image list record. Callers treat a null result as a handle that is not a
// live image list.
TImageListRecord* GetList(HIMAGELIST AList) {
    return Get<TImageListRecord>(reinterpret_cast<HGDIOBJ>(AList));
}

// A pixel counts as white when its channel sum is at least 384, an average of 128 or more: (128,
// 128, 128) sums to 384 and counts, while (127, 127, 127) does not.
bool IsWhite(QRgb P) {
    return qRed(P) + qGreen(P) + qBlue(P) >= 384;
}

// Cell AIndex of a bitmap, as an image of the list's size (transparent where the bitmap ends).
QImage Cell(TBitmapRecord& ABitmap, int AIndex, int AWidth, int AHeight) {
    // The result starts fully transparent, so anything not copied stays transparent.
    QImage Result(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
    Result.fill(0);
    const QImage& Source = ABitmap.Surface->Image();
    const int Rows = std::min(AHeight, Source.height());
    // Cells past the bitmap's right edge copy 0 columns. Example: with a 40-pixel bitmap and list
    // width 16, index 2 copies 8 columns and leaves the other 8 transparent.
    const int Columns = std::clamp(Source.width() - AIndex * AWidth, 0, AWidth);
    for (int Y = 0; Y < Rows; ++Y) {
        const auto* From = reinterpret_cast<const QRgb*>(Source.constScanLine(Y)) + AIndex * AWidth;
        std::copy(From, From + Columns, reinterpret_cast<QRgb*>(Result.scanLine(Y)));
    }
    return Result;
}

// Returns true as soon as any pixel has nonzero alpha. An image whose alpha is zero throughout is
// treated as having no alpha.
bool HasAlpha(const QImage& AImage) {
    for (int Y = 0; Y < AImage.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(AImage.constScanLine(Y));
        for (int X = 0; X < AImage.width(); ++X)
            if (qAlpha(Row[X]) != 0)
                return true;
    }
    return false;
}

// An image as the list keeps it: 32-bit lists keep an image's own alpha when it has any; other
// images are opaque, less what the mask marks white.
QImage MakeImage(const TImageListRecord& AList, TBitmapRecord& AImage, TBitmapRecord* AMask, int AIndex) {
    QImage Image = Cell(AImage, AIndex, AList.Width, AList.Height);
    // All three conditions must hold; the depth test ignores the lowest flag bit.
    const bool KeepAlpha = (AList.Flags & 0xFE) == ILC_COLOR32 && AImage.BitsPixel == 32 && HasAlpha(Image);
    QImage Mask;
    // A mask is used only when the list was created with ILC_MASK.
    if (AMask && (AList.Flags & ILC_MASK))
        Mask = Cell(*AMask, AIndex, AList.Width, AList.Height);
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        const auto* MaskRow = Mask.isNull() ? nullptr : reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
        for (int X = 0; X < Image.width(); ++X) {
            // A white mask pixel becomes fully transparent (all zero, which is valid
            // premultiplied). Any other pixel is made opaque unless the image's own alpha is kept.
            if (MaskRow && IsWhite(MaskRow[X]))
                Row[X] = 0;
            else if (!KeepAlpha)
                Row[X] |= 0xFF000000u;
        }
    }
    return Image;
}

int ImagesIn(const TImageListRecord& AList, const TBitmapRecord& ABitmap) {
    // Counts whole images side by side and ignores leftover columns. A 40-pixel bitmap in a
    // 16-pixel list holds 2 images, and a bitmap narrower than the list gives 0, which the callers
    // reject.
    return ABitmap.Width / AList.Width;
}

// Mixes every opaque part of the image with a colour, by AAmount (0..256).
void BlendWith(QImage& AImage, COLORREF AColor, int AAmount) {
    for (int Y = 0; Y < AImage.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(AImage.scanLine(Y));
        for (int X = 0; X < AImage.width(); ++X) {
            const QRgb P = Row[X];
            const int A = qAlpha(P);
            // The colour is premultiplied by the pixel's alpha, so the result stays valid.
            auto Mix = [&](int AChannel, int AColorChannel) {
                // Example: a channel of 200 mixed with 0 at alpha 255 and AAmount 64 gives (200 *
                // 192) / 256 = 150. At alpha 0 the colour term vanishes, so transparent pixels
                // stay transparent.
                return (AChannel * (256 - AAmount) + (AColorChannel * A / 255) * AAmount) / 256;
            };
            Row[X] = qRgba(Mix(qRed(P), GetRValue(AColor)), Mix(qGreen(P), GetGValue(AColor)),
                           Mix(qBlue(P), GetBValue(AColor)), A);
        }
    }
}

} // namespace

HIMAGELIST ImageList_Create(int AWidth, int AHeight, UINT AFlags, int AInitial, int AGrow) {
    (void)AInitial;
    (void)AGrow;
    // Initial and grow sizes are not used; images are appended one at a time.
    if (AWidth <= 0 || AHeight <= 0)
        return nullptr;
    auto L = std::make_shared<TImageListRecord>();
    L->Width = AWidth;
    L->Height = AHeight;
    L->Flags = AFlags;
    return reinterpret_cast<HIMAGELIST>(RegisterObject(std::move(L)));
}

BOOL ImageList_Destroy(HIMAGELIST AList) {
    // Only handles that resolve as image lists are released here, so other kinds of objects
    // survive this call.
    return GetList(AList) && ReleaseHandle(reinterpret_cast<HGDIOBJ>(AList)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST AList) {
    TImageListRecord* L = GetList(AList);
    return L ? int(L->Images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST AList, int* AWidth, int* AHeight) {
    TImageListRecord* L = GetList(AList);
    if (!L || !AWidth || !AHeight)
        return FALSE;
    *AWidth = L->Width;
    *AHeight = L->Height;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST AList, int AWidth, int AHeight) {
    TImageListRecord* L = GetList(AList);
    if (!L || AWidth <= 0 || AHeight <= 0)
        return FALSE;
    L->Width = AWidth;
    L->Height = AHeight;
    // The stored images have the old size, so all of them are dropped.
    L->Images.clear();
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST AList, COLORREF AColor) {
    TImageListRecord* L = GetList(AList);
    if (!L)
        return CLR_NONE;
    // Returns the previous colour, or CLR_NONE for a bad handle.
    const COLORREF Old = L->BkColor;
    L->BkColor = AColor;
    return Old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST AList) {
    TImageListRecord* L = GetList(AList);
    return L ? L->BkColor : CLR_NONE;
}

int ImageList_Add(HIMAGELIST AList, HBITMAP AImage, HBITMAP AMask) {
    TImageListRecord* L = GetList(AList);
    auto* Image = Get<TBitmapRecord>(AImage);
    auto* Mask = Get<TBitmapRecord>(AMask);
    // A null mask is allowed, but a non-null mask that does not resolve to a bitmap fails the
    // call.
    if (!L || !Image || (AMask && !Mask))
        return -1;
    const int Count = ImagesIn(*L, *Image);
    if (Count == 0)
        return -1;
    // Returns the index of the first added image, or -1 on failure; one bitmap adds Count images.
    const int First = int(L->Images.size());
    for (int I = 0; I < Count; ++I)
        L->Images.push_back(MakeImage(*L, *Image, Mask, I));
    return First;
}

int ImageList_AddMasked(HIMAGELIST AList, HBITMAP AImage, COLORREF AKey) {
    TImageListRecord* L = GetList(AList);
    auto* Image = Get<TBitmapRecord>(AImage);
    if (!L || !Image)
        return -1;
    const int Count = ImagesIn(*L, *Image);
    if (Count == 0)
        return -1;
    const int First = int(L->Images.size());
    // The key and the pixels are compared on colour only, with alpha stripped.
    const QRgb Key = qRgb(GetRValue(AKey), GetGValue(AKey), GetBValue(AKey)) & 0xFFFFFF;
    for (int I = 0; I < Count; ++I) {
        QImage Cut = Cell(*Image, I, L->Width, L->Height);
        for (int Y = 0; Y < Cut.height(); ++Y) {
            auto* Row = reinterpret_cast<QRgb*>(Cut.scanLine(Y));
            for (int X = 0; X < Cut.width(); ++X)
                Row[X] = (Row[X] & 0xFFFFFF) == Key ? 0 : Row[X] | 0xFF000000u;
        }
        L->Images.push_back(std::move(Cut));
    }
    return First;
}

BOOL ImageList_Replace(HIMAGELIST AList, int AIndex, HBITMAP AImage, HBITMAP AMask) {
    TImageListRecord* L = GetList(AList);
    auto* Image = Get<TBitmapRecord>(AImage);
    auto* Mask = Get<TBitmapRecord>(AMask);
    if (!L || !Image || (AMask && !Mask) || AIndex < 0 || AIndex >= int(L->Images.size()) ||
        ImagesIn(*L, *Image) == 0)
        return FALSE;
    // Only the bitmap's first cell is used.
    L->Images[size_t(AIndex)] = MakeImage(*L, *Image, Mask, 0);
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST AList, int AIndex) {
    TImageListRecord* L = GetList(AList);
    if (!L || AIndex < -1 || AIndex >= int(L->Images.size()))
        return FALSE;
    // An index of -1 clears the list. Any other index erases one image and shifts every later
    // index down by one.
    if (AIndex == -1)
        L->Images.clear();
    else
        L->Images.erase(L->Images.begin() + AIndex);
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST AList, int AIndex, HDC DC, int X, int Y, int AWidth, int AHeight,
                      COLORREF ABackground, COLORREF AForeground, UINT AStyle) {
    TImageListRecord* L = GetList(AList);
    // A bad list, DC or index returns FALSE. A failed BeginDrawing draws nothing, yet the call
    // returns TRUE.
    if (!L || !GetDC(DC) || AIndex < 0 || AIndex >= int(L->Images.size()))
        return FALSE;
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE;
    // A size of 0 or less means the full list size; a larger size is clipped to it.
    const int W = AWidth > 0 ? std::min(AWidth, L->Width) : L->Width;
    const int H = AHeight > 0 ? std::min(AHeight, L->Height) : L->Height;
    QImage Image = L->Images[size_t(AIndex)].copy(0, 0, W, H);
    // ILD_MASK takes precedence over blending: pixels with alpha of at least 128 become opaque
    // black, and the rest opaque white.
    if (AStyle & ILD_MASK) {
        for (int Row = 0; Row < H; ++Row) {
            auto* P = reinterpret_cast<QRgb*>(Image.scanLine(Row));
            for (int Col = 0; Col < W; ++Col)
                P[Col] = qAlpha(P[Col]) >= 128 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    } else if (AStyle & (ILD_BLEND25 | ILD_BLEND50)) {
        // CLR_DEFAULT blends with the highlight colour, and CLR_NONE skips blending. ILD_BLEND50
        // mixes 128/256 and wins over ILD_BLEND25's 64/256.
        const COLORREF Fore = AForeground == CLR_DEFAULT ? GetSysColor(win::COLOR_HIGHLIGHT) : AForeground;
        if (Fore != CLR_NONE)
            BlendWith(Image, Fore, (AStyle & ILD_BLEND50) ? 128 : 64);
    }
    QPainter& P = PreparePainter(Context);
    // Only the origin goes through Map; W and H are used as they are.
    const QPoint At = Context.Map(X, Y);
    const COLORREF Back = ABackground == CLR_DEFAULT ? L->BkColor : ABackground;
    // The background is filled only for opaque styles with a background colour other than
    // CLR_NONE. CLR_DEFAULT uses the list's own colour.
    if (!(AStyle & (ILD_TRANSPARENT | ILD_MASK)) && Back != CLR_NONE)
        P.fillRect(QRect(At, QSize(W, H)), ToQColor(Back));
    P.drawImage(At, Image);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST AList, int AIndex, HDC DC, int X, int Y, UINT AStyle) {
    // Draws at the list's full size with default colours.
    return ImageList_DrawEx(AList, AIndex, DC, X, Y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, AStyle);
}

} // namespace gdi
