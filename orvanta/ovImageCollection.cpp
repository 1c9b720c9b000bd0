// orvanta/ovImageCollection.cpp
// The background-picture collection pack controls draw through.
#include "orvanta/ovImageCollection.h"

namespace orvanta {

// Count is exposed as a public read-only property that forwards to GetCount.
RTL_DESCRIBE(TovCustomImageCollection, B) {
    B.Public("Count", &TovCustomImageCollection::Count);
}

TovCustomImageCollection::TovCustomImageCollection(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

// The base returns zero or false everywhere and draws nothing. IsIndexAvailable being false for
// every index tells controls that no picture exists.
int TovCustomImageCollection::GetCount() const {
    return 0;
}

int TovCustomImageCollection::GetWidth(int, double) const {
    return 0;
}

int TovCustomImageCollection::GetHeight(int, double) const {
    return 0;
}

vcl::TRect TovCustomImageCollection::GetContentMargins(int, double) const {
    return {};
}

vcl::TRect TovCustomImageCollection::GetMargins(int, double) const {
    return {};
}

bool TovCustomImageCollection::NeedFullUpdate(int) const {
    return false;
}

bool TovCustomImageCollection::IsIndexAvailable(int) const {
    return false;
}

bool TovCustomImageCollection::IsSolidDrawing(int) const {
    return false;
}

bool TovCustomImageCollection::IsStretchTileDrawing(int) const {
    return false;
}

// This is deliberately empty; subclasses paint picture AIndex into ARect at AScaleFactor.
void TovCustomImageCollection::Draw(vcl::TCanvas*, const vcl::TRect&, int, double) {}

} // namespace orvanta
