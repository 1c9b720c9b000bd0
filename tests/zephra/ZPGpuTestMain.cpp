// tests/zephra/ZPGpuTestMain.cpp
// The kit's GPU tests run on the software driver: the hardware driver is made unavailable before
// the kit's start-up asks for its device.
#include "ZPGpuTestSupport.h"

#include "platform/rtl/Units.h"
#include "platform/win/Backend.h"
#include "platform/win/backends/HeadlessBackend.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Windows live on the in-memory screen whatever the machine has.
    win::SetBackend(win::CreateHeadlessBackend());
    zptest::ResetSeams();
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
