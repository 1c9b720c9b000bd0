/*
 * Tests the scope helpers. TScopeExit runs an action when its scope ends unless released. TRestore
 * puts a variable's earlier value back, and with a TLifetime watch it does so only while the
 * watched owner lives. TNoDestroy builds a value in place and never destroys it. Most cases run
 * each helper on both a normal exit and an exception exit.
 */
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/ScopeGuards.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace rtl;

namespace {

enum class TExit { Normal, Exception };

// Without Release the action runs exactly once on either exit; Release suppresses it on both.
TEST(ScopeExit, RunsOnceOnEveryExitUnlessReleased) {
    struct Case {
        TExit Exit;
        bool Release;
        int Expected;
    };
    const Case Cases[] = {
        {TExit::Normal, false, 1},
        {TExit::Exception, false, 1},
        {TExit::Normal, true, 0},
        {TExit::Exception, true, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "exception " << (C.Exit == TExit::Exception) << " release "
                                        << C.Release);
        int Runs = 0;
        try {
            TScopeExit Guard([&Runs] { ++Runs; });
            if (C.Release)
                Guard.Release();
            // Checked after Release as well, so releasing must not run the action early.
            EXPECT_EQ(Runs, 0) << "the action ran before the scope ended";
            if (C.Exit == TExit::Exception)
                throw std::runtime_error("leave");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Runs, C.Expected);
    }
}

// Guards are destroyed in reverse order of construction, so Third's action runs first and the
// string reads "321".
TEST(ScopeExit, GuardsRunInReverseOrderOfConstruction) {
    std::string Order;
    {
        TScopeExit First([&Order] { Order += "1"; });
        TScopeExit Second([&Order] { Order += "2"; });
        TScopeExit Third([&Order] { Order += "3"; });
    }
    EXPECT_EQ(Order, "321");
}

TEST(ScopeExit, ThrowingActionReachesTheCallerOnlyWhenNothingElseIsInFlight) {
    // An end-of-update notification raised from the clean-up must not be lost on a normal exit, and
    // must neither replace nor terminate an exception that is already leaving the scope.
    static_assert(!std::is_nothrow_destructible_v<TScopeExit<void (*)()>>);
    // The guard's destructor is noexcept exactly when the action type is, which is what lets a
    // throwing clean-up propagate.
    static_assert(std::is_nothrow_destructible_v<TScopeExit<void (*)() noexcept>>);
    for (TExit Exit : {TExit::Normal, TExit::Exception}) {
        SCOPED_TRACE(Exit == TExit::Normal ? "normal" : "exception");
        int CleanUps = 0;
        std::string Caught;
        try {
            TScopeExit Guard([&CleanUps] {
                ++CleanUps;
                throw std::logic_error("clean-up");
            });
            if (Exit == TExit::Exception)
                throw std::runtime_error("body");
        } catch (const std::exception& E) {
            Caught = E.what();
        }
        EXPECT_EQ(CleanUps, 1);
        // On a normal exit the clean-up's logic_error reaches the catch. While the body's
        // runtime_error is in flight, that error is the one caught, and the clean-up still ran
        // once.
        EXPECT_EQ(Caught, Exit == TExit::Normal ? "clean-up" : "body");
    }
}

// Construction assigns the new value at once and keeps the old one in Saved(). Any later change
// inside the scope is overwritten by "outer" on exit.
TEST(Restore, PutsBackWhatTheFieldHeldOnEveryExit) {
    for (TExit Exit : {TExit::Normal, TExit::Exception}) {
        SCOPED_TRACE(Exit == TExit::Normal ? "normal" : "exception");
        std::string Field = "outer";
        try {
            TRestore Set(Field, std::string("inner"));
            EXPECT_EQ(Field, "inner");
            EXPECT_EQ(Set.Saved(), "outer");
            Field = "changed inside";
            if (Exit == TExit::Exception)
                throw std::runtime_error("leave");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Field, "outer");
    }
}

// Each restorer saves the value current when it is built: Outer saves false and Inner saves true.
// The flag therefore reads true, true, then false.
TEST(Restore, NestedUsesRestoreTheOuterValueNotADefault) {
    // A re-entered "busy" flag must stay set until the outermost scope ends.
    bool Busy = false;
    std::vector<bool> Seen;
    {
        TRestore Outer(Busy, true);
        {
            TRestore Inner(Busy, true);
            Seen.push_back(Busy);
        }
        Seen.push_back(Busy);
    }
    Seen.push_back(Busy);
    EXPECT_EQ(Seen, (std::vector<bool>{true, true, false}));
}

// A scope that calls out to a handler may see the field's owner freed: the value goes back only
// while the owner's watch holds. A watch follows its own object, not a copy of it.
TEST(Restore, WatchedFieldIsLeftAloneOnceItsOwnerIsGone) {
    // With the owner alive, Field goes back to 1. With the owner freed inside the scope, the
    // restorer leaves the 2 in place.
    const struct {
        bool FreeOwner;
        int Expected;
    } Cases[] = {{false, 1}, {true, 2}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.FreeOwner);
        auto Owner = std::make_unique<TLifetime>();
        int Field = 1;
        {
            TRestore Keep(Field, 2, Owner->Watch());
            if (C.FreeOwner)
                Owner.reset();
        }
        EXPECT_EQ(Field, C.Expected);
    }

    // A copied TLifetime gets its own watch, so freeing the original expires only the original's
    // watch.
    auto Original = std::make_unique<TLifetime>();
    const TLifetime Copy = *Original;
    const TLifeWatch OfCopy = Copy.Watch(), OfOriginal = Original->Watch();
    Original.reset();
    EXPECT_TRUE(OfOriginal.expired());
    EXPECT_FALSE(OfCopy.expired());
}

TEST(Restore, SaveOnlyFormAndMoveOnlyValues) {
    int Depth = 3;
    {
        // The one-argument form changes nothing on entry, and only saves Depth to put back 3 on
        // exit.
        TRestore Save(Depth);
        Depth = 10;
    }
    EXPECT_EQ(Depth, 3);

    auto Original = std::make_unique<int>(1);
    int* const OriginalAddress = Original.get();
    {
        // A move-only value works: the saved unique_ptr itself is moved back, so the pointer
        // address is unchanged.
        TRestore Swap(Original, std::make_unique<int>(2));
        EXPECT_EQ(*Original, 2);
    }
    ASSERT_NE(Original, nullptr);
    EXPECT_EQ(Original.get(), OriginalAddress) << "the saved object itself comes back, not a copy";
}

// Counts its destructions into a counter the caller owns, so the counter can be read after the
// object's scope has ended.
struct TCounted {
    TCounted(int& ADestroyed, int AValue) : Destroyed(ADestroyed), Value(AValue) {}
    ~TCounted() { ++Destroyed; }
    int& Destroyed;
    int Value;
};

// Holder leaves its scope without running ~TCounted, so Destroyed stays 0. Get(), operator* and
// operator-> all reach the same object.
TEST(NoDestroy, BuildsWithArgumentsAndNeverDestroys) {
    static_assert(std::is_trivially_destructible_v<TNoDestroy<std::vector<std::string>>>,
                  "a static holder must register nothing to run at exit");
    int Destroyed = 0;
    {
        TNoDestroy<TCounted> Holder(Destroyed, 42);
        EXPECT_EQ(Holder.Get().Value, 42);
        EXPECT_EQ(&*Holder, &Holder.Get());
        Holder->Value = 43;
        EXPECT_EQ(Holder.Get().Value, 43);
    }
    EXPECT_EQ(Destroyed, 0);
}

// The holder is built once, on the first call, with std::vector(2, 7) = {7, 7}, and every call
// returns a reference to that same vector.
std::vector<int>& SharedList() {
    static TNoDestroy<std::vector<int>> List(2, 7);
    return *List;
}

TEST(NoDestroy, FunctionLocalHolderIsOneObjectForEveryCaller) {
    // This relies on no earlier call having changed the shared list.
    EXPECT_EQ(SharedList(), (std::vector<int>{7, 7}));
    SharedList().push_back(9);
    EXPECT_EQ(&SharedList(), &SharedList());
    EXPECT_EQ(SharedList().back(), 9);
}

} // namespace
