// platform/rtl/Lifetime.h: telling, after a call out to user code, whether the object that made the
// call still exists.
//
// A control calls a user's handler from deep inside its own work (a click, a paint, a notice), and
// the handler may free the control, or the item being drawn. Such an object holds a TLifetime; the
// code that calls out takes a watch first and, when the watch has expired on return, goes back up
// at once without touching the object. Every frame between the handler and the message that
// started the work does the same.
#pragma once
#include <memory>

namespace rtl {

// Expires when the watched object is destroyed: `if (Alive.expired()) return;`.
using TLifeWatch = std::weak_ptr<char>;

class TLifetime {
public:
    TLifetime() = default;
    // A copy is another object with a life of its own: the original's watches do not follow it.
    TLifetime(const TLifetime&) noexcept {}
    TLifetime& operator=(const TLifetime&) noexcept { return *this; }

    // The token is made on the first watch, so objects nobody watches (most tree nodes, say) cost
    // nothing. Main thread only, as everything that calls out to handlers.
    TLifeWatch Watch() const {
        if (!FToken)
            FToken = std::make_shared<char>(0);
        return FToken;
    }

private:
    mutable std::shared_ptr<char> FToken;
};

} // namespace rtl
