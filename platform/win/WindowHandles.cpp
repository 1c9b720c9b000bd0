// platform/win/WindowHandles.cpp: the handle table, window records and their lifetime, the desktop
#include "platform/win/WindowRecords.h"

#include "platform/gdi/Surface.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Thread.h"

#include <algorithm>

namespace win {

namespace detail {

// Holds the single window system record and maps handles to window records. A handle packs a slot
// index in its low 16 bits and that slot's generation in the next 16; FreeHandle bumps the
// generation so an old handle stops resolving, and AllocateHandle hands slots out again.
// TWindowRef keeps a record alive while messages are dispatched to it, and the desktop window is
// created on first request.
TSurfaceStore::~TSurfaceStore() = default;

TWindowSystem& Sys() {
    // Never destroyed: windows still alive at exit are simply left behind.
    static rtl::TNoDestroy<TWindowSystem> System;
    return *System;
}

TWindow* Lookup(HWND Wnd) {
    const auto Value = reinterpret_cast<uintptr_t>(Wnd);
    if (Value == 0 || Value > 0xFFFFFFFFu)
        return nullptr;
    // Example: 0x00030005 names slot 5 in generation 3; slot 0 is reserved, so a zero index never
    // resolves.
    const size_t Index = Value & 0xFFFF;
    const auto Generation = uint16_t(Value >> 16);
    auto& Slots = Sys().Slots;
    if (Index == 0 || Index >= Slots.size())
        return nullptr;
    const auto& Slot = Slots[Index];
    // A window marked destroyed stops resolving here even before its slot is freed.
    if (Slot.Generation != Generation || !Slot.Window || Slot.Window->Destroyed)
        return nullptr;
    return Slot.Window;
}

TWindowRef::TWindowRef(TWindow* AWindow) : FWindow(AWindow) {
    ++FWindow->Dispatching;
}

TWindowRef::~TWindowRef() {
    // The last reference out deletes a record already marked destroyed, so a window destroyed
    // inside its own message is freed only once dispatch unwinds.
    if (--FWindow->Dispatching == 0 && FWindow->Destroyed)
        delete FWindow;
}

void RequireMainThread() {
    if (!rtl::TThread::IsMainThread())
        throw rtl::EInvalidOperation("Windows can only be used from the main thread");
}
TWindow* DesktopWindow() {
    auto& S = Sys();
    if (!S.Desktop) {
        // Registered on first use so it never clashes with the application's classes.
        WNDCLASSEX Class;
        Class.lpfnWndProc = DefWindowProc;
        Class.lpszClassName = "#32769";
        RegisterClassEx(&Class);
        auto* W = new TWindow;
        W->Class = FindClass("#32769");
        // Counting the desktop against its class keeps that class from ever being unregistered.
        W->Class->Windows++;
        W->Proc = DefWindowProc;
        W->Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        const SIZE Screen = GetBackend().GetScreenSize();
        W->Rect = QRect(0, 0, Screen.cx, Screen.cy);
        W->Client = QRect(0, 0, Screen.cx, Screen.cy);
        // Keeps index 0 unused before the desktop takes the next slot with generation 1.
        S.Slots.resize(std::max<size_t>(S.Slots.size(), 1));
        S.Slots.push_back({W, 1});
        W->Handle = reinterpret_cast<HWND>((uintptr_t(1) << 16) | (S.Slots.size() - 1));
        S.Desktop = W;
    }
    return S.Desktop;
}

HWND AllocateHandle(TWindow* W) {
    auto& S = Sys();
    if (S.Slots.empty())
        S.Slots.resize(1);
    size_t Index;
    // New slots are appended until more than 64 are free or the table reaches 0xFFFF entries; when
    // it is full and none is free, null is returned.
    if (S.FreeSlots.size() > 64 || S.Slots.size() >= 0xFFFF) {
        // Reuse the oldest free slot, so a stale handle meets a changed generation.
        if (S.FreeSlots.empty())
            return nullptr;
        Index = S.FreeSlots.front();
        S.FreeSlots.pop_front();
    } else {
        S.Slots.push_back({});
        Index = S.Slots.size() - 1;
    }
    auto& Slot = S.Slots[Index];
    Slot.Window = W;
    return reinterpret_cast<HWND>((uintptr_t(Slot.Generation) << 16) | Index);
}

void FreeHandle(TWindow* W) {
    auto& S = Sys();
    const auto Value = reinterpret_cast<uintptr_t>(W->Handle);
    const size_t Index = Value & 0xFFFF;
    auto& Slot = S.Slots[Index];
    Slot.Window = nullptr;
    // The generation wraps from 0xFFFF to 1, never to 0.
    Slot.Generation = uint16_t(Slot.Generation == 0xFFFF ? 1 : Slot.Generation + 1);
    S.FreeSlots.push_back(uint16_t(Index));
}

bool IsDesktop(const TWindow* W) {
    return W == Sys().Desktop;
}

} // namespace detail

} // namespace win
