// tests/platform/vcl/ScreenMonitorsTest.cpp
// The screen's displays as forms and rectangles find them.
#include "VclTestSupport.h"

using namespace vcl;
using namespace vcltest;

namespace {

class ScreenMonitors : public testing::Test {
protected:
    ScreenMonitors() {
        // The primary display is 1920x1080 with a work area 40 pixels shorter at 96 DPI. The
        // second display lies to its right, 1280x1024, with its work area starting at x 1950, at
        // 120 DPI.
        Headless().SetMonitors({{win::RECT{0, 0, 1920, 1080}, win::RECT{0, 0, 1920, 1040}, 96},
                                {win::RECT{1920, 0, 3200, 1024}, win::RECT{1950, 0, 3200, 1024}, 120}});
    }
    // Clearing the list keeps these displays from leaking into other tests.
    ~ScreenMonitors() override { Headless().SetMonitors({}); }
};

TEST_F(ScreenMonitors, FormsAndRectanglesFindTheirDisplay) {
    TOwned<TPlainForm> Form(Make<TPlainForm>(nullptr));
    // The form spans x 1800..2000: 120 pixels on the left display and 80 on the right one, so the
    // left display holds most of it.
    Form->SetBounds(1800, 100, 200, 100);
    Form->Show();
    Pump();
    TMonitor* Left = Form->GetMonitor();
    ASSERT_NE(Left, nullptr);
    EXPECT_TRUE(Left->GetPrimary());
    EXPECT_EQ(Left->GetWorkareaRect(), Rect(0, 0, 1920, 1040));
    // Now the form spans 1850..2050: 70 pixels on the left and 130 on the right, so it belongs to
    // the right display.
    Form->SetLeft(1850);
    TMonitor* Right = Form->GetMonitor();
    EXPECT_EQ(Right->GetBoundsRect(), Rect(1920, 0, 3200, 1024));
    EXPECT_EQ(Right->GetWorkareaRect(), Rect(1950, 0, 3200, 1024));
    EXPECT_EQ(Right->GetPixelsPerInch(), 120);
    EXPECT_FALSE(Right->GetPrimary());
    EXPECT_EQ(Screen()->MonitorFromWindow(Form->GetHandle()), Right) << "one object per display";
    EXPECT_EQ(Screen()->GetMonitor(1), Right);
    EXPECT_EQ(Screen()->GetMonitorCount(), 2);
    EXPECT_THROW(Screen()->GetMonitor(2), rtl::EListError);

    // The rectangle lies far outside both displays; by default the nearest one answers, mdPrimary
    // gives the primary display and mdNull gives no display.
    EXPECT_EQ(Screen()->MonitorFromRect(Rect(5000, 5000, 5010, 5010)), Right) << "nearest";
    EXPECT_EQ(Screen()->MonitorFromRect(Rect(5000, 5000, 5010, 5010), mdPrimary), Left);
    EXPECT_EQ(Screen()->MonitorFromRect(Rect(5000, 5000, 5010, 5010), mdNull), nullptr);
    // (10, 1060) is inside the left display's bounds but below its work area, and it still finds
    // that display.
    EXPECT_EQ(Screen()->MonitorFromPoint(Point(10, 1060)), Left);
    EXPECT_EQ(Screen()->GetWorkAreaRect(), Rect(0, 0, 1920, 1040));
}

} // namespace
