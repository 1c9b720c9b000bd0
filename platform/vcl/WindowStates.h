// platform/vcl/WindowStates.h
// The state a window class's procedure keeps per window: made at the window's first message,
// dropped at WM_NCDESTROY, and kept alive until a message whose handling destroyed the window
// has returned.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

#include <functional>
#include <map>
#include <memory>

namespace vcl {

// T answers LRESULT Handle(UINT, WPARAM, LPARAM).
template <class T> class TWindowStates {
public:
    // Makes the state of a window from its first message (with its lParam, the CREATESTRUCT of
    // WM_NCCREATE and WM_CREATE).
    using TMake = std::function<std::shared_ptr<T>(win::HWND, win::UINT, win::LPARAM)>;

    win::LRESULT Deliver(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L, const TMake& AMake) {
        auto It = FStates.find(Wnd);
        if (It == FStates.end()) {
            if (AMsg == win::WM_NCDESTROY || !win::IsWindow(Wnd))
                return win::DefWindowProc(Wnd, AMsg, W, L);
            It = FStates.emplace(Wnd, AMake(Wnd, AMsg, L)).first;
        }
        const std::shared_ptr<T> State = It->second;
        if (AMsg == win::WM_NCDESTROY) {
            FStates.erase(It);
            return win::DefWindowProc(Wnd, AMsg, W, L);
        }
        return State->Handle(AMsg, W, L);
    }
    // Whether Wnd still has its state: false once a handler destroyed the window.
    bool Contains(win::HWND Wnd) const { return FStates.count(Wnd) != 0; }
    T* Find(win::HWND Wnd) const {
        const auto It = FStates.find(Wnd);
        return It == FStates.end() ? nullptr : It->second.get();
    }

private:
    std::map<win::HWND, std::shared_ptr<T>> FStates;
};

} // namespace vcl
