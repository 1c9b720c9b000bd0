// The kit's packages loaded by a host that has only the platform: registration, variants, one
// identity per type, and unloading without a trace.
#include "platform/d3d10/EmbeddedShaders.h"
#include "platform/d3d10/Testing.h"
#include "platform/design/Packages.h"
#include "platform/design/Registry.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Backend.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "support/ChildCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The package paths come in through the build's PACKAGE_FILES macro; the first test requires
// exactly twelve of them, and PathOf looks names up in this list.
const std::vector<std::string> PackageFiles = {PACKAGE_FILES};

// Returns what follows the last slash; with no slash, rfind gives npos, and npos + 1 wraps to 0,
// so the whole string comes back. For example, "a/libX.so" gives "libX.so" and "libX.so" stays as
// it is.
std::string FileName(const std::string& APath) {
    return APath.substr(APath.rfind('/') + 1);
}

// Matches a package name against the file name lib<name>.so, so "ZephraSydney" finds the path
// ending in libZephraSydney.so.
std::string PathOf(const std::string& AName) {
    for (const std::string& P : PackageFiles)
        if (FileName(P) == "lib" + AName + ".so")
            return P;
    // When nothing matches, the test is marked failed but keeps running, with an empty path as the
    // result.
    ADD_FAILURE() << "no package " << AName;
    return "";
}

// A package counts as a current variant when its file name contains any of these three names;
// every other package is expected to behave as a legacy one in the variant checks.
bool IsCurrent(const std::string& APath) {
    for (const char* Name : {"Alexandria", "Athens", "Sydney"})
        if (FileName(APath).find(Name) != std::string::npos)
            return true;
    return false;
}

// RTL_NOLOAD makes dlopen only look for a library already in the process and never load one. A
// found handle adds a reference, so it is closed again at once to leave the count as it was.
bool StillMapped(const std::string& APath) {
    void* Handle = dlopen(APath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

// The names of the process's threads, sorted.
std::vector<std::string> Threads() {
    std::vector<std::string> Names;
    // Each entry under /proc/self/task is one thread of this process, and its comm file holds that
    // thread's name on a single line.
    for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream Comm(Task.path() / "comm");
        std::string Name;
        std::getline(Comm, Name);
        Names.push_back(Name);
    }
    // Sorting removes the effect of directory order, so two snapshots compare equal whenever the
    // same names are present in the same numbers.
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Keeps the order of the classes as given, so comparing against an expected list checks the order
// as well.
std::vector<std::string> Names(const std::vector<rtl::TClass>& AClasses) {
    std::vector<std::string> Result;
    for (rtl::TClass C : AClasses)
        Result.push_back(C->Name);
    return Result;
}

// Yields true only when the class has the property and it is published; a property the class lacks
// also gives false.
bool Published(const char* AClass, const char* AProperty) {
    const rtl::TRttiProperty* P = rtl::FindProperty(rtl::FindClass(AClass), AProperty);
    return P && P->Visibility() == rtl::mvPublished;
}

// Returns the message of the EPackageError the call raises. A call that returns normally gives a
// fixed text that no expected message equals, and other exceptions are not caught here.
std::string PackageError(const std::function<void()>& ACall) {
    try {
        ACall();
    } catch (const rtl::EPackageError& E) {
        return E.what();
    }
    return "(no EPackageError)";
}

// What a package leaves behind must be nothing: counts taken before it loads.
struct Baseline {
    // These initialisers run when a Baseline is constructed, which each test does before loading,
    // so they hold the state from before the package.
    std::vector<std::string> ThreadNames = Threads();
    size_t Shaders = d3d::EmbeddedShaderNames().size();
    size_t GpuObjects = d3d::seams::LiveObjects();

    // After an unload, the registries the package filled must be empty again and its classes and
    // units gone. Shader count, live GPU objects and thread names must equal the snapshot, and the
    // library must be neither mapped nor listed as loaded.
    void ExpectRestored(const std::string& APath) const {
        EXPECT_TRUE(design::PalettePages().empty());
        EXPECT_TRUE(design::PropertyEditorRegistrations().empty());
        EXPECT_TRUE(design::ComponentEditorRegistrations().empty());
        EXPECT_EQ(rtl::GetClass("TZPPageViewPage"), nullptr);
        EXPECT_EQ(rtl::GetClass("TZPDXView"), nullptr);
        EXPECT_FALSE(rtl::Units().IsRegistered("ZPAnimation"));
        EXPECT_FALSE(rtl::Units().IsRegistered("ZPControls"));
        EXPECT_EQ(d3d::EmbeddedShaderNames().size(), Shaders);
        EXPECT_EQ(d3d::seams::LiveObjects(), GpuObjects);
        EXPECT_EQ(Threads(), ThreadNames);
        EXPECT_FALSE(StillMapped(APath));
        EXPECT_TRUE(rtl::LoadedPackages().empty());
    }
};

TEST(Packages, EachRegistersItsVariantAndUnloadsWithoutATrace) {
    // With any other count the test stops before loading anything.
    ASSERT_EQ(PackageFiles.size(), 12u);
    for (const std::string& Path : PackageFiles) {
        SCOPED_TRACE(FileName(Path));
        const bool Current = IsCurrent(Path);
        // The snapshot is taken anew for every package, so each unload is compared with the state
        // just before that package's load.
        const Baseline Before;
        const win::HMODULE Module = design::LoadDesignPackage(Path);

        EXPECT_EQ(rtl::GetPackageDescription(Module), "Zephra");
        EXPECT_EQ(design::PalettePages(), std::vector<std::string>{"Zephra"});
        EXPECT_EQ(Names(design::PaletteComponents("Zephra")),
                  (std::vector<std::string>{"TZPDXView", "TZPImageView", "TZPPageView"}));
        EXPECT_NE(rtl::GetClass("TZPPageViewPage"), nullptr);
        const auto Editors = design::ComponentEditorRegistrations();
        ASSERT_EQ(Editors.size(), 2u);
        std::vector<std::string> VerbTexts;
        {
            // The editor is made through its class reference and lives only inside this block, so
            // it is gone before the unload below. The later tests show an unload is refused while
            // an object of a package class lives.
            rtl::Owned<rtl::TObject> Editor(Editors[0].EditorClass->CreateInstance());
            auto* Verbs = static_cast<design::TComponentEditor*>(Editor.get());
            // The loop runs one past GetVerbCount, so with four verbs it also asks for index 4,
            // for which an empty text is expected.
            for (int I = 0; I <= Verbs->GetVerbCount(); ++I)
                VerbTexts.push_back(Verbs->GetVerb(I));
        }
        EXPECT_EQ(VerbTexts, (std::vector<std::string>{"New page", "Delete page", "Next page", "Prior page", ""}));
        // The same verb text must come back through the package's own string resources, read by
        // identifier from the loaded module.
        EXPECT_EQ(vcl::LoadResString(Module, 65522), "Prior page");

        const std::vector<std::string> Bitmaps = {"TZPDXVIEW",   "TZPIMAGEVIEW",   "TZPLAYERVIEW",
                                                  "TZPDXVIEW16", "TZPIMAGEVIEW16", "TZPLAYERVIEW16"};
        EXPECT_EQ(vcl::ResourceNames(Module, vcl::RT_BITMAP), Bitmaps);
        for (const std::string& Name : Bitmaps) {
            vcl::TBitmap Bitmap;
            Bitmap.LoadFromResourceName(Module, Name);
            // Names ending in 16 are the small images at 16 by 16; all others are 24 by 24.
            const int Size = Name.ends_with("16") ? 16 : 24;
            EXPECT_EQ(Bitmap.GetWidth(), Size) << Name;
            EXPECT_EQ(Bitmap.GetHeight(), Size) << Name;
            EXPECT_EQ(Bitmap.GetPixelFormat(), vcl::pf8bit) << Name;
        }

        // The variant: per-control styles and image collections only for current hosts.
        EXPECT_EQ(Published("TZPPageView", "StyleName"), Current);
        EXPECT_EQ(Published("TZPPageViewPage", "StyleName"), Current);
        // Each of these properties must be published exactly when the package is a current
        // variant, so a legacy package publishes none of them.
        for (const char* Property : {"ImageCollection", "ImageCollectionScaled", "ImageCollecitonWidth",
                                     "ImageCollecitonHeight", "ImageIndex", "ImageCollecitonProportional"})
            EXPECT_EQ(Published("TZPImageView", Property), Current) << Property;

        // One identity per type: the kit's classes and types are the host's.
        const rtl::TClass DXView = rtl::FindClass("TZPDXView");
        EXPECT_TRUE(DXView->InheritsFrom(vcl::TCustomControl::StaticClassInfo()));
        const rtl::TRttiProperty* FillColor = rtl::FindProperty(DXView, "FillColor");
        ASSERT_NE(FillColor, nullptr);
        // Equality with the host's TColor type info shows that the property's type is the host's
        // own and not a copy inside the package.
        EXPECT_EQ(FillColor->PropertyType(), vcl::TColorTypeInfo());

        // After the unload, FindClass must throw EClassNotFound with exactly this message;
        // returning normally is recorded as a failure.
        rtl::UnloadPackage(Module);
        Before.ExpectRestored(Path);
        try {
            rtl::FindClass("TZPPageViewPage");
            ADD_FAILURE() << "class still registered";
        } catch (const rtl::EClassNotFound& E) {
            EXPECT_STREQ(E.what(), "Class TZPPageViewPage not found");
        }
    }
}

// The kit's style helpers as each variant built them: current packages honour a control's own
// style and never style a control being designed; legacy ones ask the application's style only.
TEST(Packages, StyleHelpersFollowTheVariant) {
    using TGetStyleColor = vcl::TColor (*)(vcl::TColor, const vcl::TControl*);
    // These are the RGB values ColorToRGB is expected to yield for the button face colour under
    // the Dark style and under the system look.
    const vcl::TColor Dark = 0x383838, System = 0xF0F0F0;
    for (const char* Name : {"ZephraAthens", "ZephraTokyo"}) {
        SCOPED_TRACE(Name);
        const std::string Path = PathOf(Name);
        const bool Current = IsCurrent(Path);
        const win::HMODULE Module = design::LoadDesignPackage(Path);
        // The helper is looked up by its exported symbol name and called through a plain function
        // pointer, so its signature has to match TGetStyleColor.
        const auto GetStyleColor = reinterpret_cast<TGetStyleColor>(
            rtl::GetPackageSymbol(Module, "_ZN6zephra13GetStyleColorEiPKN3vcl8TControlE"));
        ASSERT_NE(GetStyleColor, nullptr);
        {
            // The form has no owner and is held only for this block, so it is gone before the
            // package unloads.
            auto Form = rtl::MakeOwned<vcl::TForm>(nullptr);
            Form->SetStyleName("Dark");
            // Only the form is styled Dark here. A current package answers with the Dark colour, a
            // legacy one with the system colour, because it asks only the application's style.
            EXPECT_EQ(vcl::ColorToRGB(GetStyleColor(vcl::clBtnFace, Form.get())), Current ? Dark : System)
                << "control styled Dark, application not";
            // Clearing the form's style, marking it as designed and styling the application Dark
            // reverses the expectation. A current package leaves a designed control at the system
            // colour, while a legacy one follows the application to Dark.
            Form->SetStyleName("");
            Form->SetDesigning(true);
            vcl::TStyleManager::SetStyle("Dark");
            EXPECT_EQ(vcl::ColorToRGB(GetStyleColor(vcl::clBtnFace, Form.get())), Current ? System : Dark)
                << "application styled Dark, control designed";
            // The application style is set back so the next package, and later tests, start from
            // the Windows style.
            vcl::TStyleManager::SetStyle("Windows");
        }
        rtl::UnloadPackage(Module);
    }
}

TEST(Packages, LoadsAgainAfterUnloading) {
    const std::string Path = PathOf("ZephraAlexandria");
    const Baseline Before;
    // Three rounds against one snapshot taken before the first load show that every unload returns
    // to the same state and the next load works from it.
    for (int Round = 0; Round < 3; ++Round) {
        SCOPED_TRACE(Round);
        const win::HMODULE Module = design::LoadDesignPackage(Path);
        EXPECT_EQ(Names(design::PaletteComponents("Zephra")).size(), 3u);
        rtl::UnloadPackage(Module);
        Before.ExpectRestored(Path);
    }
}

TEST(Packages, RefusedWhileAComponentOfItsClassesLives) {
    const std::string Path = PathOf("ZephraSydney");
    const Baseline Before;
    const win::HMODULE Module = design::LoadDesignPackage(Path);
    // The view is created with a null owner, so only the Free call below releases it. Until then
    // the unload must be refused and the class must stay registered.
    rtl::TObject* View = rtl::FindClass("TZPImageView")->CreateInstance(static_cast<rtl::TComponent*>(nullptr));
    EXPECT_EQ(PackageError([&] { rtl::UnloadPackage(Module); }), "Package libZephraSydney.so is in use");
    EXPECT_NE(rtl::GetClass("TZPImageView"), nullptr);
    View->Free();
    rtl::UnloadPackage(Module);
    Before.ExpectRestored(Path);
}

// Not only components: any object of the package's classes that the host made by class reference
// keeps the package loaded until it is freed, or freeing it later would run unmapped code.
TEST(Packages, RefusedWhileAnyObjectOfItsClassesLives) {
    struct TRow {
        const char* Class;
        bool Component;
    };
    // The rows mix components, created with a null owner, with plain objects made by the
    // parameterless CreateInstance.
    const TRow Rows[] = {
        {"TZPGaussianBlurFilter", false}, {"TZPLayerView", true}, {"TZPBoxBlurFilter", false}};
    const std::string Path = PathOf("ZephraSydney");
    const Baseline Before;
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Class);
        const win::HMODULE Module = design::LoadDesignPackage(Path);
        const rtl::TClass Class = rtl::FindClass(Row.Class);
        rtl::TObject* Object = Row.Component ? Class->CreateInstance(static_cast<rtl::TComponent*>(nullptr))
                                             : Class->CreateInstance();
        EXPECT_EQ(PackageError([&] { rtl::UnloadPackage(Module); }), "Package libZephraSydney.so is in use");
        // After a refused unload, the package must still be the only one loaded, the class
        // reference must be unchanged and ZPFilterCore must still be initialized, so a refusal
        // takes nothing down.
        EXPECT_EQ(rtl::LoadedPackages(), std::vector<win::HMODULE>{Module});
        EXPECT_EQ(rtl::GetClass(Row.Class), Class) << "nothing of the package was taken down";
        EXPECT_TRUE(rtl::Units().IsInitialized("ZPFilterCore"));
        Object->Free();
        // Only after Free does the unload succeed; each row then loads the package afresh and
        // compares against the same snapshot.
        rtl::UnloadPackage(Module);
        Before.ExpectRestored(Path);
    }
}

// Shut-down with a package loaded, in a child process: it ends the units for good. The application's
// forms go before the packages unload; an object the program still holds after that keeps its
// package mapped while every unit, the package's too, shuts down.
[[noreturn]] void ShutDownWithAPackageInUse(bool AHoldAFilter) {
    const std::string Path = PathOf("ZephraAlexandria");
    design::LoadDesignPackage(Path);
    vcl::TForm* Main = nullptr;
    // CreateForm stores the new form in Main. The view is owned by and parented to that form, so
    // it goes with the forms when shut-down frees them.
    vcl::Application()->CreateForm(Main);
    auto* View = static_cast<vcl::TControl*>(rtl::FindClass("TZPPageView")->CreateInstance(Main));
    View->SetParent(Main);
    // An object of a package class is left alive only in the held case. It is freed only after the
    // checks, once shut-down has run.
    rtl::TObject* Filter = AHoldAFilter ? rtl::FindClass("TZPGaussianBlurFilter")->CreateInstance() : nullptr;
    try {
        // Any exception from shut-down is printed and ends the child with code 1, which
        // EXPECT_EXIT counts as a failure.
        rtl::FinalizeUnits();
    } catch (const std::exception& E) {
        std::fprintf(stderr, "FinalizeUnits raised: %s\n", E.what());
        std::_Exit(1);
    }
    for (const char* Unit : {"Forms", "ZPAnimation", "ZPControls"})
        CHILD_CHECK(!rtl::Units().IsInitialized(Unit));
    CHILD_CHECK(rtl::LoadedPackages().empty());
    // The library must still be mapped exactly when the filter is held, and unmapped otherwise.
    CHILD_CHECK(StillMapped(Path) == AHoldAFilter);
    if (Filter)
        Filter->Free();
    // Code 0 is the exit status both death-test runs expect.
    std::exit(0);
}

TEST(PackagesShutDownDeathTest, FormsGoFirstAndEveryUnitFinalizes) {
    // In the threadsafe style the test binary is run again for the child instead of forking the
    // current process, which may already have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShutDownWithAPackageInUse(false), testing::ExitedWithCode(0), "");
    // The third argument is a regular expression matched against the child's stderr, so with the
    // filter held, shut-down must report this line.
    EXPECT_EXIT(ShutDownWithAPackageInUse(true), testing::ExitedWithCode(0),
                "Package libZephraAlexandria.so is in use at shut-down; it stays loaded");
}

// The kit's animation worker lives in the package: a view freed while its picture is still turning
// must leave nothing that keeps the worker, so unloading stops it instead of hanging or leaving it
// running in unmapped code.
TEST(Packages, AViewFreedMidRotationLetsUnloadStopTheWorker) {
    const std::string Path = PathOf("ZephraAlexandria");
    const Baseline Before;
    const win::HMODULE Module = design::LoadDesignPackage(Path);
    const rtl::TClass ImageView = rtl::FindClass("TZPImageView");
    const rtl::TRttiProperty* Angle = rtl::FindProperty(ImageView, "YRotationAngle");
    ASSERT_NE(Angle, nullptr);
    rtl::TObject* View = ImageView->CreateInstance(static_cast<rtl::TComponent*>(nullptr));
    // Setting the angle starts a turn to 60 that the kit's worker steps over time.
    Angle->SetFloat(View, 60);
    EXPECT_GT(Threads().size(), Before.ThreadNames.size()) << "the turn runs on the kit's worker";
    // Let the worker step the turn a little, through the main thread, before the view goes.
    double Turned = 0;
    // Polls up to 1000 times, about two seconds of sleeping, until the angle leaves zero.
    // ProcessMessages is needed because the worker's steps reach the view through the main thread.
    for (int Tries = 0; Tries < 1000 && Turned == 0; ++Tries) {
        vcl::Application()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Turned = Angle->GetFloat(View);
    }
    EXPECT_GT(Turned, 0);
    EXPECT_LT(Turned, 60) << "the view is freed mid-turn";
    // While the view lives the unload is refused. After Free, the unload must stop the worker so
    // that the thread names match the snapshot again.
    EXPECT_EQ(PackageError([&] { rtl::UnloadPackage(Module); }), "Package libZephraAlexandria.so is in use");
    View->Free();
    rtl::UnloadPackage(Module);
    Before.ExpectRestored(Path);
}

TEST(Packages, SecondKitPackageIsRefusedNamingBoth) {
    const std::string First = PathOf("ZephraAlexandria");
    const Baseline Before;
    const win::HMODULE Module = design::LoadDesignPackage(First);
    // A second kit package is refused while the first is loaded, because both contain the unit
    // ZPTypes; the message names the new package and the one already holding the unit.
    const std::string Message = PackageError([] { design::LoadDesignPackage(PathOf("ZephraXE3")); });
    EXPECT_EQ(Message, "Package libZephraXE3.so contains unit ZPTypes, which package libZephraAlexandria.so already "
                       "contains");
    // The refused package must not stay mapped, and the first keeps its palette entries and its
    // initialized units.
    EXPECT_FALSE(StillMapped(PathOf("ZephraXE3")));
    EXPECT_EQ(rtl::LoadedPackages(), std::vector<win::HMODULE>{Module});
    EXPECT_EQ(Names(design::PaletteComponents("Zephra")).size(), 3u) << "the first is intact";
    EXPECT_TRUE(rtl::Units().IsInitialized("ZPAnimation"));
    rtl::UnloadPackage(Module);
    Before.ExpectRestored(First);
}

TEST(Packages, BrokenPackageIsRefusedWithItsStartedUnitsFinalized) {
    // Clearing the variable first makes the recorded steps those of this load alone.
    unsetenv("BROKEN_PACKAGE_STEPS");
    EXPECT_EQ(PackageError([] { design::LoadDesignPackage(BROKEN_PACKAGE); }),
              "Can't load package libBrokenPackage.so: boom");
    const char* Steps = std::getenv("BROKEN_PACKAGE_STEPS");
    // The first unit started and was finalized. The second threw in its initializer, so its
    // finalizer is not run, and only these two steps appear.
    EXPECT_STREQ(Steps ? Steps : "", "init first;fini first;");
    EXPECT_FALSE(rtl::Units().IsRegistered("BrokenFirst"));
    EXPECT_FALSE(rtl::Units().IsRegistered("BrokenSecond"));
    EXPECT_FALSE(StillMapped(BROKEN_PACKAGE));
    EXPECT_TRUE(rtl::LoadedPackages().empty());
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing tests needs no platform, so the backend set-up and unit start-up are skipped for it.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Mesa's shader cache starts a thread of its own with the first context and keeps it; the
    // thread counts compare what packages leave behind, so the driver is asked not to.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    win::SetBackend(win::CreateHeadlessBackend());
    // The hardware driver is reported unavailable before the units start, which the whole run then
    // sees.
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    // The units start once for the whole run and are finalized after all tests; the death-test
    // children finalize them inside their own processes.
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
