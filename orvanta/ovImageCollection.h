// orvanta/ovImageCollection.h
// The interface through which pack controls draw background pictures: a control keeps a reference
// to a collection and an index and lets the collection draw into a rectangle at its scale factor.
// The base answers "nothing" everywhere (no size, no margins, no image), so a control with a
// collection set still paints correctly without a picture; real collections override it.
#pragma once
#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"

namespace orvanta {

class TovCustomImageCollection : public rtl::TComponent {
    RTL_CLASS(TovCustomImageCollection, rtl::TComponent)
public:
    explicit TovCustomImageCollection(rtl::TComponent* AOwner);

    int Count() const { return GetCount(); }

    virtual int GetCount() const;
    virtual int GetWidth(int AIndex, double AScaleFactor) const;
    virtual int GetHeight(int AIndex, double AScaleFactor) const;
    // The inner margins a button keeps free around its content.
    virtual vcl::TRect GetContentMargins(int AIndex, double AScaleFactor) const;
    virtual vcl::TRect GetMargins(int AIndex, double AScaleFactor) const;
    // The control must also update its children after a resize.
    virtual bool NeedFullUpdate(int AIndex) const;
    // Guards every other use of an index.
    virtual bool IsIndexAvailable(int AIndex) const;
    // The image covers its rectangle, so no background needs painting under it.
    virtual bool IsSolidDrawing(int AIndex) const;
    virtual bool IsStretchTileDrawing(int AIndex) const;
    virtual void Draw(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int AIndex, double AScaleFactor);

protected:
    bool Scaled = false;
};

} // namespace orvanta
