// platform/vcl/ImageCollection.cpp
// Named PNG pictures drawn premultiplied and smoothly scaled onto any canvas.
#include "platform/vcl/ImageCollection.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vcl {

namespace {

// The picture as a premultiplied 32-bit bitmap: the form AlphaBlend lays over a canvas.
void ToPremultiplied(TPngImage* APng, TBitmap& ABitmap) {
    // Reads three colour bytes per pixel from Scanline and one from AlphaScanline, and writes four
    // bytes, colour in the same order and alpha last.
    const int W = APng->GetWidth(), H = APng->GetHeight();
    ABitmap.SetPixelFormat(pf32bit);
    ABitmap.SetSize(W, H);
    ABitmap.SetAlphaFormat(afPremultiplied);
    for (int Y = 0; Y < H; ++Y) {
        const uint8_t* Bgr = APng->Scanline(Y);
        const uint8_t* Alpha = APng->AlphaScanline(Y);
        auto* Out = static_cast<uint8_t*>(ABitmap.ScanLine(Y));
        for (int X = 0; X < W; ++X) {
            // A row without alpha counts as opaque, A = 255, and then (v*255+127)/255 leaves every
            // colour byte unchanged.
            const unsigned A = Alpha ? Alpha[X] : 255;
            for (int C = 0; C < 3; ++C)
                Out[X * 4 + C] = uint8_t((Bgr[X * 3 + C] * A + 127) / 255);
            Out[X * 4 + 3] = uint8_t(A);
        }
    }
}

void InitializeUnit() {
    // Registering the class lets a form that names a TImageCollection by class create one when it
    // is read; finalisation removes the class again.
    rtl::RegisterClasses({TImageCollection::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TImageCollection::StaticClassInfo());
}

const rtl::TUnitRegistration Registration("ImageCollection", {}, InitializeUnit, FinalizeUnit);

} // namespace

// Forms name collections by class only.
RTL_KEEP_UNIT;

RTL_DESCRIBE(TCustomImageCollection, B) {}
RTL_DESCRIBE(TImageCollection, B) {}

TImageCollection::TImageCollection(rtl::TComponent* AOwner) : TCustomImageCollection(AOwner) {}

TImageCollection::~TImageCollection() = default;

// The item owns a copy, so the caller keeps AImage; a null AImage stores an empty picture, which
// Draw skips. The premultiplied cache starts empty.
int TImageCollection::Add(const std::string& AName, TPngImage* AImage) {
    auto Copy = std::make_unique<TPngImage>();
    if (AImage)
        Copy->Assign(AImage);
    FItems.push_back({AName, std::move(Copy), nullptr});
    return int(FItems.size()) - 1;
}

// An index outside the collection is ignored; later items shift down one, taking their cached
// bitmaps with them.
void TImageCollection::Delete(int AIndex) {
    if (IsIndexAvailable(AIndex))
        FItems.erase(FItems.begin() + AIndex);
}

void TImageCollection::Clear() {
    FItems.clear();
}

std::string TImageCollection::GetNameOf(int AIndex) const {
    return IsIndexAvailable(AIndex) ? FItems[size_t(AIndex)].Name : std::string();
}

// A linear scan, so with duplicate names the lowest index wins.
int TImageCollection::GetIndexByName(const std::string& AName) const {
    for (size_t I = 0; I < FItems.size(); ++I)
        if (rtl::SameText(FItems[I].Name, AName))
            return int(I);
    return -1;
}

const TPngImage* TImageCollection::GetImage(int AIndex) const {
    return IsIndexAvailable(AIndex) ? FItems[size_t(AIndex)].Image.get() : nullptr;
}

// Nothing is drawn for a null canvas, a missing or empty picture, or a target rectangle with no
// area.
void TImageCollection::Draw(TCanvas* ACanvas, const TRect& ARect, int AIndex, bool AProportional) {
    TPngImage* Png = IsIndexAvailable(AIndex) ? FItems[size_t(AIndex)].Image.get() : nullptr;
    if (!ACanvas || !Png || Png->GetEmpty())
        return;
    const TRect R = ImageCollectionDrawRect(ARect, Png->GetWidth(), Png->GetHeight(), AProportional);
    if (R.Width() <= 0 || R.Height() <= 0)
        return;
    TItem& Item = FItems[size_t(AIndex)];
    // The premultiplied form is made once per item and kept in it, so later draws of the same item
    // skip the conversion.
    if (!Item.Premultiplied) {
        Item.Premultiplied = std::make_unique<TBitmap>();
        ToPremultiplied(Png, *Item.Premultiplied);
    }
    TBitmap& Source = *Item.Premultiplied;
    TBitmap* Drawn = &Source;
    TBitmap Scaled;
    // A target of another size gets a temporary halftone-stretched copy, so AlphaBlend always
    // copies source and destination at one size; a target the picture's exact size blends straight
    // from the cache.
    if (R.Width() != Source.GetWidth() || R.Height() != Source.GetHeight()) {
        Scaled.SetPixelFormat(pf32bit);
        Scaled.SetSize(R.Width(), R.Height());
        Scaled.SetAlphaFormat(afPremultiplied);
        win::HDC DC = Scaled.GetCanvas()->GetHandle();
        gdi::SetStretchBltMode(DC, gdi::HALFTONE);
        gdi::StretchBlt(DC, 0, 0, R.Width(), R.Height(), Source.GetCanvas()->GetHandle(), 0, 0,
                        Source.GetWidth(), Source.GetHeight(), gdi::SRCCOPY);
        Drawn = &Scaled;
    }
    gdi::BLENDFUNCTION Blend;
    Blend.AlphaFormat = gdi::AC_SRC_ALPHA;
    gdi::AlphaBlend(ACanvas->GetHandle(), R.Left, R.Top, R.Width(), R.Height(), Drawn->GetCanvas()->GetHandle(),
                    0, 0, R.Width(), R.Height(), Blend);
}

// Scales by the smaller of the two ratios so the picture fits both ways, then centres it: for
// ARect (0, 0, 100, 50) and a 40 x 40 picture the scale is min(2.5, 1.25) = 1.25, giving 50 x 50
// at (25, 0, 75, 50). A non-positive source size returns ARect unchanged.
TRect ImageCollectionDrawRect(const TRect& ARect, int ASourceWidth, int ASourceHeight, bool AProportional) {
    if (!AProportional || ASourceWidth <= 0 || ASourceHeight <= 0)
        return ARect;
    const double Scale = std::min(double(ARect.Width()) / ASourceWidth, double(ARect.Height()) / ASourceHeight);
    const int W = int(std::lround(ASourceWidth * Scale));
    const int H = int(std::lround(ASourceHeight * Scale));
    const int Left = ARect.Left + (ARect.Width() - W) / 2;
    const int Top = ARect.Top + (ARect.Height() - H) / 2;
    return Rect(Left, Top, Left + W, Top + H);
}

} // namespace vcl
