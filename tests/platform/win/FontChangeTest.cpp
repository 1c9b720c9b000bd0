// tests/platform/win/FontChangeTest.cpp
#include "WinTestSupport.h"

#include "platform/gdi/FontEnum.h"

namespace wintest {
namespace {

using FontChange = WinFixture;

// Swapping the screen's font table tells each top-level window once, synchronously; children are
// left to their top-level window.
TEST_F(FontChange, ScreenTableChangeReachesEachTopLevelWindowOnce) {
    const HWND First = Create({.Name = "first"});
    Create({.Name = "child", .Parent = First, .Style = WS_VISIBLE | WS_CHILD});
    Create({.Name = "second", .X = 200});
    Pump();
    ClearLog();

    gdi::SetScreenFontTable(
        {{"Injected", gdi::ANSI_CHARSET, gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE, {}, {}}});
    std::vector<std::string> Seen = Trace({WM_FONTCHANGE});
    std::sort(Seen.begin(), Seen.end());
    EXPECT_EQ(Seen, (std::vector<std::string>{"first:WM_FONTCHANGE", "second:WM_FONTCHANGE"}));

    ClearLog();
    gdi::ResetScreenFontTable();
    EXPECT_EQ(Trace({WM_FONTCHANGE}).size(), 2u);
}

} // namespace
} // namespace wintest
