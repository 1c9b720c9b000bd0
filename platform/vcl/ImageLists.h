// platform/vcl/ImageLists.h
// Image list components over gdi's image lists (premultiplied 32-bit images of one size). The
// colour depth decides where transparency comes from when an image is added: a cd32Bit list takes
// the alpha of 32-bit bitmaps, every list takes a mask or a mask colour.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>

namespace vcl {

enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
RTL_ENUM(TColorDepth, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
RTL_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)

enum TImageType { itImage, itMask };
RTL_ENUM(TImageType, itImage, itMask)

class TCustomImageList : public rtl::TComponent {
    RTL_CLASS(TCustomImageList, rtl::TComponent)
public:
    explicit TCustomImageList(rtl::TComponent* AOwner);
    ~TCustomImageList() override;

    void Assign(rtl::TPersistent* ASource) override;

    int GetWidth() const { return FWidth; }
    void SetWidth(int AValue) { SetSize(AValue, FHeight); }
    int GetHeight() const { return FHeight; }
    void SetHeight(int AValue) { SetSize(FWidth, AValue); }
    // A new size empties the list.
    void SetSize(int AWidth, int AHeight);
    int GetCount() const;
    int Count() const { return GetCount(); }

    // The gdi image list, made on first use. A list with ShareImages leaves its handle alive when
    // it goes; SetHandle adopts another list (its size is taken over, the old list destroyed
    // unless shared).
    gdi::HIMAGELIST GetHandle();
    void SetHandle(gdi::HIMAGELIST AValue);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TColorDepth GetColorDepth() const { return FColorDepth; }
    // Empties the list when the depth changes.
    void SetColorDepth(TColorDepth AValue);
    bool GetMasked() const { return FMasked; }
    void SetMasked(bool AValue);
    // Drawn behind each image when not clNone.
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor AValue);
    TColor GetBlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor AValue) { FBlendColor = AValue; }
    TDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle AValue);
    TImageType GetImageType() const { return FImageType; }
    void SetImageType(TImageType AValue) { FImageType = AValue; }
    bool GetShareImages() const { return FShareImages; }
    void SetShareImages(bool AValue) { FShareImages = AValue; }
    int GetAllocBy() const { return FAllocBy; }
    void SetAllocBy(int AValue) { FAllocBy = AValue; }

    // Adds AImage cut into Width-wide images and returns the index of the first (-1 when it is
    // narrower than the list). A cd32Bit list keeps the alpha of a 32-bit image that has any
    // (premultiplied on the way in unless AlphaFormat says it is); a mask, where given and Masked,
    // makes its white pixels transparent; anything else is opaque.
    int Add(TBitmap* AImage, TBitmap* AMask);
    // Pixels of AMaskColor (clDefault: the colour of the image's bottom-left pixel) become transparent.
    int AddMasked(TBitmap* AImage, TColor AMaskColor);
    void Replace(int AIndex, TBitmap* AImage, TBitmap* AMask);
    void Delete(int AIndex);
    void Clear();

    // Draws image AIndex at (X, Y) by DrawingStyle and ImageType, over BkColor unless that is
    // clNone; a disabled image is drawn grey at half opacity. Indexes outside the list draw nothing.
    void Draw(TCanvas* ACanvas, int X, int Y, int AIndex, bool AEnabled = true);
    // Draws image AIndex at (0, 0) of AImage, sized Width x Height first (its pixels kept where
    // the image is transparent). False for an index outside the list.
    bool GetBitmap(int AIndex, TBitmap* AImage);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    rtl::TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    void CheckIndex(int AIndex) const;
    // Replaces the handle by a new empty list with the current size, depth and mask setting.
    void RecreateHandle();
    void FreeHandle();

    int FWidth = 16;
    int FHeight = 16;
    TColorDepth FColorDepth = cd24Bit;
    bool FMasked = true;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    bool FShareImages = false;
    int FAllocBy = 4;
    int FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
    gdi::HIMAGELIST FHandle = nullptr;
};

class TImageList : public TCustomImageList {
    RTL_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(rtl::TComponent* AOwner) : TCustomImageList(AOwner) {}
};

// An image list of its own class, so code that draws a disabled image its own way (half opacity
// rather than grey) can tell it from the others; it stores and draws as TCustomImageList.
class TVirtualImageList : public TCustomImageList {
    RTL_CLASS(TVirtualImageList, TCustomImageList)
public:
    explicit TVirtualImageList(rtl::TComponent* AOwner) : TCustomImageList(AOwner) {}
};

} // namespace vcl
