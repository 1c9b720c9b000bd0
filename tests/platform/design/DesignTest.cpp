// tests/platform/design/DesignTest.cpp
// The registration tables (order, matching, newest and most derived wins, a module's entries
// leaving), the component-reference editor over a designed form, and the form designer.
#include "platform/rtl/Modules.h" // before anything that may make GCC declare __dso_handle

#include "platform/design/FormDesigner.h"
#include "platform/design/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// TTarget is the component class that THolder's reference properties point to. TSubTarget derives
// from it, so the tests can check that editors and value lists also fit derived types.
class TTarget : public rtl::TComponent {
    RTL_CLASS(TTarget, rtl::TComponent)
public:
    explicit TTarget(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
};

class TSubTarget : public TTarget {
    RTL_CLASS(TSubTarget, TTarget)
public:
    explicit TSubTarget(rtl::TComponent* AOwner) : TTarget(AOwner) {}
};

// THolder is described below with three published properties, Target, Sub and Caption. The tests
// look these up by name through GetPropertyEditor.
class THolder : public rtl::TComponent {
    RTL_CLASS(THolder, rtl::TComponent)
public:
    explicit THolder(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
    TTarget* GetTarget() const { return FTarget; }
    void SetTarget(TTarget* AValue) { FTarget = AValue; }
    TSubTarget* GetSub() const { return FSub; }
    void SetSub(TSubTarget* AValue) { FSub = AValue; }
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue) { FCaption = AValue; }

private:
    // These are plain, unowned pointers. A nullptr means the property is empty, and the
    // component-reference editor shows an empty property as "".
    TTarget* FTarget = nullptr;
    TSubTarget* FSub = nullptr;
    std::string FCaption;
};

// TSubHolder adds nothing. It exists so that registrations made for THolder and for TSubHolder can
// be told apart by the instance's class.
class TSubHolder : public THolder {
    RTL_CLASS(TSubHolder, THolder)
public:
    explicit TSubHolder(rtl::TComponent* AOwner) : THolder(AOwner) {}
};

// Editors that only differ in name, so a test can tell which one was chosen.
class TEditorA : public design::TPropertyEditor {
    RTL_CLASS(TEditorA, design::TPropertyEditor)
public:
    TEditorA() = default;
};
class TEditorB : public design::TPropertyEditor {
    RTL_CLASS(TEditorB, design::TPropertyEditor)
public:
    TEditorB() = default;
};
class TEditorC : public design::TPropertyEditor {
    RTL_CLASS(TEditorC, design::TPropertyEditor)
public:
    TEditorC() = default;
};

// Values in a fixed, unsorted order; sorted only when asked to be.
class TListEditor : public design::TPropertyEditor {
    RTL_CLASS(TListEditor, design::TPropertyEditor)
public:
    TListEditor() = default;
    // paSortList is reported only while the static Sorted flag is set. GetValueList sorts only
    // when it sees that attribute, and then without regard to case.
    design::TPropertyAttributes GetAttributes() override {
        return Sorted ? design::TPropertyAttributes{design::paValueList, design::paSortList}
                      : design::TPropertyAttributes{design::paValueList};
    }
    void GetValues(const design::TGetStrProc& AProc) override {
        for (const char* V : {"beta", "Gamma", "alpha", "Alpha2"})
            AProc(V);
    }
    // Sorted is static, so it is shared by every TListEditor and by every test in the program. The
    // test that sets it puts it back to false before it ends.
    static inline bool Sorted = false;
};

// This editor reports one verb, "One", and any other index gives "". TTwoVerbEditor overrides only
// the count, so the tests tell the two apart by class name alone.
class TOneVerbEditor : public design::TComponentEditor {
    RTL_CLASS(TOneVerbEditor, design::TComponentEditor)
public:
    TOneVerbEditor() = default;
    int GetVerbCount() override { return 1; }
    std::string GetVerb(int AIndex) override { return AIndex == 0 ? "One" : ""; }
};
class TTwoVerbEditor : public design::TComponentEditor {
    RTL_CLASS(TTwoVerbEditor, design::TComponentEditor)
public:
    TTwoVerbEditor() = default;
    int GetVerbCount() override { return 2; }
};

} // namespace

RTL_DESCRIBE(TTarget, B) {}
RTL_DESCRIBE(TSubTarget, B) {}
// Only THolder publishes properties here. The "Tag" and "Name" properties the tests also query are
// not listed, so they come from TComponent's own description.
RTL_DESCRIBE(THolder, B) {
    B.Published("Target", &THolder::GetTarget, &THolder::SetTarget)
        .Published("Sub", &THolder::GetSub, &THolder::SetSub)
        .Published("Caption", &THolder::GetCaption, &THolder::SetCaption);
}
RTL_DESCRIBE(TSubHolder, B) {}
RTL_DESCRIBE(TEditorA, B) {}
RTL_DESCRIBE(TEditorB, B) {}
RTL_DESCRIBE(TEditorC, B) {}
RTL_DESCRIBE(TListEditor, B) {}
RTL_DESCRIBE(TOneVerbEditor, B) {}
RTL_DESCRIBE(TTwoVerbEditor, B) {}

namespace {

// EditorOf asks without a designer and returns the editor's class name. It returns "none" when
// GetPropertyEditor gives nothing back, which the "Missing" row shows happens for a property the
// class does not publish.
std::string EditorOf(rtl::TObject* AInstance, const char* AProperty) {
    rtl::Owned<design::TPropertyEditor> E = design::GetPropertyEditor(AInstance, AProperty, nullptr);
    return E ? E->ClassName() : "none";
}

// A form being designed, holding named targets, holders and a component of another class.
class Designing : public testing::Test {
protected:
    // SetUp builds "Form1", which owns three named TTargets in unsorted order, one TSubTarget
    // "Sub1", one unnamed TTarget and the THolder "Holder1". The designer is attached only after
    // all of them exist.
    void SetUp() override {
        // The registry tests leave editors for these classes behind: every one lives in this program.
        design::UnregisterModule(rtl::MainInstance());
        // The form has no owner, so TearDown frees it explicitly. Every other component is created
        // with the form as its owner.
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetName("Form1");
        for (const char* Name : {"Zed", "apple", "Mango"})
            rtl::Create<TTarget>(Form)->SetName(Name);
        rtl::Create<TSubTarget>(Form)->SetName("Sub1");
        rtl::Create<TTarget>(Form); // unnamed: never listed
        Holder = rtl::Create<THolder>(Form);
        Holder->SetName("Holder1");
        // The first designing test shows what attaching does: the form reports this designer, and
        // both the form and its components carry csDesigning.
        Designer = std::make_unique<design::TFormDesigner>(Form);
    }
    // The designer goes before the form. Destroying it clears Form->GetDesigner(), as the first
    // designing test checks.
    void TearDown() override {
        Designer.reset();
        Form->Free();
    }
    // Unlike EditorOf, this passes the designer. The component-reference editor needs it to list
    // the root's components and to count each change through Modified.
    rtl::Owned<design::TPropertyEditor> Editor(const char* AProperty) {
        return design::GetPropertyEditor(Holder, AProperty, Designer.get());
    }

    vcl::TForm* Form = nullptr;
    THolder* Holder = nullptr;
    std::unique_ptr<design::TFormDesigner> Designer;
};

} // namespace

// The registry is global and outlives each test, so pages are looked up by name rather than
// compared as a whole list. Registering on "Order B" a second time appends to the existing page
// instead of adding a second one. Pages keep the order of their first registration.
TEST(Registry, PalettePagesAndComponentsKeepTheirOrderAndRegisterForStreaming) {
    design::RegisterComponents("Order B", {TSubTarget::StaticClassInfo(), THolder::StaticClassInfo()});
    design::RegisterComponents("Order A", {TTarget::StaticClassInfo()});
    design::RegisterComponents("Order B", {TSubHolder::StaticClassInfo()});
    const Strings Pages = design::PalettePages();
    const auto B = std::find(Pages.begin(), Pages.end(), "Order B");
    ASSERT_NE(B, Pages.end());
    ASSERT_NE(B + 1, Pages.end());
    EXPECT_EQ(*(B + 1), "Order A");
    EXPECT_EQ(std::count(Pages.begin(), Pages.end(), "Order B"), 1);
    EXPECT_EQ(design::PaletteComponents("Order B"),
              (std::vector<rtl::TClass>{TSubTarget::StaticClassInfo(), THolder::StaticClassInfo(),
                                        TSubHolder::StaticClassInfo()}));
    EXPECT_TRUE(design::PaletteComponents("No such page").empty());
    // Registering a component for the palette also makes its class findable by name.
    EXPECT_EQ(rtl::GetClass("TSubHolder"), TSubHolder::StaticClassInfo());
}

// For THolder.Sub, two registrations fit: the TTarget* one (a TSubTarget* property fits a TTarget*
// registration) and the "sub" one. The newer one, TEditorB, is chosen. A published property with
// no fitting registration gets plain TPropertyEditor.
TEST(Registry, APropertyEditorFitsByTypeClassAndNameAndTheNewestWins) {
    // Registered oldest first; each row asks after all registrations.
    design::RegisterPropertyEditor(rtl::TypeInfo<TTarget*>(), THolder::StaticClassInfo(), "", TEditorA::StaticClassInfo());
    design::RegisterPropertyEditor(rtl::TypeInfo<TSubTarget*>(), THolder::StaticClassInfo(), "sub",
                                   TEditorB::StaticClassInfo());
    design::RegisterPropertyEditor(rtl::TypeInfo<std::string>(), TSubHolder::StaticClassInfo(), "CAPTION",
                                   TEditorC::StaticClassInfo());
    struct TCase {
        bool SubHolder;
        const char* Property;
        const char* Editor;
    };
    const TCase Cases[] = {
        {false, "Target", "TEditorA"},          // equal type, any name
        {false, "Sub", "TEditorB"},             // derived type; the newer, named registration
        {true, "Sub", "TEditorB"},              // a descendant of the registered class
        {false, "Caption", "TPropertyEditor"},  // registered for the descendant only
        {true, "Caption", "TEditorC"},          // name without regard to case
        {false, "Name", "TPropertyEditor"},     // nothing registered
        {false, "Missing", "none"},
    };
    TSubHolder Sub(nullptr);
    THolder Plain(nullptr);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << (C.SubHolder ? "TSubHolder." : "THolder.") << C.Property);
        EXPECT_EQ(EditorOf(C.SubHolder ? &Sub : &Plain, C.Property), C.Editor);
    }
    // A newer registration that also fits takes over from then on.
    design::RegisterPropertyEditor(rtl::TypeInfo<TTarget*>(), nullptr, "", TEditorC::StaticClassInfo());
    EXPECT_EQ(EditorOf(&Plain, "Target"), "TEditorC");
    EXPECT_EQ(EditorOf(&Plain, "Sub"), "TEditorC");
}

// The TSubHolder registration is older than the second THolder one, yet it still wins for a
// TSubHolder. This shows that the most derived class counts before the newest registration.
// Registering THolder twice with the same editor still yields TTwoVerbEditor. TTarget has no
// registration at all and falls back to TDefaultEditor.
TEST(Registry, TheMostDerivedComponentEditorWinsElseTheDefaultWithoutVerbs) {
    design::RegisterComponentEditor(THolder::StaticClassInfo(), TTwoVerbEditor::StaticClassInfo());
    design::RegisterComponentEditor(TSubHolder::StaticClassInfo(), TOneVerbEditor::StaticClassInfo());
    design::RegisterComponentEditor(THolder::StaticClassInfo(), TTwoVerbEditor::StaticClassInfo());
    TSubHolder Sub(nullptr);
    THolder Plain(nullptr);
    TTarget Other(nullptr);
    const auto ForSub = design::GetComponentEditor(&Sub, nullptr);
    EXPECT_EQ(ForSub->ClassName(), "TOneVerbEditor");
    // The returned editor is bound to the component it was asked for.
    EXPECT_EQ(ForSub->GetComponent(), &Sub);
    EXPECT_EQ(ForSub->GetVerb(0), "One");
    EXPECT_EQ(design::GetComponentEditor(&Plain, nullptr)->ClassName(), "TTwoVerbEditor");
    const auto ForOther = design::GetComponentEditor(&Other, nullptr);
    EXPECT_EQ(ForOther->ClassName(), "TDefaultEditor");
    EXPECT_EQ(ForOther->GetVerbCount(), 0);
    EXPECT_EQ(ForOther->GetVerb(0), "");
}

TEST(Registry, ValueListsAreSortedWithoutCaseOnlyWhenTheEditorAsks) {
    THolder Plain(nullptr);
    auto Editor = rtl::MakeOwned<TListEditor>();
    Editor->Initialize(nullptr, &Plain, nullptr);
    TListEditor::Sorted = false;
    EXPECT_EQ(design::GetValueList(Editor.get()), (Strings{"beta", "Gamma", "alpha", "Alpha2"}));
    TListEditor::Sorted = true;
    // Case-insensitive order puts "alpha" before "Alpha2" before "beta" before "Gamma". A
    // case-sensitive sort would have put "Alpha2" and "Gamma" first.
    EXPECT_EQ(design::GetValueList(Editor.get()), (Strings{"alpha", "Alpha2", "beta", "Gamma"}));
    TListEditor::Sorted = false;
}

// ClassModule shows that everything registered here belongs to the main program's module.
// Unloading a made-up module handle removes nothing. Unloading the main module removes the entries
// and also the page they emptied.
TEST(Registry, AModulesEntriesAndTheirEmptiedPagesLeaveWithIt) {
    design::RegisterComponents("Leaving", {TTarget::StaticClassInfo()});
    design::RegisterPropertyEditor(rtl::TypeInfo<TTarget*>(), THolder::StaticClassInfo(), "Target",
                                   TEditorB::StaticClassInfo());
    design::RegisterComponentEditor(THolder::StaticClassInfo(), TOneVerbEditor::StaticClassInfo());
    ASSERT_EQ(design::ClassModule(TTarget::StaticClassInfo()), rtl::MainInstance());
    // Another module's unload leaves everything.
    design::UnregisterModule(reinterpret_cast<win::HMODULE>(uintptr_t(1)));
    EXPECT_EQ(design::PaletteComponents("Leaving").size(), 1u);
    design::UnregisterModule(rtl::MainInstance());
    const Strings Pages = design::PalettePages();
    EXPECT_EQ(std::find(Pages.begin(), Pages.end(), "Leaving"), Pages.end());
    EXPECT_TRUE(design::PaletteComponents("Leaving").empty());
    THolder Plain(nullptr);
    // With every registration gone, a component-typed property falls back to the built-in
    // TComponentProperty, not plain TPropertyEditor.
    EXPECT_EQ(EditorOf(&Plain, "Target"), "TComponentProperty");
    EXPECT_EQ(design::GetComponentEditor(&Plain, nullptr)->ClassName(), "TDefaultEditor");
}

// GetComponent finds names without regard to case ("holder1") and also finds the root itself. It
// returns nullptr for an empty or unknown name. Calling Modified through the form's designer
// pointer counts on this designer.
TEST_F(Designing, TheDesignerMarksTheFormDesigningAndCountsChanges) {
    EXPECT_EQ(Form->GetDesigner(), Designer.get());
    EXPECT_TRUE(Form->GetComponentState().Contains(rtl::csDesigning));
    EXPECT_TRUE(Holder->GetComponentState().Contains(rtl::csDesigning));
    EXPECT_EQ(Designer->GetRoot(), Form);
    EXPECT_EQ(Designer->GetComponent("holder1"), Holder);
    EXPECT_EQ(Designer->GetComponent("Form1"), Form);
    EXPECT_EQ(Designer->GetComponent(""), nullptr);
    EXPECT_EQ(Designer->GetComponent("Nobody"), nullptr);
    Form->GetDesigner()->Modified();
    EXPECT_EQ(Designer->GetModifiedCount(), 1);
    Designer.reset();
    EXPECT_EQ(Form->GetDesigner(), nullptr);
}

// The list holds only named components of the root whose class fits the property type, sorted
// without regard to case. The unnamed TTarget, Holder1 and Form1 are left out. For Sub, only Sub1
// fits.
TEST_F(Designing, AComponentReferenceListsTheRootsNamedComponentsOfItsType) {
    const auto Target = Editor("Target");
    ASSERT_EQ(Target->ClassName(), "TComponentProperty");
    EXPECT_TRUE(Target->GetAttributes().Contains(design::paValueList));
    EXPECT_EQ(design::GetValueList(Target.get()), (Strings{"apple", "Mango", "Sub1", "Zed"}));
    EXPECT_EQ(design::GetValueList(Editor("Sub").get()), (Strings{"Sub1"}));
}

// Each case starts with both references empty and the change count at zero. A name matches without
// regard to case and is stored in the component's own spelling: "sub1" gives "Sub1". An empty
// string clears the reference, which counts as a change even though the property was already
// empty. An unknown name, or a component of the wrong class, throws, leaves the property empty and
// is not counted.
TEST_F(Designing, AComponentReferenceIsSetByNameAndRefusesWhatItCannotHold) {
    struct TCase {
        const char* Property;
        const char* Value;
        const char* Stored; // nullptr: refused with "Invalid property value"
    };
    const TCase Cases[] = {
        {"Target", "Mango", "Mango"}, {"Target", "sub1", "Sub1"}, {"Target", "", ""},
        {"Target", "Nobody", nullptr}, {"Target", "Holder1", nullptr}, {"Sub", "Zed", nullptr},
        {"Sub", "Sub1", "Sub1"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Property << " := \"" << C.Value << "\"");
        Holder->SetTarget(nullptr);
        Holder->SetSub(nullptr);
        Designer->ResetModifiedCount();
        const auto E = Editor(C.Property);
        if (!C.Stored) {
            try {
                E->SetValue(C.Value);
                ADD_FAILURE() << "accepted";
            } catch (const rtl::EPropertyError& Error) {
                EXPECT_STREQ(Error.what(), "Invalid property value");
            }
            EXPECT_EQ(E->GetValue(), "");
            EXPECT_EQ(Designer->GetModifiedCount(), 0);
            continue;
        }
        E->SetValue(C.Value);
        EXPECT_EQ(E->GetValue(), C.Stored);
        EXPECT_EQ(Designer->GetModifiedCount(), 1);
    }
}

// Caption is a string and Tag a number, and both get the default editor. "4x" is refused with
// EPropertyError, and the stored 42 stays.
TEST_F(Designing, TheDefaultEditorWritesTextAndNumbers) {
    const auto Caption = Editor("Caption");
    Caption->SetValue("Hello");
    EXPECT_EQ(Holder->GetCaption(), "Hello");
    EXPECT_EQ(Caption->GetValue(), "Hello");
    EXPECT_EQ(Designer->GetModifiedCount(), 1);
    const auto Tag = Editor("Tag");
    ASSERT_NE(Tag, nullptr);
    Tag->SetValue("42");
    EXPECT_EQ(Tag->GetValue(), "42");
    EXPECT_THROW(Tag->SetValue("4x"), rtl::EPropertyError);
    EXPECT_EQ(Tag->GetValue(), "42");
}
