// tests/demo/DemoTestMain.cpp
// The demo's form tests run as the program starts: an in-memory screen, the software GPU driver,
// and the units started from the form's unit.
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/win/Backend.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    win::SetBackend(win::CreateHeadlessBackend());
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    rtl::InitializeUnits({"Unit1"});
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
