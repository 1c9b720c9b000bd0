// tests/orvanta/ovPageViewerTest.cpp
// The page viewer: selecting with a veto and the focus taken off the page left, page names, pages
// held to the viewer's rectangle, the index following the active page through inserts, deletes and
// freed pages, and design-time deletion reported to the designer.
#include "DrawTestSupport.h"
#include "PumpSupport.h"
#include "support/PageListing.h"

#include "orvanta/ovModernControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <string>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// Fixture with a borderless form at a fixed place, holding two viewers side by side: A fills the
// left half and B the right half. Both viewers log their changing and changed events into Log, so
// tests can check the order in which events fire.
class PageViewer : public testing::Test {
public:
    PageViewer() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 300);
        for (TovPageViewer* V : {A, B}) {
            V->SetParent(Form);
            V->OnChangingPage = rtl::MakeEvent<&PageViewer::Changing>(this);
            V->OnChangePage = rtl::MakeEvent<&PageViewer::Changed>(this);
        }
        A->SetBounds(0, 0, 200, 150);
        B->SetBounds(200, 0, 200, 150);
        Form->Show();
        // Pumping after Show lets the form's pending messages run before a test reads any state.
        Pump();
    }
    ~PageViewer() override {
        // The form has no owner, so it is freed here. A and B are owned by the form and go with
        // it, and the pump handles whatever that freeing posts.
        Form->Free();
        Pump();
    }

    void Changing(rtl::TObject*) { Log.push_back("Changing"); }
    void Changed(rtl::TObject*) { Log.push_back("Change"); }
    // Installed only by tests that want a veto. It records the index it was asked about and
    // answers with Allow.
    void CanChange(rtl::TObject*, int AIndex, bool& ACanChange) {
        Log.push_back("Can(" + std::to_string(AIndex) + ")");
        ACanChange = Allow;
    }
    // Three pages on A, the last one active.
    void ThreePages() {
        // Adding an item to the collection gives it a page. The log is cleared after the pump, so
        // tests see no events from this setup.
        for (int I = 0; I < 3; ++I)
            A->GetPages()->Add();
        Pump();
        Log.clear();
    }
    // The page belonging to the item at AIndex, which is the page shown when PageIndex equals
    // AIndex.
    TovPageViewerPage* Page(int AIndex) const { return A->GetPages()->GetItem(AIndex)->GetPage(); }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TovPageViewer* A = rtl::Create<TovPageViewer>(Form);
    TovPageViewer* B = rtl::Create<TovPageViewer>(Form);
    // Handler names in the order they ran, for example "Can(0)", "Changing", "Change".
    std::vector<std::string> Log;
    // The answer CanChange gives; a test sets it to false to veto a switch.
    bool Allow = true;
};

TEST_F(PageViewer, SelectingIgnoresBadIndexesAndHonoursTheVeto) {
    ThreePages();
    ASSERT_EQ(A->GetPageIndex(), 2);
    // With three pages, 3 is one past the end and -1 is below the start. Both leave PageIndex at 2
    // and fire no events.
    for (int Bad : {3, -1}) {
        A->SetPageIndex(Bad);
        EXPECT_EQ(A->GetPageIndex(), 2);
    }
    EXPECT_TRUE(Log.empty());

    // The veto handler is wired only now, so the bad-index checks above could not have logged a
    // Can entry.
    A->OnCanChangePage = rtl::MakeEvent<&PageViewer::CanChange>(this);
    Allow = false;
    // A vetoed switch logs only Can(0). Neither Changing nor Change fires, and page 2 stays shown.
    A->SetPageIndex(0);
    EXPECT_EQ(Log, (std::vector<std::string>{"Can(0)"}));
    EXPECT_EQ(A->GetPageIndex(), 2);
    EXPECT_TRUE(Page(2)->GetVisible());

    Allow = true;
    Log.clear();
    A->SetPageIndex(0);
    // An allowed switch asks first, then fires Changing and Change in that order. The new page is
    // shown and the old one hidden.
    EXPECT_EQ(Log, (std::vector<std::string>{"Can(0)", "Changing", "Change"}));
    EXPECT_EQ(A->GetActivePage(), Page(0));
    EXPECT_TRUE(Page(0)->GetVisible());
    EXPECT_FALSE(Page(2)->GetVisible());
}

TEST_F(PageViewer, TheFocusLeavesThePageFirstAndAControlThatKeepsItKeepsThePage) {
    ThreePages();
    auto* Edit = rtl::Create<vcl::TEdit>(Form);
    Edit->SetParent(Page(2));
    Edit->SetFocus();
    Pump();
    ASSERT_EQ(Form->GetActiveControl(), Edit);

    // On exit, this handler puts the focus back on the edit, so the form keeps its focus inside
    // page 2.
    struct TStubborn {
        vcl::TEdit* Edit;
        void Exit(rtl::TObject*) { Edit->SetFocus(); }
    } Stubborn{Edit};
    Edit->OnExit = rtl::MakeEvent<&TStubborn::Exit>(&Stubborn);
    // Switching has to take the focus off the current page first. Because the focus returns, the
    // switch is refused with no events.
    A->SetPageIndex(0);
    EXPECT_EQ(A->GetPageIndex(), 2) << "refused while the form keeps the focus on the page";
    EXPECT_TRUE(Log.empty());

    // With the handler cleared, the focus can leave the page. The switch goes through and the form
    // is left with no active control.
    Edit->OnExit = {};
    A->SetPageIndex(0);
    EXPECT_EQ(A->GetPageIndex(), 0);
    EXPECT_EQ(Form->GetActiveControl(), nullptr) << "the focus was cleared";
}

TEST_F(PageViewer, PagesAreNamedUniquelyAmongTheOwnersComponents) {
    EXPECT_EQ(A->CreatePage()->GetName(), "ovPageViewerPage1");
    EXPECT_EQ(A->CreatePage()->GetName(), "ovPageViewerPage2");
    // Both viewers are owned by Form, so numbering runs across them: B's first page gets 3, not 1.
    EXPECT_EQ(B->CreatePage()->GetName(), "ovPageViewerPage3");
}

TEST_F(PageViewer, PagesAlwaysCoverTheViewer) {
    ThreePages();
    // The page is set to alNone and moved, yet it is still held to A's 200 x 150 rectangle.
    // Resizing A to 180 x 120 resizes the page with it.
    Page(2)->SetAlign(vcl::alNone);
    Page(2)->SetBounds(10, 10, 50, 50);
    EXPECT_EQ(Page(2)->GetBoundsRect(), TRect(0, 0, 200, 150));
    A->SetBounds(0, 0, 180, 120);
    EXPECT_EQ(Page(2)->GetBoundsRect(), TRect(0, 0, 180, 120));
}

TEST_F(PageViewer, TheIndexFollowsTheActivePageThroughInsertsAndDeletes) {
    struct TCase {
        const char* Name;
        int Active;
        std::function<void(TovPageViewerItems*)> Act;
        int Index;       // expected PageIndex
        int ActiveAfter; // which of the three original pages is active after; -1 none
        std::vector<std::string> Events;
    };
    // Inserting at 0 with page 1 active moves that page to index 2 with no events, because the
    // shown page does not change. Deleting the active last page at index 2 selects index 1, which
    // is still original page 1, and fires both events. Deleting page 0 while page 1 is active
    // drops the index to 0 on the same page, with no events.
    const TCase Cases[] = {
        {"insert before the active page", 1, [](TovPageViewerItems* P) { P->Insert(0); }, 2, 1, {}},
        {"delete the active last page", 2, [](TovPageViewerItems* P) { P->Delete(2); }, 1, 1, {"Changing", "Change"}},
        {"delete an earlier page", 1, [](TovPageViewerItems* P) { P->Delete(0); }, 0, 1, {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // ThreePages appends, so clearing first makes each case start from exactly three fresh
        // pages.
        A->GetPages()->Clear();
        ThreePages();
        // The pointers are taken before Act so that ActiveAfter can name a page by its original
        // position after the indexes shift.
        const std::vector<TovPageViewerPage*> Original{Page(0), Page(1), Page(2)};
        A->SetPageIndex(C.Active);
        Log.clear();
        C.Act(A->GetPages());
        EXPECT_EQ(A->GetPageIndex(), C.Index);
        EXPECT_EQ(A->GetActivePage(), Original[size_t(C.ActiveAfter)]);
        // The item at PageIndex must hold the active page, so the index and the page never
        // disagree.
        EXPECT_EQ(A->GetPages()->GetItem(A->GetPageIndex())->GetPage(), A->GetActivePage());
        EXPECT_TRUE(A->GetActivePage()->GetVisible());
        EXPECT_EQ(Log, C.Events);
    }
}

TEST_F(PageViewer, DeletingOrFreeingTheLastPageShowsTheViewersColour) {
    A->SetColor(vcl::clRed);
    A->GetPages()->Add();
    A->GetPages()->Add();
    Pump();
    // Freeing a page directly removes its item as well, which leaves one page at index 0.
    Page(1)->Free();
    EXPECT_EQ(A->GetPages()->GetCount(), 1) << "a page freed directly takes its item along";
    EXPECT_EQ(A->GetPageIndex(), 0);
    // Deleting the last item leaves index -1 and no active page.
    A->GetPages()->Delete(0);
    EXPECT_EQ(A->GetPageIndex(), -1);
    EXPECT_EQ(A->GetActivePage(), nullptr);
    Pump();
    drawtest::TPixels Pixels(200, 150);
    // WM_PAINT draws into a 200 x 150 pixel buffer. With no page covering the viewer, its centre
    // must show the viewer's red.
    win::SendMessage(A->GetHandle(), win::WM_PAINT, win::WPARAM(Pixels.DC()), 0);
    EXPECT_EQ(Pixels.At(100, 75), drawtest::Opaque(vcl::clRed));
}

TEST_F(PageViewer, ADesignTimeDeleteFreesThePageInUpdateAndTellsTheDesignerOnce) {
    // A minimal designer hook: Form is its root, and it counts its Modified calls.
    struct TDesigner : vcl::IDesignerHook {
        rtl::TComponent* Root = nullptr;
        int Modifications = 0;
        rtl::TComponent* GetRoot() const override { return Root; }
        void Modified() override { ++Modifications; }
    } Designer;
    Designer.Root = Form;
    Form->SetDesigner(&Designer);
    // In design mode, each added item gets a page.
    A->SetDesigning(true);
    A->GetPages()->Add();
    A->GetPages()->Add();
    ASSERT_NE(Page(0), nullptr) << "items made in the designer get pages";
    const std::string Name = Page(1)->GetName();
    // Deleting the item frees its page, so its name is no longer found among Form's components,
    // and the designer is told exactly once.
    A->GetPages()->Delete(1);
    EXPECT_EQ(Form->FindComponent(Name), nullptr) << "the page went with the item";
    EXPECT_EQ(Designer.Modifications, 1);
    EXPECT_EQ(A->GetPageIndex(), 0);
    EXPECT_EQ(A->GetActivePage(), Page(0));
    // Designer is a local of this test, so it is detached here, before the fixture frees the form.
    A->SetDesigning(false);
    Form->SetDesigner(nullptr);
}

// Pages listed in ways a form file allows but no designer makes: one page listed by two viewers, one
// listed twice by a viewer, one parented outside the viewer that lists it. The form loads as written;
// whatever goes first, the other side lets go of it, so every reference left is to a live component
// and every viewer still switches.
namespace listing {

// V2 lists P1, which is a child of V1. P1 is active in V1 and P3 is active in V2.
const char* const TwoViewersForm = R"(object F: TForm
  object V1: TovPageViewer
    Width = 120
    Height = 80
    Pages = <
      item
        Page = P1
      end
      item
        Page = P2
      end>
    ActivePage = P1
    object P1: TovPageViewerPage
    end
    object P2: TovPageViewerPage
    end
  end
  object V2: TovPageViewer
    Left = 130
    Width = 60
    Height = 80
    Pages = <
      item
        Page = P3
      end
      item
        Page = P1
      end>
    ActivePage = P3
    object P3: TovPageViewerPage
    end
  end
end
)";

// P1 at the form's level, before the viewer that lists it twice: the form frees the viewer first.
const char* const OutsideTwiceForm = R"(object F: TForm
  object P1: TovPageViewerPage
  end
  object V1: TovPageViewer
    Width = 120
    Height = 80
    Pages = <
      item
        Page = P1
      end
      item
        Page = P2
      end
      item
        Page = P1
      end>
    ActivePage = P2
    object P2: TovPageViewerPage
    end
  end
end
)";

} // namespace listing

TEST_F(PageViewer, PagesListedTwiceOrByTwoViewersAreLetGoOfWhicheverSideGoesFirst) {
    using namespace listing;
    // Adapters that let the shared listing checks drive this viewer. They read the count, the page
    // at an index, PageIndex and the active page, select an index, read a page's viewer, list an
    // existing page again, and pump.
    const pagelisting::TFamily<TovPageViewer, TovPageViewerPage> Family{
        [](const TovPageViewer* V) { return V->GetPages()->GetCount(); },
        [](const TovPageViewer* V, int I) { return V->GetPages()->GetItem(I)->GetPage(); },
        [](const TovPageViewer* V) { return V->GetPageIndex(); },
        [](const TovPageViewer* V) { return V->GetActivePage(); },
        [](TovPageViewer* V, int I) { V->SetPageIndex(I); },
        [](const TovPageViewerPage* P) { return P->PageViewer; },
        [](TovPageViewer* V, TovPageViewerPage* P) {
            // Appends an item through rtl::TCollection::Add and then points it at P, so a page
            // that is already listed can be listed once more.
            static_cast<TovPageViewerItem*>(V->GetPages()->rtl::TCollection::Add())->SetPage(P);
        },
        [] { Pump(); },
    };
    const pagelisting::TChecks<TovPageViewer, TovPageViewerPage> Check{Family};
    const auto Switch = Check.Select();
    const auto Free = Check.Free;
    // Each case gives a name, a form text and a list of steps run in order. Check.List lists a
    // page in a viewer again from code, and Free names the component to free.
    Check.Run({
        {"two viewers, form freed", TwoViewersForm, {Switch}, 2, 2},
        {"two viewers, shared page freed", TwoViewersForm, {Switch, Free("P1"), Switch}, 1, 1},
        {"two viewers, the viewer holding it freed", TwoViewersForm, {Free("V1"), Switch}, -1, 1},
        {"two viewers, the other viewer freed", TwoViewersForm, {Free("V2"), Switch}, 2, -1},
        {"outside and twice, form freed", OutsideTwiceForm, {Switch}, 3, -1},
        {"outside and twice, viewer freed first", OutsideTwiceForm, {Free("V1")}, -1, -1},
        {"outside and twice, page freed", OutsideTwiceForm, {Switch, Free("P1"), Switch}, 1, -1},
        {"listed again in code, then freed",
         TwoViewersForm,
         {Check.List("V1", "P2"), Check.List("V2", "P2"), Switch, Free("P2"), Switch},
         1,
         2},
    });
}

} // namespace
