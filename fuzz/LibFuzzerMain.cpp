// fuzz/LibFuzzerMain.cpp
// libFuzzer's entry point for one target, chosen by FUZZ_TARGET_NAMESPACE at compile time.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    fuzz::StartProgram();
    FUZZ_TARGET_NAMESPACE::FuzzOne(AData, ASize);
    return 0;
}
