// Loading and unloading packages: unit order, clashes, failing units, classes in use, unload procs.
#include "platform/rtl/Component.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Packages.h"
#include "platform/rtl/Units.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {
// Filled through TestPackageLog by the loaded packages; the fixture's SetUp clears it before each
// test.
std::vector<std::string> PackageLog;
} // namespace

// The test packages report here (the program exports it).
extern "C" __attribute__((visibility("default"))) void TestPackageLog(const char* AEntry) {
    // The test packages call this exported symbol with entries such as "A:init Beta", so the order
    // of their unit initialization and finalization can be checked here.
    PackageLog.push_back(AEntry);
}

namespace {

// For example "A" maps to RTL_TEST_PACKAGE_DIR + "/libRtlTestPackageA.so".
std::string PackagePath(const std::string& AKind) {
    return std::string(RTL_TEST_PACKAGE_DIR) + "/libRtlTestPackage" + AKind + ".so";
}

bool StillMapped(const std::string& AKind) {
    // RTLD_NOLOAD returns a handle only if the library is already mapped and never loads it. The
    // extra reference is closed at once so the check itself keeps nothing mapped.
    void* Handle = dlopen(PackagePath(AKind).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

// Returns the message of an EPackageError, or a marker string when nothing is thrown, so EXPECT_EQ
// shows the difference. Any other exception type passes through.
std::string PackageErrorOf(const std::function<void()>& ACall) {
    try {
        ACall();
    } catch (const rtl::EPackageError& E) {
        return E.what();
    }
    return "(no EPackageError)";
}

class Packages : public testing::Test {
protected:
    void SetUp() override { PackageLog.clear(); }
    // Unloads whatever a failing test left loaded, so the next test starts with no packages.
    void TearDown() override {
        for (win::HMODULE M : rtl::LoadedPackages())
            rtl::UnloadPackage(M);
    }
};

TEST_F(Packages, LoadStartsUnitsUsesFirstAndUnloadLeavesNothingBehind) {
    // A second round shows that unloading resets the registries completely, so reloading behaves
    // like the first load.
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round == 0 ? "first load" : "loaded again");
        PackageLog.clear();
        const win::HMODULE Module = rtl::LoadPackage(PackagePath("A"));
        ASSERT_NE(Module, nullptr);
        // Unit Beta starts before Alpha; at unload they finish in the reverse order.
        EXPECT_EQ(PackageLog, (std::vector<std::string>{"A:init Beta", "A:init Alpha"}));
        EXPECT_EQ(rtl::GetPackageDescription(Module), "Test package A");
        EXPECT_EQ(rtl::LoadedPackages(), std::vector<win::HMODULE>{Module});
        EXPECT_TRUE(rtl::Units().IsInitialized("PkgAlpha"));

        rtl::TClass Thing = rtl::GetClass("TPkgThing");
        ASSERT_NE(Thing, nullptr);
        EXPECT_EQ(Thing->Module, Module);
        EXPECT_EQ(rtl::GetRegisteredClasses(Module), std::vector<rtl::TClass>{Thing});
        // The package's class derives from the program's TComponent class info, not from a copy
        // inside the package.
        EXPECT_EQ(Thing->Parent, rtl::TComponent::StaticClassInfo()) << "one TComponent, the program's";

        PackageLog.clear();
        rtl::UnloadPackage(Module);
        EXPECT_EQ(PackageLog, (std::vector<std::string>{"A:fini Alpha", "A:fini Beta"}));
        EXPECT_EQ(rtl::GetClass("TPkgThing"), nullptr);
        EXPECT_TRUE(rtl::GetRegisteredClasses(Module).empty());
        EXPECT_FALSE(rtl::Units().IsRegistered("PkgAlpha"));
        EXPECT_FALSE(rtl::Units().IsRegistered("PkgBeta"));
        EXPECT_TRUE(rtl::LoadedPackages().empty());
        EXPECT_EQ(rtl::GetPackageDescription(Module), "");
        EXPECT_FALSE(StillMapped("A"));
        try {
            rtl::FindClass("TPkgThing");
            ADD_FAILURE() << "class still found";
        } catch (const rtl::EClassNotFound& E) {
            EXPECT_STREQ(E.what(), "Class TPkgThing not found");
        }
    }
}

TEST_F(Packages, RefusedWhileAComponentOfItsClassesLives) {
    const win::HMODULE Module = rtl::LoadPackage(PackagePath("A"));
    // An ownerless instance of a package class keeps the package in use until it is freed.
    rtl::TObject* Thing = rtl::FindClass("TPkgThing")->CreateInstance(static_cast<rtl::TComponent*>(nullptr));
    EXPECT_EQ(PackageErrorOf([&] { rtl::UnloadPackage(Module); }), "Package libRtlTestPackageA.so is in use");
    EXPECT_NE(rtl::GetClass("TPkgThing"), nullptr) << "nothing was unloaded";
    EXPECT_TRUE(StillMapped("A"));

    Thing->Free();
    rtl::UnloadPackage(Module);
    EXPECT_FALSE(StillMapped("A"));
    // A component of the program's own classes never holds a package.
    rtl::TComponent Plain(nullptr);
    const win::HMODULE Again = rtl::LoadPackage(PackagePath("A"));
    EXPECT_NO_THROW(rtl::UnloadPackage(Again));
}

TEST_F(Packages, SecondPackageWithTheSameUnitIsRefusedAndTheFirstStaysIntact) {
    const win::HMODULE First = rtl::LoadPackage(PackagePath("A"));
    PackageLog.clear();
    // The clash is found before any unit of the second package starts, and its library is unmapped
    // again.
    EXPECT_EQ(PackageErrorOf([] { rtl::LoadPackage(PackagePath("Clash")); }),
              "Package libRtlTestPackageClash.so contains unit PkgAlpha, which package libRtlTestPackageA.so "
              "already contains");
    EXPECT_TRUE(PackageLog.empty()) << "no unit of the refused package started";
    EXPECT_FALSE(StillMapped("Clash"));
    EXPECT_EQ(rtl::LoadedPackages(), std::vector<win::HMODULE>{First});
    EXPECT_TRUE(rtl::Units().IsInitialized("PkgBeta"));
    EXPECT_NE(rtl::GetClass("TPkgThing"), nullptr);
}

TEST_F(Packages, FailingUnitFinalizesWhatStartedAndClosesThePackage) {
    EXPECT_EQ(PackageErrorOf([] { rtl::LoadPackage(PackagePath("Broken")); }),
              "Can't load package libRtlTestPackageBroken.so: boom");
    // Beta logs its start and then fails with "boom", so only Alpha, which finished starting, is
    // finalized.
    EXPECT_EQ(PackageLog, (std::vector<std::string>{"Broken:init Alpha", "Broken:init Beta", "Broken:fini Alpha"}));
    EXPECT_FALSE(rtl::Units().IsRegistered("PkgOne"));
    EXPECT_FALSE(rtl::Units().IsRegistered("PkgTwo"));
    EXPECT_TRUE(rtl::LoadedPackages().empty());
    EXPECT_FALSE(StillMapped("Broken"));

    const std::string Missing = PackageErrorOf([] { rtl::LoadPackage("/nonexistent/libNothing.so"); });
    // rfind(..., 0) == 0 checks only the prefix, because the rest is the loader's own error text.
    EXPECT_EQ(Missing.rfind("Can't load package libNothing.so: /nonexistent/libNothing.so: ", 0), 0u) << Missing;
}

std::vector<std::pair<char, win::HMODULE>> ProcCalls;
// Each Tag makes a separate function, so the procedures have distinct addresses to add and remove.
template <char Tag> void RecordingProc(win::HMODULE AModule) {
    // The module's classes are still described while the procedures run.
    if (rtl::GetClass("TPkgThing"))
        ProcCalls.push_back({Tag, AModule});
}

TEST_F(Packages, UnloadProceduresRunNewestFirstWhileTheModuleIsWhole) {
    ProcCalls.clear();
    rtl::AddModuleUnloadProc(&RecordingProc<'a'>);
    rtl::AddModuleUnloadProc(&RecordingProc<'b'>);
    rtl::AddModuleUnloadProc(&RecordingProc<'c'>);
    // 'b' is removed before any unload, so only 'c' and then 'a' run, the newest first.
    rtl::RemoveModuleUnloadProc(&RecordingProc<'b'>);
    const win::HMODULE Module = rtl::LoadPackage(PackagePath("A"));
    rtl::UnloadPackage(Module);
    rtl::RemoveModuleUnloadProc(&RecordingProc<'a'>);
    rtl::RemoveModuleUnloadProc(&RecordingProc<'c'>);
    using Calls = std::vector<std::pair<char, win::HMODULE>>;
    EXPECT_EQ(ProcCalls, (Calls{{'c', Module}, {'a', Module}}));

    ProcCalls.clear();
    rtl::UnloadPackage(rtl::LoadPackage(PackagePath("A")));
    EXPECT_TRUE(ProcCalls.empty()) << "removed procedures stay removed";
}

TEST_F(Packages, FinalizeUnitsUnloadsPackagesFirst) {
    rtl::LoadPackage(PackagePath("A"));
    PackageLog.clear();
    // Loaded packages are unloaded here, and their units are finalized before the call returns.
    rtl::FinalizeUnits();
    EXPECT_EQ(PackageLog, (std::vector<std::string>{"A:fini Alpha", "A:fini Beta"}));
    EXPECT_TRUE(rtl::LoadedPackages().empty());
    EXPECT_FALSE(StillMapped("A"));
}

} // namespace
