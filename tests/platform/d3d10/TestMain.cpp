// tests/platform/d3d10/TestMain.cpp
// GPU tests run on the software driver: the hardware driver is made unavailable before any test.
#include "GpuTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    d3dtest::ResetSeams();
    return RUN_ALL_TESTS();
}
