/*
 * Tests the reflection layer: classes described with RTL_DESCRIBE are looked up by name, read and
 * written through property descriptors, created from class references, and bound to events through
 * published methods. TShape and TBox form a two-level hierarchy whose descriptions overlap, so
 * each test can check which declaration wins. TBox redeclares Value and republishes the inherited
 * protected Secret. Every TShape setter bumps Writes, which lets the failing-write test show that
 * a rejected write never reached the object. The Events tests check that TEvent equality depends
 * on both the bound object and the method, in typed and type-erased form.
 */
#include "platform/rtl/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace rtl;

namespace reflection_test {

enum TShade { shNone, shLight, shDark, shBlack };
// The identifiers listed here are the spellings the enum and set round-trip test expects back;
// shNone to shBlack hold ordinals 0 to 3, so ordinal 4 counts as out of range below.
RTL_ENUM(TShade, shNone, shLight, shDark, shBlack)

using TClickEvent = TEvent<void(TObject* Sender)>;
using TCountEvent = TEvent<void(TObject* Sender, int Count)>;

// Counts setter calls, so a failing write can be seen not to reach the setter.
class TShape : public TObject {
    RTL_CLASS(TShape, TObject)
public:
    double GetValue() const { return FValue; }
    // Each setter below stores its value and then counts the call, so Writes equals the number of
    // writes that reached the object.
    void SetValue(double AValue) {
        FValue = AValue;
        ++Writes;
    }
    uint8_t GetAlpha() const { return FAlpha; }
    void SetAlpha(uint8_t AValue) {
        FAlpha = AValue;
        ++Writes;
    }
    TShade GetShade() const { return FShade; }
    void SetShade(TShade AValue) {
        FShade = AValue;
        ++Writes;
    }
    TSet<TShade> GetShades() const { return FShades; }
    void SetShades(TSet<TShade> AValue) {
        FShades = AValue;
        ++Writes;
    }

    // Lets the class-reference test see that CreateInstance ran this hook on the created object.
    void AfterConstruction() override { Constructed = true; }

    void HandleClick(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    void HandleCount(TObject*, int ACount) { Clicks += ACount; }

    TClickEvent OnClick;
    std::string Caption;
    // The failing-write test resets this to 0 after its set-up and expects it to stay 0 through
    // every rejected write.
    int Writes = 0;
    int Clicks = 0;
    TObject* LastSender = nullptr;
    bool Constructed = false;
    // Described as Protected on TShape, so a public-or-published lookup from TShape misses it;
    // TBox republishes it, and reading it there gives this initial 7.
    int Secret = 7;

private:
    double FValue = 0;
    // A byte, so reflected writes of 256 or -1 are expected to raise ERangeError rather than wrap.
    uint8_t FAlpha = 255;
    TShade FShade = shNone;
    TSet<TShade> FShades;
};

// Adds no fields beyond Inner; it exists to redeclare Value over TShape's accessors and to test
// class-typed properties.
class TBox : public TShape {
    RTL_CLASS(TBox, TShape)
public:
    // Redeclared: the box reports its value doubled.
    double GetBoxValue() const { return GetValue() * 2; }
    // Halves before storing, so a write of 10 through TBox's Value leaves FValue at 5; SetValue
    // still counts it as one write.
    void SetBoxValue(double AValue) { SetValue(AValue / 2); }

    // Typed as TBox*, so the tests expect assigning a plain TShape through reflection to raise
    // EInvalidCast.
    TBox* GetInner() const { return FInner; }
    void SetInner(TBox* AValue) {
        FInner = AValue;
        ++Writes;
    }

private:
    TBox* FInner = nullptr;
};

// Six properties are published: four through getter and setter, while Caption and OnClick bind
// straight to fields. Twice is public and has only a getter, so writing it raises EPropertyError.
// Secret is protected. The two handlers are published so MethodAddress can find them by name.
RTL_DESCRIBE(TShape, B) {
    B.Published("Value", &TShape::GetValue, &TShape::SetValue)
        .Published("Alpha", &TShape::GetAlpha, &TShape::SetAlpha)
        .Published("Shade", &TShape::GetShade, &TShape::SetShade)
        .Published("Shades", &TShape::GetShades, &TShape::SetShades)
        .Published("Caption", &TShape::Caption, &TShape::Caption)
        .Published("OnClick", &TShape::OnClick, &TShape::OnClick)
        .Public("Twice", [](const TShape& S) { return S.GetValue() * 2; })
        .Protected("Secret", &TShape::Secret, &TShape::Secret)
        .Method<&TShape::HandleClick>("HandleClick")
        .Method<&TShape::HandleCount>("HandleCount");
}

// Value is declared again with TBox's doubling accessors and Inner is added. Publish("Secret")
// exposes the inherited protected property at published visibility. GetDeclaredProperties lists
// exactly these three, in this order.
RTL_DESCRIBE(TBox, B) {
    B.Published("Value", &TBox::GetBoxValue, &TBox::SetBoxValue)
        .Published("Inner", &TBox::GetInner, &TBox::SetInner)
        .Publish("Secret");
}

// Fails the test if the action returns normally; an E has its Message compared, and any other
// exception type escapes the helper.
template <class E, class F> void ExpectRaises(F&& AAction, const std::string& AMessage) {
    try {
        AAction();
        ADD_FAILURE() << "expected " << AMessage;
    } catch (const E& Ex) {
        EXPECT_EQ(Ex.Message(), AMessage);
    }
}

// Each lookup runs through both the cached and uncached finders, which must agree. DeclaredBy
// names the description that owns the match: TBox's own Value shadows TShape's, while "caption"
// falls back to TShape. Secret is hidden on TShape but found as TBox's republished entry. A prefix
// such as "Valu" or an empty name matches nothing.
TEST(Reflection, LookupIsCaseInsensitiveMostDerivedFirstAndHidesProtected) {
    struct LookupCase {
        TClass Class;
        const char* Name;
        TClass DeclaredBy; // nullptr: not found
    };
    const LookupCase Cases[] = {
        {TShape::StaticClassInfo(), "VALUE", TShape::StaticClassInfo()},
        {TShape::StaticClassInfo(), "value", TShape::StaticClassInfo()},
        {TBox::StaticClassInfo(), "Value", TBox::StaticClassInfo()},
        {TBox::StaticClassInfo(), "caption", TShape::StaticClassInfo()},
        {TShape::StaticClassInfo(), "Twice", TShape::StaticClassInfo()},
        {TShape::StaticClassInfo(), "Secret", nullptr},
        {TBox::StaticClassInfo(), "SECRET", TBox::StaticClassInfo()},
        {TShape::StaticClassInfo(), "Inner", nullptr},
        {TShape::StaticClassInfo(), "Valu", nullptr},
        {TShape::StaticClassInfo(), "", nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Class->Name << "." << C.Name);
        for (auto Find : {&FindProperty, &FindPropertyUncached}) {
            const TRttiProperty* P = Find(C.Class, C.Name, PublicAndPublished);
            // ASSERT ends the test on a mismatch, so P is dereferenced only when a match was
            // expected.
            ASSERT_EQ(P != nullptr, C.DeclaredBy != nullptr);
            if (P) {
                EXPECT_EQ(P->Parent(), C.DeclaredBy);
            }
        }
    }
    // Published only: a public property is not among them.
    EXPECT_EQ(FindProperty(TShape::StaticClassInfo(), "Twice", 1u << mvPublished), nullptr);
}

// Tracing one write: TBox's descriptor receives 10 and SetBoxValue stores 5. Reading back through
// TBox's descriptor doubles that to 10, while TShape's descriptor returns the raw 5. Twice is
// found on TBox through TShape and computes 5 * 2 = 10.
TEST(Reflection, DerivedDeclarationDecidesReadsAndWrites) {
    Owned<TBox> Box(Create<TBox>());
    const TRttiProperty* Derived = FindProperty(Box->ClassType(), "value");
    const TRttiProperty* Base = FindProperty(TShape::StaticClassInfo(), "value");
    Derived->SetFloat(Box.get(), 10);
    EXPECT_EQ(Box->GetValue(), 5);
    EXPECT_EQ(Derived->GetFloat(Box.get()), 10);
    EXPECT_EQ(Base->GetFloat(Box.get()), 5);
    EXPECT_EQ(FindProperty(Box->ClassType(), "Twice")->GetFloat(Box.get()), 10);
}

// Only TBox's own declarations are listed, not inherited ones such as Caption. The republished
// Secret reads the field's 7, and a write of 42 reaches the field.
TEST(Reflection, PublishExposesAnInheritedProtectedPropertyInDeclarationOrder) {
    std::vector<std::string> Names;
    for (const TRttiProperty* P : GetDeclaredProperties(TBox::StaticClassInfo()))
        Names.push_back(P->Name());
    EXPECT_EQ(Names, (std::vector<std::string>{"Value", "Inner", "Secret"}));

    Owned<TBox> Box(Create<TBox>());
    const TRttiProperty* Secret = FindProperty(Box->ClassType(), "Secret");
    ASSERT_NE(Secret, nullptr);
    EXPECT_EQ(Secret->Visibility(), mvPublished);
    EXPECT_EQ(Secret->GetOrdinal(Box.get()), 7);
    Secret->SetOrdinal(Box.get(), 42);
    EXPECT_EQ(Box->Secret, 42);
}

// Each name goes to an ordinal and back to the same spelling. Name lookup ignores case, and an
// unknown name yields -1 rather than raising.
TEST(Reflection, EnumAndSetIdentifiersRoundTrip) {
    Owned<TShape> Shape(Create<TShape>());
    const TRttiProperty* Shade = FindProperty(Shape->ClassType(), "Shade");
    const TRttiProperty* Shades = FindProperty(Shape->ClassType(), "Shades");

    for (const char* Name : {"shNone", "shLight", "shDark", "shBlack"}) {
        SCOPED_TRACE(Name);
        Shade->SetOrdinal(Shape.get(), GetEnumValue(Shade->PropertyType(), Name));
        EXPECT_EQ(GetEnumName(Shade->PropertyType(), Shade->GetOrdinal(Shape.get())), Name);
    }
    EXPECT_EQ(GetEnumValue(Shade->PropertyType(), "SHDARK"), shDark);
    EXPECT_EQ(GetEnumValue(Shade->PropertyType(), "shGrey"), -1);

    struct SetCase {
        const char* Text;
        TSet<TShade> Value;
        const char* Written;
    };
    // Parsing ignores case and spaces after commas; writing emits enumerator order, canonical
    // spelling and no spaces.
    const SetCase Cases[] = {
        {"[shLight,shBlack]", {shLight, shBlack}, "[shLight,shBlack]"},
        {"[shblack, SHNONE]", {shNone, shBlack}, "[shNone,shBlack]"},
        {"[]", {}, "[]"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        // The set travels through the ordinal accessors as its integer bit mask, hence the casts
        // between int64_t and uint64_t.
        Shades->SetOrdinal(Shape.get(), int64_t(StringToSet(Shades->PropertyType(), C.Text)));
        EXPECT_EQ(Shape->GetShades(), C.Value);
        EXPECT_EQ(SetToString(Shades->PropertyType(), uint64_t(Shades->GetOrdinal(Shape.get()))), C.Written);
    }
    // One unknown element makes the whole parse raise EConvertError rather than keep the known
    // elements.
    EXPECT_THROW(StringToSet(Shades->PropertyType(), "[shLight,shGrey]"), EConvertError);
}

// The set-up uses the setters directly and then zeroes Writes. After that, any setter call made by
// a rejected write would show up.
TEST(Reflection, FailingWritesLeaveTheValueAndTheSetterAlone) {
    Owned<TBox> Box(Create<TBox>());
    Owned<TBox> Other(Create<TBox>());
    Owned<TShape> Plain(Create<TShape>());
    Box->SetInner(Other.get());
    Box->SetAlpha(200);
    Box->SetShade(shDark);
    Box->SetShades({shLight});
    Box->OnClick = MakeEvent<&TShape::HandleClick>(Box.get());
    Box->Writes = 0;
    const TClass Class = Box->ClassType();
    auto Prop = [&](const char* AName) { return FindProperty(Class, AName); };

    struct FailCase {
        const char* What;
        std::function<void()> Write;
        const char* ExceptionClass;
        std::string Message;
    };
    // 256 and -1 lie outside a byte; 4 is one past shBlack, and bit 1 << 4 stands for that missing
    // ordinal. Writing TBox's Inner on a plain TShape instance is refused. A string TValue is not
    // converted into a float. HandleCount does not match OnClick's signature.
    const FailCase Cases[] = {
        {"object of another class", [&] { Prop("Inner")->SetObject(Box.get(), Plain.get()); }, "EInvalidCast",
         "Invalid class typecast"},
        {"object through TValue",
         [&] { Prop("Inner")->SetValue(Box.get(), TValue::FromObject(Plain.get())); }, "EInvalidCast",
         "Invalid class typecast"},
        {"byte above range", [&] { Prop("Alpha")->SetOrdinal(Box.get(), 256); }, "ERangeError",
         "Range check error"},
        {"byte below range", [&] { Prop("Alpha")->SetOrdinal(Box.get(), -1); }, "ERangeError",
         "Range check error"},
        {"enum out of range", [&] { Prop("Shade")->SetOrdinal(Box.get(), 4); }, "ERangeError",
         "Range check error"},
        {"set with an unknown element", [&] { Prop("Shades")->SetOrdinal(Box.get(), 1 << 4); }, "ERangeError",
         "Range check error"},
        {"no setter", [&] { Prop("Twice")->SetFloat(Box.get(), 3); }, "EPropertyError",
         "Property Twice is read-only"},
        {"instance of an ancestor", [&] { Prop("Inner")->SetObject(Plain.get(), Other.get()); },
         "EInvalidCast", "Invalid class typecast"},
        {"string into a float", [&] { Prop("Value")->SetValue(Box.get(), TValue::FromString("1")); },
         "EInvalidCast", "Invalid class typecast"},
        {"handler of another signature",
         [&] { Prop("OnClick")->SetMethod(Box.get(), FindMethod(Class, "HandleCount")->Bind(Other.get())); },
         "EInvalidCast", "Invalid class typecast"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            C.Write();
            ADD_FAILURE() << "write succeeded";
        } catch (const Exception& E) {
            // Class names are C strings, so STREQ compares their text rather than their pointers.
            EXPECT_STREQ(E.ClassName(), C.ExceptionClass);
            EXPECT_EQ(E.Message(), C.Message);
        }
        // These checks run after every case, so each case must leave all fields and both counters
        // as the set-up left them.
        EXPECT_EQ(Box->GetInner(), Other.get());
        EXPECT_EQ(Box->GetAlpha(), 200);
        EXPECT_EQ(Box->GetShade(), shDark);
        EXPECT_EQ(Box->GetShades(), TSet<TShade>{shLight});
        EXPECT_EQ(Box->OnClick, MakeEvent<&TShape::HandleClick>(Box.get()));
        EXPECT_EQ(Box->Writes, 0);
        EXPECT_EQ(Plain->Writes, 0);
    }
}

// Registration makes the class findable by name regardless of case. Creating it through the class
// reference yields a TBox with AfterConstruction run. An unknown name raises from FindClass but
// returns nullptr from GetClass. After UnRegisterClass, GetClass no longer finds TBox.
TEST(Reflection, ClassReferencesCreateTheMostDerivedClassAndRunAfterConstruction) {
    RegisterClass(TBox::StaticClassInfo());
    const TClass Class = FindClass("tbox");
    ASSERT_EQ(Class, TBox::StaticClassInfo());
    ASSERT_TRUE(Class->InheritsFrom(TShape::StaticClassInfo()));

    Owned<TObject> Obj(Class->CreateInstance());
    EXPECT_EQ(Obj->ClassName(), "TBox");
    ASSERT_TRUE(Obj->Is<TBox>());
    EXPECT_TRUE(static_cast<TBox*>(Obj.get())->Constructed);

    ExpectRaises<EClassNotFound>([] { FindClass("TNoSuchShape"); }, "Class TNoSuchShape not found");
    EXPECT_EQ(GetClass("TNoSuchShape"), nullptr);
    UnRegisterClass(Class);
    EXPECT_EQ(GetClass("TBox"), nullptr);
}

// MethodAddress finds published methods regardless of case. Comparing SignatureId with the event
// type's value shows whether binding will fit. The handler is bound to Form and stored in Button's
// OnClick, so firing it counts on Form, sees Button as sender, and leaves Button's counter alone.
TEST(Reflection, PublishedMethodBindsToAnEventOfTheSameSignatureByName) {
    Owned<TShape> Form(Create<TShape>());
    Owned<TShape> Button(Create<TShape>());
    const TRttiProperty* OnClick = FindProperty(Button->ClassType(), "OnClick");

    const TRttiMethod* Handler = Form->MethodAddress("handleclick");
    ASSERT_NE(Handler, nullptr);
    EXPECT_EQ(Handler->SignatureId(), OnClick->PropertyType()->SignatureId);
    OnClick->SetMethod(Button.get(), Handler->Bind(Form.get()));
    ASSERT_TRUE(Button->OnClick.Assigned());
    Button->OnClick(Button.get());
    EXPECT_EQ(Form->Clicks, 1);
    EXPECT_EQ(Form->LastSender, Button.get());
    EXPECT_EQ(Button->Clicks, 0);
    // Reading the event back equals a fresh Bind of the same method to the same object.
    EXPECT_EQ(OnClick->GetMethod(Button.get()), Handler->Bind(Form.get()));

    // The mismatch is visible before binding, and binding anyway is refused.
    const TRttiMethod* Wrong = Form->MethodAddress("HandleCount");
    ASSERT_NE(Wrong, nullptr);
    EXPECT_NE(Wrong->SignatureId(), OnClick->PropertyType()->SignatureId);
    EXPECT_THROW(OnClick->SetMethod(Button.get(), Wrong->Bind(Form.get())), EInvalidCast);
    // An unknown name yields nullptr rather than an exception.
    EXPECT_EQ(Form->MethodAddress("NoSuchHandler"), nullptr);
}

// Two methods with identical bodies: the linker may fold their code into one.
struct TListener {
    void First(TObject*) { ++Calls; }
    void Second(TObject*) { ++Calls; }
    int Calls = 0;
};

// Each case is checked both on TClickEvent and on its type-erased ToMethod form. Second must
// compare unequal to First even though the bodies match. An unassigned event differs from any
// bound one, and the default and nullptr-constructed events are equal.
TEST(Events, EqualExactlyForTheSameObjectAndMethod) {
    TListener A, B;
    const TClickEvent AFirst = MakeEvent<&TListener::First>(&A);
    struct EqualityCase {
        const char* What;
        TClickEvent Other;
        bool Equal;
    };
    const EqualityCase Cases[] = {
        {"same object and method", MakeEvent<&TListener::First>(&A), true},
        {"through the type-erased form", TClickEvent::FromMethod(AFirst.ToMethod()), true},
        {"other object", MakeEvent<&TListener::First>(&B), false},
        {"identical-bodied method", MakeEvent<&TListener::Second>(&A), false},
        {"unassigned", TClickEvent(), false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        EXPECT_EQ(AFirst == C.Other, C.Equal);
        EXPECT_EQ(AFirst.ToMethod() == C.Other.ToMethod(), C.Equal);
    }
    EXPECT_TRUE(TClickEvent() == TClickEvent(nullptr));

    AFirst(nullptr);
    // Invoking a temporary event calls Second on B, raising B's counter alone.
    MakeEvent<&TListener::Second> (&B)(nullptr);
    EXPECT_EQ(A.Calls, 1);
    EXPECT_EQ(B.Calls, 1);
}

} // namespace reflection_test
