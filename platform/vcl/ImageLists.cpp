// platform/vcl/ImageLists.cpp: image list components over gdi's image lists
#include "platform/vcl/ImageLists.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace vcl {

namespace {

// pfDevice counts as 32-bit here, so a device-format bitmap added to a cd32Bit list also goes
// through the premultiply check.
bool Is32Bit(const TBitmap* ABitmap) {
    return ABitmap->GetPixelFormat() == pf32bit || ABitmap->GetPixelFormat() == pfDevice;
}

// Grey at half opacity, still premultiplied.
uint32_t Disabled(uint32_t P) {
    const uint32_t A = P >> 24;
    // The weights 77 + 150 + 29 sum to 256, so the shift by 8 divides back and +128 rounds.
    const uint32_t Grey = (77 * ((P >> 16) & 0xFF) + 150 * ((P >> 8) & 0xFF) + 29 * (P & 0xFF) + 128) >> 8;
    // Grey is capped at alpha so it stays a valid premultiplied value, then grey and alpha are
    // halved rounding up: opaque white 0xFFFFFFFF gives grey 255 and the result 0x80808080.
    const uint32_t G = (std::min(Grey, A) + 1) / 2;
    return ((A + 1) / 2) << 24 | G << 16 | G << 8 | G;
}

gdi::COLORREF ToColorRef(TColor AColor) {
    // clNone becomes CLR_NONE; any other colour goes through ColorToRGB and keeps only its low 24
    // bits.
    return AColor == clNone ? gdi::CLR_NONE : gdi::COLORREF(ColorToRGB(AColor)) & 0x00FFFFFF;
}

gdi::UINT Flags(TColorDepth ADepth, bool AMasked) {
    // Depths is indexed by TColorDepth, so its six entries follow the enum's order.
    static constexpr gdi::UINT Depths[] = {gdi::ILC_COLORDDB, gdi::ILC_COLOR4,  gdi::ILC_COLOR8,
                                           gdi::ILC_COLOR16,  gdi::ILC_COLOR24, gdi::ILC_COLOR32};
    return Depths[ADepth] | (AMasked ? gdi::ILC_MASK : 0);
}

} // namespace

RTL_DESCRIBE(TCustomImageList, B) {
    B.Public("AllocBy", &TCustomImageList::GetAllocBy, &TCustomImageList::SetAllocBy)
        .Public("BlendColor", &TCustomImageList::GetBlendColor, &TCustomImageList::SetBlendColor,
                TColorTypeInfo())
        .Public("BkColor", &TCustomImageList::GetBkColor, &TCustomImageList::SetBkColor, TColorTypeInfo())
        .Public("ColorDepth", &TCustomImageList::GetColorDepth, &TCustomImageList::SetColorDepth)
        .Public("DrawingStyle", &TCustomImageList::GetDrawingStyle, &TCustomImageList::SetDrawingStyle)
        .Public("Height", &TCustomImageList::GetHeight, &TCustomImageList::SetHeight)
        .Public("ImageType", &TCustomImageList::GetImageType, &TCustomImageList::SetImageType)
        .Public("Masked", &TCustomImageList::GetMasked, &TCustomImageList::SetMasked)
        .Public("ShareImages", &TCustomImageList::GetShareImages, &TCustomImageList::SetShareImages)
        .Public("Width", &TCustomImageList::GetWidth, &TCustomImageList::SetWidth)
        .Public("Count", &TCustomImageList::GetCount)
        .Public("OnChange", &TCustomImageList::OnChange, &TCustomImageList::OnChange);
}

RTL_DESCRIBE(TImageList, B) {
    // These names repeat those given to Public for TCustomImageList; Count, having no setter, is
    // left out.
    for (const char* Name : {"AllocBy", "BlendColor", "BkColor", "ColorDepth", "DrawingStyle", "Height",
                             "ImageType", "Masked", "ShareImages", "Width", "OnChange"})
        B.Publish(Name);
}

TCustomImageList::TCustomImageList(rtl::TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
    FreeHandle();
}

// A shared handle is only dropped, not destroyed; either way FHandle ends null, so a later
// GetHandle builds a fresh list.
void TCustomImageList::FreeHandle() {
    if (FHandle && !FShareImages)
        gdi::ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

gdi::HIMAGELIST TCustomImageList::GetHandle() {
    if (!FHandle) {
        // Built lazily from the current size, depth, mask setting and AllocBy, used as both
        // initial and growth count; BkColor is applied because a new list has not had it set.
        FHandle = gdi::ImageList_Create(FWidth, FHeight, Flags(FColorDepth, FMasked), FAllocBy, FAllocBy);
        if (!FHandle)
            throw EInvalidGraphicOperation("Failed to create the image list");
        gdi::ImageList_SetBkColor(FHandle, ToColorRef(FBkColor));
    }
    return FHandle;
}

void TCustomImageList::SetHandle(gdi::HIMAGELIST AValue) {
    // Adopting the handle already held returns early; otherwise FreeHandle would destroy the very
    // list being adopted.
    if (AValue == FHandle)
        return;
    FreeHandle();
    FHandle = AValue;
    if (FHandle) {
        // Width, Height and BkColor are read back so the properties describe the adopted list;
        // FShareImages stays as it was.
        gdi::ImageList_GetIconSize(FHandle, &FWidth, &FHeight);
        const gdi::COLORREF Back = gdi::ImageList_GetBkColor(FHandle);
        FBkColor = Back == gdi::CLR_NONE ? clNone : TColor(Back);
    }
    Change();
}

void TCustomImageList::RecreateHandle() {
    // Without a handle there is nothing to rebuild: the next GetHandle makes a list with the new
    // settings anyway. Rebuilding drops every image.
    if (!FHandle)
        return;
    FreeHandle();
    GetHandle();
}

int TCustomImageList::GetCount() const {
    // Does not create a handle, so a list never used reports 0.
    return FHandle ? gdi::ImageList_GetImageCount(FHandle) : 0;
}

void TCustomImageList::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TCustomImageList*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    // Assigning a list to itself would free its own images before copying them.
    if (Source == this)
        return;
    FreeHandle();
    FWidth = Source->FWidth;
    FHeight = Source->FHeight;
    FColorDepth = Source->FColorDepth;
    FMasked = Source->FMasked;
    FBkColor = Source->FBkColor;
    FBlendColor = Source->FBlendColor;
    FDrawingStyle = Source->FDrawingStyle;
    FImageType = Source->FImageType;
    FAllocBy = Source->FAllocBy;
    // Any list made from here on is this component's own, so it is not marked shared even when the
    // source's is.
    FShareImages = false;
    // The images travel as one strip: alpha for a 32-bit list, a mask from the alpha for others.
    if (const int N = Source->GetCount(); N > 0) {
        // Each image is drawn side by side into one premultiplied strip N times Width wide, then
        // added in one call that cuts it back into Width-wide images.
        TBitmap Strip, Mask;
        Strip.SetPixelFormat(pf32bit);
        Strip.SetAlphaFormat(afPremultiplied);
        Strip.SetSize(FWidth * N, FHeight);
        for (int I = 0; I < N; ++I)
            gdi::ImageList_DrawEx(Source->GetHandle(), I, Strip.GetCanvas()->GetHandle(), I * FWidth, 0, 0, 0,
                                  gdi::CLR_NONE, gdi::CLR_NONE, gdi::ILD_TRANSPARENT);
        if (FColorDepth != cd32Bit) {
            Mask.SetPixelFormat(pf32bit);
            Mask.SetSize(Strip.GetWidth(), Strip.GetHeight());
            const uint32_t* From = BitmapPixels(&Strip);
            uint32_t* To = BitmapPixels(&Mask);
            for (size_t I = 0, Count = size_t(Strip.GetWidth()) * size_t(Strip.GetHeight()); I < Count; ++I)
                To[I] = (From[I] >> 24) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        // A cd32Bit list leaves Mask empty and passes no mask, so its transparency comes from the
        // strip's alpha alone.
        gdi::ImageList_Add(GetHandle(), Strip.GetHandle(), Mask.GetEmpty() ? nullptr : Mask.GetHandle());
    }
    Change();
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
    // Sizes below 1 are raised to 1, so SetWidth(0) gives Width 1; an unchanged size returns
    // without Change.
    AWidth = std::max(AWidth, 1);
    AHeight = std::max(AHeight, 1);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FHandle)
        gdi::ImageList_SetIconSize(FHandle, FWidth, FHeight);
    Change();
}

void TCustomImageList::SetColorDepth(TColorDepth AValue) {
    if (AValue == FColorDepth)
        return;
    FColorDepth = AValue;
    // Depth and the mask setting go into the flags a list is created with, so the list is rebuilt
    // and its images are lost; SetMasked does the same.
    RecreateHandle();
    Change();
}

void TCustomImageList::SetMasked(bool AValue) {
    if (AValue == FMasked)
        return;
    FMasked = AValue;
    RecreateHandle();
    Change();
}

void TCustomImageList::SetBkColor(TColor AValue) {
    if (AValue == FBkColor)
        return;
    FBkColor = AValue;
    // Without a handle the colour waits until GetHandle creates the list.
    if (FHandle)
        gdi::ImageList_SetBkColor(FHandle, ToColorRef(AValue));
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle AValue) {
    if (AValue == FDrawingStyle)
        return;
    FDrawingStyle = AValue;
    Change();
}

void TCustomImageList::CheckIndex(int AIndex) const {
    // With no handle GetCount is 0, so every index throws.
    if (AIndex < 0 || AIndex >= GetCount())
        throw EInvalidGraphicOperation("Invalid image list index " + rtl::IntToStr(AIndex));
}

int TCustomImageList::Add(TBitmap* AImage, TBitmap* AMask) {
    // A null or empty image returns -1 before any handle is made.
    if (!AImage || AImage->GetEmpty())
        return -1;
    // gdi's lists take 32-bit pixels as premultiplied; straight ones are converted on a copy.
    TBitmap Premultiplied;
    TBitmap* Image = AImage;
    // The conversion is made on a copy, so the caller's bitmap keeps its straight alpha.
    if (FColorDepth == cd32Bit && Is32Bit(AImage) && AImage->GetAlphaFormat() != afPremultiplied) {
        Premultiplied.Assign(AImage);
        Premultiplied.SetAlphaFormat(afPremultiplied);
        Image = &Premultiplied;
    }
    const int Result = gdi::ImageList_Add(GetHandle(), Image->GetHandle(),
                                          AMask && !AMask->GetEmpty() ? AMask->GetHandle() : nullptr);
    if (Result >= 0)
        Change();
    return Result;
}

int TCustomImageList::AddMasked(TBitmap* AImage, TColor AMaskColor) {
    if (!AImage || AImage->GetEmpty())
        return -1;
    // clDefault takes the key from the bottom-left pixel, (0, Height - 1).
    const TColor Key =
        AMaskColor == clDefault ? AImage->GetCanvas()->GetPixels(0, AImage->GetHeight() - 1) : AMaskColor;
    const int Result = gdi::ImageList_AddMasked(GetHandle(), AImage->GetHandle(), ToColorRef(Key));
    if (Result >= 0)
        Change();
    return Result;
}

void TCustomImageList::Replace(int AIndex, TBitmap* AImage, TBitmap* AMask) {
    // The index is checked before the image, so a bad index throws even with a null image; a valid
    // index means a handle exists, which is why FHandle is used directly.
    CheckIndex(AIndex);
    if (!AImage || AImage->GetEmpty())
        return;
    TBitmap Premultiplied;
    TBitmap* Image = AImage;
    if (FColorDepth == cd32Bit && Is32Bit(AImage) && AImage->GetAlphaFormat() != afPremultiplied) {
        Premultiplied.Assign(AImage);
        Premultiplied.SetAlphaFormat(afPremultiplied);
        Image = &Premultiplied;
    }
    if (gdi::ImageList_Replace(FHandle, AIndex, Image->GetHandle(),
                               AMask && !AMask->GetEmpty() ? AMask->GetHandle() : nullptr))
        Change();
}

void TCustomImageList::Delete(int AIndex) {
    CheckIndex(AIndex);
    gdi::ImageList_Remove(FHandle, AIndex);
    Change();
}

void TCustomImageList::Clear() {
    // Index -1 removes every image; Change fires even when there was no handle.
    if (FHandle)
        gdi::ImageList_Remove(FHandle, -1);
    Change();
}

void TCustomImageList::Draw(TCanvas* ACanvas, int X, int Y, int AIndex, bool AEnabled) {
    if (!ACanvas || AIndex < 0 || AIndex >= GetCount())
        return;
    if (!AEnabled) {
        // The image's own pixels, greyed, then blended like any premultiplied bitmap.
        TBitmap Image;
        Image.SetPixelFormat(pf32bit);
        Image.SetAlphaFormat(afPremultiplied); // before the pixels arrive: they are premultiplied already
        Image.SetSize(FWidth, FHeight);
        // The image is drawn with its alpha at (0, 0) of the temporary bitmap, whose Width x
        // Height pixels Disabled then rewrites one by one.
        gdi::ImageList_DrawEx(FHandle, AIndex, Image.GetCanvas()->GetHandle(), 0, 0, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, gdi::ILD_TRANSPARENT);
        uint32_t* P = BitmapPixels(&Image);
        std::transform(P, P + size_t(FWidth) * size_t(FHeight), P, Disabled);
        ACanvas->Draw(X, Y, &Image);
        return;
    }
    static constexpr gdi::UINT Styles[] = {gdi::ILD_FOCUS, gdi::ILD_SELECTED, gdi::ILD_NORMAL,
                                           gdi::ILD_TRANSPARENT};
    // Styles is indexed by TDrawingStyle, so its order follows the enum.
    gdi::UINT Style = Styles[FDrawingStyle];
    if (FImageType == itMask)
        Style |= gdi::ILD_MASK;
    // The background goes in as CLR_DEFAULT so the list's own BkColor applies; a blend colour of
    // clNone or clDefault also falls back to CLR_DEFAULT.
    gdi::ImageList_DrawEx(FHandle, AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_DEFAULT,
                          FBlendColor == clNone || FBlendColor == clDefault ? gdi::CLR_DEFAULT
                                                                            : ToColorRef(FBlendColor),
                          Style);
}

bool TCustomImageList::GetBitmap(int AIndex, TBitmap* AImage) {
    if (!AImage || AIndex < 0 || AIndex >= GetCount())
        return false;
    AImage->SetSize(FWidth, FHeight);
    Draw(AImage->GetCanvas(), 0, 0, AIndex, true);
    return true;
}

void TCustomImageList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored; only the outermost one fires, and
    // only one Change however many were held back.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        Change();
    }
}

void TCustomImageList::Change() {
    // Between BeginUpdate and EndUpdate a change is only recorded; OnChange fires later from
    // EndUpdate.
    if (FUpdateCount > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

} // namespace vcl
