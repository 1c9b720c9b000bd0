// tests/platform/win/WinTestMain.cpp
#include "platform/win/Backend.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Whatever the machine has, these tests run on the in-memory screen.
    win::SetBackend(win::CreateHeadlessBackend());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
