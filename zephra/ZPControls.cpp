// zephra/ZPControls.cpp
#include "zephra/ZPControls.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/OSVersion.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <string_view>
#include <utility>
#include <vector>

// ---- Transition view ----------------------------------------------------------------------------

namespace zephra {

namespace {

// Checked before the view's base is built, so a nil target leaves nothing behind.
rtl::TComponent* CheckTarget(vcl::TControl* ATarget) {
    // Runs in the constructor's initializer list before the base is built. A nil target throws
    // here; otherwise the null it returns is what the TZPLayerView base receives.
    if (!ATarget)
        throw rtl::Exception("Target can't be nil");
    return nullptr;
}

// A transaction for the scope: pushed at construction, popped at the end also by an exception.
class TTransactionScope {
public:
    // The flag goes straight to BeginUpdate. Callers here pass false around the starting poses and
    // true around the changes that are given a duration and timing function.
    explicit TTransactionScope(bool AEnabled) { TZPTransaction::BeginUpdate(AEnabled); }
    // Copying is deleted, so each BeginUpdate is paired with exactly one EndUpdate.
    ~TTransactionScope() { TZPTransaction::EndUpdate(); }
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;
};

// Every picture layer takes the full size of the view and is positioned at half that size. For
// example, a 400×300 view gives position (200, 150). AContent may be null, as it is for the
// grouping layer.
TZPLayer* AddPictureLayer(TZPLayer* AParent, float AWidth, float AHeight, TZPImage* AContent) {
    auto* Layer = rtl::Create<TZPLayer>();
    // Placed before it has a parent, so nothing animates.
    Layer->SetSize(ZPSize(AWidth, AHeight));
    Layer->SetPosition(ZPPoint(AWidth / 2, AHeight / 2));
    Layer->SetContent(AContent);
    AParent->Add(Layer);
    return Layer;
}

// A null bitmap gives a null image, and the layer is then left without content.
rtl::Owned<TZPImage> ImageOf(vcl::TBitmap* ABitmap) {
    return ABitmap ? TZPImage::CreateWithBitmap(ABitmap) : nullptr;
}

} // namespace

RTL_DESCRIBE(TZPTransitionView, B) {}

TZPTransitionView::TZPTransitionView(vcl::TControl* ATarget, vcl::TBitmap* ASourceBitmap, vcl::TBitmap* ADestBitmap,
                                     vcl::TBitmap* ABackground)
    : TZPLayerView(CheckTarget(ATarget)), FTarget(ATarget) {
    // The view stays hidden while it takes the target's parent and bounds, so it only appears once
    // it covers the target.
    SetVisible(false);
    SetParent(ATarget->GetParent());
    SetBoundsRect(ATarget->GetBoundsRect());
    SetVisible(true);
    // The pointers are stored as given. The destructor deletes them only when FFreeOnFinish is
    // set.
    FSourceBitmap = ASourceBitmap;
    FDestBitmap = ADestBitmap;
    FBackground = ABackground;
    // The layers are built last, from the bitmaps and the size set above.
    SetupLayers();
}

TZPTransitionView::~TZPTransitionView() {
    // Freed before the flip ended (its parent went): the pending phase must not reach this view.
    if (TZPAnimation* Phase = FPhase.Get()) {
        // The callback is cleared before Stop, so nothing it would run can reach the view being
        // destroyed.
        Phase->OnFinishProc = nullptr;
        Phase->Stop();
    }
    // With FFreeOnFinish set, the view owns all three bitmaps.
    if (FFreeOnFinish) {
        delete FBackground;
        delete FSourceBitmap;
        delete FDestBitmap;
    }
    // The layers go with the tree; their images must outlive them.
    if (TZPLayer* Root = GetLayer())
        Root->GetLayers()->Clear();
}

void TZPTransitionView::SetupLayers() {
    // Builds this tree: the root shows the background, and one content-less layer holds the source
    // and dest layers as siblings. That lets a single scale transform act on both pages.
    TZPLayer* Root = GetLayer();
    const float W = float(GetWidth());
    const float H = float(GetHeight());
    // The root's sublayer transform gives the source and dest rotations their perspective.
    Root->SetLayersTransform(CreatePerspectiveMatrix(1000));
    // The images are kept in members because the layers only hold raw pointers to them.
    FBackgroundImage = ImageOf(FBackground);
    Root->SetContent(FBackgroundImage.get());
    FSourceImage = ImageOf(FSourceBitmap);
    FDestImage = ImageOf(FDestBitmap);
    FOwnerLayer = AddPictureLayer(Root, W, H, nullptr);
    FSource = AddPictureLayer(FOwnerLayer, W, H, FSourceImage.get());
    FDest = AddPictureLayer(FOwnerLayer, W, H, FDestImage.get());
    // Turns the dest away for the current kind before anything is shown.
    SetupDestLayer();
}

// Depends on the enum's order: this is true for tvXRotation270 and every kind declared after it.
bool TZPTransitionView::IsTurn270() const {
    return FKind >= TZPTransitionKind::tvXRotation270;
}

void TZPTransitionView::SetupDestLayer() {
    // There is no dest to turn until SetupLayers has made it.
    if (!FDest)
        return;
    TTransactionScope Scope(false);
    using enum TZPTransitionKind;
    // The four single-axis kinds start the dest turned back by the angle, or by three times it for
    // the 270 kinds, about one axis; the other axis is reset. With A = 90, tvXRotation270 starts
    // at -270 on X. The other kinds are left to SetupBeforeStarting.
    const float A = FRotationAngle;
    switch (FKind) {
    case tvXRotation:
        FDest->SetYRotationAngle(0);
        FDest->SetXRotationAngle(-A);
        break;
    case tvYRotation:
        FDest->SetXRotationAngle(0);
        FDest->SetYRotationAngle(-A);
        break;
    case tvXRotation270:
        FDest->SetYRotationAngle(0);
        FDest->SetXRotationAngle(-3 * A);
        break;
    case tvYRotation270:
        FDest->SetXRotationAngle(0);
        FDest->SetYRotationAngle(-3 * A);
        break;
    default:
        break;
    }
}

void TZPTransitionView::SetKind(TZPTransitionKind AValue) {
    // Re-setting the same kind does nothing, so the dest pose is not reset.
    if (AValue == FKind)
        return;
    FKind = AValue;
    SetupDestLayer();
}

void TZPTransitionView::SetupBeforeStarting() {
    using enum TZPTransitionKind;
    const float A = FRotationAngle;
    const float D = FDuration;
    // The 270 kinds turn three times the angle. For example, A = 90 gives Turn = 270.
    const float Turn = IsTurn270() ? 3 * A : A;
    {
        // These are the starting poses, set outside an animated transaction: the source faces
        // front and the dest is turned away. The mixed kinds also tilt the dest by half the angle
        // on the second axis.
        TTransactionScope Scope(false);
        switch (FKind) {
        case tvXRotation:
        case tvXRotation270:
            FSource->SetXRotationAngle(0);
            FDest->SetXRotationAngle(-Turn);
            break;
        case tvYRotation:
        case tvYRotation270:
            FSource->SetYRotationAngle(0);
            FDest->SetYRotationAngle(-Turn);
            break;
        case tvYXRotation:
        case tvYXRotation270:
            FSource->SetYRotationAngle(0);
            FDest->SetXRotationAngle(A / 2);
            FDest->SetYRotationAngle(-Turn);
            break;
        case tvXYRotation:
        case tvXYRotation270:
            FSource->SetXRotationAngle(0);
            FDest->SetXRotationAngle(-Turn);
            FDest->SetYRotationAngle(A / 2);
            break;
        }
    }
    // Everything below animates within one transaction. The source turns away and the group scales
    // during the first half with ease-in. The dest turns to 0 during the second half, because the
    // dest's changes come after SetDelay(D / 2). With D = 1 and tvYRotation, the source goes 0→A
    // over 0–0.5 s and the dest goes -A→0 over 0.5–1 s.
    TTransactionScope Scope(true);
    TZPTransaction::SetDuration(D / 2);
    TZPTransaction::SetTimingFunction(EaseInTimingFunc);
    // The 270 kinds scale half as much, for example 0.8 becomes 0.4.
    const float Scale = IsTurn270() ? FScaleFactor / 2 : FScaleFactor;
    FOwnerLayer->SetTransform(CreateScaleMatrix(Scale, Scale, Scale));
    switch (FKind) {
    case tvXRotation:
    case tvXRotation270:
        FSource->SetXRotationAngle(Turn);
        break;
    case tvYRotation:
    case tvYRotation270:
        FSource->SetYRotationAngle(Turn);
        break;
    case tvYXRotation:
    case tvYXRotation270:
        FSource->SetYRotationAngle(Turn);
        FSource->SetXRotationAngle(Turn);
        break;
    case tvXYRotation:
    case tvXYRotation270:
        FSource->SetXRotationAngle(Turn);
        FSource->SetYRotationAngle(-Turn);
        break;
    }
    TZPTransaction::SetTimingFunction(EaseOutTimingFunc);
    // Only the dest changes set after this line carry the half-duration delay.
    TZPTransaction::SetDelay(D / 2);
    switch (FKind) {
    case tvXRotation:
    case tvXRotation270:
        FDest->SetXRotationAngle(0);
        break;
    case tvYRotation:
    case tvYRotation270:
        FDest->SetYRotationAngle(0);
        break;
    case tvYXRotation:
    case tvYXRotation270:
        FDest->SetYRotationAngle(0);
        FDest->SetXRotationAngle(0);
        break;
    case tvXYRotation:
    case tvXYRotation270:
        FDest->SetXRotationAngle(0);
        FDest->SetYRotationAngle(0);
        break;
    }
}

void TZPTransitionView::SetupInTheMiddle() {
    // Called when the first phase ends. It eases the group's scale back to identity over the
    // second half.
    TTransactionScope Scope(true);
    TZPTransaction::SetDuration(FDuration / 2);
    TZPTransaction::SetTimingFunction(EaseOutTimingFunc);
    FOwnerLayer->SetTransform(IdentityMatrix3D);
}

void TZPTransitionView::StartPhase(std::function<void()> AFinish) {
    // Each phase is a timer-like animation of half the duration that runs AFinish at its end. The
    // two phases together match the D / 2 + D / 2 timing given to the layers.
    auto* Phase = new TZPAnimation(std::move(AFinish));
    Phase->SetDuration(FDuration / 2);
    Phase->SetDelay(0);
    Phase->SetRepeatCount(0);
    // Kept so the destructor can detach and stop whichever phase is still pending.
    FPhase = Phase;
    Phase->Start();
}

void TZPTransitionView::Start() {
    // The layer animations are set first. The chained phases then mark the middle, which resets
    // the scale, and the end, which releases the view.
    SetupBeforeStarting();
    StartPhase([this] {
        SetupInTheMiddle();
        StartPhase([this] {
            // The finished phase is dropped, so the destructor has nothing left to stop.
            FPhase.Reset();
            // Freed at the next loop turn, before any paint, not from inside the animation step.
            if (FFreeOnFinish && HandleAllocated())
                win::PostMessage(GetHandle(), win::CM_RELEASE, 0, 0);
        });
    });
}

void TZPTransitionView::Dispatch(vcl::TMessage& Message) {
    // Posted at the end of Start; freeing here happens outside the animation step. The return
    // keeps the freed view out of the inherited dispatch.
    if (Message.Msg == win::CM_RELEASE) {
        Free();
        return;
    }
    inherited::Dispatch(Message);
}

// ---- Page view ----------------------------------------------------------------------------------

TZPTransitionKind TransitionKindOf(TZPPageViewTransitionKind AKind) {
    using enum TZPTransitionKind;
    static constexpr TZPTransitionKind Kinds[] = {tvYRotation,    tvXRotation,    tvYXRotation,    tvXYRotation,
                                                  tvYRotation270, tvXRotation270, tvYXRotation270, tvXYRotation270};
    return Kinds[size_t(AKind)];
}

namespace {

// These flags are read from the component's state, so they apply equally to pages, views and
// forms.
bool IsDesigning(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csDesigning);
}
bool IsLoading(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csLoading);
}
bool IsDestroying(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csDestroying);
}

// Bitmaps for grabs are 32-bit and sized before any drawing.
std::unique_ptr<vcl::TBitmap> NewBitmap(int AWidth, int AHeight) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetSize(AWidth, AHeight);
    return Bitmap;
}

// Passes the colour through GetStyleColor, so an active style can replace it.
void FillStyled(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TColor AColor, const vcl::TControl* AControl) {
    ACanvas->GetBrush()->SetColor(GetStyleColor(AColor, AControl));
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->FillRect(ARect);
}

} // namespace

// -- Page

RTL_DESCRIBE(TZPPageViewPage, B) {
    // Per-page fill colour and background style, each repainting on change.
    B.Published("FillColor", &TZPPageViewPage::GetFillColor, &TZPPageViewPage::SetFillColor,
                vcl::TColorTypeInfo())
        .Published("BackgroundStyle", &TZPPageViewPage::GetBackgroundStyle,
                   &TZPPageViewPage::SetBackgroundStyle);
#if ZEPHRA_PER_CONTROL_STYLES
    // StyleName is published only in builds with per-control styles.
    B.Publish("StyleName");
#endif
}

TZPPageViewPage::TZPPageViewPage(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
    // Pages take child controls and are client-aligned. While a page is client-aligned, SetBounds
    // leaves its bounds to the alignment.
    SetControlStyle(GetControlStyle().Include(vcl::csAcceptsControls).Include(vcl::csReplicatable));
    SetAlign(vcl::alClient);
}

// Every view that lists the page hears of its destruction and lets go of it (ListedPageDestroyed).
TZPPageViewPage::~TZPPageViewPage() = default;

void TZPPageViewPage::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    // Inherited handling runs first.
    inherited::Notification(AComponent, AOperation);
    // Also heard when the view merely changes owner; only its destruction counts.
    if (AOperation == rtl::opRemove && AComponent == PageView && IsDestroying(AComponent))
        PageView = nullptr;
}

// Pages are repainted where a resize uncovers them, not whole.
void TZPPageViewPage::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TZPPageViewPage::SetFillColor(vcl::TColor AValue) {
    // An unchanged value skips the repaint.
    if (AValue == FFillColor)
        return;
    FFillColor = AValue;
    Repaint();
}

void TZPPageViewPage::SetBackgroundStyle(TZPPageBackgroundStyle AValue) {
    // An unchanged value skips the repaint.
    if (AValue == FBackgroundStyle)
        return;
    FBackgroundStyle = AValue;
    Repaint();
}

void TZPPageViewPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A page that is not client-aligned is pinned to the view's page rectangle. If the view's
    // rectangle is (0, 0, 300, 300), a request for (10, 10, 50, 50) still ends as (0, 0, 300,
    // 300).
    if (GetAlign() != vcl::alClient) {
        // A page put under a view some other way is adopted here, on its first bounds change.
        if (!PageView)
            if (auto* View = dynamic_cast<TZPPageView*>(GetParent()))
                View->Adopt(this);
        if (GetParent() && PageView) {
            const vcl::TRect R = PageView->GetPageBoundsRect();
            ALeft = R.Left;
            ATop = R.Top;
            AWidth = R.Width();
            AHeight = R.Height();
        }
    }
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TZPPageViewPage::PaintBG(vcl::TCanvas* ACanvas) {
    // An empty page paints nothing, which also avoids filling a zero-sized rectangle.
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    switch (FBackgroundStyle) {
    case TZPPageBackgroundStyle::zppbColor:
        FillStyled(ACanvas, vcl::Rect(0, 0, GetWidth(), GetHeight()), FFillColor, this);
        break;
    case TZPPageBackgroundStyle::zppbForm:
        DrawFormBackground(ACanvas, ClientRect(), this);
        break;
    case TZPPageBackgroundStyle::zppbTab:
        DrawTabBackground(ACanvas, ClientRect(), this);
        break;
    }
}

void TZPPageViewPage::Paint() {
    // Paint and WM_ERASEBKGND share PaintBG, so both give the same background.
    PaintBG(Canvas());
}

void TZPPageViewPage::Dispatch(vcl::TMessage& Message) {
    if (Message.Msg == win::WM_PAINT) {
        // While WM_PAINT is handled, an erase it triggers is skipped, because Paint draws the same
        // background anyway. The scope guard clears the flag even if painting throws.
        FStopDrawBG = true;
        rtl::TScopeExit Clear([&] { FStopDrawBG = false; });
        inherited::Dispatch(Message);
        return;
    }
    if (Message.Msg == win::WM_ERASEBKGND) {
        // There is no erase drawing under a custom style or while a copy is being painted. The
        // result is still 1 in every case, so the default erase never runs.
        if (!FStopDrawBG && !IsCustomStyle(this) && !GetControlState().Contains(vcl::csPaintCopy)) {
            // The canvas borrows the message's DC and detaches it before it goes, so the DC stays
            // the caller's.
            vcl::TCanvas Canvas;
            Canvas.SetHandle(win::HDC(Message.WParam));
            PaintBG(&Canvas);
            Canvas.SetHandle(nullptr);
        }
        Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message);
}

std::unique_ptr<vcl::TBitmap> TZPPageViewPage::GrabToBitmap() {
    // The bitmap takes the page's current size, with its top-left at (0, 0).
    auto Bitmap = NewBitmap(GetWidth(), GetHeight());
    // By Visible, never Show: showing would ask the view to switch to this page.
    const bool WasHidden = !GetVisible();
    if (WasHidden)
        SetVisible(true);
    // The guard restores the hidden state even if the grab throws.
    rtl::TScopeExit Hide([&] {
        if (WasHidden)
            SetVisible(false);
    });
    ZPGrabControlToBitmap(Bitmap.get(), 0, 0, this);
    return Bitmap;
}

// -- Items

RTL_DESCRIBE(TZPPageViewItem, B) {
    // The item's only published value is its page reference.
    B.Published("Page", &TZPPageViewItem::GetPage, &TZPPageViewItem::SetPage);
}

TZPPageViewItem::TZPPageViewItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {
    // At design time, except while loading, each new item gets its own page. The page becomes
    // active only after FPage is set, because until then CreatePage's own SetActivePage finds it
    // unlisted and does nothing.
    TZPPageView* View = this->View();
    if (View && IsDesigning(View) && !IsLoading(View)) {
        FPage = View->CreatePage();
        View->SetActivePage(FPage);
    }
}

TZPPageViewItem::~TZPPageViewItem() = default;

void TZPPageViewItem::BeforeDestruction() {
    // Before the item leaves its collection, so the collection's Update finds the page waiting.
    HandOverPage();
    inherited::BeforeDestruction();
}

void TZPPageViewItem::HandOverPage() {
    TZPPageView* View = this->View();
    // FPage is cleared first, whatever happens next. While the view is loading or being destroyed
    // the page is only let go, never freed.
    TZPPageViewPage* Page = std::exchange(FPage, nullptr);
    if (!View || !Page || IsLoading(View) || IsDestroying(View))
        return;
    // At design time the page is parked on the collection for Update to free and report to the
    // designer. At run time it is freed at once.
    if (IsDesigning(View))
        static_cast<TZPPageViewItems*>(GetCollection())->DestroyPage = Page;
    else
        Page->Free();
}

TZPPageView* TZPPageViewItem::View() const {
    // This is null when the item sits in a collection of another class, or in one without a view.
    auto* Items = dynamic_cast<TZPPageViewItems*>(GetCollection());
    return Items ? Items->GetPageView() : nullptr;
}

void TZPPageViewItem::SetPage(TZPPageViewPage* AValue) {
    if (AValue == FPage)
        return;
    // The pointer is stored as is; ownership stays with the page's owner.
    FPage = AValue;
    // A page may be listed twice, or by two views: each view lets go of it when it is destroyed.
    if (TZPPageView* Listing = View(); Listing && FPage)
        Listing->FreeNotification(FPage);
    // A page that already belongs to a view becomes that view's active page.
    if (FPage && FPage->PageView)
        FPage->PageView->SetActivePage(FPage);
}

void TZPPageViewItem::Assign(rtl::TPersistent* ASource) {
    // An item copies only the page reference, so both items then list the same page.
    if (auto* Item = dynamic_cast<TZPPageViewItem*>(ASource)) {
        SetPage(Item->GetPage());
        return;
    }
    inherited::Assign(ASource);
}

RTL_DESCRIBE(TZPPageViewItems, B) {}

// The collection's items are TZPPageViewItem.
TZPPageViewItems::TZPPageViewItems(TZPPageView* APageView)
    : rtl::TCollection(TZPPageViewItem::StaticClassInfo()), FPageView(APageView) {}

TZPPageViewItem* TZPPageViewItems::Items(int AIndex) const {
    return static_cast<TZPPageViewItem*>(GetItem(AIndex));
}

// The view is reported as the collection's owner.
rtl::TPersistent* TZPPageViewItems::GetOwner() const {
    return FPageView;
}

TZPPageViewItem* TZPPageViewItems::Add() {
    auto* Item = static_cast<TZPPageViewItem*>(rtl::TCollection::Add());
    // The run-time counterpart of the item constructor's design-time page. Activation is done here
    // because CreatePage's own SetActivePage ran before the item listed the page.
    if (FPageView && !IsDesigning(FPageView) && !IsLoading(FPageView)) {
        Item->SetPage(FPageView->CreatePage());
        FPageView->SetActivePage(Item->GetPage());
    }
    return Item;
}

TZPPageViewItem* TZPPageViewItems::Insert(int AIndex) {
    auto* Item = static_cast<TZPPageViewItem*>(rtl::TCollection::Insert(AIndex));
    // Unlike Add, Insert does not switch to the new page.
    if (FPageView && !IsDesigning(FPageView) && !IsLoading(FPageView))
        Item->SetPage(FPageView->CreatePage());
    return Item;
}

void TZPPageViewItems::Notify(rtl::TCollectionItem* AItem, rtl::TCollectionNotification AAction) {
    inherited::Notify(AItem, AAction);
    // The index is taken while extracting, while the item still knows its place; Update applies it
    // once the item is gone.
    if (AAction == rtl::cnExtracting && FPageView && !IsLoading(FPageView) && !IsDestroying(FPageView))
        FRemovedIndex = AItem->GetIndex();
}

void TZPPageViewItems::Update(rtl::TCollectionItem* AItem) {
    inherited::Update(AItem);
    if (!FPageView || IsLoading(FPageView) || IsDestroying(FPageView))
        return;
    // The page that HandOverPage parked is freed after the item left, and the form's designer is
    // told of the change.
    if (IsDesigning(FPageView) && DestroyPage) {
        TZPPageViewPage* Page = std::exchange(DestroyPage, nullptr);
        Page->Free();
        if (auto* Form = vcl::GetParentForm(FPageView))
            if (vcl::IDesignerHook* Designer = Form->GetDesigner())
                Designer->Modified();
    }
    // The index is consumed once and then reset to -1.
    if (FRemovedIndex >= 0)
        FPageView->PageRemoved(std::exchange(FRemovedIndex, -1));
}

// -- View

RTL_DESCRIBE(TZPPageView, B) {
    // PageIndex is published through lambdas so that the index overload of GetPageIndex is the one
    // used.
    B.Published(
         "PageIndex", [](const TZPPageView& V) { return V.GetPageIndex(); },
         [](TZPPageView& V, int A) { V.SetPageIndex(A); })
        .Published("Pages", &TZPPageView::GetPages, &TZPPageView::SetPages)
        .Published("ActivePage", &TZPPageView::GetActivePage, &TZPPageView::SetActivePage)
        .Published("FillColor", &TZPPageView::GetFillColor, &TZPPageView::SetFillColor, vcl::TColorTypeInfo())
        .Published("OnChangePage", &TZPPageView::OnChangePage, &TZPPageView::OnChangePage)
        .Published("Transparent", &TZPPageView::GetTransparent, &TZPPageView::SetTransparent)
        .Published("TransitionEnabled", &TZPPageView::GetTransitionEnabled,
                   &TZPPageView::SetTransitionEnabled)
        .Published("TransitionKind", &TZPPageView::GetTransitionKind, &TZPPageView::SetTransitionKind)
        .Published("TransitionDuration", &TZPPageView::GetTransitionDuration,
                   &TZPPageView::SetTransitionDuration);
#if ZEPHRA_PER_CONTROL_STYLES
    B.Publish("StyleName");
#endif
}

TZPPageView::TZPPageView(rtl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), FPages(std::make_unique<TZPPageViewItems>(this)) {
    SetControlStyle(GetControlStyle().Include(vcl::csAcceptsControls));
    SetBounds(GetLeft(), GetTop(), 300, 300);
}

TZPPageView::~TZPPageView() {
    // The pages belong to the form; only their list goes. Pages hear of this view's destruction
    // themselves; the list is not read here, as children freed just before it may not have been
    // heard once the owner took this view off its list.
    FPages.reset();
    FActivePage = nullptr;
}

int TZPPageView::GetPageIndex(const TZPPageViewPage* APage) const {
    // Returns the first item that lists the page, or -1.
    for (int I = 0; I < FPages->Count(); ++I)
        if (FPages->Items(I)->GetPage() == APage)
            return I;
    return -1;
}

void TZPPageView::SetPageIndex(int AValue) {
    // An index outside 0 to Count - 1 is ignored.
    if (AValue < 0 || AValue >= FPages->Count())
        return;
    TZPPageViewPage* NewPage = FPages->Items(AValue)->GetPage();
    // Re-selecting the current index only shows its page if it was hidden; there is no event.
    if (AValue == FPageIndex) {
        if (NewPage && !NewPage->GetVisible())
            NewPage->SetVisible(true);
        return;
    }
    TZPPageViewPage* OldPage = FPageIndex >= 0 ? FPages->Items(FPageIndex)->GetPage() : nullptr;
    // The pictures stay ours until the view takes them: a failure before the switch changes nothing.
    TZPTransitionView* Transition = nullptr;
    // A transition needs an old and a new page, run time, and no loading. The three pictures are
    // grabbed before anything changes: the old page, the new page, and the view's bare background.
    if (FTransitionEnabled && !IsLoading(this) && !IsDesigning(this) && OldPage && NewPage) {
        std::unique_ptr<vcl::TBitmap> Source = OldPage->GrabToBitmap();
        std::unique_ptr<vcl::TBitmap> Dest = NewPage->GrabToBitmap();
        std::unique_ptr<vcl::TBitmap> Background = GrabToBitmap();
        Transition = new TZPTransitionView(this, Source.get(), Dest.get(), Background.get());
        // Ownership passes to the transition only once its constructor has succeeded. If it
        // throws, the unique_ptrs free the bitmaps.
        Source.release();
        Dest.release();
        Background.release();
        Transition->SetDuration(FTransitionDuration);
        Transition->SetKind(TransitionKindOf(FTransitionKind));
    }
    // The transition view already covers the view's bounds, so the switch below happens underneath
    // it.
    FPageIndex = AValue;
    if (NewPage) {
        // A page listed here but parented elsewhere is moved under this view.
        NewPage->SetParent(this);
        Adopt(NewPage);
        // By Visible, never Show: Show would ask this view to switch again.
        NewPage->SetVisible(true);
        NewPage->BringToFront();
        SetActiveReference(NewPage);
        // Snaps a page that is not client-aligned to the page rectangle.
        ApplyPageBounds(NewPage);
    }
    if (OldPage && OldPage != NewPage)
        OldPage->SetVisible(false);
    if (Transition) {
        try {
            Transition->Start();
        } catch (...) {
            Transition->Free();
            throw;
        }
    }
    // No event while loading.
    if (!IsLoading(this) && OnChangePage)
        OnChangePage(this);
}

void TZPPageView::SetActivePage(TZPPageViewPage* AValue) {
    // A null page is ignored. An unlisted page gives index -1, which SetPageIndex also ignores.
    if (!AValue)
        return;
    SetPageIndex(GetPageIndex(AValue));
}

void TZPPageView::PageRemoved(int ARemovedIndex) {
    // A removal before the current page shifts it. For example, with current 2, removing 0 makes
    // it 1. Removing the current page leaves none and records its index for a replacement.
    if (FPageIndex >= 0) {
        if (ARemovedIndex != FPageIndex) {
            if (ARemovedIndex < FPageIndex)
                --FPageIndex;
            return;
        }
        FPageIndex = -1;
        SetActiveReference(nullptr);
        FGoneIndex = ARemovedIndex;
    } else if (ARemovedIndex < FGoneIndex) {
        --FGoneIndex;
    }
    // During ListedPageDestroyed's batch, the replacement is left for after the last delete.
    if (FGoneIndex >= 0 && !FRemovingPages)
        SelectReplacement(std::exchange(FGoneIndex, -1));
}

// The current page went: select as from no page, without a transition, with the event.
void TZPPageView::SelectReplacement(int AIndex) {
    // FPageIndex is -1 here, so SetPageIndex sees no old page and makes no transition. Removing
    // index 2 of 3 leaves 2 items and selects min(2, 1) = 1. With no items left, only the event
    // fires.
    if (FPages->Count() > 0) {
        SetPageIndex(std::min(AIndex, FPages->Count() - 1));
        return;
    }
    if (OnChangePage)
        OnChangePage(this);
}

void TZPPageView::ListedPageDestroyed(rtl::TComponent* APage) {
    std::vector<int> Listed;
    // Every item that lists the destroyed page lets go of it, since the same page may be listed
    // more than once.
    for (int I = 0; I < FPages->Count(); ++I)
        if (rtl::TComponent* Page = FPages->Items(I)->GetPage(); Page == APage) {
            FPages->Items(I)->ReleasePage();
            Listed.push_back(I);
        }
    // While loading or being destroyed, the pointers are only released.
    if (Listed.empty() || IsLoading(this) || IsDestroying(this))
        return;
    // Its items go too, last first; the current page is replaced once, after the last of them.
    {
        FRemovingPages = true;
        rtl::TScopeExit Done([&] { FRemovingPages = false; });
        // Items are deleted from last to first, so the recorded indices stay valid. For example,
        // with the page at 1 and 3, and 3 current among 5 items: deleting 3 records gone = 3, and
        // deleting 1 shifts it to 2, so min(2, 2) = 2 is selected.
        for (auto It = Listed.rbegin(); It != Listed.rend(); ++It)
            FPages->Delete(*It);
    }
    if (FGoneIndex >= 0)
        SelectReplacement(std::exchange(FGoneIndex, -1));
}

void TZPPageView::Adopt(TZPPageViewPage* APage) {
    // The view hears of the page's destruction through Notification.
    APage->PageView = this;
    FreeNotification(APage);
}

// Free notification stays while either side may still need it (the page may be listed, or show
// through this view): it is never removed here, and a link that outlived its use only costs a lookup.
void TZPPageView::SetActiveReference(TZPPageViewPage* APage) {
    // Only the reference changes; visibility is handled by the callers.
    FActivePage = APage;
    if (APage)
        FreeNotification(APage);
}

void TZPPageView::SetTransitionDuration(float AValue) {
    // Durations outside (0, 5] are ignored. For example, 0 or 6 keeps the old value.
    if (AValue > 0 && AValue <= 5)
        FTransitionDuration = AValue;
}

void TZPPageView::SetTransparent(bool AValue) {
    if (AValue == FTransparent)
        return;
    FTransparent = AValue;
    // The view paints its own background only when it has no pages.
    if (FPages->Count() == 0)
        Repaint();
}

void TZPPageView::SetFillColor(vcl::TColor AValue) {
    if (AValue == FFillColor)
        return;
    FFillColor = AValue;
    Repaint();
}

void TZPPageView::SetPages(TZPPageViewItems* AValue) {
    // The items are copied, so the view lists the same pages as the source.
    FPages->Assign(AValue);
}

void TZPPageView::ShowControl(vcl::TControl* AControl) {
    // Showing a listed page switches the view to it; any other control is only shown.
    if (auto* Page = dynamic_cast<TZPPageViewPage*>(AControl); Page && GetPageIndex(Page) >= 0)
        SetActivePage(Page);
    inherited::ShowControl(AControl);
}

void TZPPageView::Loaded() {
    inherited::Loaded();
    // After streaming, every listed page is adopted. Only the one held as the active page stays
    // visible; if there is none, all are hidden.
    for (int I = 0; I < FPages->Count(); ++I)
        if (TZPPageViewPage* Page = FPages->Items(I)->GetPage()) {
            Adopt(Page);
            Page->SetVisible(Page == FActivePage);
        }
}

void TZPPageView::ApplyPageBounds(TZPPageViewPage* APage) {
    // Re-sends the current bounds so that the page's SetBounds override replaces them with the
    // page rectangle.
    APage->SetBounds(APage->GetLeft(), APage->GetTop(), APage->GetWidth(), APage->GetHeight());
}

void TZPPageView::Resize() {
    inherited::Resize();
    // A client-aligned page follows the view by alignment; the others need re-pinning.
    if (FActivePage && FActivePage->GetAlign() != vcl::alClient)
        ApplyPageBounds(FActivePage);
}

TZPPageViewPage* TZPPageView::CreatePage() {
    // The page is owned by the form. Without a parent form its owner is null and its name is
    // always ZPPageViewPage1.
    vcl::TCustomForm* Form = vcl::GetParentForm(this);
    auto* Page = rtl::Create<TZPPageViewPage>(Form);
    Page->SetParent(this);
    Adopt(Page);
    Page->SetBoundsRect(GetPageBoundsRect());
    // The first unused number is taken. With ZPPageViewPage1 and ZPPageViewPage2 on the form, the
    // new page is named ZPPageViewPage3.
    int Number = 1;
    if (Form)
        while (Form->FindComponent(rtl::Format("ZPPageViewPage%d", Number)))
            ++Number;
    Page->SetName(rtl::Format("ZPPageViewPage%d", Number));
    // The page is not listed yet, so this finds index -1 and changes nothing; callers activate the
    // page after listing it.
    SetActivePage(Page);
    return Page;
}

void TZPPageView::PaintBG(vcl::TCanvas* ACanvas) {
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    // A transparent view copies what its parent shows behind it, through a bitmap of the view's
    // size.
    if (FTransparent) {
        auto Behind = NewBitmap(GetWidth(), GetHeight());
        ZPControls::GetParentImage(this, Behind->GetCanvas());
        ACanvas->Draw(0, 0, Behind.get());
        return;
    }
    FillStyled(ACanvas, vcl::Rect(0, 0, GetWidth(), GetHeight()), FFillColor, this);
}

// The view shows its pages over its whole area; a resize repaints only what it uncovers.
void TZPPageView::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TZPPageView::Paint() {
    // Pages cover the whole view, so the background is painted only when there are none.
    if (FPages->Count() == 0)
        PaintBG(Canvas());
}

std::unique_ptr<vcl::TBitmap> TZPPageView::GrabToBitmap() {
    // Only the background is grabbed, never the pages. This is the backdrop a transition shows
    // behind its flipping pictures.
    auto Bitmap = NewBitmap(GetWidth(), GetHeight());
    PaintBG(Bitmap->GetCanvas());
    return Bitmap;
}

void TZPPageView::Dispatch(vcl::TMessage& Message) {
    if (Message.Msg == win::WM_ERASEBKGND) {
        // Erasing is skipped, because Paint covers the whole area.
        Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message);
}

void TZPPageView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Only removals are handled.
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FActivePage)
        FActivePage = nullptr;
    // Heard from the page itself and through its owner; the second finds nothing left to do.
    if (IsDestroying(AComponent))
        ListedPageDestroyed(AComponent);
}

namespace {
// The classes are registered so that forms can create them by name.
void InitializeUnit() {
    rtl::RegisterClasses({TZPPageView::StaticClassInfo(), TZPPageViewPage::StaticClassInfo()});
}
void FinalizeUnit() {
    // Unregistration mirrors InitializeUnit.
    rtl::UnRegisterClasses({TZPPageView::StaticClassInfo(), TZPPageViewPage::StaticClassInfo()});
}
// Uses "Forms", so the forms (and the views and pages on them) are freed after this unit's shut-down.
const rtl::TUnitRegistration Registration("ZPControls", {"ZPLayerView", "Forms"}, InitializeUnit, FinalizeUnit);
} // namespace

// Forms reach the page view and its pages by class name only.
RTL_KEEP_UNIT;

} // namespace zephra
