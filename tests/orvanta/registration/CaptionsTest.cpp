// tests/orvanta/registration/CaptionsTest.cpp
// The dialog and colour-dialog captions take the system's translations at start-up where it has
// them and keep English elsewhere; the shared string list lives from start-up to shut-down.
#include "orvanta/ovColorDialog.h"
#include "orvanta/ovDlgStrs.h"
#include "orvanta/ovSharedStrings.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Modules.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

// Translations of a few system modules; remembers what it was asked.
class TFakeStrings : public win::TStringResourceProvider {
public:
    // HasModule answers only from this set, so a case names here the system modules it pretends to
    // translate, and a module missing from it reports as absent.
    std::set<std::string> Modules;
    std::map<std::pair<std::string, unsigned>, std::string> Texts;
    // Mutable because Find is const yet records every lookup as "module:id", in the order the
    // lookups came.
    mutable std::vector<std::string> Asked;

    bool HasModule(std::string_view AModuleName) const override { return Modules.count(std::string(AModuleName)) > 0; }
    // A text stored for an id is returned even when it is empty: the "translated user32" case maps
    // 801 to "" and still expects "Cancel", so an empty translation leaves the English caption.
    std::optional<std::string> Find(std::string_view AModuleName, unsigned AId) const override {
        Asked.push_back(std::string(AModuleName) + ":" + std::to_string(AId));
        auto It = Texts.find({std::string(AModuleName), AId});
        if (It == Texts.end())
            return std::nullopt;
        return It->second;
    }
    // Keeps the entries that start with the module and a colon (rfind at position 0), and returns
    // only the id part, in asked order.
    std::vector<std::string> AskedOf(const std::string& AModule) const {
        std::vector<std::string> Ids;
        for (const std::string& A : Asked)
            if (A.rfind(AModule + ":", 0) == 0)
                Ids.push_back(A.substr(AModule.size() + 1));
        return Ids;
    }
};

// Same order as the English list in the test, so index 0 is Ok and index 1 is Cancel.
std::vector<std::string> DialogCaptions() {
    return {DlgOkCaption,     DlgCancelCaption, DlgAbortCaption, DlgRetryCaption, DlgIgnoreCaption,
            DlgYesCaption,    DlgNoCaption,     DlgHelpCaption,  DlgCloseCaption};
}

TEST(ovCaptions, StartUpTakesTheSystemsTextsWhereItHasThemAndKeepsEnglishElsewhere) {
    const std::vector<std::string> English{"Ok", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "Help", "Close"};
    struct TCase {
        const char* Name;
        bool Provider;
        std::set<std::string> Modules;
        std::map<std::pair<std::string, unsigned>, std::string> Texts;
        std::string Ok, Cancel, Color;
    };
    const TCase Cases[] = {
        {"no provider", false, {}, {}, "Ok", "Cancel", "Color"},
        {"translated user32", true, {"user32.dll"},
         {{{"user32.dll", 800}, "Aceptar"}, {{"user32.dll", 801}, ""}}, "Aceptar", "Cancel", "Color"},
        {"translated compstui", true, {"compstui.dll"}, {{{"compstui.dll", 64744}, "Farbe"}}, "Ok", "Cancel", "Farbe"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFakeStrings Strings;
        Strings.Modules = C.Modules;
        Strings.Texts = C.Texts;
        if (C.Provider)
            win::SetStringResourceProvider(&Strings);
        // Each case starts the units afresh and shuts them down at its end, so the captions come
        // from this case's provider only.
        rtl::InitializeUnits();
        std::vector<std::string> Expected = English;
        Expected[0] = C.Ok;
        Expected[1] = C.Cancel;
        EXPECT_EQ(DialogCaptions(), Expected);
        EXPECT_EQ(ColorDialogCaption, C.Color);
        EXPECT_EQ(ColorDialogAddCaption, "Add");
        if (C.Modules.count("user32.dll")) {
            // One lookup per caption, each id once, in exactly this order.
            EXPECT_EQ(Strings.AskedOf("user32.dll"),
                      (std::vector<std::string>{"800", "801", "805", "806", "803", "804", "802", "904", "905"}));
        }
        // Holds in every case, whether or not the case translated from compstui.dll.
        EXPECT_EQ(win::GetModuleHandle("compstui.dll"), nullptr) << "the library is freed after use";
        ASSERT_NE(SharedStrings, nullptr);
        EXPECT_EQ(SharedStrings->GetCount(), 0);

        rtl::FinalizeUnits();
        win::SetStringResourceProvider(nullptr);
        // Shut-down nulls the shared list and empties the captions, which leaves the next case a
        // clean start.
        EXPECT_EQ(SharedStrings, nullptr);
        EXPECT_EQ(DlgOkCaption, "") << "shut-down releases the captions";
        EXPECT_EQ(ColorDialogCaption, "");
    }
}

} // namespace
