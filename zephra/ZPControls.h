// zephra/ZPControls.h
// Controls made of pictures of other controls: the transition view that flips between two
// pictures in 3D, and the page view that switches its pages with it (the pictures come from
// ZPControlCapture).
#pragma once
#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Touch.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControlCapture.h"
#include "zephra/ZPLayerView.h"

#include <memory>

namespace zephra {

// ---- Transition view ----------------------------------------------------------------------------

enum class TZPTransitionKind : uint8_t {
    tvXRotation,
    tvYRotation,
    tvYXRotation,
    tvXYRotation,
    tvXRotation270,
    tvYRotation270,
    tvYXRotation270,
    tvXYRotation270,
};
RTL_ENUM(TZPTransitionKind, tvXRotation, tvYRotation, tvYXRotation, tvXYRotation, tvXRotation270, tvYRotation270,
         tvYXRotation270, tvXYRotation270)

// Laid over a target, flips from a picture of it (source) to another (destination) in 3D: the source
// turns away while the whole shrinks, then the destination turns in while it grows back. Ownerless;
// with FreeOnFinish it frees itself (and the pictures) at the next loop turn after the flip.
class TZPTransitionView : public TZPLayerView {
    RTL_CLASS(TZPTransitionView, TZPLayerView)
public:
    // "Target can't be nil" for a nil target, before anything is made. The bitmaps are owned from
    // here on when FreeOnFinish stays set.
    TZPTransitionView(vcl::TControl* ATarget, vcl::TBitmap* ASourceBitmap, vcl::TBitmap* ADestBitmap,
                      vcl::TBitmap* ABackground);
    ~TZPTransitionView() override;

    void Start();

    float GetScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(float AValue) { FScaleFactor = AValue; }
    bool GetFreeOnFinish() const { return FFreeOnFinish; }
    void SetFreeOnFinish(bool AValue) { FFreeOnFinish = AValue; }
    float GetDuration() const { return FDuration; }
    void SetDuration(float AValue) { FDuration = AValue; }
    TZPTransitionKind GetKind() const { return FKind; }
    void SetKind(TZPTransitionKind AValue);
    float GetRotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(float AValue) { FRotationAngle = AValue; }

    TZPLayer* GetOwnerLayer() const { return FOwnerLayer; }
    TZPLayer* GetSource() const { return FSource; }
    TZPLayer* GetDest() const { return FDest; }
    vcl::TControl* GetTarget() const { return FTarget; }
    // The snapshots; their owner's once FreeOnFinish is cleared.
    vcl::TBitmap* GetSourceBitmap() const { return FSourceBitmap; }
    vcl::TBitmap* GetDestBitmap() const { return FDestBitmap; }
    vcl::TBitmap* GetBackground() const { return FBackground; }

protected:
    void Dispatch(vcl::TMessage& Message) override;

private:
    void SetupLayers();
    void SetupDestLayer();
    void SetupBeforeStarting();
    void SetupInTheMiddle();
    void StartPhase(std::function<void()> AFinish);
    bool IsTurn270() const;

    TZPLayer* FOwnerLayer = nullptr;
    TZPLayer* FSource = nullptr;
    TZPLayer* FDest = nullptr;
    vcl::TControl* FTarget = nullptr;
    vcl::TBitmap* FSourceBitmap = nullptr;
    vcl::TBitmap* FDestBitmap = nullptr;
    vcl::TBitmap* FBackground = nullptr;
    float FScaleFactor = 0.65f;
    bool FFreeOnFinish = true;
    float FDuration = 2.0f;
    TZPTransitionKind FKind = TZPTransitionKind::tvXRotation;
    float FRotationAngle = 90;
    rtl::Owned<TZPImage> FBackgroundImage;
    rtl::Owned<TZPImage> FSourceImage;
    rtl::Owned<TZPImage> FDestImage;
    // The phase animation still to finish; weak, so a view freed early can disarm it.
    TZPAnimationRef FPhase;
};

// ---- Page view ----------------------------------------------------------------------------------

enum class TZPPageViewTransitionKind : uint8_t {
    zppv3DYRotation,
    zppv3DXRotation,
    zppv3DYXRotation,
    zppv3DXYRotation,
    zppv3DYRotation270,
    zppv3DXRotation270,
    zppv3DYXRotation270,
    zppv3DXYRotation270,
};
RTL_ENUM(TZPPageViewTransitionKind, zppv3DYRotation, zppv3DXRotation, zppv3DYXRotation, zppv3DXYRotation,
         zppv3DYRotation270, zppv3DXRotation270, zppv3DYXRotation270, zppv3DXYRotation270)

enum class TZPPageBackgroundStyle : uint8_t { zppbColor, zppbForm, zppbTab };
RTL_ENUM(TZPPageBackgroundStyle, zppbColor, zppbForm, zppbTab)

// The transition a page-view kind starts: the page view lists Y before X, the transition view X
// before Y.
TZPTransitionKind TransitionKindOf(TZPPageViewTransitionKind AKind);

class TZPPageView;
class TZPPageViewItems;

class TZPPageViewPage : public vcl::TCustomControl {
    RTL_CLASS(TZPPageViewPage, vcl::TCustomControl)
public:
    explicit TZPPageViewPage(rtl::TComponent* AOwner);
    ~TZPPageViewPage() override;

    vcl::TColor GetFillColor() const { return FFillColor; }
    void SetFillColor(vcl::TColor AValue);
    TZPPageBackgroundStyle GetBackgroundStyle() const { return FBackgroundStyle; }
    void SetBackgroundStyle(TZPPageBackgroundStyle AValue);
    // Not client-aligned: a page of a view takes the view's page rectangle.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // A new bitmap of the page as it looks, captured visible even while hidden; the caller owns it.
    std::unique_ptr<vcl::TBitmap> GrabToBitmap();
    void PaintBG(vcl::TCanvas* ACanvas);
    // Streamed and kept; the page does not act on it.
    vcl::TTouchManager* GetTouch() const { return FTouch.get(); }
    void SetTouch(vcl::TTouchManager* AValue) { FTouch->Assign(AValue); }

    TZPPageView* PageView = nullptr;

protected:
    void Paint() override;
    void Dispatch(vcl::TMessage& Message) override;

private:
    vcl::TColor FFillColor = vcl::clBtnFace;
    TZPPageBackgroundStyle FBackgroundStyle = TZPPageBackgroundStyle::zppbColor;
    bool FStopDrawBG = false;
    std::unique_ptr<vcl::TTouchManager> FTouch = std::make_unique<vcl::TTouchManager>();
};

class TZPPageViewItem : public rtl::TCollectionItem {
    RTL_CLASS(TZPPageViewItem, rtl::TCollectionItem)
public:
    explicit TZPPageViewItem(rtl::TCollection* ACollection);
    ~TZPPageViewItem() override;
    void BeforeDestruction() override;

    TZPPageViewPage* GetPage() const { return FPage; }
    void SetPage(TZPPageViewPage* AValue);
    void Assign(rtl::TPersistent* ASource) override;
    // Forgets the page without freeing it (it is going already).
    void ReleasePage() { FPage = nullptr; }

private:
    TZPPageView* View() const;
    // At run time the page goes with its item; at design time it waits in DestroyPage.
    void HandOverPage();

    TZPPageViewPage* FPage = nullptr;
};

class TZPPageViewItems : public rtl::TCollection {
    RTL_CLASS(TZPPageViewItems, rtl::TCollection)
public:
    explicit TZPPageViewItems(TZPPageView* APageView);

    TZPPageView* GetPageView() const { return FPageView; }
    TZPPageViewItem* Items(int AIndex) const;
    // At run time Add makes the item's page (CreatePage) and makes it the current page, playing
    // the view's transition when TransitionEnabled is on and another page was current: turn it off
    // while building pages in code. Insert makes the page without showing it.
    TZPPageViewItem* Add();
    TZPPageViewItem* Insert(int AIndex);
    // At run time the item's page goes with it.
    void Delete(int AIndex) { rtl::TCollection::Delete(AIndex); }
    rtl::TPersistent* GetOwner() const override;
    // A page waiting to be freed at design time, once its item has gone.
    TZPPageViewPage* DestroyPage = nullptr;

protected:
    void Update(rtl::TCollectionItem* AItem) override;
    void Notify(rtl::TCollectionItem* AItem, rtl::TCollectionNotification AAction) override;

private:
    TZPPageView* FPageView;
    int FRemovedIndex = -1;
};

// Shows one of its pages at a time and flips between them in 3D.
class TZPPageView : public vcl::TCustomControl {
    RTL_CLASS(TZPPageView, vcl::TCustomControl)
public:
    explicit TZPPageView(rtl::TComponent* AOwner);
    ~TZPPageView() override;

    int GetPageIndex() const { return FPageIndex; }
    void SetPageIndex(int AValue);
    TZPPageViewItems* GetPages() const { return FPages.get(); }
    void SetPages(TZPPageViewItems* AValue);
    TZPPageViewPage* GetActivePage() const { return FActivePage; }
    void SetActivePage(TZPPageViewPage* AValue);
    int GetPageIndex(const TZPPageViewPage* APage) const;
    vcl::TColor GetFillColor() const { return FFillColor; }
    void SetFillColor(vcl::TColor AValue);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool AValue);
    bool GetTransitionEnabled() const { return FTransitionEnabled; }
    void SetTransitionEnabled(bool AValue) { FTransitionEnabled = AValue; }
    TZPPageViewTransitionKind GetTransitionKind() const { return FTransitionKind; }
    void SetTransitionKind(TZPPageViewTransitionKind AValue) { FTransitionKind = AValue; }
    float GetTransitionDuration() const { return FTransitionDuration; }
    // Only 0 < AValue <= 5 is taken.
    void SetTransitionDuration(float AValue);
    // Streamed and kept; the view does not act on it.
    vcl::TTouchManager* GetTouch() const { return FTouch.get(); }
    void SetTouch(vcl::TTouchManager* AValue) { FTouch->Assign(AValue); }

    vcl::TRect GetPageBoundsRect() const { return vcl::Rect(0, 0, GetWidth(), GetHeight()); }
    // A new page of the view's form, named after the first free "ZPPageViewPage%d". It belongs to
    // no item, so SetPageIndex cannot reach it: programs add pages with GetPages()->Add().
    TZPPageViewPage* CreatePage();
    void ShowControl(vcl::TControl* AControl) override;
    std::unique_ptr<vcl::TBitmap> GrabToBitmap();
    void PaintBG(vcl::TCanvas* ACanvas);
    // The item at ARemovedIndex and its page are both gone: keep or replace the current page.
    void PageRemoved(int ARemovedIndex);

    rtl::TNotifyEvent OnChangePage;

protected:
    void Loaded() override;
    void Paint() override;
    void Resize() override;
    void Dispatch(vcl::TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    void ApplyPageBounds(TZPPageViewPage* APage);

    int FPageIndex = -1;
    std::unique_ptr<TZPPageViewItems> FPages;
    TZPPageViewPage* FActivePage = nullptr;
    vcl::TColor FFillColor = vcl::clBtnFace;
    bool FTransparent = false;
    bool FTransitionEnabled = true;
    TZPPageViewTransitionKind FTransitionKind = TZPPageViewTransitionKind::zppv3DYRotation;
    float FTransitionDuration = 2.0f;
    std::unique_ptr<vcl::TTouchManager> FTouch = std::make_unique<vcl::TTouchManager>();
};

} // namespace zephra
