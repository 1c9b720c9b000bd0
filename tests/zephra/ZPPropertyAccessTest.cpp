// Property access by name, the persistent base and the name maps.
#include "zephra/ZPTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zephra;

namespace {

// Registered enum. The failing-write table shows that an int value is refused for a property of
// this type.
enum TTestMode { tmOff, tmOn };
RTL_ENUM(TTestMode, tmOff, tmOn)

struct TForeign {
    int A = 0;
};
// Registered record with no conversion from TZPValue: writing it fails with "Unsupported
// structure", and reading it throws.
RTL_RECORD(TForeign)

class TOther : public rtl::TObject {
    RTL_CLASS(TOther, rtl::TObject)
};
// Described with no properties; it only serves as an object to store in Link or to pass where a
// float is expected.
RTL_DESCRIBE(TOther, B) {}

// Every property goes through a setter that counts its calls, so a failed write that still
// reached the setter shows.
class TTarget : public rtl::TObject {
    RTL_CLASS(TTarget, rtl::TObject)
public:
    // Incremented by every setter call. The failing-write test expects it to stay 0, which proves
    // that a rejected value never reached the setter.
    int Writes = 0;
    // Fields start at 7 or another non-zero value, so a stray write of 0 would still change the
    // snapshot.
    double Value = 7;
    int32_t Count = 7;
    uint8_t Alpha = 7;
    int64_t Big = 7;
    float Single = 7;
    bool Flag = false;
    TTestMode Mode = tmOff;
    std::string Caption = "x";
    rtl::TNotifyEvent OnChange;
    TOther* Link = nullptr;
    TZPPoint Point{7, 7};
    TZPSize Size{7, 7};
    TZPRect Rect{7, 7, 7, 7};
    TZPColorF Color{0.5f, 0.5f, 0.5f, 1};
    TZPMatrix Matrix{};
    TZPMatrix3D Matrix3D{};
    TForeign Foreign{};

    // One setter template serves every property: F selects the member and V is the type the
    // descriptor converts the value to.
    template <auto F, class V> static void Set(TTarget& T, V A) {
        ++T.Writes;
        T.*F = A;
    }
};

// "Hidden" is Protected and aliases Count. The missing-property test shows that lookups by name
// never reach it, while the Public and Published entries are found.
RTL_DESCRIBE(TTarget, B) {
    B.Published("Value", &TTarget::Value, &TTarget::Set<&TTarget::Value, double>)
        .Published("Count", &TTarget::Count, &TTarget::Set<&TTarget::Count, int32_t>)
        .Published("Alpha", &TTarget::Alpha, &TTarget::Set<&TTarget::Alpha, uint8_t>)
        .Public("Big", &TTarget::Big, &TTarget::Set<&TTarget::Big, int64_t>)
        .Published("Single", &TTarget::Single, &TTarget::Set<&TTarget::Single, float>)
        .Published("Flag", &TTarget::Flag, &TTarget::Set<&TTarget::Flag, bool>)
        .Published("Mode", &TTarget::Mode, &TTarget::Set<&TTarget::Mode, TTestMode>)
        .Published("Caption", &TTarget::Caption, &TTarget::Set<&TTarget::Caption, std::string>)
        .Published("OnChange", &TTarget::OnChange, &TTarget::Set<&TTarget::OnChange, rtl::TNotifyEvent>)
        .Published("Link", &TTarget::Link, &TTarget::Set<&TTarget::Link, TOther*>)
        .Public("Point", &TTarget::Point, &TTarget::Set<&TTarget::Point, TZPPoint>)
        .Public("Size", &TTarget::Size, &TTarget::Set<&TTarget::Size, TZPSize>)
        .Public("Rect", &TTarget::Rect, &TTarget::Set<&TTarget::Rect, TZPRect>)
        .Public("Color", &TTarget::Color, &TTarget::Set<&TTarget::Color, TZPColorF>)
        .Public("Matrix", &TTarget::Matrix, &TTarget::Set<&TTarget::Matrix, TZPMatrix>)
        .Public("Matrix3D", &TTarget::Matrix3D, &TTarget::Set<&TTarget::Matrix3D, TZPMatrix3D>)
        .Public("Foreign", &TTarget::Foreign, &TTarget::Set<&TTarget::Foreign, TForeign>)
        .Protected("Hidden", &TTarget::Count, &TTarget::Set<&TTarget::Count, int32_t>);
}

// The fields a failed write could reach, compared before and after. Foreign is compared through
// its member A because TForeign defines no ==.
struct TSnapshot {
    double Value;
    int32_t Count;
    uint8_t Alpha;
    TZPPoint Point;
    TZPRect Rect;
    TForeign Foreign;
    TOther* Link;
    bool operator==(const TSnapshot& O) const {
        return Value == O.Value && Count == O.Count && Alpha == O.Alpha && Point == O.Point && Rect == O.Rect &&
               Foreign.A == O.Foreign.A && Link == O.Link;
    }
};
TSnapshot Snap(const TTarget& T) { return {T.Value, T.Count, T.Alpha, T.Point, T.Rect, T.Foreign, T.Link}; }

} // namespace

TEST(ZPPropertyAccess, FailingWritesRaiseTheirMessageAndChangeNothing) {
    TOther Other;
    struct Case {
        const char* Name;
        TZPValue Value;
        const char* Message; // nullptr: the exception type decides (range errors)
        bool RangeError;
    };
    // Alpha refuses 300 as out of the uint8 range. Every other row offers a value of the wrong
    // kind and expects that property's message. Link refuses both a float and an empty value.
    const Case Cases[] = {
        {"Alpha", TZPValue(300), nullptr, true},
        {"Flag", TZPValue(1), "Invalid property type", false},
        {"Mode", TZPValue(1), "Invalid property type", false},
        {"Caption", TZPValue(1), "Invalid property type", false},
        {"OnChange", TZPValue(1), "Invalid property type", false},
        {"Link", TZPValue(1.0f), "Invalid instance value", false},
        {"Link", TZPValue(), "Invalid instance value", false},
        {"Point", TZPValue(ZPSize(1, 2)), "Invalid Point value", false},
        {"Rect", TZPValue(), "Invalid Rect value", false},
        {"Matrix", TZPValue(), "Invalid matrix value", false},
        {"Foreign", TZPValue(ZPPoint(1, 2)), "Unsupported structure", false},
        {"Count", TZPValue(ZPPoint(1, 2)), "Invalid int value", false},
        {"Value", TZPValue(&Other), "Invalid float value", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTarget T;
        const TSnapshot Before = Snap(T);
        // Range errors are matched by exception type, because their rows give no message.
        if (C.RangeError) {
            EXPECT_THROW(ZPSetValue(&T, C.Name, C.Value), rtl::ERangeError);
        } else {
            try {
                ZPSetValue(&T, C.Name, C.Value);
                ADD_FAILURE() << "no exception";
            } catch (const rtl::Exception& E) {
                EXPECT_EQ(E.Message(), C.Message);
            }
        }
        // Each failure must come before the setter runs: no counted write, and the snapshot
        // unchanged.
        EXPECT_EQ(T.Writes, 0);
        EXPECT_TRUE(Snap(T) == Before);
    }
}

TEST(ZPPropertyAccess, WritesConvertThroughTheTargetsSetter) {
    TTarget T;
    TOther Other;
    // The lower-case name finds "Value", so property lookup ignores case. The double 0.1 arrives
    // as double(0.1f).
    EXPECT_TRUE(ZPSetValue(&T, "value", TZPValue(0.1)));
    EXPECT_EQ(T.Value, double(0.1f)); // carried as a 32-bit float
    // 2.5 becomes 2 and 3.5 becomes 4: halves round to the even neighbour.
    EXPECT_TRUE(ZPSetValue(&T, "Count", TZPValue(2.5)));
    EXPECT_EQ(T.Count, 2);
    EXPECT_TRUE(ZPSetValue(&T, "Count", TZPValue(3.5)));
    EXPECT_EQ(T.Count, 4);
    EXPECT_TRUE(ZPSetValue(&T, "Alpha", TZPValue(255)));
    EXPECT_EQ(T.Alpha, 255);
    EXPECT_TRUE(ZPSetValue(&T, "Big", TZPValue(-5)));
    EXPECT_EQ(T.Big, -5); // sign-extended
    EXPECT_TRUE(ZPSetValue(&T, "Single", TZPValue(3)));
    EXPECT_EQ(T.Single, 3.0f);
    EXPECT_TRUE(ZPSetValue(&T, "Link", TZPValue(&Other)));
    EXPECT_EQ(T.Link, &Other);
    EXPECT_TRUE(ZPSetValue(&T, "Point", TZPValue(ZPPoint(1, 2))));
    EXPECT_EQ(T.Point, ZPPoint(1, 2));
    EXPECT_TRUE(ZPSetValue(&T, "Matrix3D", TZPValue(IdentityMatrix3D)));
    EXPECT_EQ(T.Matrix3D, IdentityMatrix3D);
    // One counted write for each of the nine successful assignments above.
    EXPECT_EQ(T.Writes, 9);
}

TEST(ZPPropertyAccess, ReadsGiveTheKindOfTheProperty) {
    TTarget T;
    // 0x100000005 has 5 in its low 32 bits, and the AsInt check below reads exactly that.
    T.Big = 0x100000005LL;
    EXPECT_EQ(ZPGetValue(&T, "SIZE").Kind(), ivSize);
    EXPECT_EQ(ZPGetValue(&T, "Size").AsSize(), ZPSize(7, 7));
    EXPECT_EQ(ZPGetValue(&T, "Rect").Kind(), ivRect);
    EXPECT_EQ(ZPGetValue(&T, "Color").Kind(), ivColor);
    EXPECT_EQ(ZPGetValue(&T, "Matrix").Kind(), ivMatrix);
    EXPECT_EQ(ZPGetValue(&T, "Value").AsFloat(), 7.0f);
    EXPECT_EQ(ZPGetValue(&T, "Big").AsInt(), 5); // low 32 bits
    EXPECT_EQ(ZPGetValue(&T, "Link").Kind(), ivObject);
    // Reading a record or a string property throws, rather than returning a null value.
    EXPECT_THROW(ZPGetValue(&T, "Foreign"), rtl::Exception);
    EXPECT_THROW(ZPGetValue(&T, "Caption"), rtl::Exception);
}

TEST(ZPPropertyAccess, MissingPropertiesAndInstances) {
    TTarget T;
    struct Case {
        rtl::TObject* Instance;
        const char* Name;
    };
    // An unknown name, a Protected name and a null instance are all treated alike. The set returns
    // false, the get returns null, the find fails, and nothing throws.
    const Case Cases[] = {{&T, "NoSuch"}, {&T, "Hidden"}, {nullptr, "Value"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_FALSE(ZPSetValue(C.Instance, C.Name, TZPValue(1)));
        EXPECT_TRUE(ZPGetValue(C.Instance, C.Name).IsNull());
        EXPECT_FALSE(RttiFindProperty(C.Instance, C.Name));
    }
    EXPECT_EQ(T.Writes, 0);
    std::string Seen;
    // Found case-insensitively, the callback receives the property under its declared spelling.
    EXPECT_TRUE(RttiFindProperty(&T, "caption", [&](const rtl::TRttiProperty& P) { Seen = P.Name(); }));
    EXPECT_EQ(Seen, "Caption");
}

namespace {
class TSpyBase : public TZPPersistent {
    RTL_CLASS(TSpyBase, TZPPersistent)
public:
    float Inherited = 0;
};
// Inherited is read and written directly through the field, so a write to it logs nothing of its
// own.
RTL_DESCRIBE(TSpyBase, B) { B.Published("Inherited", &TSpyBase::Inherited, &TSpyBase::Inherited); }

// Logs setter calls and the two persistent hooks in call order, so the test can see which path
// SetValue took.
class TSpy : public TSpyBase {
    RTL_CLASS(TSpy, TSpyBase)
public:
    std::vector<std::string> Log;
    float GetRadius() const { return FRadius; }
    void SetRadius(float A) {
        Log.push_back("set Radius");
        FRadius = A;
    }

protected:
    void DoSetValue(std::string_view AName, const TZPValue&) override { Log.push_back("DoSetValue " + std::string(AName)); }
    void ValueChanged() override { Log.push_back("ValueChanged"); }

private:
    float FRadius = 0;
};
RTL_DESCRIBE(TSpy, B) {
    // Radius goes through the logging getter and setter. Center has only a getter.
    B.Published("Radius", &TSpy::GetRadius, &TSpy::SetRadius).Public("Center", [](const TSpy&) { return ZPPoint(0, 0); });
}
} // namespace

// A known property goes through its setter. "Inherited", declared on the base, is written without
// DoSetValue. An unknown name falls back to DoSetValue. ValueChanged comes last in every case.
TEST(ZPPersistent, SetValueFallsBackToDoSetValueAndAlwaysNotifies) {
    struct Case {
        const char* Name;
        std::vector<std::string> Log;
    };
    const Case Cases[] = {
        {"radius", {"set Radius", "ValueChanged"}},
        {"Inherited", {"ValueChanged"}},
        {"Unknown", {"DoSetValue Unknown", "ValueChanged"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Spy = rtl::MakeOwned<TSpy>();
        Spy->SetValue(C.Name, TZPValue(2.0f));
        EXPECT_EQ(Spy->Log, C.Log);
    }
    auto Spy = rtl::MakeOwned<TSpy>();
    // Existence checks ignore case and see properties declared on the base class.
    EXPECT_TRUE(Spy->PropertyExists("RADIUS"));
    EXPECT_TRUE(Spy->PropertyExists("Inherited"));
    EXPECT_FALSE(Spy->PropertyExists("Unknown"));
}

TEST(ZPPersistent, PropertyNamesListOnlyTheClassesOwnDeclarationsOnce) {
    auto Spy = rtl::MakeOwned<TSpy>();
    rtl::TStrings* Names = Spy->PropertyNames();
    // Only TSpy's own Radius and Center are listed, in declaration order. The base's Inherited is
    // left out.
    ASSERT_EQ(Names->Count(), 2);
    EXPECT_EQ(Names->Strings(0), "Radius");
    EXPECT_EQ(Names->Strings(1), "Center");
    // A second call returns the same list object.
    EXPECT_EQ(Spy->PropertyNames(), Names);
}

namespace {
// Appends its name to the log when destroyed, so the tests can see which objects a dictionary
// freed and in what order.
class TCounted : public rtl::TObject {
    RTL_CLASS(TCounted, rtl::TObject)
public:
    explicit TCounted(std::vector<std::string>* ALog = nullptr, std::string AName = "") : FLog(ALog), FName(AName) {}
    ~TCounted() override {
        if (FLog)
            FLog->push_back(FName);
    }

private:
    std::vector<std::string>* FLog;
    std::string FName;
};
RTL_DESCRIBE(TCounted, B) {}
} // namespace

TEST(ZPObjectDictionary, OwningDictionaryFreesEachObjectOnce) {
    std::vector<std::string> Freed;
    auto Make = [&](const char* N) { return new TCounted(&Freed, N); };
    {
        TZPObjectDictionary D(true);
        TCounted* First = Make("a1");
        EXPECT_TRUE(D.Add("a", First));
        TCounted* Second = Make("a2");
        // "A" collides with "a" case-insensitively. Add returns false and leaves Second with the
        // caller, whose delete logs "a2", hence the clear that follows.
        EXPECT_FALSE(D.Add("A", Second)); // stays with the caller
        EXPECT_TRUE(Freed.empty());
        delete Second;
        Freed.clear();
        rtl::TObject* Found = nullptr;
        EXPECT_TRUE(D.TryGetValue("A", Found));
        EXPECT_EQ(Found, First);

        D.Add("b", Make("b"));
        TCounted* C = Make("c");
        D.Add("c", C);
        D.Add("d", Make("d"));
        D.Add("e", Make("e"));
        D.Add("f", Make("f"));
        // "B" frees b, "missing" is ignored, RemoveByValue frees c, and Delete(0) frees a1, since
        // the sorted keys put "a" first.
        D.Remove("B");
        D.Remove("missing");
        D.RemoveByValue(C);
        D.Delete(0); // "a"
        EXPECT_EQ(Freed, (std::vector<std::string>{"b", "c", "a1"}));
        // Only d, e and f remain, so index 10 throws.
        EXPECT_THROW(D.Delete(10), rtl::EStringListError);
        D.Clear();
        // Clear frees d, e and f, bringing the log to six.
        EXPECT_EQ(Freed.size(), 6u);
        D.Add("g", Make("g"));
    }
    // g, added after Clear, is freed when the dictionary goes out of scope.
    EXPECT_EQ(Freed.size(), 7u);
    EXPECT_EQ(Freed.back(), "g");
}

TEST(ZPObjectDictionary, NonOwningDictionaryFreesNothing) {
    std::vector<std::string> Freed;
    TCounted A(&Freed, "a");
    {
        TZPObjectDictionary D(false);
        D.Add("a", &A);
        D.Remove("a");
        // The same key can be added again after Remove. Neither Remove nor Clear nor the
        // destructor frees anything here.
        D.Add("a", &A);
        D.Clear();
        D.Add("a", &A);
    }
    EXPECT_TRUE(Freed.empty());
}

TEST(ZPTypedDictionary, LookupsHandBackTheStoredTypeAndRejectOtherClasses) {
    TZPTypedDictionary<TZPObjectDictionary, TCounted> Objects(true);
    auto* Counted = new TCounted();
    Objects.Add("counted", Counted);
    // An object of another class is stored under a TCounted-typed dictionary. The owning
    // dictionary still frees it.
    Objects.Add("other", new rtl::TStringList());
    struct Case { const char* Key; bool Found; TCounted* Value; };
    const Case Cases[] = {{"COUNTED", true, Counted}, {"other", true, nullptr}, {"missing", false, nullptr}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Key);
        // Counted + 1 is a marker that is never dereferenced. Each lookup must overwrite it: with
        // the object, or with nullptr when the class does not match or the key is absent.
        TCounted* Value = Counted + 1;
        EXPECT_EQ(Objects.TryGetValue(C.Key, Value), C.Found);
        EXPECT_EQ(Value, C.Value);
    }

    const int Slot = 7;
    TZPTypedDictionary<TZPDictionary, const int> Plain;
    // Add takes a non-const pointer, so the const slot is cast. The dictionary only hands the
    // pointer back.
    Plain.Add("slot", const_cast<int*>(&Slot));
    const int* Found = nullptr;
    EXPECT_TRUE(Plain.TryGetValue("Slot", Found));
    EXPECT_EQ(Found, &Slot);
}

TEST(ZPDictionary, SortedCaseInsensitiveLookups) {
    TZPDictionary D;
    int X = 1, Y = 2;
    EXPECT_TRUE(D.Add("Beta", &X));
    EXPECT_TRUE(D.Add("alpha", &Y));
    // The duplicate is refused, and "alpha" keeps &Y.
    EXPECT_FALSE(D.Add("ALPHA", &X));
    void* Found = nullptr;
    EXPECT_TRUE(D.TryGetValue("BETA", Found));
    EXPECT_EQ(Found, &X);
    EXPECT_TRUE(D.TryGetValue("Alpha", Found));
    EXPECT_EQ(Found, &Y);
    EXPECT_FALSE(D.TryGetValue("gamma", Found));
    // A miss also resets the out parameter to nullptr.
    EXPECT_EQ(Found, nullptr);
    EXPECT_TRUE(D.ContainsKey("beta"));
    // Keys are kept sorted without regard to case, so "alpha", added second, sits at index 0
    // before "Beta".
    EXPECT_EQ(D.Strings(0), "alpha");
}
