// A package for the loader's tests, built in three variants (TEST_PACKAGE_KIND): "A" with two
// units and a component class, "Clash" repeating a unit of A, "Broken" whose second unit throws.
// It binds to the test program's run-time library and reports to the program's log.
#include "platform/rtl/Component.h"
#include "platform/rtl/Packages.h"
#include "platform/rtl/Units.h"

#include <stdexcept>
#include <string>

extern "C" void TestPackageLog(const char* AEntry);

namespace {

#define KIND_IS(K) (std::string_view(TEST_PACKAGE_KIND) == K)

class TPkgThing : public rtl::TComponent {
    RTL_CLASS(TPkgThing, rtl::TComponent)
public:
    explicit TPkgThing(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
    int GetSize() const { return FSize; }
    void SetSize(int AValue) { FSize = AValue; }

private:
    int FSize = 7;
};

RTL_DESCRIBE(TPkgThing, B) {
    B.Published("Size", &TPkgThing::GetSize, &TPkgThing::SetSize);
}

void Log(const std::string& AEntry) {
    TestPackageLog(AEntry.c_str());
}

const std::string Prefix = std::string(TEST_PACKAGE_KIND) + ":";

// Beta is registered after Alpha but used by it, so it starts first.
rtl::TUnitRegistration AlphaUnit(
    KIND_IS("Broken") ? "PkgOne" : "PkgAlpha", KIND_IS("Broken") ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{"PkgBeta"},
    [] {
        Log(Prefix + "init Alpha");
        if (KIND_IS("A"))
            rtl::RegisterClass(TPkgThing::StaticClassInfo());
    },
    [] { Log(Prefix + "fini Alpha"); });

rtl::TUnitRegistration BetaUnit(
    KIND_IS("Broken") ? "PkgTwo" : "PkgBeta", {},
    [] {
        Log(Prefix + "init Beta");
        if (KIND_IS("Broken"))
            throw std::runtime_error("boom");
    },
    [] { Log(Prefix + "fini Beta"); });

} // namespace

RTL_PACKAGE_DESCRIPTION("Test package " TEST_PACKAGE_KIND);
