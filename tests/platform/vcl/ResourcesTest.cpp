// Resources by module, string tables with an installed provider, bitmaps from resources.
#include "platform/rtl/Modules.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Modules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Texts for named modules; counts what it was asked.
class TTableProvider : public vcl::TStringResourceProvider {
public:
    // Module name maps to id, and id maps to text; Find reads the module with at(), which throws
    // std::out_of_range for a module that has no table.
    std::map<std::string, std::map<unsigned, std::string>> Tables;
    // Mutable so the const Find can count its calls; the test resets it to show that the program's
    // own table answered without asking the provider.
    mutable int Finds = 0;

    bool HasModule(std::string_view AModuleName) const override {
        return Tables.count(std::string(AModuleName)) > 0;
    }
    std::optional<std::string> Find(std::string_view AModuleName, unsigned AId) const override {
        ++Finds;
        const auto& Table = Tables.at(std::string(AModuleName));
        auto It = Table.find(AId);
        // A missing id gives nullopt rather than an empty string, so "not there" stays distinct
        // from an explicitly empty text.
        return It == Table.end() ? std::nullopt : std::optional(It->second);
    }
};

// Installs a provider for one scope and puts back whichever provider was there before, also when
// an ASSERT returns early from the test.
struct ProviderScope {
    explicit ProviderScope(vcl::TStringResourceProvider* P) : Old(vcl::SetStringResourceProvider(P)) {}
    ~ProviderScope() { vcl::SetStringResourceProvider(Old); }
    vcl::TStringResourceProvider* Old;
};

// The provider keys the program's table by file name, the part after the last '/'; with no '/'
// rfind gives npos, npos + 1 wraps to 0 and the whole path is kept.
std::string ProgramName() {
    const std::string Path = win::GetModuleFileName(rtl::HInstance());
    return Path.substr(Path.rfind('/') + 1);
}

TEST(StringResources, ModuleTableHoldsTextsAsWritten) {
    // ASCII text, escaped quote and backslash, non-ASCII UTF-8, and two ids, 65002 and 0, that
    // both expect the empty string.
    const struct {
        unsigned Id;
        const char* Expected;
    } Cases[] = {
        {65000, "Plain"},
        {65001, "Quote \" and backslash \\ kept"},
        {7, "Grüße"},
        {65002, ""},
        {0, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Id);
        EXPECT_EQ(vcl::LoadResString(rtl::HInstance(), C.Id), C.Expected);
    }
    // The table belongs to this program: no other module and no null module has it.
    const win::HMODULE Libc = rtl::FindHInstance(reinterpret_cast<const void*>(&::free));
    ASSERT_NE(Libc, rtl::HInstance());
    EXPECT_EQ(vcl::LoadResString(Libc, 65000), "");
    EXPECT_EQ(vcl::LoadResString(nullptr, 65000), "");
}

TEST(StringResources, ProviderServesSystemModulesAndFillsGapsOfOwnTable) {
    const win::HMODULE User32 = win::LoadLibraryW("user32.dll");
    ASSERT_NE(User32, nullptr);
    // Without a provider a system module gives "" for id 800, and a library nobody supplies fails
    // to load.
    EXPECT_EQ(vcl::LoadResString(User32, 800), "") << "no provider installed";
    EXPECT_EQ(win::LoadLibraryW("compstui.dll"), nullptr);

    TTableProvider Provider;
    Provider.Tables["user32.dll"] = {{800, "OK-Knopf"}};
    Provider.Tables["compstui.dll"] = {{64744, "Farbe"}};
    // The program's entry repeats 65000, which its own table already has, and adds 65003, which
    // its table lacks.
    Provider.Tables[ProgramName()] = {{65000, "from provider"}, {65003, "only in provider"}};
    {
        ProviderScope Scope(&Provider);
        EXPECT_EQ(vcl::LoadResString(User32, 800), "OK-Knopf");
        EXPECT_EQ(vcl::LoadResString(User32, 801), "");

        // A module only the provider knows loads by any spelling, exports nothing and has its strings.
        const win::HMODULE Compstui = win::LoadLibraryW("CompStUI");
        ASSERT_NE(Compstui, nullptr);
        EXPECT_EQ(win::LoadLibraryW("compstui.dll"), Compstui);
        EXPECT_EQ(win::GetProcAddress(Compstui, "GetVersion"), nullptr);
        EXPECT_EQ(vcl::LoadResString(Compstui, 64744), "Farbe");
        // Two frees balance the two successful loads above, so the handle is released only after
        // the second one.
        EXPECT_TRUE(win::FreeLibrary(Compstui));
        EXPECT_TRUE(win::FreeLibrary(Compstui));
        EXPECT_EQ(vcl::LoadResString(Compstui, 64744), "") << "freed";

        // The module's own table comes first; the provider answers only for what it lacks.
        Provider.Finds = 0;
        EXPECT_EQ(vcl::LoadResString(rtl::HInstance(), 65000), "Plain");
        EXPECT_EQ(Provider.Finds, 0);
        EXPECT_EQ(vcl::LoadResString(rtl::HInstance(), 65003), "only in provider");
    }
    // Once the scope ends, the previous provider, here none, is back in place.
    EXPECT_EQ(vcl::LoadResString(User32, 800), "") << "provider removed";
    EXPECT_EQ(vcl::LoadResString(rtl::HInstance(), 65003), "");
    // Balances the LoadLibraryW made at the start of the test.
    win::FreeLibrary(User32);
}

TEST(ModuleResources, FoundByModuleTypeAndName) {
    const win::HMODULE Self = rtl::HInstance();
    const vcl::TResource* Data = vcl::FindResource(Self, "testdata", vcl::RT_RCDATA);
    const vcl::TResource* Bitmap = vcl::FindResource(Self, "Palette8", vcl::RT_BITMAP);
    ASSERT_NE(Data, nullptr);
    ASSERT_NE(Bitmap, nullptr);
    // The lookup used "testdata", but the stored name reads upper-case, so the names are matched
    // without regard to case.
    EXPECT_EQ(Data->Name, "TESTDATA");
    EXPECT_EQ(Data->Module, Self);
    // Both resources point at the same bytes.
    EXPECT_EQ(Data->Data, Bitmap->Data) << "both embed the same file";

    // A resource is matched by its type as well as its name.
    EXPECT_EQ(vcl::FindResource(Self, "TESTDATA", vcl::RT_BITMAP), nullptr);
    EXPECT_EQ(vcl::FindResource(Self, "PALETTE8", vcl::RT_RCDATA), nullptr);
    EXPECT_EQ(vcl::FindResource(rtl::FindHInstance(reinterpret_cast<const void*>(&::free)), "TESTDATA",
                                vcl::RT_RCDATA),
              nullptr);
    EXPECT_EQ(vcl::FindResource(nullptr, "TESTDATA", vcl::RT_RCDATA), nullptr);
    // Forms are found by name alone, in whichever module holds them; bitmaps never are.
    EXPECT_EQ(vcl::FindResource(Self, "TTESTFORM", vcl::RT_RCDATA), vcl::FindResource("ttestform"));
    EXPECT_EQ(vcl::FindResource("PALETTE8"), nullptr);
}

TEST(ModuleResources, BitmapLoadsWithItsPaletteDepthOrRaisesWhenMissing) {
    vcl::TBitmap Bitmap;
    Bitmap.LoadFromResourceName(rtl::HInstance(), "palette8");
    ASSERT_EQ(Bitmap.GetWidth(), 4);
    ASSERT_EQ(Bitmap.GetHeight(), 2);
    // The 8-bit palette depth survives loading rather than being widened.
    EXPECT_EQ(Bitmap.GetPixelFormat(), vcl::pf8bit);
    // Palette entries red, green, blue, white; the second row runs backwards.
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(0, 0), vcl::TColor(0x0000FF));
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(2, 0), vcl::TColor(0xFF0000));
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(0, 1), vcl::TColor(0xFFFFFF));

    // A failed load raises and leaves the bitmap as it was, which the width check after the catch
    // confirms.
    try {
        Bitmap.LoadFromResourceName(rtl::HInstance(), "NOSUCHBITMAP");
        ADD_FAILURE() << "no exception";
    } catch (const vcl::EResNotFound& E) {
        EXPECT_STREQ(E.what(), "Resource NOSUCHBITMAP not found");
    }
    EXPECT_EQ(Bitmap.GetWidth(), 4) << "unchanged";
    // A name that exists only as RCDATA still raises, because no bitmap by that name exists.
    EXPECT_THROW(Bitmap.LoadFromResourceName(rtl::HInstance(), "TESTDATA"), vcl::EResNotFound)
        << "a data resource is no bitmap";
}

} // namespace
