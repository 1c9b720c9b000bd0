// The platform's OS identity and built-in modules, as the drawing unit's probes use them.
#include "DrawTestSupport.h"

#include "platform/win/BufferedAnimation.h"
#include "platform/win/Modules.h"
#include "platform/win/OSVersion.h"

namespace {

struct TVersionCase {
    const char* Name;
    win::TOSIdentity Id;
    // Expected results of the version queries, which can differ from Id when the version is
    // capped.
    int Major, Minor, Build; // what GetVersion and GetVersionExW report
};

win::TOSIdentity Capped(win::TOSIdentity AId) {
    // CapVersion makes the ordinary version queries stop at the capped value, while the
    // workstation query still gives the identity's true numbers.
    AId.CapVersion = true;
    return AId;
}

} // namespace

TEST(OSIdentity, CappedReportsStopAtEightButTheWorkstationKnowsBetter) {
    using drawtest::OS;
    // Capped identities above 6.2 all report 6.2.9200; Windows 7 is below the cap and reports
    // itself unchanged.
    const TVersionCase Cases[] = {
        {"10 uncapped", OS(10, 0, 19045), 10, 0, 19045},
        {"11 capped", Capped(OS(10, 0, 22000)), 6, 2, 9200},
        {"8.1 capped", Capped(OS(6, 3, 9600)), 6, 2, 9200},
        {"8 capped", Capped(OS(6, 2, 9200)), 6, 2, 9200},
        {"7 capped", Capped(OS(6, 1, 7601)), 6, 1, 7601},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        drawtest::TScopedOS Scope(C.Id);
        // GetVersion packs the major version in the low byte, the minor in the next byte and the
        // build in the high word: 10.0.19045 reads as 10, 0, 19045.
        const win::DWORD V = win::GetVersion();
        EXPECT_EQ(int(V & 0xFF), C.Major);
        EXPECT_EQ(int((V >> 8) & 0xFF), C.Minor);
        EXPECT_EQ(int(V >> 16), C.Build);
        win::OSVERSIONINFOEXW Ex;
        // The record comes with its size already set to the extended 284 bytes, and this is
        // checked before it is used.
        ASSERT_EQ(Ex.dwOSVersionInfoSize, 284u);
        ASSERT_TRUE(win::GetVersionExW(&Ex));
        EXPECT_EQ(int(Ex.dwMajorVersion), C.Major);
        EXPECT_EQ(int(Ex.dwBuildNumber), C.Build);
        win::BYTE* Buffer = nullptr;
        // Level 100 returns an allocated record that reports the uncapped Id.
        ASSERT_EQ(win::NetWkstaGetInfo(nullptr, 100, &Buffer), win::NERR_Success);
        const auto* Info = reinterpret_cast<const win::WKSTA_INFO_100*>(Buffer);
        EXPECT_EQ(Info->wki100_ver_major, C.Id.Major) << "the truth";
        EXPECT_EQ(Info->wki100_ver_minor, C.Id.Minor);
        // The one buffer is counted as outstanding until NetApiBufferFree brings the count back to
        // 0.
        EXPECT_EQ(win::NetApiBuffersOutstanding(), 1);
        EXPECT_EQ(win::NetApiBufferFree(Buffer), win::NERR_Success);
        EXPECT_EQ(win::NetApiBuffersOutstanding(), 0);
    }
}

TEST(OSIdentity, QueriesRefuseWhatTheyDoNotServe) {
    win::OSVERSIONINFOEXW Wrong;
    // A size of 100 matches neither the 284-byte nor the 276-byte record, so the call is refused.
    Wrong.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(win::GetVersionExW(&Wrong));
    win::OSVERSIONINFOW Short;
    EXPECT_TRUE(win::GetVersionExW(&Short)) << "the 276-byte record too";

    win::BYTE* Buffer = reinterpret_cast<win::BYTE*>(&Wrong);
    // An unsupported level clears the output pointer, even though it pointed at a live object.
    EXPECT_EQ(win::NetWkstaGetInfo(nullptr, 101, &Buffer), win::ERROR_INVALID_LEVEL);
    EXPECT_EQ(Buffer, nullptr);
    // A named server is refused; only the local machine, given as nullptr, is served.
    EXPECT_EQ(win::NetWkstaGetInfo(u"server", 100, &Buffer), win::ERROR_BAD_NETPATH);
    win::TOSIdentity Failing = win::GetOSIdentity();
    Failing.NetWkstaFails = true;
    drawtest::TScopedOS Scope(Failing);
    // A failing call leaves no buffer outstanding.
    EXPECT_NE(win::NetWkstaGetInfo(nullptr, 100, &Buffer), win::NERR_Success);
    EXPECT_EQ(win::NetApiBuffersOutstanding(), 0);

    win::TOSIdentity Unknown = win::GetOSIdentity();
    Unknown.RtlBuildKnown = false;
    // Scope2 is destroyed before Scope, so the identities are restored in reverse order; with the
    // build unknown, Build reads 0 while Major still reads 10.
    drawtest::TScopedOS Scope2(Unknown);
    EXPECT_EQ(win::TOSVersion::Build(), 0);
    EXPECT_EQ(win::TOSVersion::Major(), 10);
}

TEST(Modules, BuiltInModulesAnswerOnlyWhatIsImplemented) {
    // The name is given in upper case and without an extension, and the load still finds the
    // module.
    const win::HMODULE Kernel = win::LoadLibraryW("KERNEL32");
    ASSERT_NE(Kernel, nullptr) << "case and extension do not matter";
    const auto Version = reinterpret_cast<win::DWORD (*)()>(win::GetProcAddress(Kernel, "GetVersion"));
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Version(), win::GetVersion());
    // A name the module does not export gives nullptr.
    EXPECT_EQ(win::GetProcAddress(Kernel, "NoSuchFunction"), nullptr);

    const win::HMODULE UxTheme = win::LoadLibraryW("uxtheme.dll");
    ASSERT_NE(UxTheme, nullptr);
    // None of the buffered-animation entry points is exported until a part of the platform
    // registers one.
    for (const char* Name : {"BeginBufferedAnimation", "EndBufferedAnimation", "BufferedPaintRenderAnimation",
                             "BufferedPaintStopAllAnimations"})
        EXPECT_EQ(win::GetProcAddress(UxTheme, Name), nullptr) << Name;
    EXPECT_EQ(win::LoadLibraryW("nosuch.dll"), nullptr);

    // A part of the platform that implements an entry point makes it available.
    static bool Called = false;
    const win::TBufferedPaintStopAllAnimations Stop = [](win::HWND) -> win::HRESULT {
        Called = true;
        return 0;
    };
    // The module is named here as "UxTheme.dll" and later as "uxtheme", so a registration matches
    // either spelling; registering nullptr removes the export again.
    win::RegisterModuleExport("UxTheme.dll", "BufferedPaintStopAllAnimations",
                              reinterpret_cast<win::FARPROC>(Stop));
    auto Bound = reinterpret_cast<win::TBufferedPaintStopAllAnimations>(
        win::GetProcAddress(UxTheme, "BufferedPaintStopAllAnimations"));
    ASSERT_NE(Bound, nullptr);
    Bound(nullptr);
    EXPECT_TRUE(Called);
    win::RegisterModuleExport("uxtheme", "BufferedPaintStopAllAnimations", nullptr);
    EXPECT_EQ(win::GetProcAddress(UxTheme, "BufferedPaintStopAllAnimations"), nullptr);

    // Loads count: the handle stays good until as many frees.
    const win::HMODULE Dwm = win::LoadLibraryW("dwmapi.dll");
    const win::HMODULE Dwm2 = win::LoadLibraryW("dwmapi.dll");
    EXPECT_EQ(Dwm, Dwm2);
    EXPECT_TRUE(win::FreeLibrary(Dwm));
    EXPECT_TRUE(win::FreeLibrary(Dwm));
    EXPECT_TRUE(win::FreeLibrary(Dwm)) << "the drawing unit holds it too";
    EXPECT_EQ(win::GetModuleHandle("dwmapi.dll"), nullptr);
    EXPECT_FALSE(win::FreeLibrary(Dwm));
    // Loading again gives the same handle as before, which the unit's finalization then frees.
    EXPECT_EQ(win::LoadLibraryW("dwmapi.dll"), Dwm) << "loaded again for the unit's finalization";
    win::FreeLibrary(Kernel);
    win::FreeLibrary(UxTheme);
}
