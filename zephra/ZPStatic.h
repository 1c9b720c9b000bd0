// zephra/ZPStatic.h: the holder of the kit's process-wide state, in a program or a loadable package
#pragma once
#include "platform/rtl/NoDestroy.h"

namespace zephra::detail {

#if defined(ZEPHRA_PACKAGE) && ZEPHRA_PACKAGE
// A package's state goes with the package: destroyed when it is unloaded, after its units have
// shut down and emptied it. Kept past that, it would be unreachable once the package is unmapped.
template <class T> class TKitStatic {
public:
    T& Get() noexcept { return FValue; }
    T& operator*() noexcept { return FValue; }
    T* operator->() noexcept { return &FValue; }

private:
    T FValue;
};
#else
// A program's state is never destroyed: objects freed after the units' shut-down, or at exit,
// still find it.
template <class T> using TKitStatic = rtl::TNoDestroy<T>;
#endif

} // namespace zephra::detail
