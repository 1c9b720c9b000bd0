// tests/zephra/ZPControlsTest.cpp
// The page view's selection rules (the capture has its own tests in ZPControlCaptureTest.cpp).
#include "ZPLayerTestSupport.h"
#include "platform/vcl/VclTestSupport.h"
#include "support/PageListing.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/FormReader.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Windows.h"
#include "platform/win/GpuSurfaces.h"
#include "zephra/ZPControls.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;
using Strings = std::vector<std::string>;

// ---- Page view ----------------------------------------------------------------------------------

class TEvents : public rtl::TObject {
public:
    // Each OnChangePage notification adds one; tests that check events more than once set Count
    // back to 0 themselves.
    void Changed(rtl::TObject*) { ++Count; }
    int Count = 0;
};

// A designer hook that only counts Modified calls; GetRoot always answers nullptr.
class TRecordingDesigner : public vcl::IDesignerHook {
public:
    rtl::TComponent* GetRoot() const override { return nullptr; }
    void Modified() override { ++Count; }
    int Count = 0;
};

// Each test starts with a shown 200 by 150 form holding one client-aligned page view. GPU state
// and transactions are reset first, and a manual animation thread whose time source always returns
// 0.0 is installed.
class PageView : public testing::Test {
protected:
    void SetUp() override {
        ResetGpu();
        ResetTransactions();
        auto E = TZPAnimationThread::CreateManual([] { return 0.0; });
        InstallAnimationThread(std::move(E));
        // The animation thread is installed before the form and view are made, so they are created
        // with it in place.
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetBounds(0, 0, 200, 150);
        View = Make<TZPPageView>(Form);
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        Form->Show();
        // Pump after Show, so the work the show queued has run before the test begins.
        Pump();
    }
    // Looping tests call TearDown and SetUp themselves to get a fresh form per case. SetUp
    // reassigns Form, so the final TearDown that the framework calls frees only the last form.
    void TearDown() override {
        if (Form)
            Form->Free();
        // Pump again after freeing, so messages queued by the destruction run before the animation
        // thread is removed.
        Pump();
        InstallAnimationThread(nullptr);
        ResetTransactions();
    }
    // N pages added without flips, the first current; events recorded from here on.
    void AddPages(int N) {
        // Transitions are off while pages are added, so no transition view is made. They are
        // turned back on, so each test starts with flips enabled.
        View->SetTransitionEnabled(false);
        for (int I = 0; I < N; ++I)
            View->GetPages()->Add();
        View->SetPageIndex(0);
        View->SetTransitionEnabled(true);
        // The handler is hooked last, so selections made while adding pages are not counted.
        View->OnChangePage = rtl::TNotifyEvent::Make<&TEvents::Changed>(&Events);
    }
    TZPPageViewPage* Page(int I) { return View->GetPages()->Items(I)->GetPage(); }
    // Counts the TZPTransitionView controls on the form; each flip in these tests shows up as one
    // such control.
    int Transitions() {
        int N = 0;
        for (int I = 0; I < Form->GetControlCount(); ++I)
            N += dynamic_cast<TZPTransitionView*>(Form->GetControl(I)) ? 1 : 0;
        return N;
    }

    vcltest::TPlainForm* Form = nullptr;
    TZPPageView* View = nullptr;
    TEvents Events;
};

// With transitions on, going from page 0 to page 1 makes one transition view and fires one event.
// Only the new page is left visible.
TEST_F(PageView, SelectingAPage) {
    AddPages(2);
    View->SetPageIndex(1);
    EXPECT_EQ(Transitions(), 1);
    EXPECT_EQ(Events.Count, 1);
    EXPECT_TRUE(Page(1)->GetVisible());
    EXPECT_FALSE(Page(0)->GetVisible());
    EXPECT_EQ(View->GetActivePage(), Page(1));
}

// Selecting the current index again fires no event but shows that page again. For two pages, -1
// and 2 are out of range and leave the index at 0.
TEST_F(PageView, TheSameOrAMissingIndexChangesNothing) {
    AddPages(2);
    Page(0)->SetVisible(false);
    View->SetPageIndex(0);
    EXPECT_TRUE(Page(0)->GetVisible()) << "the hidden current page is shown again";
    View->SetPageIndex(-1);
    View->SetPageIndex(2);
    EXPECT_EQ(View->GetPageIndex(), 0);
    // A nil page changes nothing, also while the current page is no longer listed.
    TZPPageViewPage* Current = Page(0);
    // Item 0 now lists a new page, so the current page is no longer in the list. A nil page must
    // still leave it active.
    View->GetPages()->Items(0)->SetPage(Make<TZPPageViewPage>(Form));
    View->SetActivePage(nullptr);
    EXPECT_EQ(View->GetActivePage(), Current);
    EXPECT_EQ(Events.Count, 0);
    EXPECT_EQ(Transitions(), 0);
}

// Neither window class may carry CS_HREDRAW or CS_VREDRAW; either flag would invalidate the whole
// client area on every resize.
TEST_F(PageView, NeitherTheViewNorItsPagesRepaintWholeWhenResized) {
    AddPages(1);
    for (vcl::TWinControl* Control :
         {static_cast<vcl::TWinControl*>(View), static_cast<vcl::TWinControl*>(Page(0))}) {
        SCOPED_TRACE(Control->ClassName());
        const auto Style = win::GetClassLongPtr(Control->Handle(), win::GCL_STYLE);
        EXPECT_EQ(Style & (win::CS_HREDRAW | win::CS_VREDRAW), 0u);
    }
}

// Each pass rebuilds the fixture. Events is a fixture member that SetUp leaves alone, so it is
// cleared at the end of each pass. Both passes expect the index to change and one event to fire,
// with no transition view.
TEST_F(PageView, NoFlipWithTransitionsOffOrWhileDesigning) {
    for (const bool Designing : {false, true}) {
        SCOPED_TRACE(Designing ? "designing" : "transitions off");
        TearDown();
        SetUp();
        AddPages(2);
        if (Designing)
            View->SetDesigning(true, false);
        else
            View->SetTransitionEnabled(false);
        View->SetPageIndex(1);
        EXPECT_EQ(View->GetPageIndex(), 1);
        EXPECT_EQ(Transitions(), 0);
        EXPECT_EQ(Events.Count, 1);
        Events.Count = 0;
    }
}

// No AddPages here: the handler is hooked before any page exists. The first Add selects its page
// with an event but no flip. The second Add flips to the new page, so the index becomes 1 and the
// event count 2. Names count up from ZPPageViewPage1.
TEST_F(PageView, PagesAddedAtRunTime) {
    View->OnChangePage = rtl::TNotifyEvent::Make<&TEvents::Changed>(&Events);
    View->GetPages()->Add();
    EXPECT_EQ(Transitions(), 0) << "the first page comes without a flip";
    EXPECT_EQ(Events.Count, 1);
    View->GetPages()->Add();
    EXPECT_EQ(Transitions(), 1);
    EXPECT_EQ(Events.Count, 2);
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(Page(0)->GetName(), "ZPPageViewPage1");
    EXPECT_EQ(Page(1)->GetName(), "ZPPageViewPage2");
}

// The form already holds a component named ZPPageViewPage1, so the first page gets
// ZPPageViewPage2.
TEST_F(PageView, NamingSkipsNamesTheFormHolds) {
    auto* Taken = Make<vcltest::TRecordingControl>(Form);
    Taken->SetName("ZPPageViewPage1");
    View->GetPages()->Add();
    EXPECT_EQ(Page(0)->GetName(), "ZPPageViewPage2");
}

// Transitions are off, so showing a control inside hidden page 1 switches straight to that page,
// with exactly one event.
TEST_F(PageView, ShowingAControlOnAHiddenPageSelectsThatPage) {
    AddPages(2);
    View->SetTransitionEnabled(false);
    auto* Box = Make<vcltest::TRecordingControl>(Form);
    Box->SetParent(Page(1));
    Box->SetVisible(false);
    Box->Show();
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(Events.Count, 1);
}

// The value still reads 2.0 after all four calls, so none of 0, 6, NaN or -1 replaced the value
// the view started with. A later 5 is taken as given.
TEST_F(PageView, TransitionDurationTakesOnlyZeroToFive) {
    for (const float Value : {0.0f, 6.0f, NAN, -1.0f})
        View->SetTransitionDuration(Value);
    EXPECT_FLOAT_EQ(View->GetTransitionDuration(), 2.0f);
    View->SetTransitionDuration(5);
    EXPECT_FLOAT_EQ(View->GetTransitionDuration(), 5.0f);
}

// Pages is how many pages are added, Current is the index selected before removal, and Removed is
// the index taken away. ByFreeingThePage frees that page component instead of deleting its item.
// ExpectedIndex is the index afterwards, and Events is how many change events the removal fires.
struct RemovalCase {
    const char* Name;
    int Pages, Current, Removed;
    bool ByFreeingThePage;
    int ExpectedIndex;
    int ExpectedPage; // index before the removal; -1: none
    int Events;
};

// Example: in "the current middle one", 3 pages are at index 1 and item 1 is deleted. Index 1 then
// names what was page 2, which is shown, with one event. In "one before the current", deleting
// item 0 while at index 2 moves the index to 1 on the same page, with no event.
TEST_F(PageView, RemovingPagesKeepsOrReplacesTheCurrentOne) {
    const RemovalCase Cases[] = {
        {"one before the current", 3, 2, 0, false, 1, 2, 0},
        {"one before the current, page freed", 3, 2, 0, true, 1, 2, 0},
        {"the current middle one", 3, 1, 1, false, 1, 2, 1},
        {"the current last one", 3, 2, 2, true, 1, 1, 1},
        {"the only one", 1, 0, 0, false, -1, -1, 1},
        {"the only one, page freed", 1, 0, 0, true, -1, -1, 1},
    };
    for (const RemovalCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        AddPages(C.Pages);
        // Transitions off, so neither the selection nor the page that replaces a removed one makes
        // a transition view; events are cleared after selecting.
        View->SetTransitionEnabled(false);
        View->SetPageIndex(C.Current);
        Events.Count = 0;
        // Indices shift once a page goes, so every page is recorded first, and ExpectedPage is
        // looked up in this list.
        std::vector<TZPPageViewPage*> Before;
        for (int I = 0; I < C.Pages; ++I)
            Before.push_back(Page(I));
        if (C.ByFreeingThePage)
            Page(C.Removed)->Free();
        else
            View->GetPages()->Delete(C.Removed);
        // The count drops by one in both ways of removing, so freeing a page takes its item out of
        // the list just as Delete does.
        EXPECT_EQ(View->GetPages()->Count(), C.Pages - 1);
        EXPECT_EQ(View->GetPageIndex(), C.ExpectedIndex);
        EXPECT_EQ(View->GetActivePage(), C.ExpectedPage < 0 ? nullptr : Before[size_t(C.ExpectedPage)]);
        if (C.ExpectedPage >= 0) {
            EXPECT_TRUE(Before[size_t(C.ExpectedPage)]->GetVisible());
        }
        EXPECT_EQ(Events.Count, C.Events);
        EXPECT_EQ(Transitions(), 0);
    }
}

// While designing, Add makes a named page and activates it. Delete must free that page, so the
// form can no longer find it by name. It must also call the designer's Modified exactly once and
// leave the index at -1.
TEST_F(PageView, DesigningAddsNamedPagesAndFreesDeletedOnesInUpdate) {
    TRecordingDesigner Designer;
    Form->SetDesigner(&Designer);
    View->SetDesigning(true, false);
    auto* Item = View->GetPages()->Add();
    ASSERT_NE(Item->GetPage(), nullptr);
    EXPECT_EQ(Item->GetPage()->GetName(), "ZPPageViewPage1");
    EXPECT_EQ(View->GetActivePage(), Item->GetPage());
    const rtl::TComponent* Made = Item->GetPage();
    View->GetPages()->Delete(0);
    EXPECT_EQ(Form->FindComponent("ZPPageViewPage1"), nullptr) << "freed in Update";
    EXPECT_EQ(Designer.Count, 1);
    EXPECT_EQ(View->GetPageIndex(), -1);
    (void)Made;
    Form->SetDesigner(nullptr);
}

TEST_F(PageView, AFailedSwapChainChangesNothing) {
    AddPages(2);
    // One flip first, so the kernels and shaders a flip caches for the process already exist.
    View->SetPageIndex(1);
    // The transition view from the first flip is freed, and page 0 is restored without a flip. The
    // flip that fails then starts from the same state with no transition view present.
    for (int I = 0; I < Form->GetControlCount(); ++I)
        if (auto* T = dynamic_cast<TZPTransitionView*>(Form->GetControl(I)))
            T->Free();
    View->SetTransitionEnabled(false);
    View->SetPageIndex(0);
    View->SetTransitionEnabled(true);
    Pump();
    Events.Count = 0;
    // Pump before taking the live-object count, so objects pending from the steps above are not
    // counted in the baseline.
    const size_t Objects = LiveObjects();
    // The first swap-chain creation fails. The flip must raise rtl::Exception with exactly this
    // message, and leaving the try without it is itself a failure.
    d3d::seams::FailNth(d3d::seams::FailPoint::SwapChain, 1);
    try {
        View->SetPageIndex(1);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& E) {
        EXPECT_STREQ(E.what(), "Can't create swapchain");
    }
    // After the failure, the index, page visibility, event count, transition views and live
    // objects must all be as they were before the flip.
    ResetGpu();
    EXPECT_EQ(View->GetPageIndex(), 0);
    EXPECT_TRUE(Page(0)->GetVisible());
    EXPECT_FALSE(Page(1)->GetVisible());
    EXPECT_EQ(Events.Count, 0);
    EXPECT_EQ(Transitions(), 0);
    EXPECT_EQ(LiveObjects(), Objects);
}

// Pages listed in ways a form file allows but no designer makes: a page parented outside the view
// that lists it, one page listed by two views, one page listed twice in a view. The form loads as
// written; whatever goes first, the other side lets go of it, so every reference left is to a live
// component and every view still flips.
namespace listing {

// P1 at the form's level, before the view that lists it: the form frees the view first.
const char* const OutsideForm = R"(object F: TForm
  object P1: TZPPageViewPage
  end
  object V1: TZPPageView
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
    object P2: TZPPageViewPage
    end
  end
end
)";

// P1 lives in V1 and is listed by V2 as well.
const char* const TwoViewsForm = R"(object F: TForm
  object V1: TZPPageView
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
    object P1: TZPPageViewPage
    end
    object P2: TZPPageViewPage
    end
  end
  object V2: TZPPageView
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
    object P3: TZPPageViewPage
    end
  end
end
)";

// P1 is listed by items 0 and 2 of V1, with P2 between them.
const char* const TwiceForm = R"(object F: TForm
  object V1: TZPPageView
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
    ActivePage = P1
    object P1: TZPPageViewPage
    end
    object P2: TZPPageViewPage
    end
  end
end
)";

} // namespace listing

TEST_F(PageView, PagesListedTwiceOrByTwoViewsAreLetGoOfWhicheverSideGoesFirst) {
    using namespace listing;
    // These lambdas give the pagelisting checks their view of a page view. They give the page
    // count, the page at an index, the index, the active page, selecting an index, a page's
    // PageView, and appending an item that lists a given page.
    const pagelisting::TFamily<TZPPageView, TZPPageViewPage> Family{
        [](const TZPPageView* V) { return V->GetPages()->Count(); },
        [](const TZPPageView* V, int I) { return V->GetPages()->Items(I)->GetPage(); },
        [](const TZPPageView* V) { return V->GetPageIndex(); },
        [](const TZPPageView* V) { return V->GetActivePage(); },
        [](TZPPageView* V, int I) { V->SetPageIndex(I); },
        [](const TZPPageViewPage* P) { return P->PageView; },
        [](TZPPageView* V, TZPPageViewPage* P) {
            // The pages' own Add makes a new page, as PagesAddedAtRunTime shows. This goes through
            // TCollection::Add and then sets the given page on the new item.
            static_cast<TZPPageViewItem*>(V->GetPages()->rtl::TCollection::Add())->SetPage(P);
        },
        nullptr,
    };
    const pagelisting::TChecks<TZPPageView, TZPPageViewPage> Check{Family};
    const auto Flip = Check.Select();
    const auto Free = Check.Free;
    // Each case reads its form text and runs its steps in order: freeing a component by name,
    // selecting through Flip, or listing a page again in code. The two numbers at the end are the
    // per-case values that the checks compare against.
    Check.Run({
        {"page outside its view, form freed", OutsideForm, {}, 2, -1},
        {"page outside its view, view freed first", OutsideForm, {Free("V1"), Flip}, -1, -1},
        {"page outside its view, page freed first", OutsideForm, {Free("P1"), Flip}, 1, -1},
        {"two views, form freed", TwoViewsForm, {Flip}, 2, 2},
        {"two views, shared page freed", TwoViewsForm, {Flip, Free("P1"), Flip}, 1, 1},
        {"two views, the view holding it freed", TwoViewsForm, {Free("V1"), Flip}, -1, 1},
        {"two views, the other view freed", TwoViewsForm, {Free("V2"), Flip}, 2, -1},
        {"twice in one view, page freed", TwiceForm, {Flip, Free("P1"), Flip}, 1, -1},
        {"listed again in code, then freed",
         TwoViewsForm,
         {Check.List("V1", "P2"), Check.List("V2", "P2"), Flip, Free("P2"), Flip},
         1,
         2},
    });
}

// A form streaming the demo's page view: PageIndex before the pages, the active page a reference.
class TStreamedPagesForm : public vcl::TForm {
    // The reader fills Pages, Page1 and Page2 by component name, and binds OnChangePage to
    // PagesChangePage, which counts calls.
    RTL_CLASS(TStreamedPagesForm, vcl::TForm)
public:
    explicit TStreamedPagesForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    void PagesChangePage(rtl::TObject*) { ++Changes; }

    TZPPageView* Pages = nullptr;
    TZPPageViewPage* Page1 = nullptr;
    TZPPageViewPage* Page2 = nullptr;
    int Changes = 0;
};

// Registers the three fields and the handler by name, which is how the form text's Pages, Page1,
// Page2 and OnChangePage = PagesChangePage find them.
RTL_DESCRIBE(TStreamedPagesForm, B) {
    B.Field("Pages", &TStreamedPagesForm::Pages)
        .Field("Page1", &TStreamedPagesForm::Page1)
        .Field("Page2", &TStreamedPagesForm::Page2)
        .Method<&TStreamedPagesForm::PagesChangePage>("PagesChangePage");
}

// The text sets PageIndex = 0 before ActivePage = Page2, and the later ActivePage wins, giving
// index 1. Reading must fire no change event, make no transition view and leave FlushBufferCount
// where it was.
TEST_F(PageView, AStreamedViewSelectsItsActivePageWithoutFlipOrEvent) {
    const int Batch = TZPCustomLayerView::FlushBufferCount();
    vcltest::TOwned<TStreamedPagesForm> Streamed(Make<TStreamedPagesForm>(nullptr));
    vcl::ReadComponentFromText("TSTREAMEDPAGESFORM", R"(object F: TStreamedPagesForm
  BorderStyle = bsNone
  object Pages: TZPPageView
    Left = 0
    Top = 0
    Width = 120
    Height = 80
    PageIndex = 0
    Pages = <
      item
        Page = Page1
      end
      item
        Page = Page2
      end>
    ActivePage = Page2
    OnChangePage = PagesChangePage
    object Page1: TZPPageViewPage
      FillColor = clRed
    end
    object Page2: TZPPageViewPage
      FillColor = clBlue
    end
  end
end
)",
                               Streamed.get());
    ASSERT_NE(Streamed->Pages, nullptr);
    EXPECT_EQ(Streamed->Pages->GetPageIndex(), 1);
    EXPECT_EQ(Streamed->Pages->GetActivePage(), Streamed->Page2);
    EXPECT_FALSE(Streamed->Page1->GetVisible());
    EXPECT_TRUE(Streamed->Page2->GetVisible());
    EXPECT_EQ(Streamed->Changes, 0);
    int Views = 0;
    for (int I = 0; I < Streamed->GetControlCount(); ++I)
        Views += dynamic_cast<TZPTransitionView*>(Streamed->GetControl(I)) ? 1 : 0;
    EXPECT_EQ(Views, 0);
    EXPECT_EQ(TZPCustomLayerView::FlushBufferCount(), Batch) << "no layer view was made";
    EXPECT_TRUE(Streamed->Pages->OnChangePage.Assigned());
}

// A view as large as a form may claim paints its top-left corner as a small one does; its area
// is past any int, so no arithmetic may multiply its sides.
TEST_F(PageView, AViewAtTheEndsOfTheIntRangeIsClampedAndPaintsLikeASmallOne) {
    struct TCase {
        const char* Size;
        int Stored;
    };
    // 120 and 70000 are stored as given. 2147483647 is stored as 1 << 24, which is 16777216, for
    // both width and height.
    const TCase Cases[] = {{"120", 120}, {"70000", 70000}, {"2147483647", 1 << 24}};
    // The first case's corner pixel becomes the reference, and the two large cases must paint the
    // same colour at (4, 4) of the 64 by 48 target.
    vcl::TColor Reference = vcl::clNone;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Size);
        vcltest::TOwned<TStreamedPagesForm> Streamed(Make<TStreamedPagesForm>(nullptr));
        vcl::ReadComponentFromText(
            "TSTREAMEDPAGESFORM",
            std::string("object F: TStreamedPagesForm\n BorderStyle = bsNone\n"
                        " object Pages: TZPPageView\n Width = ") +
                Case.Size + "\n Height = " + Case.Size +
                "\n FillColor = clBlue\n Pages = <\n item\n Page = Page1\n end>\n"
                " object Page1: TZPPageViewPage\n FillColor = clRed\n end\n end\nend\n",
            Streamed.get());
        ASSERT_NE(Streamed->Pages, nullptr);
        EXPECT_EQ(Streamed->Pages->GetWidth(), Case.Stored);
        EXPECT_EQ(Streamed->Pages->GetHeight(), Case.Stored);
        vcl::TBitmap Target(64, 48);
        Streamed->PaintTo(Target.GetCanvas(), 0, 0);
        const vcl::TColor Corner = Target.GetCanvas()->GetPixels(4, 4);
        if (Reference == vcl::clNone)
            Reference = Corner;
        EXPECT_EQ(Corner, Reference);
    }
}

// A page view with one page; AViewTouch and APageTouch are their property lines, already indented.
std::string TouchForm(const std::string& AViewTouch, const std::string& APageTouch) {
    // AViewTouch lands after the Pages list, inside the view. APageTouch lands inside Page1, so
    // each string must already carry its own indent and newline.
    return "object F: TStreamedPagesForm\n"
           "  BorderStyle = bsNone\n"
           "  object Pages: TZPPageView\n"
           "    Width = 120\n"
           "    Height = 80\n"
           "    Pages = <\n"
           "      item\n"
           "        Page = Page1\n"
           "      end>\n" +
           AViewTouch +
           "    object Page1: TZPPageViewPage\n" +
           APageTouch +
           "    end\n"
           "  end\n"
           "end\n";
}

// AControl's touch settings as form lines, written from its published properties the way the
// reader takes them back.
std::string WriteTouch(rtl::TObject* AControl, const std::string& AIndent) {
    // The Touch property is found by name among the published properties, and a control without it
    // fails the test and writes nothing.
    const rtl::TRttiProperty* Touch = rtl::FindProperty(AControl->ClassType(), "Touch");
    if (!Touch) {
        ADD_FAILURE() << AControl->ClassName() << " publishes no Touch";
        return {};
    }
    rtl::TObject* Manager = Touch->GetObject(AControl);
    std::string Text;
    // Each published property of the touch manager is read as an ordinal. Sets are written with
    // SetToString and enumerations with their enum name; any other kind fails the test.
    for (const rtl::TRttiProperty* P : rtl::GetProperties(Manager->ClassType(), 1u << rtl::mvPublished)) {
        const rtl::TTypeInfo* T = P->PropertyType();
        const int64_t V = P->GetOrdinal(Manager);
        std::string Value;
        if (T->Kind == rtl::tkSet)
            Value = rtl::SetToString(T, uint64_t(V));
        else if (T->Kind == rtl::tkEnumeration)
            Value = rtl::GetEnumName(T, V);
        else
            ADD_FAILURE() << "no way to write Touch." << P->Name();
        Text += AIndent + "Touch." + P->Name() + " = " + Value + "\n";
    }
    return Text;
}

// Touch settings are kept through reading, writing and reading again, on both the view and its
// pages; a bad value fails the read the way any other property does.
TEST_F(PageView, TouchSettingsStreamAndReadBack) {
    using vcl::igoPanInertia;
    using vcl::igoParentPassthrough;
    using vcl::igPan;
    using vcl::igPressAndTap;
    using vcl::igZoom;
    // ViewTouch and PageTouch are the form lines for the view and the page. ViewGestures and
    // PageGestures are the gestures each must end up with after reading.
    struct TCase {
        const char* Name;
        std::string ViewTouch;
        std::string PageTouch;
        vcl::TInteractiveGestures ViewGestures;
        vcl::TInteractiveGestures PageGestures;
        vcl::TInteractiveGestureOptions Options; // the view's; the page keeps the default
        bool ParentTabletOptions;                // both
        const char* Error;                       // the end of the reader's message, or null
    };
    // Both gestures are in one line, reused for the view and the page with their own indents.
    const std::string Both = "Touch.InteractiveGestures = [igPan, igZoom]\n";
    const TCase Cases[] = {
        {"nothing streamed keeps the defaults", "", "", {}, {}, {}, true, nullptr},
        {"view and page",
         "    " + Both + "    Touch.ParentTabletOptions = False\n",
         "      " + Both + "      Touch.ParentTabletOptions = False\n",
         {igPan, igZoom}, {igPan, igZoom}, {}, false, nullptr},
        {"each its own",
         "    Touch.InteractiveGestures = [igPressAndTap]\n"
         "    Touch.InteractiveGestureOptions = [igoPanInertia, igoParentPassthrough]\n",
         "      " + Both,
         {igPressAndTap}, {igPan, igZoom}, {igoPanInertia, igoParentPassthrough}, true, nullptr},
        {"unknown gesture on the view", "    Touch.InteractiveGestures = [igPan, igSwipe]\n", "", {}, {}, {},
         true, "Invalid value igSwipe for property Touch.InteractiveGestures"},
        {"unknown option on the page", "", "      Touch.InteractiveGestureOptions = [igoPanSideways]\n", {}, {}, {},
         true, "Invalid value igoPanSideways for property Touch.InteractiveGestureOptions"},
        {"not a boolean", "", "      Touch.ParentTabletOptions = Maybe\n", {}, {}, {}, true,
         "Invalid value Maybe for property Touch.ParentTabletOptions"},
    };
    // An ASSERT failure here returns only from this lambda. The loop below checks HasFatalFailure
    // to skip writing back a form that did not read as expected.
    auto Check = [](TStreamedPagesForm* F, const TCase& C, const char* APass) {
        SCOPED_TRACE(APass);
        ASSERT_NE(F->Pages, nullptr);
        ASSERT_NE(F->Page1, nullptr);
        const vcl::TTouchManager* View = F->Pages->GetTouch();
        const vcl::TTouchManager* Page = F->Page1->GetTouch();
        EXPECT_EQ(View->GetInteractiveGestures(), C.ViewGestures);
        EXPECT_EQ(Page->GetInteractiveGestures(), C.PageGestures);
        EXPECT_EQ(View->GetInteractiveGestureOptions(), C.Options);
        EXPECT_EQ(Page->GetInteractiveGestureOptions(), vcl::TInteractiveGestureOptions{});
        EXPECT_EQ(View->GetParentTabletOptions(), C.ParentTabletOptions);
        EXPECT_EQ(Page->GetParentTabletOptions(), C.ParentTabletOptions);
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        vcltest::TOwned<TStreamedPagesForm> First(Make<TStreamedPagesForm>(nullptr));
        const std::string Text = TouchForm(C.ViewTouch, C.PageTouch);
        // Bad values must fail the read with an EReadError whose message starts with the class
        // name given to the reader and ends with the case's text. No write-back follows.
        if (C.Error) {
            std::string Message = "no exception";
            try {
                vcl::ReadComponentFromText("TSTREAMEDPAGESFORM", Text, First.get());
            } catch (const rtl::EReadError& E) {
                Message = E.Message();
            }
            EXPECT_TRUE(Message.starts_with("TSTREAMEDPAGESFORM(")) << Message;
            EXPECT_TRUE(Message.ends_with(C.Error)) << Message;
            continue;
        }
        vcl::ReadComponentFromText("TSTREAMEDPAGESFORM", Text, First.get());
        Check(First.get(), C, "read");
        if (testing::Test::HasFatalFailure())
            continue;

        // The second pass writes the touch lines from the first form's live values and reads them
        // into a fresh form. The same expectations must then hold.
        const std::string Written = TouchForm(WriteTouch(First->Pages, "    "), WriteTouch(First->Page1, "      "));
        vcltest::TOwned<TStreamedPagesForm> Second(Make<TStreamedPagesForm>(nullptr));
        vcl::ReadComponentFromText("TSTREAMEDPAGESFORM", Written, Second.get());
        Check(Second.get(), C, "written and read again");
    }
}

} // namespace
