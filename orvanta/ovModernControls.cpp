// orvanta/ovModernControls.cpp: the page viewer, its pages and items, and the unit binding pages to the scroll-box hook
#include "orvanta/ovModernControls.h"

#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Styles.h"

#include <vector>

namespace orvanta {

using namespace vcl;

namespace {

bool InState(const rtl::TComponent* AComponent, rtl::TComponentStateItem AItem) {
    return AComponent->GetComponentState().Contains(AItem);
}

} // namespace

// --- TovPageViewerPage

RTL_DESCRIBE(TovPageViewerPage, B) {}

TovPageViewerPage::TovPageViewerPage(rtl::TComponent* AOwner) : TovScrollBox(AOwner) {
    // A page fills its viewer (alClient), keeps its own font and color, and is not drawn at design
    // time through csNoDesignVisible.
    SetControlStyle(GetControlStyle().Include(csNoDesignVisible));
    SetParentFont(false);
    SetParentColor(false);
    SetAlign(alClient);
}

// Its own viewer hears here, while the page is whole; another viewer that lists it hears through
// free notification.
TovPageViewerPage::~TovPageViewerPage() {
    if (TovPageViewer* Viewer = PageViewer) {
        // PageViewer is cleared before the viewer is told, so anything the viewer does while
        // handling PageDestroyed already sees the page as detached.
        PageViewer = nullptr;
        Viewer->PageDestroyed(this);
    }
}

void TovPageViewerPage::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Also heard when the viewer merely changes owner; only its destruction counts.
    if (AOperation == rtl::opRemove && AComponent == PageViewer && InState(AComponent, rtl::csDestroying))
        PageViewer = nullptr;
}

// The page attaches itself lazily to a viewer parent and registers for notice of that viewer's
// removal. While it has a parent and a viewer, the requested bounds are ignored and PageRect is
// used, so SetBounds(5,5,10,10) still fills the page area.
void TovPageViewerPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!PageViewer) {
        PageViewer = dynamic_cast<TovPageViewer*>(GetParent());
        if (PageViewer)
            PageViewer->FreeNotification(this);
    }
    if (GetParent() && PageViewer) {
        const TRect R = PageViewer->PageRect();
        inherited::SetBounds(R.Left, R.Top, R.Width(), R.Height());
        return;
    }
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// --- TovPageViewerItem

RTL_DESCRIBE(TovPageViewerItem, B) {
    using I = TovPageViewerItem;
    B.Published("Page", &I::GetPage, &I::SetPage);
}

TovPageViewerItem::TovPageViewerItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {
    // A page is made here only for an item added in the designer while the viewer is neither
    // loading, reading, writing nor updating. Items added at run time get their page in
    // TovPageViewerItems::Add.
    TovPageViewer* Viewer = GetPageViewer();
    if (Viewer && InState(Viewer, rtl::csDesigning) && !InState(Viewer, rtl::csLoading) &&
        !InState(Viewer, rtl::csReading) && !InState(Viewer, rtl::csWriting) && !InState(Viewer, rtl::csUpdating)) {
        FPage = Viewer->MakePage();
        Viewer->SetActivePage(FPage);
    }
}

void TovPageViewerItem::BeforeDestruction() {
    // The collection updates as the item leaves it, and that update frees the page.
    TovPageViewer* Viewer = GetPageViewer();
    // The page is only marked here; TovPageViewerItems::Update frees it and clears the mark. This
    // happens only at design time, with the viewer settled.
    if (Viewer && FPage && InState(Viewer, rtl::csDesigning) && Viewer->Settled())
        static_cast<TovPageViewerItems*>(GetCollection())->DestroyPage = FPage;
    inherited::BeforeDestruction();
}

TovPageViewer* TovPageViewerItem::GetPageViewer() const {
    // Returns null for an item whose collection is not a TovPageViewerItems or has no viewer.
    auto* Items = dynamic_cast<TovPageViewerItems*>(GetCollection());
    return Items ? Items->PageViewer : nullptr;
}

void TovPageViewerItem::Assign(rtl::TPersistent* ASource) {
    // Copies the page by name: the source page's name is looked up among the components of this
    // viewer's owner. A missing owner, missing page or no match gives an item with no page.
    if (auto* Source = dynamic_cast<TovPageViewerItem*>(ASource)) {
        TovPageViewer* Viewer = GetPageViewer();
        rtl::TComponent* Owner = Viewer ? Viewer->GetOwner() : nullptr;
        rtl::TComponent* Found = Owner && Source->FPage ? Owner->FindComponent(Source->FPage->GetName()) : nullptr;
        SetPage(dynamic_cast<TovPageViewerPage*>(Found));
        return;
    }
    inherited::Assign(ASource);
}

void TovPageViewerItem::SetPage(TovPageViewerPage* AValue) {
    FPage = AValue;
    // A page may be listed twice, or by two viewers: each viewer lets go of it when it is destroyed.
    if (TovPageViewer* Viewer = GetPageViewer(); Viewer && AValue)
        Viewer->FreeNotification(AValue);
    // If the page is already attached to a viewer, that viewer selects it. The viewer may be a
    // different one from this item's.
    if (AValue && AValue->PageViewer)
        AValue->PageViewer->SetActivePage(AValue);
}

// --- TovPageViewerItems

RTL_DESCRIBE(TovPageViewerItems, B) {}

TovPageViewerItems::TovPageViewerItems(TovPageViewer* APageViewer)
    : rtl::TCollection(TovPageViewerItem::StaticClassInfo()), PageViewer(APageViewer) {}

// The viewer is the collection's owner, so code walking up from an item reaches the viewer.
rtl::TPersistent* TovPageViewerItems::GetOwner() const {
    return PageViewer;
}

TovPageViewerItem* TovPageViewerItems::Add() {
    auto* Item = static_cast<TovPageViewerItem*>(inherited::Add());
    // The item constructor runs inside inherited::Add and makes a page only at design time. This
    // branch requires the opposite, so a run-time item gets exactly one page, which is then
    // selected.
    if (!InState(PageViewer, rtl::csDesigning) && !InState(PageViewer, rtl::csLoading)) {
        Item->FPage = PageViewer->MakePage();
        PageViewer->SetActivePage(Item->FPage);
    }
    return Item;
}

TovPageViewerItem* TovPageViewerItems::Insert(int AIndex) {
    auto* Item = static_cast<TovPageViewerItem*>(inherited::Insert(AIndex));
    if (!InState(PageViewer, rtl::csDesigning) && !InState(PageViewer, rtl::csLoading))
        Item->FPage = PageViewer->MakePage();
    // The new item is not selected. FollowActivePage moves FPageIndex to wherever the active page
    // now sits; for example, active at index 2 with an insert at 0 gives index 3.
    PageViewer->FollowActivePage(PageViewer->FPageIndex);
    return Item;
}

void TovPageViewerItems::Delete(int AIndex) {
    TovPageViewerItem* Item = GetItem(AIndex);
    // While designing or loading, only the item goes. Design-time page freeing is handled by
    // BeforeDestruction and Update.
    if (InState(PageViewer, rtl::csDesigning) || InState(PageViewer, rtl::csLoading)) {
        inherited::Delete(AIndex);
        return;
    }
    // The item goes before its page: the page's going then finds no item and re-selects.
    TovPageViewerPage* Page = Item->FPage;
    Item->FPage = nullptr;
    inherited::Delete(AIndex);
    // Freeing the page runs its destructor and then PageDestroyed, which does the reselection.
    // Only an item with no page needs FollowActivePage called here.
    if (Page)
        Page->Free();
    else
        PageViewer->FollowActivePage(PageViewer->FPageIndex);
}

void TovPageViewerItems::Update(rtl::TCollectionItem* AItem) {
    inherited::Update(AItem);
    // Frees the page marked in BeforeDestruction once the collection's update arrives, only at
    // design time and not while loading or destroying. The form's designer is then told the form
    // changed.
    if (!DestroyPage || !InState(PageViewer, rtl::csDesigning) || InState(PageViewer, rtl::csLoading) ||
        InState(PageViewer, rtl::csDestroying))
        return;
    TovPageViewerPage* Page = DestroyPage;
    DestroyPage = nullptr;
    Page->Free();
    if (TCustomForm* Form = GetParentForm(PageViewer, false))
        if (IDesignerHook* Designer = Form->GetDesigner())
            Designer->Modified();
}

// --- TovPageViewer

RTL_DESCRIBE(TovPageViewer, B) {
    using V = TovPageViewer;
    B.Published("PageIndex", &V::GetPageIndex, &V::SetPageIndex)
        .Published("Pages", &V::GetPages, &V::SetPages)
        .Published("ActivePage", &V::GetActivePage, &V::SetActivePage)
        .Published("OnChangePage", &V::OnChangePage, &V::OnChangePage)
        .Publish("Align")
        .Publish("Font")
        .Publish("Color");
}

TovPageViewer::TovPageViewer(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {
    FPages = std::make_unique<TovPageViewerItems>(this);
    SetTabStop(false);
    SetControlStyle(GetControlStyle().Include(csAcceptsControls).Include(csNoDesignVisible));
    // A new viewer starts at 300x300 at its current position. It accepts child controls and is not
    // a tab stop.
    SetBounds(GetLeft(), GetTop(), 300, 300);
}

TovPageViewer::~TovPageViewer() {
    // Pages hear of this viewer's destruction themselves (Notification); the list is not read here,
    // as pages freed just before may not have been heard once the owner took this viewer off its list.
    FPages.reset();
}

bool TovPageViewer::Settled() const {
    // True only when the viewer is in none of these five states. FollowActivePage, PageDestroyed
    // and the item code wait for it before reselecting or deleting.
    for (auto S : {rtl::csLoading, rtl::csDestroying, rtl::csReading, rtl::csWriting, rtl::csUpdating})
        if (InState(this, S))
            return false;
    return true;
}

TovPageViewerPage* TovPageViewer::MakePage() {
    // The page is owned by the viewer's owner, so it sits beside the viewer as one of that owner's
    // components. It starts hidden, sized to PageRect, and gets a unique name from the pattern. It
    // is not selected, and no item lists it here.
    rtl::TComponent* Owner = GetOwner();
    auto* Page = rtl::Create<TovPageViewerPage>(Owner);
    Page->SetVisible(false);
    Page->PageViewer = this;
    Page->SetParent(this);
    const TRect R = PageRect();
    Page->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    std::string Name;
    MakeUniqueComponentName("ovPageViewerPage%d", Owner, Name);
    Page->SetName(Name);
    Page->FreeNotification(this);
    return Page;
}

TovPageViewerPage* TovPageViewer::CreatePage() {
    TovPageViewerPage* Page = MakePage();
    Page->SetVisible(true);
    SetActivePage(Page);
    return Page;
}

// Selects by the first item listing the page. A null page or one no item lists leaves the
// selection unchanged.
void TovPageViewer::SetActivePage(TovPageViewerPage* AValue) {
    if (!AValue)
        return;
    for (int I = 0; I < FPages->GetCount(); ++I)
        if (FPages->GetItem(I)->FPage == AValue) {
            SetPageIndex(I);
            return;
        }
}

void TovPageViewer::ShowControl(TControl* AControl) {
    // Bringing a page of this viewer into view selects it first.
    if (auto* Page = dynamic_cast<TovPageViewerPage*>(AControl))
        SetActivePage(Page);
    inherited::ShowControl(AControl);
}

void TovPageViewer::SelectPage(int AIndex, bool AForce) {
    // Out-of-range indices are ignored. OnCanChangePage can veto any selection except while
    // loading.
    if (AIndex < 0 || AIndex >= FPages->GetCount())
        return;
    const bool Loading = InState(this, rtl::csLoading);
    if (OnCanChangePage && !Loading) {
        bool CanChange = true;
        OnCanChangePage(this, AIndex, CanChange);
        if (!CanChange)
            return;
    }
    const bool Changes = AForce || AIndex != FPageIndex;
    // If focus is inside the page being left, the form's active control is cleared first. If
    // something still holds focus afterwards, the change is abandoned.
    if (Changes && !InState(this, rtl::csDesigning) && !Loading && FActivePage) {
        TCustomForm* Form = GetParentForm(this);
        TWinControl* Focused = Form ? Form->GetActiveControl() : nullptr;
        if (Focused && (Focused == FActivePage || FActivePage->ContainsControl(Focused))) {
            Form->SetActiveControl(nullptr);
            if (Form->GetActiveControl())
                return;
        }
    }
    TovPageViewerPage* Page = FPages->GetItem(AIndex)->FPage;
    // Reselecting the current index without AForce fires no events; it only makes sure the page is
    // visible.
    if (!Changes) {
        if (Page && !Page->GetVisible())
            Page->SetVisible(true);
        return;
    }
    TovPageViewerPage* Previous = FActivePage;
    // FPageIndex is already the new index when OnChangingPage runs, and FActivePage is still the
    // old page.
    FPageIndex = AIndex;
    if (!Loading && OnChangingPage)
        OnChangingPage(this);
    if (Page) {
        Page->SetParent(this);
        Page->SetVisible(true);
        Page->BringToFront();
        FActivePage = Page;
        const TRect R = PageRect();
        Page->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    }
    // The new page is shown and in front before the previous one is hidden.
    if (Previous && Previous != Page)
        Previous->SetVisible(false);
    if (!Loading && OnChangePage)
        OnChangePage(this);
}

void TovPageViewer::FollowActivePage(int AOldIndex) {
    // If the active page is still listed, only FPageIndex follows it. Otherwise the selection
    // falls to AOldIndex, or to the last item when AOldIndex is out of range; for example, 3 items
    // and old index 5 selects index 2. No items just repaints the empty viewer.
    if (!Settled())
        return;
    for (int I = 0; I < FPages->GetCount(); ++I)
        if (FActivePage && FPages->GetItem(I)->FPage == FActivePage) {
            FPageIndex = I;
            return;
        }
    FActivePage = nullptr;
    FPageIndex = -1;
    const int Count = FPages->GetCount();
    if (Count == 0) {
        Invalidate();
        return;
    }
    SelectPage(AOldIndex >= 0 && AOldIndex < Count ? AOldIndex : Count - 1, true);
}

void TovPageViewer::PageDestroyed(rtl::TComponent* APage) {
    const bool WasActive = APage == FActivePage;
    if (WasActive)
        FActivePage = nullptr;
    // FPages is null once the viewer's destructor has reset it, so pages dying after that are only
    // cleared from FActivePage.
    if (!FPages)
        return;
    std::vector<int> Listed;
    for (int I = 0; I < FPages->GetCount(); ++I)
        if (TovPageViewerItem* Item = FPages->GetItem(I); Item->FPage == APage) {
            Item->FPage = nullptr;
            Listed.push_back(I);
        }
    if (!Settled())
        return;
    // The items of a page freed directly go with it, last first.
    int Old = FPageIndex;
    // Deleting from the last index down keeps the remaining indices in Listed valid. Old drops by
    // one for each deleted item below it; for example, FPageIndex 4 with items 1 and 3 removed
    // gives 2.
    for (auto It = Listed.rbegin(); It != Listed.rend(); ++It) {
        // The base collection's Delete is called directly, so TovPageViewerItems::Delete does not
        // free pages or reselect once per item. Reselection happens once, after the loop.
        FPages->rtl::TCollection::Delete(*It);
        if (*It < Old)
            --Old;
    }
    if (WasActive)
        FPageIndex = -1;
    FollowActivePage(Old);
}

bool TovPageViewer::Lists(const rtl::TComponent* APage) const {
    for (int I = 0; I < FPages->GetCount(); ++I)
        if (FPages->GetItem(I)->FPage == APage)
            return true;
    return false;
}

// After streaming, every listed page is linked back to this viewer and watched for removal, and
// only the active page is left visible.
void TovPageViewer::Loaded() {
    inherited::Loaded();
    for (int I = 0; I < FPages->GetCount(); ++I)
        if (TovPageViewerPage* Page = FPages->GetItem(I)->FPage) {
            Page->PageViewer = this;
            FreeNotification(Page);
            Page->SetVisible(Page == FActivePage);
        }
}

void TovPageViewer::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    // A page this viewer lists but does not own as its PageViewer: its destructor told the other one.
    if (FPages && InState(AComponent, rtl::csDestroying) && Lists(AComponent))
        PageDestroyed(AComponent);
    // Any removal of the active page clears the pointer, even one that is not a destruction.
    if (AComponent == FActivePage)
        FActivePage = nullptr;
}

void TovPageViewer::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TovPageViewer::Resize() {
    inherited::Resize();
    // An alClient page follows the viewer by itself. A page with any other alignment is put back
    // on PageRect after each resize.
    if (FPages && FPages->GetCount() > 0 && FActivePage && FActivePage->GetAlign() != alClient) {
        const TRect R = PageRect();
        FActivePage->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    }
}

// Draws nothing. The pages cover the area, and DrawControl fills it when there are none.
void TovPageViewer::DrawBackground(TCanvas*) {}

void TovPageViewer::DrawControl(TCanvas* ACanvas, TovsCtrlState) {
    // Only a viewer with no items paints, filling PageRect with its Color, styled when seClient is
    // allowed.
    if (FPages->GetCount() > 0)
        return;
    const TColor Fill = GetStyleElements().Contains(seClient) ? GetStyledSystemColor(GetColor()) : GetColor();
    ACanvas->GetBrush()->SetColor(Fill);
    ACanvas->FillRect(PageRect());
}

namespace {

void InitializeUnit() {
    // Registers both classes for lookup by name, and gives pages the scroll box's style hook.
    // FinalizeUnit undoes both steps in reverse order.
    rtl::RegisterClasses({TovPageViewer::StaticClassInfo(), TovPageViewerPage::StaticClassInfo()});
    TStyleManager::Engine().RegisterStyleHook(TovPageViewerPage::StaticClassInfo(),
                                              TStyleHookClass::Of<TovScrollBoxStyleHook>());
}

void FinalizeUnit() {
    TStyleManager::Engine().UnRegisterStyleHook(TovPageViewerPage::StaticClassInfo(),
                                                TStyleHookClass::Of<TovScrollBoxStyleHook>());
    rtl::UnRegisterClasses({TovPageViewer::StaticClassInfo(), TovPageViewerPage::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ovModernControls", {"ovExtControls"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
