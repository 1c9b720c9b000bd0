// tests/platform/vcl/PrintersTest.cpp
// The test printer, and font changes reaching a form's windowed controls.
#include "VclTestSupport.h"

#include "platform/vcl/Printers.h"

using namespace vcl;
using namespace vcltest;

namespace {

// Callback for EnumFontFamilies: AParam carries the address of an int counter, which is bumped
// once per family reported, and the nonzero return lets the enumeration go on to the next family.
int CountFamilies(const gdi::LOGFONT*, const gdi::TEXTMETRIC*, gdi::DWORD, gdi::LPARAM AParam) {
    ++*reinterpret_cast<int*>(AParam);
    return 1;
}

TEST(Printers, HandleNeedsAnInstalledWorkingPrinter) {
    TPrinter* P = Printer();
    // Removing any test printer first means the "no printer" case does not depend on what earlier
    // tests left in the shared printer object.
    P->RemoveTestPrinter();
    EXPECT_THROW(
        {
            try {
                P->GetHandle();
            } catch (const EPrinter& E) {
                EXPECT_EQ(E.Message(), "No printer is installed");
                throw;
            }
        },
        EPrinter);

    // Two device font entries and a resolution of 300; the checks below expect LOGPIXELSY to read
    // 300 and the family enumeration to report 2.
    P->InstallTestPrinter({{"Printer A", gdi::ANSI_CHARSET, gdi::FIXED_PITCH, gdi::DEVICE_FONTTYPE, {}, {}},
                           {"Printer B", gdi::ANSI_CHARSET, gdi::FIXED_PITCH, gdi::DEVICE_FONTTYPE, {}, {}}},
                          300);
    const win::HDC DC = P->GetHandle();
    EXPECT_EQ(P->GetHandle(), DC) << "one DC for the printer's life";
    EXPECT_EQ(gdi::GetDeviceCaps(DC, gdi::LOGPIXELSY), 300);
    int Families = 0;
    gdi::EnumFontFamilies(DC, nullptr, CountFamilies, gdi::LPARAM(&Families));
    EXPECT_EQ(Families, 2);

    // Replacing the working printer frees the DC fetched above, so querying that stale DC
    // afterwards gives 0.
    P->InstallFailingPrinter();
    EXPECT_FALSE(P->GetHasPrinter());
    EXPECT_EQ(gdi::GetDeviceCaps(DC, gdi::LOGPIXELSY), 0) << "the old DC is freed";
    try {
        P->GetHandle();
        ADD_FAILURE() << "a failing printer gave a handle";
    } catch (const EPrinter& E) {
        EXPECT_EQ(E.Message(), "The printer is not available");
    }
    // Leaves the shared printer without a test printer for the tests that follow.
    P->RemoveTestPrinter();
}

// Only top-level windows hear of font changes from the system; the form hands it on to every
// windowed control inside it, nested ones too.
TEST(Printers, FontChangeReachesTheFormsWindowedControls) {
    Log().clear();
    {
        TPlainForm Form(nullptr);
        auto* Outer = new TRecordingControl(&Form);
        Outer->Tag = "outer";
        Outer->SetParent(&Form);
        auto* Inner = new TRecordingControl(&Form);
        Inner->Tag = "inner";
        Inner->SetParent(Outer);
        Form.Show();
        Pump();
        // Drops the messages from showing the form, so only the font-change traffic is traced.
        Log().clear();
        // Setting the table and then resetting it are two font changes, so each control is
        // expected twice, the outer one before the inner one each time.
        gdi::SetScreenFontTable(
            {{"Injected", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}}});
        gdi::ResetScreenFontTable();
        EXPECT_EQ(Trace({"WM_FONTCHANGE"}),
                  (std::vector<std::string>{"outer:WM_FONTCHANGE", "inner:WM_FONTCHANGE",
                                            "outer:WM_FONTCHANGE", "inner:WM_FONTCHANGE"}));
    }
    Log().clear();
}

} // namespace
