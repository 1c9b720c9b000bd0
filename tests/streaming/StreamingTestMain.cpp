// The kit and the pack started together on the in-memory screen; the kit's views run on the
// software driver.
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/win/Backend.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    win::SetBackend(win::CreateBackend("headless"));
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
