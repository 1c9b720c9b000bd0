// Module handles: which loaded object an address belongs to.
#include "platform/rtl/Modules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <gnu/libc-version.h>

namespace {

int LocalData = 0;

TEST(Modules, HandleIsTheLoadBaseOfTheObjectHoldingTheAddress) {
    const win::HMODULE Self = rtl::HInstance();
    ASSERT_NE(Self, nullptr);
    EXPECT_EQ(rtl::FindHInstance(&LocalData), Self);
    EXPECT_EQ(rtl::FindHInstance(reinterpret_cast<const void*>(&rtl::FindHInstance)), Self)
        << "the platform is linked into this program";
    EXPECT_EQ(rtl::MainInstance(), Self);

    // A function of the C library that no sanitizer intercepts (they replace free, getauxval and
    // friends with their own).
    const win::HMODULE Libc = rtl::FindHInstance(reinterpret_cast<const void*>(&::gnu_get_libc_version));
    ASSERT_NE(Libc, nullptr);
    EXPECT_NE(Libc, Self);
    EXPECT_NE(rtl::GetModuleFileName(Libc).find("libc.so"), std::string::npos);
    EXPECT_EQ(rtl::FindHInstance(Libc), Libc) << "a handle lies inside its own module";

    EXPECT_EQ(rtl::FindHInstance(nullptr), nullptr);
    EXPECT_EQ(rtl::FindHInstance(reinterpret_cast<const void*>(uintptr_t(16))), nullptr);
    // Small index handles (win's built-in modules) and addresses that are no load base name no file.
    EXPECT_EQ(rtl::GetModuleFileName(reinterpret_cast<win::HMODULE>(uintptr_t(1))), "");
    EXPECT_EQ(rtl::GetModuleFileName(reinterpret_cast<win::HMODULE>(&LocalData)), "");
}

} // namespace
