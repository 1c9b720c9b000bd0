// platform/vcl/ControlWindows.h
// What the platform's control window classes share: their state per window, made at the window's
// first message and freed after WM_NCDESTROY, and their class registration.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

#include <map>
#include <memory>
#include <string_view>

namespace vcl::detail {

template <class TState> class TWindowStates {
public:
    TState* Find(win::HWND Wnd) const {
        const auto It = FStates.find(Wnd);
        return It == FStates.end() ? nullptr : It->second.get();
    }

    // Hands the message with the window's state to AHandle(Wnd, State, Msg, W, L). A handler may
    // destroy the window: the state outlives the WM_NCDESTROY that frees it, so handlers further
    // up the stack must look it up again (Find) after anything that may destroy the window.
    template <class F> win::LRESULT Dispatch(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L, F AHandle) {
        auto It = FStates.find(Wnd);
        if (It == FStates.end()) {
            if (AMsg == win::WM_NCDESTROY || !win::IsWindow(Wnd))
                return win::DefWindowProc(Wnd, AMsg, W, L);
            It = FStates.emplace(Wnd, std::make_shared<TState>()).first;
        }
        if (AMsg == win::WM_NCDESTROY) {
            const std::shared_ptr<TState> Dying = std::move(It->second);
            FStates.erase(It);
            return win::DefWindowProc(Wnd, AMsg, W, L);
        }
        return AHandle(Wnd, *It->second, AMsg, W, L);
    }

    // For states that are objects with a Handle(Msg, W, L) of their own: the first message makes
    // the state with AMake(Wnd, Msg, L) (L is the CREATESTRUCT of WM_NCCREATE and WM_CREATE), and
    // the state lives until the message returns even when its handling destroyed the window, so
    // Handle may go on after a notice as long as it touches no window (Contains tells).
    template <class F>
    win::LRESULT Deliver(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L, F AMake) {
        auto It = FStates.find(Wnd);
        if (It == FStates.end()) {
            if (AMsg == win::WM_NCDESTROY || !win::IsWindow(Wnd))
                return win::DefWindowProc(Wnd, AMsg, W, L);
            It = FStates.emplace(Wnd, AMake(Wnd, AMsg, L)).first;
        }
        const std::shared_ptr<TState> State = It->second;
        if (AMsg == win::WM_NCDESTROY) {
            FStates.erase(It);
            return win::DefWindowProc(Wnd, AMsg, W, L);
        }
        return State->Handle(AMsg, W, L);
    }
    bool Contains(win::HWND Wnd) const { return FStates.count(Wnd) != 0; }

private:
    std::map<win::HWND, std::shared_ptr<TState>> FStates;
};

// Registers the class once, with the arrow cursor.
void RegisterControlClass(const char* AName, win::WNDPROC AProc, win::UINT AStyle);

// The width of a single line of AText in AFont (the GUI font when null), measured on Wnd's DC;
// 0 for an empty text.
int TextWidthOn(win::HWND Wnd, win::HFONT AFont, std::string_view AText);

} // namespace vcl::detail
