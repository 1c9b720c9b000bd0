// platform/rtl/NoDestroy.h: the holder for process-wide objects that are built once and never destroyed.
#pragma once
#include <new>
#include <utility>

namespace rtl {

// Holds a T that is constructed with the holder and never destroyed. Function-local statics of
// this type live until the process ends without joining the exit-time destructor order: windows,
// timers and handle tables are still used from other objects' destructors and from worker threads
// while the program shuts down. The holder itself is trivially destructible, so the compiler
// registers nothing to run at exit.
template <class T>
class TNoDestroy {
public:
    template <class... A>
    explicit TNoDestroy(A&&... AArgs) {
        ::new (static_cast<void*>(FStorage)) T(std::forward<A>(AArgs)...);
    }
    TNoDestroy(const TNoDestroy&) = delete;
    TNoDestroy& operator=(const TNoDestroy&) = delete;

    T& Get() noexcept { return *std::launder(reinterpret_cast<T*>(FStorage)); }
    const T& Get() const noexcept { return *std::launder(reinterpret_cast<const T*>(FStorage)); }
    T& operator*() noexcept { return Get(); }
    T* operator->() noexcept { return &Get(); }

private:
    alignas(T) unsigned char FStorage[sizeof(T)];
};

} // namespace rtl
