// A package whose second unit fails to start, for the loader's clean-up. Each unit step appends to
// the environment variable BROKEN_PACKAGE_STEPS, which outlives the package.
#include "platform/rtl/Packages.h"
#include "platform/rtl/Units.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void Step(const char* AStep) {
    const char* Old = std::getenv("BROKEN_PACKAGE_STEPS");
    const std::string Steps = std::string(Old ? Old : "") + AStep + ";";
    setenv("BROKEN_PACKAGE_STEPS", Steps.c_str(), 1);
}

const rtl::TUnitRegistration First("BrokenFirst", {}, [] { Step("init first"); }, [] { Step("fini first"); });
const rtl::TUnitRegistration Second(
    "BrokenSecond", {"BrokenFirst"}, [] { throw std::runtime_error("boom"); }, [] { Step("fini second"); });

} // namespace

RTL_PACKAGE_DESCRIPTION("Broken");
