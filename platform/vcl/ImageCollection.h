// platform/vcl/ImageCollection.h
// Image collections: named source pictures drawn at whatever size a consumer asks for, scaled
// smoothly, as opposed to image lists, which keep every image at one size.
#pragma once
#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PngImage.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

// What a consumer of a collection needs: how many items there are and how to draw one.
class TCustomImageCollection : public rtl::TComponent {
    RTL_CLASS(TCustomImageCollection, rtl::TComponent)
public:
    explicit TCustomImageCollection(rtl::TComponent* AOwner) : TComponent(AOwner) {}

    virtual int Count() const = 0;
    bool IsIndexAvailable(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    // Draws item AIndex into ARect, laid over what the canvas holds (premultiplied source over).
    // Proportional keeps the item's aspect and centres it in ARect; otherwise it fills ARect.
    // An index that is not available draws nothing.
    virtual void Draw(TCanvas* ACanvas, const TRect& ARect, int AIndex, bool AProportional) = 0;
};

// A collection of PNG pictures, each under a name.
class TImageCollection : public TCustomImageCollection {
    RTL_CLASS(TImageCollection, TCustomImageCollection)
public:
    explicit TImageCollection(rtl::TComponent* AOwner);
    ~TImageCollection() override;

    int Count() const override { return int(FItems.size()); }
    void Draw(TCanvas* ACanvas, const TRect& ARect, int AIndex, bool AProportional) override;

    // Appends a copy of AImage under AName; returns its index.
    int Add(const std::string& AName, TPngImage* AImage);
    void Delete(int AIndex);
    void Clear();
    // The item's name; "" outside the collection.
    std::string GetNameOf(int AIndex) const;
    // The first item of that name (case-insensitive), else -1.
    int GetIndexByName(const std::string& AName) const;
    // The item's picture; null outside the collection. Read-only: draws keep a converted copy.
    const TPngImage* GetImage(int AIndex) const;

private:
    struct TItem {
        std::string Name;
        std::unique_ptr<TPngImage> Image;
        // The picture premultiplied, made on the first draw: switching items must not convert
        // every pixel again.
        std::unique_ptr<TBitmap> Premultiplied;
    };
    std::vector<TItem> FItems;
};

// Where a picture of ASourceWidth x ASourceHeight lands in ARect: all of ARect, or, proportional,
// the largest rectangle of the picture's aspect centred in it.
TRect ImageCollectionDrawRect(const TRect& ARect, int ASourceWidth, int ASourceHeight, bool AProportional);

} // namespace vcl
