// tests/demo/PageCaptureTest.cpp
// The kit's page capture of a page holding the pack's transparent round meter: the picture equals
// the screen, and capturing a hidden page leaves the screen and the page view as they were.
#include "DemoMeter.h"

#include "platform/win/MessageQueue.h"
#include "zephra/ZPControls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using demotest::TMeterForm;
using zephra::TZPPageView;
using zephra::TZPPageViewPage;

void Pump() {
    win::MSG Msg;
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

// Pixels of the picture farther than one level (any channel) from the screen at (AX, AY).
int Mismatches(vcl::TBitmap* APicture, const win::TPixelImage& AScreen, int AX, int AY) {
    int N = 0;
    for (int Y = 0; Y < APicture->GetHeight(); ++Y)
        for (int X = 0; X < APicture->GetWidth(); ++X) {
            const uint32_t A = demotest::Rgb(APicture, X, Y);
            const uint32_t B = AScreen.Rgb(AX + X, AY + Y);
            for (int Shift = 0; Shift < 24; Shift += 8)
                if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 1) {
                    ++N;
                    break;
                }
        }
    return N;
}

// A 420 x 260 page view filling a borderless form, two pages, a demo meter on each, the first
// page current; no flips (they need the GPU and are not what is tested here).
class PageCapture : public testing::Test {
protected:
    PageCapture() : Host(420, 260) {
        View = rtl::Create<TZPPageView>(Host.Form());
        View->SetParent(Host.Form());
        View->SetAlign(vcl::alClient);
        View->SetTransitionEnabled(false);
        for (const vcl::TColor Fill : {vcl::TColor(0x00C8E6F0), vcl::TColor(0x00F0D2B4)}) {
            TZPPageViewPage* Page = View->GetPages()->Add()->GetPage();
            Page->SetFillColor(Fill);
            auto* Meter = rtl::Create<orvanta::TovGPMeter>(Host.Form());
            demotest::ConfigureDemoMeter(Meter);
            Meter->SetParent(Page);
            Meter->SetBounds(110, 30, 192, 192);
            Meter->SetValue(4000);
            EXPECT_TRUE(Meter->GetTransparentBackground()) << "the meter shows the page through itself";
        }
        View->SetPageIndex(0);
        Pump();
    }
    TZPPageViewPage* Page(int I) const { return View->GetPages()->Items(I)->GetPage(); }
    win::TPixelImage Screen() const {
        win::PresentWindows();
        return win::GetHeadlessBackend()->GrabWindow(Host.Form()->GetHandle());
    }

    TMeterForm Host;
    TZPPageView* View = nullptr;
};

TEST_F(PageCapture, TheShownPageEqualsTheScreen) {
    const std::unique_ptr<vcl::TBitmap> Picture = Page(0)->GrabToBitmap();
    ASSERT_EQ(Picture->GetWidth(), 420);
    ASSERT_EQ(Picture->GetHeight(), 260);
    const win::TPixelImage Shown = Screen();
    Picture->SaveToPng(testing::TempDir() + "demo_page_capture.png");
    EXPECT_EQ(Mismatches(Picture.get(), Shown, 0, 0), 0);
    // The meter's transparent corners show the page's fill, its dial does not.
    EXPECT_EQ(demotest::Rgb(Picture.get(), 112, 32), 0xF0E6C8u);
    EXPECT_NE(demotest::Rgb(Picture.get(), 206, 126), 0xF0E6C8u);
}

TEST_F(PageCapture, AHiddenPageIsCapturedWithoutShowingIt) {
    const win::TPixelImage Before = Screen();
    const std::unique_ptr<vcl::TBitmap> Picture = Page(1)->GrabToBitmap();
    Pump();
    const win::TPixelImage After = Screen();
    EXPECT_EQ(View->GetPageIndex(), 0);
    EXPECT_FALSE(Page(1)->GetVisible());
    int Changed = 0;
    for (int Y = 0; Y < 260; ++Y)
        for (int X = 0; X < 420; ++X)
            Changed += Before.Rgb(X, Y) != After.Rgb(X, Y);
    EXPECT_EQ(Changed, 0) << "nothing of the hidden page reached the screen";
    EXPECT_EQ(demotest::Rgb(Picture.get(), 112, 32), 0xB4D2F0u) << "the hidden page's own fill";
    EXPECT_NE(demotest::Rgb(Picture.get(), 206, 126), 0xB4D2F0u) << "its meter";
}

} // namespace
