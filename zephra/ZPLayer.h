// zephra/ZPLayer.h
// The retained layer tree: placement in 3D, content, background, filters and shadow composed into
// one output image per layer; setters that animate implicitly; the internal compose filter.
// Main thread only.
#pragma once
#include "platform/rtl/Events.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPImage.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdip {
class TGPBrush;
class TGPPen;
} // namespace gdip

namespace zephra {

RTL_EXCEPTION(ZPLayerException, rtl::Exception)

enum class TZPContentMode : uint8_t {
    cmStretch,
    cmAspectFit,
    cmAspectFill,
    cmCenter,
    cmTop,
    cmBottom,
    cmLeft,
    cmRight,
    cmTopLeft,
    cmTopRight,
    cmBottomLeft,
    cmBottomRight,
};
RTL_ENUM(TZPContentMode, cmStretch, cmAspectFit, cmAspectFill, cmCenter, cmTop, cmBottom, cmLeft, cmRight,
         cmTopLeft, cmTopRight, cmBottomLeft, cmBottomRight)

class TZPLayer;

// Draws a layer's picture: Rect is (0, 0, Size.Width, Size.Height) on a straight-ARGB bitmap.
using TDrawLayerEvent = rtl::TEvent<void(gdip::TGPGraphics* Graphics, const TZPRect& Rect)>;

// The ordered children of one layer, first drawn first. Owns them.
class TZPLayers : public rtl::TPersistent {
    RTL_CLASS(TZPLayers, rtl::TPersistent)
public:
    explicit TZPLayers(TZPLayer* AOwner) : FOwner(AOwner) {}
    ~TZPLayers() override;

    int Count() const { return int(FLayers.size()); }
    TZPLayer* Layers(int AIndex) const { return FLayers.at(size_t(AIndex)); }
    void Add(TZPLayer* ALayer) { FLayers.push_back(ALayer); }
    // The first occurrence; nothing when absent.
    void Remove(TZPLayer* ALayer);
    bool Contains(const TZPLayer* ALayer) const;
    // Frees every child, last first: each one leaves this list as it goes.
    void Clear();
    TZPLayer* OwnerLayer() const { return FOwner; }

private:
    TZPLayer* FOwner;
    std::vector<TZPLayer*> FLayers;
};

// One node of the tree. Changes climb to the root, whose OnUpdate (a layer view) repaints.
class TZPLayer : public TZPPersistent {
    RTL_CLASS(TZPLayer, TZPPersistent)
public:
    TZPLayer();
    ~TZPLayer() override;

    // ---- tree
    // Nothing for nil, a child already, the layer itself or one of its ancestors (which would make
    // a cycle); a layer with another parent leaves it first.
    void Add(TZPLayer* ALayer);
    void Remove(TZPLayer* ALayer);
    void RemoveFromParent();
    // An enabled transaction around setters makes them animate (on layers with a parent).
    static void BeginUpdate();
    static void EndUpdate();

    // ---- change propagation
    void Update() { DoUpdate(); }
    void Redraw();
    void NeedBackgroundUpdate();
    void NeedUpdateShadow();

    // ---- geometry
    TZPRect GetBounds() const { return ZPRect(0, 0, FSize.Width, FSize.Height); }
    TZPMatrix3D GetRotationTransform() const;
    TZPMatrix3D GetAbsoluteTransform() const;
    // APoint in the root's space; false when the layer's rectangle does not hold it.
    bool ContainsPoint(const TZPPoint& APoint) const;
    // The last direct child holding APoint, else the layer itself when it does, else nil.
    TZPLayer* HitTest(const TZPPoint& APoint);

    // ---- implicit animations
    TZPAnimation* AnimationForProperty(std::string_view AName) const;
    // Registers AAnimation under AName and starts it.
    void AddAnimationForProperty(std::string_view AName, TZPAnimation* AAnimation);
    void RemoveAnimationForProperty(std::string_view AName, TZPAnimation* AAnimation);
    void RemoveAnimationByValue(TZPAnimation* AAnimation) { FAnimations.RemoveByValue(AAnimation); }
    void RemoveAllAnimations() { FAnimations.Clear(); }
    // True unless the current transaction is enabled and the layer has a parent.
    bool IsAnimationDisabled() const;

    // ---- output
    // Runs the drawing pipeline; the only place that clears the dirty flags. Renders filters, so
    // it belongs in a pre-render pass under a current drawing context.
    virtual TZPImage* GetOutputImage();
    virtual TZPRect GetOutputExtent() { return FOutputExtent; }

    // ---- properties
    const TZPPoint& GetPosition() const { return FPosition; }
    void SetPosition(const TZPPoint& AValue);
    const TZPSize& GetSize() const { return FSize; }
    void SetSize(const TZPSize& AValue);
    const TZPPoint& GetAnchorPoint() const { return FAnchorPoint; }
    void SetAnchorPoint(const TZPPoint& AValue);
    const TZPMatrix3D& GetTransform() const { return FTransform; }
    void SetTransform(const TZPMatrix3D& AValue);
    const TZPMatrix3D& GetLayersTransform() const { return FLayersTransform; }
    // Stored only: shows at the next repaint something else causes.
    void SetLayersTransform(const TZPMatrix3D& AValue) { FLayersTransform = AValue; }
    float GetOpacity() const { return FOpacity; }
    void SetOpacity(float AValue);
    const TZPColorF& GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const TZPColorF& AValue);
    float GetRotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(float AValue);
    float GetXRotationAngle() const { return FXRotationAngle; }
    void SetXRotationAngle(float AValue);
    float GetYRotationAngle() const { return FYRotationAngle; }
    void SetYRotationAngle(float AValue);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool GetShowShadow() const { return FShowShadow; }
    void SetShowShadow(bool AValue);
    const TZPColorF& GetShadowColor() const { return FShadowColor; }
    void SetShadowColor(const TZPColorF& AValue);
    const TZPPoint& GetShadowOffset() const { return FShadowOffset; }
    void SetShadowOffset(const TZPPoint& AValue);
    float GetShadowRadius() const { return FShadowRadius; }
    void SetShadowRadius(float AValue);
    TZPContentMode GetContentMode() const { return FContentMode; }
    void SetContentMode(TZPContentMode AValue);
    TZPImage* GetContent() const { return FContent; }
    void SetContent(TZPImage* AValue);
    TZPFilter* GetContentFilter() const { return FContentFilter.get(); }
    // Takes AValue (owned from now on) and frees the previous filter.
    void SetContentFilter(TZPFilter* AValue);
    const TDrawLayerEvent& GetOnDrawLayer() const { return FOnDrawLayer; }
    void SetOnDrawLayer(const TDrawLayerEvent& AValue);

    TZPLayers* GetLayers() const { return FLayers.get(); }
    TZPLayer* GetParent() const { return FParent; }
    // Stores the reference only; Add is what joins a parent's list.
    void SetParent(TZPLayer* AValue) { FParent = AValue; }
    bool GetNeedRedraw() const { return FNeedRedraw; }
    const TZPRect& GetDrawContentExtent() const { return FDrawContentExtent; }
    TZPImage* GetOutputImageField() const { return FOutputImage; }
    TZPFilter* GetShadow() const { return FShadow.get(); }
    const std::string& GetName() const { return FName; }
    void SetName(std::string AValue) { FName = std::move(AValue); }

    float TagFloat = 0;
    int TagInt = 0;
    rtl::TObject* TagObject = nullptr;
    rtl::TNotifyEvent OnUpdate;

protected:
    virtual void DoUpdate();
    // Draws OnDrawLayer's picture into the drawn-content image; false, and that image freed, when
    // the event is unassigned.
    virtual bool DoDrawLayer();

private:
    void UpdateDrawContent();
    void UpdateShadow();
    TZPRect PlaceContent(const TZPRect& AContent) const;
    // The setters' animated path.
    void Animate(std::string_view AName, const TZPValue& AToValue, bool ARedrawAtEnd = false);
    void SetAngle(float& AField, std::string_view AName, float AValue);
    bool IsAncestor(const TZPLayer* ALayer) const;

    TZPPoint FPosition;
    TZPImage* FContent = nullptr; // not owned
    std::unique_ptr<TZPLayers> FLayers;
    TZPLayer* FParent = nullptr;
    float FOpacity = 1;
    TZPSize FSize;
    TDrawLayerEvent FOnDrawLayer;
    bool FNeedRedraw = true;
    TZPAnimationDictionary FAnimations;
    TZPMatrix3D FTransform = IdentityMatrix3D;
    TZPMatrix3D FLayersTransform = IdentityMatrix3D;
    TZPPoint FAnchorPoint{0.5f, 0.5f};
    bool FVisible = true;
    rtl::Owned<TZPFilter> FShadow;
    TZPImage* FOutputImage = nullptr;
    TZPRect FOutputExtent;
    TZPColorF FBackgroundColor = Null;
    bool FNeedBackgroundUpdate = false;
    TZPImage* FOutputContent = nullptr;
    rtl::Owned<TZPImage> FDrawContent;
    TZPRect FDrawContentExtent;
    rtl::Owned<TZPFilter> FComposeFilter;
    bool FComposeSkipped = false; // the last run used the content itself: the filter's inputs are stale
    bool FNeedUpdateShadow = false;
    bool FShowShadow = false;
    TZPImage* FShadowImage = nullptr;
    float FShadowRadius = 3;
    TZPColorF FShadowColor = Black;
    TZPPoint FShadowOffset{0, 3};
    float FRotationAngle = 0;
    float FXRotationAngle = 0;
    float FYRotationAngle = 0;
    TZPContentMode FContentMode = TZPContentMode::cmCenter;
    rtl::Owned<TZPFilter> FContentFilter;
    std::string FName;
};

// A layer that draws an ellipse filling its bounds with Brush, outlined with Pen.
class TZPOvalLayer : public TZPLayer {
    RTL_CLASS(TZPOvalLayer, TZPLayer)
public:
    TZPOvalLayer();
    ~TZPOvalLayer() override;

    gdip::TGPBrush* GetBrush() const { return FBrush.get(); }
    // Takes AValue and frees the previous brush; no redraw until Redraw.
    void SetBrush(gdip::TGPBrush* AValue);
    gdip::TGPPen* GetPen() const { return FPen.get(); }
    void SetPen(gdip::TGPPen* AValue);

protected:
    virtual void DrawLayer(gdip::TGPGraphics* AGraphics, const TZPRect& ARect);

private:
    std::unique_ptr<gdip::TGPBrush> FBrush;
    std::unique_ptr<gdip::TGPPen> FPen;
};

// The value tween a layer setter starts instead of storing: at most one per layer and property,
// every step written through the setter with animations disabled.
class TZPLayerValueTween : public TZPValueTween {
    RTL_CLASS(TZPLayerValueTween, TZPValueTween)
public:
    TZPLayerValueTween(TZPLayer* ALayer, std::string APropertyName, const TZPValue& AToValue);

    // Stops the layer's running animation of the property, then makes, registers and starts one
    // with the current transaction's timing.
    static TZPLayerValueTween* CreateForLayer(TZPLayer* ALayer, std::string_view APropertyName,
                                              const TZPValue& AToValue, bool ARedrawAtEnd);
    bool GetRedrawAtEnd() const { return FRedrawAtEnd; }

protected:
    void DoProcess(double NormalizedTime) override;
    void DoFinish() override;

private:
    bool FRedrawAtEnd = false;
};

// Composes a layer's placed content over its background colour, at the layer's bounds. Internal:
// not registered by name.
class TZPLayerComposeFilter : public TZPFilter {
    RTL_CLASS(TZPLayerComposeFilter, TZPFilter)
public:
    TZPLayerComposeFilter();

    void Defaults() override;
    TZPImage* GetOutputImage() override;
    void Render(TZPProgram* AKernel, const TZPKernelOptions& AOptions) override;

    // Published inputs, set by name.
    TZPImage* InputImage = nullptr;
    TZPRect InputRect;
    TZPRect InputImageDest;
    // Straight; the shader premultiplies it.
    TZPColorF InputBackgroundColor;
    float InputImageExists = 0;

private:
    void ClearImageExists(TZPProgram* AKernel, TZPKernelAction AAction);

    TZPProgram* FKernel = nullptr; // the kernel cache's
};

} // namespace zephra
