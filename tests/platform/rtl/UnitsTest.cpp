/*
 * Tests TUnitRegistry, which holds named units, each with a uses list and an initializer and
 * finalizer. Initialization is depth-first: a unit's uses come first, in listed order. The
 * program's uses go first, then the remaining units by name ignoring case. Finalization runs in
 * reverse. Later Initialize calls start only newly registered units. A failing initializer rolls
 * back only the current call's units, a failing finalizer is reported while the rest still run,
 * and bad graphs raise before anything runs. UnitGraph wraps a registry and logs every callback
 * into one list.
 */
#include "platform/rtl/Units.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace rtl;

namespace {

struct UnitDecl {
    std::string Name;
    std::vector<std::string> Uses;
};

// Records "+Name" per initializer and "-Name" per finalizer into one log.
struct UnitGraph {
    TUnitRegistry Registry;
    std::vector<std::string> Log;
    std::string ThrowOnInit, ThrowOnFini;

    // The initializer throws before logging, so a failing unit never shows "+Name". The finalizer
    // logs first and then throws, so a failing finalizer still shows "-Name". Both closures
    // capture this, so a UnitGraph must stay in place once units are added.
    void Add(const UnitDecl& U) {
        const std::string Name = U.Name;
        Registry.Register(
            Name, U.Uses,
            [this, Name] {
                if (Name == ThrowOnInit)
                    throw EConvertError("init of " + Name + " failed");
                Log.push_back("+" + Name);
            },
            [this, Name] {
                Log.push_back("-" + Name);
                if (Name == ThrowOnFini)
                    throw std::runtime_error("fini of " + Name + " failed");
            });
    }
    explicit UnitGraph(const std::vector<UnitDecl>& AUnits) {
        for (const auto& U : AUnits)
            Add(U);
    }
    // Returns the log and empties it, so each check sees only the entries since the previous Take.
    std::vector<std::string> Take() { return std::exchange(Log, {}); }
};

struct OrderCase {
    const char* Title;
    std::vector<UnitDecl> Units; // in registration order
    std::vector<std::string> ProgramUses;
    std::vector<std::string> Init;
};

// The expected finalization is built by putting each name at the front, which gives the exact
// reverse of initialization.
TEST(Units, InitializeDepthFirstUsesFirstAndFinalizeInReverse) {
    // Trace of the third case: Main uses Y then X. Y brings Base, then Z, then itself. X finds
    // Base done, then Main finishes. In the fourth case, "prog" matches Prog ignoring case. The
    // rest go alpha, Beta, Delta, zeta by name, except that Delta pulls zeta in ahead of itself.
    const OrderCase Cases[] = {
        {"the kit's chain, listed leaf first",
         {{"ZPFilters", {"ZPDevice"}}, {"ZPDevice", {"ZPTransactions"}}, {"ZPTransactions", {}}},
         {"ZPFilters"},
         {"ZPTransactions", "ZPDevice", "ZPFilters"}},
        {"program order wins over registration order",
         {{"A", {}}, {"B", {}}, {"C", {}}},
         {"C", "A", "B"},
         {"C", "A", "B"}},
        {"uses in their listed order, shared unit once",
         {{"Main", {"Y", "X"}}, {"X", {"Base"}}, {"Y", {"Base", "Z"}}, {"Z", {}}, {"Base", {}}},
         {"Main"},
         {"Base", "Z", "Y", "X", "Main"}},
        {"unlisted units follow by name, ignoring case, each after its uses",
         {{"zeta", {}}, {"Beta", {"alpha"}}, {"alpha", {}}, {"Prog", {}}, {"Delta", {"zeta"}}},
         {"prog"},
         {"Prog", "alpha", "Beta", "zeta", "Delta"}},
        {"no program uses", {{"B", {"C"}}, {"A", {}}, {"C", {}}}, {}, {"A", "C", "B"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Title);
        UnitGraph G(C.Units);
        G.Registry.Initialize(C.ProgramUses);
        std::vector<std::string> ExpectedInit, ExpectedFini;
        for (const auto& Name : C.Init) {
            ExpectedInit.push_back("+" + Name);
            ExpectedFini.insert(ExpectedFini.begin(), "-" + Name);
        }
        EXPECT_EQ(G.Take(), ExpectedInit);
        G.Registry.Finalize();
        EXPECT_EQ(G.Take(), ExpectedFini);
    }
}

// Registration alone calls nothing. PkgEditors is registered before PkgDesign but uses it, so
// PkgDesign starts first. Kit, already running, is not started again. Finalize reverses across
// both Initialize calls.
TEST(Units, RegistrationRunsNothingAndLaterCallsInitializeOnlyNewUnits) {
    UnitGraph G({{"Core", {}}, {"Kit", {"Core"}}});
    EXPECT_TRUE(G.Log.empty());
    G.Registry.Initialize({"Kit"});
    EXPECT_EQ(G.Take(), (std::vector<std::string>{"+Core", "+Kit"}));

    // A package loaded later brings units using ones already running.
    G.Add({"PkgEditors", {"PkgDesign", "Kit"}});
    G.Add({"PkgDesign", {"Core"}});
    G.Registry.Initialize();
    EXPECT_EQ(G.Take(), (std::vector<std::string>{"+PkgDesign", "+PkgEditors"}));
    G.Registry.Initialize({"Kit"});
    EXPECT_TRUE(G.Take().empty());

    G.Registry.Finalize();
    EXPECT_EQ(G.Take(), (std::vector<std::string>{"-PkgEditors", "-PkgDesign", "-Kit", "-Core"}));
    EXPECT_FALSE(G.Registry.IsInitialized("Core"));
}

// C throws, so the units this call started (B, then A) are finalized in reverse, and the original
// exception propagates. C itself logs nothing and is never finalized.
TEST(Units, ThrowingInitializerFinalizesEarlierUnitsAndPropagates) {
    UnitGraph G({{"A", {}}, {"B", {"A"}}, {"C", {"B"}}, {"D", {"C"}}});
    G.ThrowOnInit = "C";
    try {
        G.Registry.Initialize({"D"});
        FAIL() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "init of C failed");
    }
    EXPECT_EQ(G.Take(), (std::vector<std::string>{"+A", "+B", "-B", "-A"}));
    EXPECT_FALSE(G.Registry.IsInitialized("A"));

    // Only this call's units are undone; earlier ones keep running.
    UnitGraph H({UnitDecl{"Base", {}}});
    H.Registry.Initialize();
    H.Add({"P1", {"Base"}});
    H.Add({"P2", {"P1"}});
    H.ThrowOnInit = "P2";
    EXPECT_THROW(H.Registry.Initialize(), EConvertError);
    EXPECT_EQ(H.Take(), (std::vector<std::string>{"+Base", "+P1", "-P1"}));
    EXPECT_TRUE(H.Registry.IsInitialized("Base"));
}

// The finalizer's exception is written to stderr rather than raised, and the units after it are
// still finalized.
TEST(Units, ThrowingFinalizerIsReportedAndTheRestRun) {
    UnitGraph G({{"A", {}}, {"B", {"A"}}, {"C", {"B"}}});
    G.ThrowOnFini = "B";
    G.Registry.Initialize({"C"});
    G.Take();
    testing::internal::CaptureStderr();
    G.Registry.Finalize();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(G.Take(), (std::vector<std::string>{"-C", "-B", "-A"}));
    EXPECT_NE(Err.find("fini of B failed"), std::string::npos) << Err;
}

// The graph is checked in full before any initializer runs, so even Ok, listed first among the
// program's uses, never starts. A cycle is reported as its path, starting from the unit where it
// was found.
TEST(Units, BadGraphsRaiseBeforeAnythingRuns) {
    struct BadCase {
        const char* Title;
        std::vector<UnitDecl> Units;
        std::vector<std::string> ProgramUses;
        const char* Message;
    };
    const BadCase Cases[] = {
        {"cycle",
         {{"Ok", {}}, {"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}},
         {"Ok", "A"},
         "Circular unit reference: A -> B -> C -> A"},
        {"unit using itself", {{"A", {"A"}}}, {}, "Circular unit reference: A -> A"},
        {"unknown use", {{"A", {"Missing"}}}, {}, "Unit Missing used by A is not registered"},
        {"unknown program unit", {{"A", {}}}, {"Nope"}, "Unit Nope is not registered"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Title);
        UnitGraph G(C.Units);
        try {
            G.Registry.Initialize(C.ProgramUses);
            ADD_FAILURE() << "no exception";
        } catch (const EUnitError& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
        EXPECT_TRUE(G.Log.empty());
    }
    UnitGraph G({UnitDecl{"A", {}}});
    // A name differing only in case is rejected at registration.
    EXPECT_THROW(G.Add({"a", {}}), EUnitError);
}

int StaticUnitState = 0;
// This registration is built during static initialization and goes into the program-wide registry
// that Units(), InitializeUnits and FinalizeUnits use.
const TUnitRegistration StaticUnit(
    "RtlTestsStaticUnit", {}, [] { StaticUnitState = 1; }, [] { StaticUnitState = 2; });

TEST(Units, StaticRegistrationJoinsTheProgramRegistry) {
    ASSERT_TRUE(Units().IsRegistered("RtlTestsStaticUnit"));
    EXPECT_EQ(StaticUnitState, 0);
    InitializeUnits({"RtlTestsStaticUnit"});
    EXPECT_EQ(StaticUnitState, 1);
    FinalizeUnits();
    EXPECT_EQ(StaticUnitState, 2);
}

} // namespace
