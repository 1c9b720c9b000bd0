// platform/win/WindowProcs.cpp: calling window procedures, object-method procedures, message names
#include "platform/win/WindowRecords.h"

#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <map>
#include <memory>

namespace win {

namespace detail {

namespace {

// Object window procedures are handed out as values that are not code: calling one directly
// faults at once instead of running something random, and CallWindowProc recognises them.
constexpr uintptr_t InstanceTag = uintptr_t(0x7A5E) << 48;
// The low 48 bits hold the slot index plus one and the top 16 bits must equal InstanceTag. For
// example, slot 0 is handed out as InstanceTag | 1.
constexpr uintptr_t InstanceMask = (uintptr_t(1) << 48) - 1;

// Calls counts calls still running through this record. Freed marks that FreeObjectInstance was
// asked while calls were running, and the last call to return releases the record.
struct TObjectInstance {
    TWindowMethod Method;
    int Calls = 0;
    bool Freed = false;
};

// The handed-out value encodes a position in this list, so entries are reset to null, never
// erased. MakeObjectInstance reuses the first null slot.
std::vector<std::unique_ptr<TObjectInstance>>& Instances() {
    static rtl::TNoDestroy<std::vector<std::unique_ptr<TObjectInstance>>> List;
    return *List;
}

TObjectInstance* InstanceOf(WNDPROC AProc, size_t* AIndex) {
    const auto Value = reinterpret_cast<uintptr_t>(AProc);
    if ((Value & ~InstanceMask) != InstanceTag)
        return nullptr;
    // Subtracting one undoes the +1 added by MakeObjectInstance. InstanceTag alone wraps to a huge
    // index and fails the size check.
    const size_t Index = (Value & InstanceMask) - 1;
    auto& List = Instances();
    if (Index >= List.size() || !List[Index])
        return nullptr;
    if (AIndex)
        *AIndex = Index;
    return List[Index].get();
}

bool IsInstanceValue(WNDPROC AProc) {
    return (reinterpret_cast<uintptr_t>(AProc) & ~InstanceMask) == InstanceTag;
}

} // namespace

// Null procedures give 0, and ordinary code pointers are called directly. Tagged values go to the
// recorded method, or give 0 when their slot is unknown or already freed, so a stale tagged value
// is never called as code.
LRESULT InvokeProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (!AProc)
        return 0;
    if (!IsInstanceValue(AProc))
        return AProc(Wnd, AMsg, W, L);
    size_t Index = 0;
    TObjectInstance* Instance = InstanceOf(AProc, &Index);
    if (!Instance || Instance->Freed)
        return 0;
    // Counting the call lets a FreeObjectInstance made inside the method, even reentrantly, defer
    // the release until the outermost call unwinds.
    ++Instance->Calls;
    const rtl::TScopeExit EndCall([Instance, Index] {
        if (--Instance->Calls == 0 && Instance->Freed)
            Instances()[Index].reset();
    });
    return Instance->Method(Wnd, AMsg, W, L);
}
} // namespace detail

using namespace detail;

LRESULT CallWindowProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    RequireMainThread();
    // The TWindowRef keeps the window record alive in case the procedure destroys the window.
    // Handles without a live window are still dispatched.
    if (TWindow* Window = Lookup(Wnd)) {
        TWindowRef Ref(Window);
        return InvokeProc(AProc, Wnd, AMsg, W, L);
    }
    return InvokeProc(AProc, Wnd, AMsg, W, L);
}

WNDPROC MakeObjectInstance(TWindowMethod AMethod) {
    auto& List = Instances();
    size_t Index = List.size();
    for (size_t I = 0; I < List.size(); ++I)
        if (!List[I]) {
            Index = I;
            break;
        }
    if (Index == List.size())
        List.emplace_back();
    List[Index] = std::make_unique<TObjectInstance>();
    List[Index]->Method = std::move(AMethod);
    // Adding one keeps every handed-out value different from the bare tag.
    return reinterpret_cast<WNDPROC>(InstanceTag | (Index + 1));
}

void FreeObjectInstance(WNDPROC AProc) {
    size_t Index = 0;
    TObjectInstance* Instance = InstanceOf(AProc, &Index);
    // Unknown values and a second free are ignored.
    if (!Instance || Instance->Freed)
        return;
    Instance->Freed = true;
    if (Instance->Calls == 0)
        Instances()[Index].reset();
}

// Names are matched case-insensitively by upper-casing them. The first new name gets 0xC000 and
// the next 0xC001, and a repeated name returns its old number. Null or empty names give 0.
UINT RegisterWindowMessage(const char* AName) {
    static std::map<std::string, UINT> Names;
    static UINT Next = 0xC000;
    if (!AName || !*AName)
        return 0;
    const std::string Key = rtl::UpperCase(AName);
    auto It = Names.find(Key);
    if (It != Names.end())
        return It->second;
    Names[Key] = Next;
    return Next++;
}

} // namespace win
