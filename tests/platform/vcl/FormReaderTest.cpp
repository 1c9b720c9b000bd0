/*
 * Tests reading textual form descriptions into component trees. Small test classes describe their
 * properties, fields and methods through RTL_DESCRIBE, and most of their setters log through Touch
 * or directly into the global Log, so tests check both the values read and the order of writes.
 * Each test reads either the embedded TTESTFORM resource or text given to ReadComponentFromText
 * into a TTestForm root. Failures are expected as EReadError messages prefixed with the resource
 * name and the line of the text. The fixture constructor registers classes and clears Log, and its
 * destructor frees the form and requires TTestPanel::Alive to be back at zero.
 */
#include "platform/vcl/FormReader.h"

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Identifiers.h"
#include "platform/vcl/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace rtl;

namespace form_reader_test {

// RTL_ENUM makes the identifiers readable from text, and declaration order gives the ordinal, so
// alRight reads back as 4.
enum TTestAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
RTL_ENUM(TTestAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
enum TTestAnchorKind { akLeft, akTop, akRight, akBottom };
// As set members, each kind is a bit at its ordinal: [akBottom,akLeft] is 8 | 1 = 9, and [] is 0.
RTL_ENUM(TTestAnchorKind, akLeft, akTop, akRight, akBottom)
using TTestAnchors = TSet<TTestAnchorKind>;
enum TTestFontStyle { fsBold, fsItalic, fsUnderline };
RTL_ENUM(TTestFontStyle, fsBold, fsItalic, fsUnderline)
using TTestFontStyles = TSet<TTestFontStyle>;

using TGetColorEvent = TEvent<void(TObject* Sender, vcl::TColor& AColor)>;

// What the components saw while being read, in order.
std::vector<std::string> Log;

// A setter of a component: logs "Name.Prop", and flags a write outside loading.
void Touch(const TComponent* AComponent, const char* AProperty) {
    Log.push_back(AComponent->GetName() + "." + AProperty);
    // A second entry is added for any write made outside csLoading, so such a write makes the
    // logged sequence differ from the expected one.
    if (!AComponent->GetComponentState().Contains(csLoading))
        Log.push_back("not loading: " + AComponent->GetName() + "." + AProperty);
}

// Needed ahead because TTestItem::Ref points to a panel.
class TTestPanel;

class TTestFont : public TPersistent {
    RTL_CLASS(TTestFont, TPersistent)
public:
    std::string Name = "Arial";
    int Height = 0;
    vcl::TColor Color = vcl::clBlack;
    // Bold by default, so reading an empty Style proves the stream clears the set.
    TTestFontStyles Style{fsBold};
};

class TTestItem : public TCollectionItem {
    RTL_CLASS(TTestItem, TCollectionItem)
public:
    explicit TTestItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
    std::string Caption;
    // The resource's second item sets no Value, so it keeps this 7.
    double Value = 7;
    TTestPanel* Ref = nullptr;
};

// Logs its notifications while its panel is being read: "Items:added", "Items:update 2".
class TTestItems : public TOwnedCollection {
    RTL_CLASS(TTestItems, TOwnedCollection)
public:
    // The owner is kept so the log can be gated on its loading state.
    explicit TTestItems(TComponent* AOwner)
        : TOwnedCollection(AOwner, TTestItem::StaticClassInfo()), FPanel(AOwner) {}

protected:
    // Only additions and extractions are logged. An extraction names the item, as in "extracting
    // preset" when the reader clears the collection.
    void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override {
        if (AAction == cnAdded)
            Write("added");
        else if (AAction == cnExtracting)
            Write("extracting " + static_cast<TTestItem*>(AItem)->Caption);
    }
    // Logs the count after the change, "update 2" once both read items are in.
    void Update(TCollectionItem*) override { Write("update " + std::to_string(Count())); }

private:
    void Write(const std::string& AEntry) {
        // Nothing is logged outside loading, so the preset item added by the panel's constructor
        // leaves no entry.
        if (FPanel->GetComponentState().Contains(csLoading))
            Log.push_back("Items:" + AEntry);
    }
    TComponent* FPanel;
};

class TTestPanel : public TComponent {
    RTL_CLASS(TTestPanel, TComponent)
public:
    // Each panel starts with a preset item and a preset line, which a read must replace. The
    // expected Lines text and items contain no "preset".
    explicit TTestPanel(TComponent* AOwner) : TComponent(AOwner) {
        ++Alive;
        static_cast<TTestItem*>(FItems->Add())->Caption = "preset";
        FLines->Add("preset");
    }
    ~TTestPanel() override { --Alive; }

    TComponent* GetParentComponent() const override { return FParent; }
    // Reporting a parent makes the reader call SetParentComponent with the enclosing object, which
    // is logged as "Child1:parent=Panel1".
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AParent) override {
        FParent = AParent;
        Log.push_back(GetName() + ":parent=" + AParent->GetName());
    }
    // Throws after logging and after the inherited call. The error case expects the failure
    // reported at the panel's object line, 2.
    void Loaded() override {
        Log.push_back("Loaded " + GetName());
        inherited::Loaded();
        if (FailLoaded)
            throw EInvalidOperation("Loaded failed");
    }

    TStrings* GetLines() const { return FLines.get(); }
    TTestFont* GetFont() const { return FFont.get(); }
    TTestItems* GetItems() const { return FItems.get(); }

    TTestAlign Align = alNone;
    TTestAnchors Anchors{akLeft, akTop};
    // An 8-bit field, so 300 is rejected as out of range 0..255.
    uint8_t Alpha = 255;
    double Ratio = 0;
    float Scale = 1;
    int Count = 0;
    // Unsigned 32 bits: $FFFFFFFF reads as 4294967295 here but as -1 in the signed Count.
    uint32_t Mask = 0;
    int64_t Big = 0;
    vcl::TColor Color = vcl::clBlack;
    // Described with the cursor type info, so names such as crHandPoint map to numbers like -21.
    int16_t Cursor = 0;
    bool Visible = true;
    bool FailLoaded = false;
    std::string Caption;
    TTestPanel* Target = nullptr;
    TComponent* Buddy = nullptr;
    TNotifyEvent OnClick;
    TGetColorEvent OnGetColor;

    // Counts live panels. Every test, failing reads included, must end with none left.
    static int Alive;

private:
    TComponent* FParent = nullptr;
    // Subobjects owned by the panel and exposed only through getters, so the reader fills them in
    // place.
    Owned<TStringList> FLines = MakeOwned<TStringList>();
    Owned<TTestFont> FFont = MakeOwned<TTestFont>();
    // The collection gets the panel as owner, which TTestItems also keeps for its log gate.
    Owned<TTestItems> FItems = MakeOwned<TTestItems>(this);
};
int TTestPanel::Alive = 0;

// Only there to be the wrong class for a field or a reference.
class TTestOther : public TComponent {
    RTL_CLASS(TTestOther, TComponent)
public:
    explicit TTestOther(TComponent* AOwner) : TComponent(AOwner) {}
};

// Never registered: only a published field of TTestForm makes it known to the reader.
class TTestUnlisted : public TComponent {
    RTL_CLASS(TTestUnlisted, TComponent)
public:
    explicit TTestUnlisted(TComponent* AOwner) : TComponent(AOwner) {}
};

class TTestForm : public TComponent {
    RTL_CLASS(TTestForm, TComponent)
public:
    explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}
    // Logs its name so the order of Loaded calls can be checked; the root comes first.
    void Loaded() override {
        Log.push_back("Loaded " + GetName());
        inherited::Loaded();
    }

    // Published under their own names, so event properties in the text can bind them, as in
    // OnClick = PanelClick.
    void PanelClick(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    // Always sets red, so a bound OnGetColor is observable through its output value.
    void PanelGetColor(TObject*, vcl::TColor& AColor) { AColor = vcl::clRed; }
    void FormDestroy(TObject*) { ++Destroyed; }

    TTestPanel* Panel1 = nullptr;
    TTestPanel* Panel2 = nullptr;
    TTestPanel* Panel3 = nullptr;
    TTestUnlisted* Unlisted = nullptr;
    std::string Caption;
    vcl::TColor Color = vcl::clBlack;
    TNotifyEvent OnDestroy;
    int Clicks = 0;
    int Destroyed = 0;
    TObject* LastSender = nullptr;
};

// A descendant without a resource of its own.
class TTestFormChild : public TTestForm {
    RTL_CLASS(TTestFormChild, TTestForm)
public:
    explicit TTestFormChild(TComponent* AOwner) : TTestForm(AOwner) {}
};

// Has no fields, methods or resource. It serves for a root class mismatch, a failed class lookup
// and a failed inherited read.
class TUnrelatedForm : public TComponent {
    RTL_CLASS(TUnrelatedForm, TComponent)
public:
    explicit TUnrelatedForm(TComponent* AOwner) : TComponent(AOwner) {}
};

// Publishes a member with its address as getter and a lambda setter that logs through Touch before
// assigning. __VA_OPT__ emits the separating comma only when extra arguments follow. So
// RECORDED(TTestPanel, Color, vcl::ColorTypeInfo()) passes the type info as a fourth argument, and
// RECORDED(TTestPanel, Align) passes three.
#define RECORDED(Class, Member, ...)                                                                         \
    Published(#Member, &Class::Member, [](Class& O, const decltype(Class::Member)& V) {                      \
        Touch(&O, #Member);                                                                                  \
        O.Member = V;                                                                                        \
    } __VA_OPT__(, ) __VA_ARGS__)

RTL_DESCRIBE(TTestFont, B) {
    // Font setters assign directly and log nothing, which keeps Font writes out of the expected
    // order.
    B.Published("Name", &TTestFont::Name, &TTestFont::Name)
        .Published("Height", &TTestFont::Height, &TTestFont::Height)
        .Published("Color", &TTestFont::Color, &TTestFont::Color, vcl::ColorTypeInfo())
        .Published("Style", &TTestFont::Style, &TTestFont::Style);
}

RTL_DESCRIBE(TTestItem, B) {
    // Items have no name, so their writes log as plain "item.Caption" and the like.
    B.Published("Caption", &TTestItem::Caption,
                [](TTestItem& I, const std::string& V) {
                    Log.push_back("item.Caption");
                    I.Caption = V;
                })
        .Published("Value", &TTestItem::Value,
                   [](TTestItem& I, double V) {
                       Log.push_back("item.Value");
                       I.Value = V;
                   })
        .Published("Ref", &TTestItem::Ref, [](TTestItem& I, TTestPanel* V) {
            Log.push_back("item.Ref");
            I.Ref = V;
        });
}

RTL_DESCRIBE(TTestItems, B) {}

// Hidden is only Public, so the reader refuses it with "does not exist" even though it maps to
// Count.
RTL_DESCRIBE(TTestPanel, B) {
    B.RECORDED(TTestPanel, Align)
        .RECORDED(TTestPanel, Anchors)
        .RECORDED(TTestPanel, Alpha)
        .RECORDED(TTestPanel, Ratio)
        .RECORDED(TTestPanel, Scale)
        .RECORDED(TTestPanel, Count)
        .RECORDED(TTestPanel, Mask)
        .RECORDED(TTestPanel, Big)
        .RECORDED(TTestPanel, Color, vcl::ColorTypeInfo())
        .RECORDED(TTestPanel, Cursor, vcl::CursorTypeInfo())
        .RECORDED(TTestPanel, Visible)
        .RECORDED(TTestPanel, FailLoaded)
        .RECORDED(TTestPanel, Caption)
        .RECORDED(TTestPanel, Target)
        .RECORDED(TTestPanel, Buddy)
        .RECORDED(TTestPanel, OnClick)
        .RECORDED(TTestPanel, OnGetColor)
        .Published("Lines", &TTestPanel::GetLines)
        .Published("Font", &TTestPanel::GetFont)
        .Published("Items", &TTestPanel::GetItems)
        .Public("Hidden", &TTestPanel::Count, &TTestPanel::Count);
}

RTL_DESCRIBE(TTestOther, B) {}
RTL_DESCRIBE(TTestUnlisted, B) {}

// Field entries let the reader store created components, by name, in the matching pointers and
// supply their classes for lookup. Method entries make the handler names bindable from the text.
RTL_DESCRIBE(TTestForm, B) {
    B.RECORDED(TTestForm, Caption)
        .RECORDED(TTestForm, Color, vcl::ColorTypeInfo())
        .RECORDED(TTestForm, OnDestroy)
        .Field("Panel1", &TTestForm::Panel1)
        .Field("Panel2", &TTestForm::Panel2)
        .Field("Panel3", &TTestForm::Panel3)
        .Field("Unlisted", &TTestForm::Unlisted)
        .Method<&TTestForm::PanelClick>("PanelClick")
        .Method<&TTestForm::PanelGetColor>("PanelGetColor")
        .Method<&TTestForm::FormDestroy>("FormDestroy");
}

RTL_DESCRIBE(TTestFormChild, B) {}
RTL_DESCRIBE(TUnrelatedForm, B) {}

class FormReader : public testing::Test {
protected:
    FormReader() {
        // Only TTestPanel and TTestOther go into the registry; TTestUnlisted can only be found
        // through a field type.
        RegisterClass(TTestPanel::StaticClassInfo());
        RegisterClass(TTestOther::StaticClassInfo());
        // Log is global, so each test starts it empty.
        Log.clear();
    }
    ~FormReader() override {
        // Freed before the check, so the panels it owns are gone when Alive is compared.
        Form.reset();
        EXPECT_EQ(TTestPanel::Alive, 0);
    }

    // The message of the EReadError that reading AText into ARoot raises.
    static std::string ReadError(TComponent* ARoot, const std::string& AText) {
        try {
            vcl::ReadComponentFromText("TTESTFORM", AText, ARoot);
        } catch (const EReadError& E) {
            return E.Message();
        } catch (const Exception& E) {
            // Any other exception still yields a string naming its class, so the comparison fails
            // readably instead of the exception escaping.
            return std::string("not an EReadError: ") + E.ClassName() + ": " + E.Message();
        }
        return "no error";
    }

    Owned<TTestForm> Form{Create<TTestForm>(nullptr)};
};

TEST_F(FormReader, ResourceIsEmbeddedByteForByteAndFoundIgnoringCase) {
    std::ifstream File(VCL_TEST_DIR "/TestForm.form", std::ios::binary);
    const std::string Expected((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(Expected.empty());

    // Mixed case still finds the resource stored as TTESTFORM.
    const vcl::TResource* R = vcl::FindResource("TTestForm");
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->Name, "TTESTFORM");
    EXPECT_EQ(R->Data, Expected);
    EXPECT_EQ(vcl::FindResource("TNOSUCHFORM"), nullptr);
    // A missing resource returns false and creates no components.
    EXPECT_FALSE(vcl::ReadComponentRes("TNOSUCHFORM", Form.get()));
    EXPECT_EQ(Form->ComponentCount(), 0);
}

TEST_F(FormReader, ReadsEveryValueKindOfTheResource) {
    ASSERT_TRUE(vcl::ReadComponentRes("TTESTFORM", Form.get()));

    EXPECT_EQ(Form->GetName(), "TestForm");
    EXPECT_EQ(Form->Caption, "It's\xC3\xA9");
    EXPECT_EQ(Form->Color, vcl::clBtnFace);
    ASSERT_EQ(Form->ComponentCount(), 3);
    TTestPanel* P1 = Form->Panel1;
    TTestPanel* P2 = Form->Panel2;
    ASSERT_NE(P1, nullptr);
    ASSERT_NE(P2, nullptr);
    auto* Child = dynamic_cast<TTestPanel*>(Form->FindComponent("Child1"));
    ASSERT_NE(Child, nullptr);
    // Child1 is nested in Panel1 in the text but owned by the form, listed in stream order between
    // the two panels.
    EXPECT_EQ(Form->Components(0), P1);
    EXPECT_EQ(Form->Components(1), Child);
    EXPECT_EQ(Form->Components(2), P2);
    // The resource has no Panel3 object, so that field stays null.
    EXPECT_EQ(Form->Panel3, nullptr);

    EXPECT_EQ(P1->Align, alClient);
    EXPECT_EQ(P1->Anchors, (TTestAnchors{akLeft, akTop, akBottom}));
    EXPECT_EQ(P1->Alpha, 200);
    EXPECT_EQ(P1->Ratio, 6500.0);
    EXPECT_EQ(P1->Scale, -125.0f);
    EXPECT_EQ(P1->Count, -42);
    EXPECT_EQ(P1->Mask, 0x7Fu);
    EXPECT_EQ(P1->Color, 0x000080FF);
    EXPECT_EQ(P1->Cursor, -21);
    EXPECT_FALSE(P1->Visible);
    EXPECT_EQ(P1->Caption, "two\r\nlines");
    EXPECT_EQ(P1->GetFont()->Name, "Tahoma");
    EXPECT_EQ(P1->GetFont()->Height, -11);
    EXPECT_EQ(P1->GetFont()->Color, vcl::clWindowText);
    EXPECT_TRUE(P1->GetFont()->Style.Empty());
    EXPECT_EQ(P1->GetLines()->GetText(), "first\r\n\r\nIt's joined\r\n\r\n");

    TTestItems* Items = P1->GetItems();
    ASSERT_EQ(Items->Count(), 2);
    auto* Item0 = static_cast<TTestItem*>(Items->Items(0));
    auto* Item1 = static_cast<TTestItem*>(Items->Items(1));
    EXPECT_EQ(Item0->Caption, "one");
    EXPECT_EQ(Item0->Value, 0.5);
    EXPECT_EQ(Item0->Ref, P2);
    EXPECT_EQ(Item1->Caption, "");
    EXPECT_EQ(Item1->Value, 7);
    // The second item sets nothing, so it keeps an empty caption, a Value of 7 and no reference.
    EXPECT_EQ(Item1->Ref, nullptr);

    EXPECT_EQ(P1->Target, P2);
    EXPECT_EQ(P2->Target, P1);
    EXPECT_EQ(P2->Anchors, TTestAnchors{akRight});
    EXPECT_EQ(P2->Buddy, Child);
    // A reference may name the root itself.
    EXPECT_EQ(Child->Buddy, Form.get());
    EXPECT_EQ(P1->GetParentComponent(), Form.get());
    EXPECT_EQ(Child->GetParentComponent(), P1);
    EXPECT_EQ(P2->GetParentComponent(), Form.get());

    ASSERT_TRUE(P1->OnClick.Assigned());
    // Calling the bound handler directly shows it runs on the form and passes the sender through.
    P1->OnClick(P1);
    EXPECT_EQ(Form->Clicks, 1);
    EXPECT_EQ(Form->LastSender, P1);
    vcl::TColor Color = vcl::clBlack;
    P1->OnGetColor(P1, Color);
    EXPECT_EQ(Color, vcl::clRed);
    Form->OnDestroy(Form.get());
    EXPECT_EQ(Form->Destroyed, 1);
    // Panel2 binds no handler in the resource.
    EXPECT_FALSE(P2->OnClick.Assigned());

    for (TComponent* C : {static_cast<TComponent*>(Form.get()), static_cast<TComponent*>(P1),
                          static_cast<TComponent*>(Child), static_cast<TComponent*>(P2)}) {
        // After a successful read, no component is left in csLoading or csReading.
        EXPECT_FALSE(C->GetComponentState().Contains(csLoading)) << C->GetName();
        EXPECT_FALSE(C->GetComponentState().Contains(csReading)) << C->GetName();
    }
}

// Name before parent, parent before the first property, properties and children in stream order,
// the collection rebuilt inside one update, every write while loading, references once the root is
// read, then Loaded in read order, root first.
TEST_F(FormReader, BuildsInStreamOrderAndLoadsAfterAllReferences) {
    // The preset item is extracted before the first read item is added, and the second item logs
    // only "added" since it sets nothing. Panel1.Target and item.Ref, which name Panel2, are
    // written only after Panel2 has been built.
    ASSERT_TRUE(vcl::ReadComponentRes("TTESTFORM", Form.get()));
    // clang-format off
    const std::vector<std::string> Expected = {
        "TestForm.Caption", "TestForm.Color", "TestForm.OnDestroy",
        "Panel1:parent=TestForm",
        "Panel1.Align", "Panel1.Anchors", "Panel1.Alpha", "Panel1.Ratio", "Panel1.Scale", "Panel1.Count",
        "Panel1.Mask", "Panel1.Color", "Panel1.Cursor", "Panel1.Visible", "Panel1.Caption",
        "Items:extracting preset", "Items:added", "item.Caption", "item.Value", "Items:added", "Items:update 2",
        "Panel1.OnClick", "Panel1.OnGetColor",
        "Child1:parent=Panel1",
        "Panel2:parent=TestForm", "Panel2.Anchors",
        "Panel1.Target", "item.Ref", "Child1.Buddy", "Panel2.Target", "Panel2.Buddy",
        "Loaded TestForm", "Loaded Panel1", "Loaded Child1", "Loaded Panel2",
    };
    // clang-format on
    EXPECT_EQ(Log, Expected);
}

struct ValueCase {
    const char* Property;
    const char* Text;
    std::string Expected; // the property read back through reflection, as text
};

// Strings come back as stored and floats through FloatToStr. Every other kind, enums, sets and
// booleans included, comes back as an ordinal, so Visible = FALSE reads "0".
std::string ReadBack(TObject* AInstance, const char* AProperty) {
    const TRttiProperty* P = FindProperty(AInstance->ClassType(), AProperty);
    switch (P->PropertyType()->Kind) {
    case tkUString:
        return P->GetString(AInstance);
    case tkFloat:
        return FloatToStr(P->GetFloat(AInstance));
    default:
        return IntToStr(P->GetOrdinal(AInstance));
    }
}

TEST_F(FormReader, ScalarValuesConvertToThePropertyType) {
    // "$FFFFFFFF" is the all-ones 32-bit pattern, -1 in Count. "-$FFFFFFFFFFFFFFFF" negates -1 in
    // 64 bits, giving 1. "#55357#56832" is a surrogate pair joined into one four-byte UTF-8
    // character, while a lone #55357 is a syntax error. Quoted parts, # codes and + joins
    // concatenate.
    const ValueCase Cases[] = {
        {"Caption", "''", ""},
        {"Caption", "'It''s' + #233", "It's\xC3\xA9"},
        {"Caption", "'a'#13#10'b'", "a\r\nb"},
        {"Caption", "#65#$42", "AB"},
        {"Caption", "'x' +\n      'y' + ''", "xy"},
        {"Caption", "#8364", "\xE2\x82\xAC"},
        {"Caption", "#55357#56832", "\xF0\x9F\x98\x80"},
        {"Caption", "'caf\xC3\xA9'", "caf\xC3\xA9"},
        {"Count", "-42", "-42"},
        {"Count", "$7FFFFFFF", "2147483647"},
        {"Count", "$FFFFFFFF", "-1"},
        {"Count", "-$10", "-16"},
        {"Mask", "$FFFFFFFF", "4294967295"},
        {"Big", "-9000000000", "-9000000000"},
        {"Big", "-$8000000000000000", "-9223372036854775808"},
        {"Big", "-$FFFFFFFFFFFFFFFF", "1"},
        {"Alpha", "$FF", "255"},
        {"Color", "clBtnFace", IntToStr(vcl::clBtnFace)},
        {"Color", "$FF00000F", IntToStr(vcl::clBtnFace)},
        {"Color", "clnone", IntToStr(vcl::clNone)},
        {"Cursor", "crHandPoint", "-21"},
        {"Cursor", "-2", "-2"},
        {"Visible", "FALSE", "0"},
        {"Align", "alRight", "4"},
        {"Anchors", "[]", "0"},
        {"Anchors", "[akBottom,akLeft]", "9"},
        {"Ratio", "6500", "6500"},
        {"Ratio", "-0.25", "-0.25"},
        {"Ratio", "1.5E3", "1500"},
        {"Ratio", "2e-3", "0.002"},
        {"Scale", "1.25E+2", "125"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Property << " = " << C.Text);
        Owned<TTestForm> Root(Create<TTestForm>(nullptr));
        // A minimal form with one panel carrying the single property under test.
        const std::string Text = std::string("object F: TTestForm\n  object Panel1: TTestPanel\n    ") +
                                 C.Property + " = " + C.Text + "\n  end\nend\n";
        vcl::ReadComponentFromText("TTESTFORM", Text, Root.get());
        ASSERT_NE(Root->Panel1, nullptr);
        EXPECT_EQ(ReadBack(Root->Panel1, C.Property), C.Expected);
    }
}

struct ErrorCase {
    const char* Line4; // replaces the fourth line of the form below
    int Line;
    const char* Message;
};

TEST_F(FormReader, ErrorsNameResourceAndLineAndFreeWhatWasBuilt) {
    const ErrorCase Cases[] = {
        {"object X: TNoSuch\n    end", 4, "Class TNoSuch not found"},
        {"Foo = 1", 4, "Property TTestPanel.Foo does not exist"},
        {"Align = alNowhere", 4, "Invalid value alNowhere for property Align"},
        {"Alpha = 300", 4, "Value 300 out of range 0..255 for property Alpha"},
        {"Target = Missing", 4, "Unresolved reference Missing in Panel1.Target"},
        {"OnClick = NoSuchMethod", 4, "Method NoSuchMethod not found in TTestForm"},
        {"OnGetColor = FormDestroy", 4, "Method FormDestroy does not fit event OnGetColor"},
        {"inherited X: TTestPanel\n    end", 4, "Inherited objects are not supported"},
        {"inline X: TTestPanel\n    end", 4, "Inline objects are not supported"},
        {"Caption = {0A0B}", 4, "Binary data is not supported"},
        {"Font.Nme = 'x'", 4, "Property TTestFont.Nme does not exist"},
        {"Hidden = 1", 4, "Property TTestPanel.Hidden does not exist"},
        {"Caption.Length = 1", 4, "Property TTestPanel.Caption is not an object"},
        {"Font.Style = [fsBold, fsNone]", 4, "Invalid value fsNone for property Font.Style"},
        {"Count = 'ten'", 4, "Invalid value 'ten' for property Count"},
        {"Count = 1.5", 4, "Invalid value 1.5 for property Count"},
        {"Ratio = 1E-400", 4, "Number 1E-400 out of range"},
        {"Ratio = -1.5e400", 4, "Number 1.5e400 out of range"},
        {"Big = 99999999999999999999", 4, "Number 99999999999999999999 out of range"},
        {"Ratio = alTop", 4, "Invalid value alTop for property Ratio"},
        {"Color = clNoSuchColour", 4, "Invalid value clNoSuchColour for property Color"},
        {"Visible = 1", 4, "Invalid value 1 for property Visible"},
        {"Lines.Strings = ('a' 1)", 4, "Invalid value 1 for property Lines.Strings"},
        {"Caption = ('a')", 4, "Invalid value (...) for property Caption"},
        {"Caption = <\n    >", 4, "Invalid value <...> for property Caption"},
        {"Items = <\n    item\n      Nope = 1\n    end>", 6, "Property TTestItem.Nope does not exist"},
        {"Items = <\n    item\n      Ref = Nowhere\n    end>", 6,
         "Unresolved reference Nowhere in Panel1.Items[0].Ref"},
        {"Target = TestForm", 4, "Invalid value TestForm for property Target"},
        {"Caption = 'open", 4, "Syntax error: unterminated string"},
        {"Caption 'x'", 4, "Syntax error: = expected"},
        {"Caption = #55357", 4, "Syntax error: invalid character code #55357"},
        {"object Panel1: TTestPanel\n    end", 4, "A component named Panel1 already exists"},
        {"object Panel3: TTestOther\n    end", 4, "Field TTestForm.Panel3 does not fit class TTestOther"},
        {"FailLoaded = True", 2, "Loaded failed"},
        // The field set at creation is cleared, whatever the component is called by then.
        {"Name = 'Renamed'\n    Foo = 1", 5, "Property TTestPanel.Foo does not exist"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Line4);
        // A fresh root per case, so the cleanup checks see only this read's leftovers.
        Owned<TTestForm> Root(Create<TTestForm>(nullptr));
        const std::string Text = std::string("object TestForm: TTestForm\n"
                                             "  object Panel1: TTestPanel\n"
                                             "    Caption = 'ok'\n"
                                             "    ") +
                                 C.Line4 +
                                 "\n"
                                 "  end\n"
                                 "  object Panel2: TTestPanel\n"
                                 "  end\n"
                                 "end\n";
        // Messages take the form "TTESTFORM(line): text", using the resource name given to
        // ReadComponentFromText.
        EXPECT_EQ(ReadError(Root.get(), Text), "TTESTFORM(" + std::to_string(C.Line) + "): " + C.Message);
        // The half-built form is taken apart before the error leaves the reader.
        EXPECT_EQ(TTestPanel::Alive, 0);
        // The root keeps no components, its fields are reset and its state flags are cleared, even
        // after the Loaded failure.
        EXPECT_EQ(Root->ComponentCount(), 0);
        EXPECT_EQ(Root->Panel1, nullptr);
        EXPECT_EQ(Root->Panel2, nullptr);
        EXPECT_FALSE(Root->GetComponentState().Contains(csLoading));
        EXPECT_FALSE(Root->GetComponentState().Contains(csReading));
    }
}

TEST_F(FormReader, FindsAClassThroughTheRootsFieldsBeforeTheRegistry) {
    // Any field's type will do; the component need not be the field's namesake.
    const char* Text = "object F: TTestForm\n  object Gauge: TTestUnlisted\n  end\nend\n";
    vcl::ReadComponentFromText("TTESTFORM", Text, Form.get());
    TComponent* Gauge = Form->FindComponent("Gauge");
    ASSERT_NE(Gauge, nullptr);
    EXPECT_EQ(Gauge->ClassName(), "TTestUnlisted");
    // The component is called Gauge, so the Unlisted field only lent its class and stays null.
    EXPECT_EQ(Form->Unlisted, nullptr);

    // A root without such a field leaves the registry, which does not know the class.
    Owned<TUnrelatedForm> Unrelated(Create<TUnrelatedForm>(nullptr));
    // This root has no such field, so the lookup falls to the registry, where TTestUnlisted was
    // never registered.
    EXPECT_EQ(ReadError(Unrelated.get(), "object F: TUnrelatedForm\n  object Gauge: TTestUnlisted\n  end\nend\n"),
              "TTESTFORM(2): Class TTestUnlisted not found");
    EXPECT_EQ(Unrelated->ComponentCount(), 0);
}

TEST_F(FormReader, StructuralErrors) {
    struct StructureCase {
        const char* Text;
        const char* Message;
    };
    const StructureCase Cases[] = {
        {"object TestForm: TTestForm\n  object Panel1: TTestPanel\n  end\n",
         "TTESTFORM(3): Syntax error: end expected"},
        {"object TestForm: TTestForm\n  Caption = 'a'\n\n\n", "TTESTFORM(2): Syntax error: end expected"},
        {"object TestForm: TTestForm\nend\nobject", "TTESTFORM(3): Syntax error: end of text expected"},
        {"", "TTESTFORM(1): Syntax error: object expected"},
        {"object TestForm: TUnrelatedForm\nend",
         "TTESTFORM(1): Class TUnrelatedForm does not match TTestForm"},
        {"object TestForm: TTestForm\n  object Panel1: TTestPanel\n    Items = <\n      item\n",
         "TTESTFORM(4): Syntax error: end expected"},
        {"object TestForm: TTestForm\n  Caption = ?\nend",
         "TTESTFORM(2): Syntax error: unexpected character ?"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(ReadError(Form.get(), C.Text), C.Message);
        EXPECT_EQ(TTestPanel::Alive, 0);
    }
    std::string Deep = "object TestForm: TTestForm\n";
    for (int I = 0; I < 500; ++I)
        Deep += "object P" + std::to_string(I) + ": TTestPanel\n";
    EXPECT_EQ(ReadError(Form.get(), Deep), "TTESTFORM(201): Syntax error: nesting too deep");
    EXPECT_EQ(TTestPanel::Alive, 0);
}

TEST_F(FormReader, DescendantReadsTheNearestAncestorsResource) {
    Owned<TTestFormChild> Child(Create<TTestFormChild>(nullptr));
    // TTestFormChild has no resource, so the search moves on to its ancestor TTestForm and reads
    // TTESTFORM. TComponent as the stop class keeps TTestForm inside the search.
    EXPECT_TRUE(vcl::InitInheritedComponent(Child.get(), TComponent::StaticClassInfo()));
    ASSERT_NE(Child->Panel1, nullptr);
    EXPECT_EQ(Child->Panel1->Target, Child->Panel2);
    Child.reset();

    // The search stops below the root ancestor: a plain TTestForm reads nothing then.
    EXPECT_FALSE(vcl::InitInheritedComponent(Form.get(), TTestForm::StaticClassInfo()));
    EXPECT_EQ(Form->ComponentCount(), 0);
    // Nothing was read, so the name stays empty.
    EXPECT_EQ(Form->GetName(), "");

    Owned<TUnrelatedForm> Unrelated(Create<TUnrelatedForm>(nullptr));
    // No class from TUnrelatedForm up to TComponent has a resource.
    EXPECT_FALSE(vcl::InitInheritedComponent(Unrelated.get(), TComponent::StaticClassInfo()));
}

TEST_F(FormReader, SecondFormUnderOneOwnerGetsAFreeName) {
    Owned<TComponent> Owner(Create<TComponent>(nullptr));
    auto* First = Create<TTestForm>(Owner.get());
    auto* Second = Create<TTestForm>(Owner.get());
    vcl::ReadComponentRes("TTESTFORM", First);
    vcl::ReadComponentRes("TTESTFORM", Second);
    EXPECT_EQ(First->GetName(), "TestForm");
    // The owner already holds a TestForm, so the second read gets the suffix _1 rather than a
    // duplicate name.
    EXPECT_EQ(Second->GetName(), "TestForm_1");
    // Each form's components are its own.
    EXPECT_EQ(Second->Panel1->Target, Second->Panel2);
    EXPECT_NE(Second->Panel1, First->Panel1);
}

TEST(Identifiers, ColoursAndCursorsMapBothWays) {
    vcl::TColor Color = 0;
    // Names are matched ignoring case.
    EXPECT_TRUE(vcl::IdentToColor("CLRED", Color));
    EXPECT_EQ(Color, vcl::clRed);
    EXPECT_TRUE(vcl::IdentToColor("clBtnFace", Color));
    EXPECT_EQ(Color, vcl::clBtnFace);
    EXPECT_FALSE(vcl::IdentToColor("clNoSuch", Color));
    // A failed lookup leaves the output untouched.
    EXPECT_EQ(Color, vcl::clBtnFace);
    EXPECT_EQ(vcl::ColorToIdent(vcl::clSilver), "clSilver"); // not its alias clLtGray
    // A value without a name maps to an empty string.
    EXPECT_EQ(vcl::ColorToIdent(0x123456), "");

    int Cursor = 1;
    EXPECT_TRUE(vcl::IdentToCursor("crDefault", Cursor));
    EXPECT_EQ(Cursor, 0);
    EXPECT_TRUE(vcl::IdentToCursor("crhandpoint", Cursor));
    EXPECT_EQ(Cursor, -21);
    EXPECT_EQ(vcl::CursorToIdent(-22), "crSizeAll");
    // The cursor map rejects colour names.
    EXPECT_FALSE(vcl::IdentToCursor("clRed", Cursor));

    EXPECT_EQ(vcl::ColorTypeInfo()->Name, "TColor");
    EXPECT_EQ(vcl::ColorTypeInfo()->Size, 4u);
    EXPECT_EQ(vcl::CursorTypeInfo()->MinValue, -32768);
    // Type-info lookup by name ignores case, and a plain Integer has no identifier map.
    EXPECT_NE(vcl::FindIdentToInt("tcolor"), nullptr);
    EXPECT_EQ(vcl::FindIdentToInt("Integer"), nullptr);
}

} // namespace form_reader_test
