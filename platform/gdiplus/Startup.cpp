// platform/gdiplus/Startup.cpp: start-up and shut-down of the GDI+ layer
#include "platform/gdiplus/Startup.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/gdiplus/Backend.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace gdip {

namespace {

// GLock guards the token list and GNextToken together. The list is reached through Tokens(), so it
// is made on first use.
std::mutex GLock;
std::vector<uintptr_t>& Tokens() {
    static rtl::TNoDestroy<std::vector<uintptr_t>> List;
    return *List;
}
uintptr_t GNextToken = 1;
// The token of the unit's own start-up, given back by FinalizeUnit.
uintptr_t GUnitToken = 0;

void InitializeUnit() {
    GdiplusStartupInput Input;
    GdiplusStartup(&GUnitToken, &Input, nullptr);
}

void FinalizeUnit() {
    GdiplusShutdown(GUnitToken);
    GUnitToken = 0;
}

const rtl::TUnitRegistration Registration("GdiPlus", {}, InitializeUnit, FinalizeUnit);

} // namespace

namespace detail {

void EnsureStarted() {
    gdi::EnsureQtRuntime();
}

} // namespace detail

// A null token or input gives InvalidParameter, and a version other than 1 gives
// UnsupportedGdiplusVersion. Tokens count up from 1 under the lock, so two start-ups never share
// one.
Status GdiplusStartup(uintptr_t* AToken, const GdiplusStartupInput* AInput, GdiplusStartupOutput* AOutput) {
    if (!AToken || !AInput)
        return InvalidParameter;
    if (AInput->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    gdi::EnsureQtRuntime();
    std::lock_guard Lock(GLock);
    *AToken = GNextToken++;
    Tokens().push_back(*AToken);
    if (AOutput)
        *AOutput = {};
    return Ok;
}

// An unknown token, or one already given back, is ignored, so a second shutdown with the same
// token changes nothing.
void GdiplusShutdown(uintptr_t AToken) {
    std::lock_guard Lock(GLock);
    auto& List = Tokens();
    auto It = std::find(List.begin(), List.end(), AToken);
    if (It != List.end())
        List.erase(It);
}

int GdiplusStartCount() {
    std::lock_guard Lock(GLock);
    return int(Tokens().size());
}

} // namespace gdip
