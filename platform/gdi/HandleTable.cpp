// platform/gdi/HandleTable.cpp: the table behind GDI handles: generations, kinds, lookup
#include "platform/gdi/Records.h"

#include "platform/rtl/NoDestroy.h"

#include <deque>
#include <mutex>

namespace gdi::detail {

namespace {

constexpr uint32_t SlotBits = 20;
constexpr uint32_t SlotMask = (1u << SlotBits) - 1;
constexpr uint32_t GenerationMask = 0x7FF; // handles stay positive as 32-bit integers
// Freed slots wait in line this long before reuse, so a stale handle meets its own slot with a
// new generation rather than a quickly recycled one.
constexpr size_t ReuseDelay = 1024;

struct TSlot {
    uint32_t Generation = 1;
    std::shared_ptr<TGdiObject> Object;
};

struct TTable {
    std::mutex Lock;
    std::vector<TSlot> Slots;
    std::deque<uint32_t> Free;
};

// Never destroyed: DCs and objects may be released from other static destructors.
TTable& Table() {
    static rtl::TNoDestroy<TTable> Instance;
    return *Instance;
}

bool Decode(HGDIOBJ AHandle, uint32_t& ASlot, uint32_t& AGeneration) {
    const uintptr_t Value = reinterpret_cast<uintptr_t>(AHandle);
    if (Value == 0 || Value > 0x7FFFFFFF)
        return false;
    const uint32_t Slot = uint32_t(Value) & SlotMask;
    if (Slot == 0)
        return false;
    ASlot = Slot - 1;
    AGeneration = uint32_t(Value) >> SlotBits;
    return true;
}

TSlot* LockedSlot(TTable& T, HGDIOBJ AHandle) {
    uint32_t Slot, Generation;
    if (!Decode(AHandle, Slot, Generation) || Slot >= T.Slots.size())
        return nullptr;
    TSlot& S = T.Slots[Slot];
    return S.Object && S.Generation == Generation ? &S : nullptr;
}

} // namespace

HGDIOBJ RegisterObject(std::shared_ptr<TGdiObject> AObject) {
    if (!AObject)
        return nullptr;
    TTable& T = Table();
    std::lock_guard Guard(T.Lock);
    uint32_t Slot;
    if (T.Free.size() > ReuseDelay) {
        Slot = T.Free.front();
        T.Free.pop_front();
    } else {
        if (T.Slots.size() >= SlotMask)
            return nullptr;
        Slot = uint32_t(T.Slots.size());
        T.Slots.emplace_back();
    }
    TSlot& S = T.Slots[Slot];
    S.Object = std::move(AObject);
    const uintptr_t Value = (uintptr_t(S.Generation) << SlotBits) | (Slot + 1);
    return reinterpret_cast<HGDIOBJ>(Value);
}

std::shared_ptr<TGdiObject> FindObject(HGDIOBJ AHandle) {
    TTable& T = Table();
    std::lock_guard Guard(T.Lock);
    TSlot* S = LockedSlot(T, AHandle);
    return S ? S->Object : nullptr;
}

TGdiObject* GetObjectRecord(HGDIOBJ AHandle) {
    TTable& T = Table();
    std::lock_guard Guard(T.Lock);
    TSlot* S = LockedSlot(T, AHandle);
    return S ? S->Object.get() : nullptr;
}

bool ReleaseHandle(HGDIOBJ AHandle) {
    std::shared_ptr<TGdiObject> Dying; // destroyed outside the lock: it may release more handles
    TTable& T = Table();
    {
        std::lock_guard Guard(T.Lock);
        TSlot* S = LockedSlot(T, AHandle);
        if (!S)
            return false;
        Dying = std::move(S->Object);
        S->Generation = (S->Generation & GenerationMask) + 1;
        if (S->Generation > GenerationMask)
            S->Generation = 1;
        T.Free.push_back(uint32_t(S - T.Slots.data()));
    }
    return true;
}

} // namespace gdi::detail

namespace gdi {

DWORD GetGdiObjectCount() {
    detail::TTable& T = detail::Table();
    std::lock_guard Guard(T.Lock);
    return DWORD(T.Slots.size() - T.Free.size());
}

} // namespace gdi
