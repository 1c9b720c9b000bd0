// platform/rtl/Events.h
// Events are delegates: an object plus one of its methods. Two events are equal exactly when they
// name the same object and the same method; methods with identical bodies stay distinct because a
// method's identity is a per-method tag, not its code address (which identical-code folding may merge).
#pragma once
#include "platform/rtl/TypeInfo.h"

#include <cstddef>
#include <utility>

namespace rtl {

class TObject;

// An event with its type erased, as reflection and streaming carry it.
struct TMethod {
    void* Code = nullptr;            // the call thunk of the signature
    void* Data = nullptr;            // the object
    const void* Id = nullptr;        // identity of the method
    const void* Signature = nullptr; // identity of the call signature

    bool Assigned() const { return Id != nullptr; }
    friend bool operator==(const TMethod& A, const TMethod& B) { return A.Data == B.Data && A.Id == B.Id; }
};

namespace detail {
template <auto M> struct TMethodTag {
    static inline const char Tag = 0;
};

template <auto M> struct TMethodThunk;
template <class C, class R, class... A, R (C::*M)(A...)> struct TMethodThunk<M> {
    using Class = C;
    using Signature = R(A...);
    static R Call(void* AData, A... AArgs) { return (static_cast<C*>(AData)->*M)(std::forward<A>(AArgs)...); }
};
template <class C, class R, class... A, R (C::*M)(A...) const> struct TMethodThunk<M> {
    using Class = C;
    using Signature = R(A...);
    static R Call(void* AData, A... AArgs) { return (static_cast<const C*>(AData)->*M)(std::forward<A>(AArgs)...); }
};

[[noreturn]] void RaiseSignatureMismatch();
} // namespace detail

template <class Sig> class TEvent;

template <class R, class... A> class TEvent<R(A...)> {
public:
    using Thunk = R (*)(void*, A...);

    TEvent() = default;
    TEvent(std::nullptr_t) {}

    // Binds method M of AObject: TEvent<void(TObject*)>::Make<&TForm1::Button1Click>(Form).
    template <auto M> static TEvent Make(typename detail::TMethodThunk<M>::Class* AObject) {
        static_assert(std::is_same_v<typename detail::TMethodThunk<M>::Signature, R(A...)>,
                      "method signature does not match the event");
        TEvent E;
        E.FData = static_cast<void*>(AObject);
        E.FCode = &detail::TMethodThunk<M>::Call;
        E.FId = &detail::TMethodTag<M>::Tag;
        return E;
    }

    static const void* SignatureId() {
        static const char Tag = 0;
        return &Tag;
    }

    bool Assigned() const { return FId != nullptr; }
    explicit operator bool() const { return Assigned(); }
    void* Data() const { return FData; }

    R operator()(A... AArgs) const { return FCode(FData, std::forward<A>(AArgs)...); }

    friend bool operator==(const TEvent& X, const TEvent& Y) { return X.FData == Y.FData && X.FId == Y.FId; }

    TMethod ToMethod() const {
        return TMethod{reinterpret_cast<void*>(FCode), FData, FId, FId ? SignatureId() : nullptr};
    }
    // Raises EInvalidCast when the method was made for another signature.
    static TEvent FromMethod(const TMethod& AMethod) {
        TEvent E;
        if (!AMethod.Assigned())
            return E;
        if (AMethod.Signature != SignatureId())
            detail::RaiseSignatureMismatch();
        E.FData = AMethod.Data;
        E.FCode = reinterpret_cast<Thunk>(AMethod.Code);
        E.FId = AMethod.Id;
        return E;
    }

private:
    void* FData = nullptr;
    Thunk FCode = nullptr;
    const void* FId = nullptr;
};

// MakeEvent<&TForm1::Button1Click>(Form): the event type follows from the method.
template <auto M> auto MakeEvent(typename detail::TMethodThunk<M>::Class* AObject) {
    return TEvent<typename detail::TMethodThunk<M>::Signature>::template Make<M>(AObject);
}

using TNotifyEvent = TEvent<void(TObject* Sender)>;

} // namespace rtl
