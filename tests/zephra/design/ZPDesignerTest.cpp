// tests/zephra/design/ZPDesignerTest.cpp
// The kit's registration with the host, the page verbs on a designed form, and the ActivePage
// drop-down.
#include "platform/rtl/Modules.h" // before anything that may make GCC declare __dso_handle

#include "ZPLayerTestSupport.h"
#include "platform/vcl/VclTestSupport.h"

#include "platform/design/FormDesigner.h"
#include "platform/design/Registry.h"
#include "zephra/ZPControls.h"
#include "zephra/ZPImageView.h"
#include "zephra/design/ZPDesigner.h"

#include <string>
#include <vector>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;
using Strings = std::vector<std::string>;

// Adds nothing to TZPPageView, so the registration test can check that the ActivePage editor also
// reaches descendants of the page view.
class TPageViewKind : public TZPPageView {
    RTL_CLASS(TPageViewKind, TZPPageView)
public:
    explicit TPageViewKind(rtl::TComponent* AOwner) : TZPPageView(AOwner) {}
};

// Has an "ActivePage" of the page type without being a page view.
class TPageHolder : public rtl::TComponent {
    RTL_CLASS(TPageHolder, rtl::TComponent)
public:
    explicit TPageHolder(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
    TZPPageViewPage* GetActivePage() const { return FPage; }
    void SetActivePage(TZPPageViewPage* AValue) { FPage = AValue; }

private:
    TZPPageViewPage* FPage = nullptr;
};

} // namespace

RTL_DESCRIBE(TPageViewKind, B) {}
// Publishing ActivePage gives a property of the page type on a class outside the page-view
// hierarchy, where the registration test expects the generic TComponentProperty instead of the
// kit's editor.
RTL_DESCRIBE(TPageHolder, B) {
    B.Published("ActivePage", &TPageHolder::GetActivePage, &TPageHolder::SetActivePage);
}

namespace {

// The kit registered once, from empty tables: every registration here is this program's.
void RegisterKitAlone() {
    // Unregistering the main instance first means the counts below see only the kit's own
    // registrations, even when several tests register it in one process.
    design::UnregisterModule(rtl::MainInstance());
    zephra::Register();
}

// Editors are compared by class name, with no designer passed, since only which editor the lookup
// picks matters here.
std::string PropertyEditorOf(rtl::TObject* AInstance, const char* AProperty) {
    return design::GetPropertyEditor(AInstance, AProperty, nullptr)->ClassName();
}

TEST(ZephraRegister, PutsTheThreeViewsOnItsPageAndTheEditorsOnThePageView) {
    RegisterKitAlone();
    const Strings Pages = design::PalettePages();
    // Exactly one "Zephra" page: registering must not add a duplicate palette page.
    EXPECT_EQ(std::count(Pages.begin(), Pages.end(), "Zephra"), 1);
    EXPECT_EQ(design::PaletteComponents("Zephra"),
              (std::vector<rtl::TClass>{TZPDXView::StaticClassInfo(), TZPImageView::StaticClassInfo(),
                                        TZPPageView::StaticClassInfo()}));
    // The page class is found by name even though it is not on the palette, so it can be streamed
    // by class name.
    EXPECT_EQ(rtl::FindClass("TZPPageViewPage"), TZPPageViewPage::StaticClassInfo());

    TZPPageView View(nullptr);
    TPageViewKind Kind(nullptr);
    TPageHolder Holder(nullptr);
    EXPECT_EQ(PropertyEditorOf(&View, "ActivePage"), "TZPPageViewActivePageProperty");
    EXPECT_EQ(PropertyEditorOf(&Kind, "ActivePage"), "TZPPageViewActivePageProperty");
    // The kit's editor must not be applied to every property of the view, only to ActivePage.
    EXPECT_NE(PropertyEditorOf(&View, "Pages"), "TZPPageViewActivePageProperty");
    EXPECT_EQ(PropertyEditorOf(&Holder, "ActivePage"), "TComponentProperty");

    TZPPageViewPage Page(nullptr);
    TZPDXView DX(nullptr);
    EXPECT_EQ(design::GetComponentEditor(&View, nullptr)->ClassName(), "TZPPageViewEditor");
    // A selected page gets the same editor as its view, so the page verbs work from either
    // selection.
    EXPECT_EQ(design::GetComponentEditor(&Page, nullptr)->ClassName(), "TZPPageViewEditor");
    const auto ForDX = design::GetComponentEditor(&DX, nullptr);
    EXPECT_EQ(ForDX->ClassName(), "TDefaultEditor");
    // The DX view has no kit editor: it falls back to the default one, which offers no verbs.
    EXPECT_EQ(ForDX->GetVerbCount(), 0);
}

// A designed form with a page view holding P1..P3, made by "New page"; P3 current.
class PageVerbs : public LayerTest {
protected:
    // Order matters: the kit is registered before the form is built, and the designer exists
    // before the three "New page" runs so each one reports to it.
    void SetUp() override {
        LayerTest::SetUp();
        ResetGpu();
        RegisterKitAlone();
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetName("Form1");
        Form->SetBounds(0, 0, 200, 150);
        View = Make<TZPPageView>(Form);
        View->SetName("PageView1");
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        Designer = std::make_unique<design::TFormDesigner>(Form);
        Form->Show();
        Pump();
        // Verb 0 is "New page"; three runs give P1..P3, the last one current.
        for (int I = 0; I < 3; ++I)
            Run(View, 0);
        ASSERT_EQ(View->GetPages()->Count(), 3);
        for (int I = 0; I < 3; ++I)
            P[I] = View->GetPages()->Items(I)->GetPage();
        // The set-up verbs each reported a change; resetting lets every test count only its own.
        Designer->ResetModifiedCount();
    }
    void TearDown() override {
        // The designer is released before the form it designs is freed, and Pump runs afterwards
        // so queued messages for the freed controls are handled.
        Designer.reset();
        Form->Free();
        Pump();
        d3d::SetSurfaceProvider(nullptr);
        LayerTest::TearDown();
    }
    // Builds a fresh editor for each verb, bound to the fixture's designer unless another is
    // given.
    void Run(rtl::TComponent* ASelected, int AVerb, design::IDesigner* ADesigner = nullptr) {
        auto Editor = design::GetComponentEditor(ASelected, ADesigner ? ADesigner : Designer.get());
        Editor->ExecuteVerb(AVerb);
    }

    vcltest::TPlainForm* Form = nullptr;
    TZPPageView* View = nullptr;
    std::unique_ptr<design::TFormDesigner> Designer;
    // Plain pointers into the view's pages; one stops being valid once its page is deleted.
    TZPPageViewPage* P[3] = {};
};

TEST_F(PageVerbs, VerbTextsComeFromTheStringTable) {
    const auto Editor = design::GetComponentEditor(View, Designer.get());
    EXPECT_EQ(Editor->GetVerbCount(), 4);
    // GetVerbCount reports 4 while index 4 still answers, with empty text, as does -1 below.
    const Strings Expected{"New page", "Delete page", "Next page", "Prior page", ""};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(Editor->GetVerb(I), Expected[size_t(I)]) << "verb " << I;
    EXPECT_EQ(Editor->GetVerb(-1), "");
}

TEST_F(PageVerbs, NextAndPriorMoveWithinThePagesAndAlwaysReportAChange) {
    struct TCase {
        int Selected; // -1: the view, else the page
        int Verb;
        int From, To;
    };
    // Each case is {selection, verb, start index, end index}: {-1, 2, 2, 2} shows Next on the last
    // page stays there without wrapping, {0, 3, 0, 0} the same for Prior on the first, and {1, 2,
    // 1, 2} that selecting a page moves its view.
    const TCase Cases[] = {
        {-1, 2, 2, 2}, {-1, 2, 0, 1}, {1, 2, 1, 2}, {0, 3, 0, 0}, {2, 3, 2, 1}, {-1, 3, 1, 0},
        // Indexes without a verb do nothing but are still reported.
        {-1, 4, 1, 1}, {-1, -1, 1, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "selected " << C.Selected << ", verb " << C.Verb << ", from " << C.From);
        View->SetPageIndex(C.From);
        Designer->ResetModifiedCount();
        // The cast gives both branches of the conditional one pointer type.
        Run(C.Selected < 0 ? static_cast<rtl::TComponent*>(View) : P[C.Selected], C.Verb);
        EXPECT_EQ(View->GetPageIndex(), C.To);
        EXPECT_EQ(View->GetActivePage(), P[C.To]);
        // One change is reported even when the index did not move.
        EXPECT_EQ(Designer->GetModifiedCount(), 1);
    }
}

TEST_F(PageVerbs, NewPageAddsANamedDesignedPageAndShowsOnlyIt) {
    for (int Selected : {-1, 1}) {
        SCOPED_TRACE(Selected < 0 ? "view selected" : "P2 selected");
        // Rebuilding the fixture makes the second case start again from P1..P3 with no fourth
        // page.
        if (Selected >= 0) { // each case from P1..P3 again
            TearDown();
            SetUp();
        }
        View->SetPageIndex(2);
        Designer->ResetModifiedCount();
        Run(Selected < 0 ? static_cast<rtl::TComponent*>(View) : P[Selected], 0);
        EXPECT_EQ(View->GetPageIndex(), 3);
        TZPPageViewPage* New = View->GetActivePage();
        ASSERT_NE(New, nullptr);
        // Named after its class with the next free number, 4 here since pages 1 to 3 exist.
        EXPECT_EQ(New->GetName(), "ZPPageViewPage4");
        // The form, not the view, owns the page, so it is streamed with the form; the view is only
        // its parent.
        EXPECT_EQ(New->GetOwner(), Form);
        EXPECT_EQ(New->GetParent(), View);
        EXPECT_TRUE(New->GetComponentState().Contains(rtl::csDesigning));
        for (int I = 0; I < 3; ++I)
            EXPECT_FALSE(P[I]->GetVisible()) << "P" << I + 1;
        EXPECT_TRUE(New->GetVisible());
        EXPECT_EQ(Designer->GetModifiedCount(), 1);
    }
}

TEST_F(PageVerbs, DeletePageFreesTheActivePageAndItsItem) {
    View->SetPageIndex(1);
    Designer->ResetModifiedCount();
    // Deleting the current P2 at index 1 leaves P3 at index 1, which becomes current.
    Run(View, 1);
    EXPECT_EQ(Form->FindComponent("ZPPageViewPage2"), nullptr);
    ASSERT_EQ(View->GetPages()->Count(), 2);
    EXPECT_EQ(View->GetPages()->Items(1)->GetPage(), P[2]);
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(View->GetActivePage(), P[2]);
    EXPECT_EQ(Designer->GetModifiedCount(), 1);

    // Down to no pages: the last delete leaves index -1, and one more only reports.
    Run(View, 1);
    Run(View, 1);
    EXPECT_EQ(View->GetPages()->Count(), 0);
    Designer->ResetModifiedCount();
    // With no pages left, Delete changes nothing but still reports a change.
    Run(View, 1);
    EXPECT_EQ(View->GetPageIndex(), -1);
    EXPECT_EQ(Designer->GetModifiedCount(), 1);
}

TEST_F(PageVerbs, APageOutsideAPageViewHasNoTargetAndNothingIsReported) {
    // A page parented to a control that is not a page view, so the verbs find no view to act on.
    auto* Panel = Make<vcltest::TRecordingControl>(Form);
    Panel->SetParent(Form);
    auto* Loose = Make<TZPPageViewPage>(Form);
    Loose->SetParent(Panel);
    Loose->SetName("Loose");
    View->SetPageIndex(1);
    Designer->ResetModifiedCount();
    for (int Verb = 0; Verb < 4; ++Verb)
        Run(Loose, Verb);
    EXPECT_EQ(View->GetPages()->Count(), 3);
    EXPECT_EQ(View->GetPageIndex(), 1);
    // Still found on the form, so Delete page did not free it.
    EXPECT_EQ(Form->FindComponent("Loose"), Loose) << "Delete page left it alone";
    EXPECT_EQ(Designer->GetModifiedCount(), 0);
}

TEST_F(PageVerbs, WithoutADesignerTheVerbsStillWork) {
    View->SetPageIndex(0);
    // With no designer the verb still moves the page, and the fixture's designer hears nothing.
    auto Editor = design::GetComponentEditor(View, nullptr);
    Editor->ExecuteVerb(2);
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(Designer->GetModifiedCount(), 0);
}

TEST_F(PageVerbs, DeletingAnItemInCodeFreesItsPageAndReportsIt) {
    // Deleting the collection item in code frees its page too, and the designer is told.
    View->GetPages()->Delete(1);
    EXPECT_EQ(Form->FindComponent("ZPPageViewPage2"), nullptr);
    EXPECT_EQ(View->GetPages()->Count(), 2);
    EXPECT_EQ(View->GetPages()->DestroyPage, nullptr);
    EXPECT_EQ(Designer->GetModifiedCount(), 1);
}

// The list is sorted case-insensitively, skips unnamed pages and holds only the edited view's own
// pages.
TEST_F(PageVerbs, TheActivePageListHoldsTheViewsOwnNamedPagesSorted) {
    auto* Other = Make<TZPPageView>(Form);
    Other->SetName("PageView2");
    Other->SetParent(Form);
    // Made after the fixture, so it is marked as designing here.
    Other->SetDesigning(true);
    const char* Names[] = {"Zeta", "alpha", "Beta"};
    for (int I = 0; I < 3; ++I)
        P[I]->SetName(Names[I]);
    Run(View, 0); // a fourth page, left without a name
    // The fourth page loses its name so the list must leave it out.
    View->GetActivePage()->SetName("");
    Run(Other, 0);
    Other->GetActivePage()->SetName("Gamma");

    const auto ForView = design::GetPropertyEditor(View, "ActivePage", Designer.get());
    const auto ForOther = design::GetPropertyEditor(Other, "ActivePage", Designer.get());
    EXPECT_EQ(design::GetValueList(ForView.get()), (Strings{"alpha", "Beta", "Zeta"}));
    EXPECT_EQ(design::GetValueList(ForOther.get()), (Strings{"Gamma"}));

    View->SetPageIndex(1);
    Designer->ResetModifiedCount();
    // P1 was renamed "Zeta", so choosing that name makes P1 the active page.
    ForView->SetValue("Zeta");
    EXPECT_EQ(View->GetActivePage(), P[0]);
    EXPECT_EQ(ForView->GetValue(), "Zeta");
    EXPECT_EQ(Designer->GetModifiedCount(), 1);
    // "Gamma" names only the other view's page, so the view keeps P1.
    ForView->SetValue("Gamma");
    EXPECT_EQ(View->GetActivePage(), P[0]) << "another view's page is not taken";
}

} // namespace
