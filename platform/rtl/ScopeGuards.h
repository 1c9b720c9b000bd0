// platform/rtl/ScopeGuards.h: clean-up tied to a scope: run an action on exit, or set a value and put the old one back.
#pragma once
#include <type_traits>
#include <utility>

namespace rtl {

// Runs its action when the scope ends, by return or by exception, unless Release() was called.
// The destructor lets the action's exception through when the action may throw (an EndUpdate whose
// OnChange handler raises must reach the caller); during unwinding such a throw ends the program,
// as any throwing destructor would.
template <class F>
class TScopeExit {
public:
    explicit TScopeExit(F AAction) noexcept(std::is_nothrow_move_constructible_v<F>)
        : FAction(std::move(AAction)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() noexcept(noexcept(std::declval<F&>()())) {
        if (FActive)
            FAction();
    }

    // The scope succeeded and nothing needs undoing.
    void Release() noexcept { FActive = false; }

private:
    F FAction;
    bool FActive = true;
};

template <class F>
TScopeExit(F) -> TScopeExit<F>;

// Gives a field a value for the length of a scope and puts the value it had back on exit, so a
// nested use restores the outer one rather than a fixed default.
template <class T>
class TRestore {
public:
    TRestore(T& AField, T AValue) : FField(AField), FSaved(std::exchange(AField, std::move(AValue))) {}
    // Only saves: the scope may change the field freely.
    explicit TRestore(T& AField) : FField(AField), FSaved(AField) {}
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;
    ~TRestore() { FField = std::move(FSaved); }

    const T& Saved() const noexcept { return FSaved; }

private:
    T& FField;
    T FSaved;
};

template <class T, class U>
TRestore(T&, U) -> TRestore<T>;

} // namespace rtl
