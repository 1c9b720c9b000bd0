// platform/d3d10/Unknown.h
// Reference counting of the layer's objects and the smart pointer that holds them.
#pragma once
#include "platform/d3d10/Types.h"

#include <type_traits>
#include <utility>

namespace d3d {

// The layer's interface identities: one family, numbered per interface.
constexpr GUID LayerIid(uint8_t N) {
    return GUID{0x5a3c0000u + N, 0x7e21, 0x4d10, {0x9b, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, N}};
}

// Every interface names its own identity (Uuid) and the interface it extends (BaseInterface), so
// QueryInterface answers for the whole chain.
class IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(1);
    using BaseInterface = void;

    virtual HRESULT QueryInterface(REFIID Riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <class T> HRESULT QueryInterface(T** ppObject) {
        return QueryInterface(T::Uuid, reinterpret_cast<void**>(ppObject));
    }

protected:
    virtual ~IUnknown() = default;
};

template <class T> constexpr const IID& UuidOf() {
    return T::Uuid;
}

// Holds one reference; copying adds one, destruction releases it.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* P) : FPtr(P) {
        if (FPtr)
            FPtr->AddRef();
    }
    ComPtr(const ComPtr& Other) : ComPtr(Other.FPtr) {}
    ComPtr(ComPtr&& Other) noexcept : FPtr(std::exchange(Other.FPtr, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& Other)
        : ComPtr(static_cast<T*>(Other.Get())) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& Other) {
        ComPtr(Other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& Other) noexcept {
        ComPtr(std::move(Other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* P) {
        ComPtr(P).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    // For out-parameters: the pointer must be empty (or its reference is lost).
    T** GetAddressOf() { return &FPtr; }
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &FPtr;
    }
    void Reset() {
        if (T* P = std::exchange(FPtr, nullptr))
            P->Release();
    }
    // Takes over a reference the caller owns.
    void Attach(T* P) {
        Reset();
        FPtr = P;
    }
    T* Detach() { return std::exchange(FPtr, nullptr); }
    void Swap(ComPtr& Other) noexcept { std::swap(FPtr, Other.FPtr); }

    template <class U> HRESULT As(ComPtr<U>* pOther) const {
        if (!FPtr)
            return E_POINTER;
        return FPtr->QueryInterface(U::Uuid, reinterpret_cast<void**>(pOther->ReleaseAndGetAddressOf()));
    }
    HRESULT CopyTo(T** ppOut) const {
        if (!ppOut)
            return E_POINTER;
        *ppOut = FPtr;
        if (FPtr)
            FPtr->AddRef();
        return S_OK;
    }

    friend bool operator==(const ComPtr& A, const ComPtr& B) { return A.FPtr == B.FPtr; }
    friend bool operator==(const ComPtr& A, std::nullptr_t) { return A.FPtr == nullptr; }

private:
    T* FPtr = nullptr;
};

} // namespace d3d
