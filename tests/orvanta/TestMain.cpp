// The pack's tests run on the in-memory screen with every unit started, as a program would.
#include "platform/rtl/Units.h"
#include "platform/win/Backend.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    win::SetBackend(win::CreateBackend("headless"));
    testing::InitGoogleTest(&argc, argv);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
