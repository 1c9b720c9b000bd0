// orvanta/ovModernControls.h
// The page viewer: tab-less pages that fill the viewer, one shown at a time, with a veto before a
// switch, the focus taken off the page being left, and pages that may be freed from anywhere.
#pragma once
#include "orvanta/ovExtControls.h"

#include <memory>

namespace orvanta {

class TovPageViewer;

using TovCanChangePageEvent = rtl::TEvent<void(rtl::TObject* Sender, int AIndex, bool& ACanChange)>;

// A page: a scroll box owned by the viewer's owner (so it streams with the form) and parented to
// the viewer, always covering the viewer's whole client area.
class TovPageViewerPage : public TovScrollBox {
    RTL_CLASS(TovPageViewerPage, TovScrollBox)
public:
    explicit TovPageViewerPage(rtl::TComponent* AOwner);
    ~TovPageViewerPage() override;

    // With a parent and a viewer the requested bounds give way to the viewer's page rectangle.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // The viewer the page belongs to; cleared when that viewer is destroyed.
    TovPageViewer* PageViewer = nullptr;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
};

class TovPageViewerItem : public rtl::TCollectionItem {
    RTL_CLASS(TovPageViewerItem, rtl::TCollectionItem)
public:
    explicit TovPageViewerItem(rtl::TCollection* ACollection);
    void BeforeDestruction() override;
    void Assign(rtl::TPersistent* ASource) override;

    TovPageViewerPage* GetPage() const { return FPage; }
    // A page with a viewer becomes the active one.
    void SetPage(TovPageViewerPage* AValue);
    TovPageViewer* GetPageViewer() const;

private:
    friend class TovPageViewer;
    friend class TovPageViewerItems;
    TovPageViewerPage* FPage = nullptr;
};

class TovPageViewerItems : public rtl::TCollection {
    RTL_CLASS(TovPageViewerItems, rtl::TCollection)
public:
    explicit TovPageViewerItems(TovPageViewer* APageViewer);

    // At run time the new item gets a new page, which becomes active.
    TovPageViewerItem* Add();
    // At run time the new item gets a new page, left hidden.
    TovPageViewerItem* Insert(int AIndex);
    // At run time the item goes first, then its page.
    void Delete(int AIndex);
    TovPageViewerItem* GetItem(int AIndex) const {
        return static_cast<TovPageViewerItem*>(inherited::GetItem(AIndex));
    }
    TovPageViewerItem* Items(int AIndex) const { return GetItem(AIndex); }
    void SetItem(int AIndex, TovPageViewerItem* AValue) { inherited::SetItem(AIndex, AValue); }
    rtl::TPersistent* GetOwner() const override;

    TovPageViewer* PageViewer;
    // The page of an item deleted in the designer, freed by the next Update.
    TovPageViewerPage* DestroyPage = nullptr;

protected:
    void Update(rtl::TCollectionItem* AItem) override;
};

class TovPageViewer : public TovCustomControl {
    RTL_CLASS(TovPageViewer, TovCustomControl)
public:
    explicit TovPageViewer(rtl::TComponent* AOwner);
    ~TovPageViewer() override;

    // A new page named "ovPageViewerPage<n>" among the owner's components, made active.
    TovPageViewerPage* CreatePage();

    int GetPageIndex() const { return FPageIndex; }
    // Ignores an index out of range, a veto and a form that keeps the focus on the page left.
    void SetPageIndex(int AValue) { SelectPage(AValue, false); }
    TovPageViewerItems* GetPages() const { return FPages.get(); }
    void SetPages(TovPageViewerItems* AValue) { FPages->Assign(AValue); }
    TovPageViewerPage* GetActivePage() const { return FActivePage; }
    void SetActivePage(TovPageViewerPage* AValue);
    // The rectangle every page takes.
    TRect PageRect() const { return TRect(0, 0, GetWidth(), GetHeight()); }

    void ShowControl(vcl::TControl* AControl) override;

    rtl::TNotifyEvent OnChangePage;
    rtl::TNotifyEvent OnChangingPage;
    TovCanChangePageEvent OnCanChangePage;

protected:
    friend class TovPageViewerPage;
    friend class TovPageViewerItem;
    friend class TovPageViewerItems;
    void Loaded() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void Resize() override;
    void DrawBackground(vcl::TCanvas* ACanvas) override;
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) override;

    // A page made, named and parented, but not shown.
    TovPageViewerPage* MakePage();
    // Selecting; AForce selects even the current index (after the active page went).
    void SelectPage(int AIndex, bool AForce);
    // After items or pages came or went: the index follows the active page, or, when that page is
    // gone, the page now at AOldIndex (else the last) is selected.
    void FollowActivePage(int AOldIndex);
    // APage is being destroyed: every item holding it goes (or only lets go, while not settled).
    void PageDestroyed(rtl::TComponent* APage);
    bool Lists(const rtl::TComponent* APage) const;
    // Not loading, destroying, reading, writing or updating.
    bool Settled() const;

private:
    int FPageIndex = -1;
    std::unique_ptr<TovPageViewerItems> FPages;
    TovPageViewerPage* FActivePage = nullptr;
};

} // namespace orvanta
