// platform/rtl/ScopeGuards.h: clean-up tied to a scope: run an action on exit, or set a value and put the old one back.
#pragma once
#include "platform/rtl/Lifetime.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace rtl {

// Runs its action when the scope ends, by return or by exception, unless Release() was called.
// An action that may throw is let through on a normal exit (an EndUpdate whose OnChange handler
// raises must reach the caller); while another exception is already leaving the scope, the action's
// own failure is dropped so the first one arrives intact instead of ending the program.
template <class F>
class TScopeExit {
    static constexpr bool NoThrowAction = noexcept(std::declval<F&>()());

public:
    explicit TScopeExit(F AAction) noexcept(std::is_nothrow_move_constructible_v<F>)
        : FAction(std::move(AAction)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() noexcept(NoThrowAction) {
        if (!FActive)
            return;
        if constexpr (NoThrowAction) {
            FAction();
        } else if (std::uncaught_exceptions() == FPending) {
            FAction();
        } else {
            try {
                FAction();
            } catch (...) {
            }
        }
    }

    // The scope succeeded and nothing needs undoing.
    void Release() noexcept { FActive = false; }

private:
    F FAction;
    int FPending = std::uncaught_exceptions();
    bool FActive = true;
};

template <class F>
TScopeExit(F) -> TScopeExit<F>;

// BeginUpdate now and the matching EndUpdate when the scope ends, for anything with that pair
// (strings, collections, controls): `auto Updating = UpdateScope(this);`.
template <class T> [[nodiscard]] auto UpdateScope(T* AObject) {
    AObject->BeginUpdate();
    return TScopeExit([AObject] { AObject->EndUpdate(); });
}

// Gives a field a value for the length of a scope and puts the value it had back on exit, so a
// nested use restores the outer one rather than a fixed default.
template <class T>
class TRestore {
public:
    TRestore(T& AField, T AValue) : FField(AField), FSaved(std::exchange(AField, std::move(AValue))) {}
    // Only saves: the scope may change the field freely.
    explicit TRestore(T& AField) : FField(AField), FSaved(AField) {}
    // For a field of an object that the scope may free (it calls out to a user's handler): the
    // value goes back only while AOwner, that object's watch, has not expired.
    TRestore(T& AField, T AValue, TLifeWatch AOwner)
        : FField(AField), FSaved(std::exchange(AField, std::move(AValue))), FOwner(std::move(AOwner)),
          FWatched(true) {}
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;
    ~TRestore() {
        if (!FWatched || !FOwner.expired())
            FField = std::move(FSaved);
    }

    const T& Saved() const noexcept { return FSaved; }

private:
    T& FField;
    T FSaved;
    TLifeWatch FOwner;
    bool FWatched = false;
};

template <class T, class U>
TRestore(T&, U) -> TRestore<T>;
template <class T, class U> TRestore(T&, U, TLifeWatch) -> TRestore<T>;

} // namespace rtl
