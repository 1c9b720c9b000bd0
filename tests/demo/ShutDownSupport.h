// tests/demo/ShutDownSupport.h
// Closing the demo as its program runs: each case ends a process, so the test program runs itself
// again as children, each told by its environment which case it is, and watches them.
#pragma once
#include "platform/win/Types.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vcl {
class TControl;
}

namespace demotest {

// Set in every child this runs, so a test knows it is the child's case and not the parent's.
inline constexpr const char* kChildVariable = "DEMO_SHUTDOWN_CHILD";

bool IsChild();

struct TChild {
    std::string Test; // gtest name, "Suite.Case"
    std::vector<std::pair<std::string, std::string>> Environment;
};

// Runs the children, at most AAtOnce at a time; each one's exit status (128 + signal when killed
// by one), or -1 when it ran past ALimit and was killed.
std::vector<int> RunChildren(const std::vector<TChild>& AChildren, std::chrono::seconds ALimit, unsigned AAtOnce);

// The queued messages of this thread.
void Pump();
// A press and release at the control's centre, by the pointer.
void ClickAt(vcl::TControl* AControl);

// Makes and shows Form1 as the program does, clicks the control AWhich picks, and runs the
// program's loop until the form closes; ACloser runs on a thread of its own meanwhile and posts
// WM_CLOSE to the window it is given when it chooses. The form goes with the units, as in the
// program.
void RunAndClose(vcl::TControl* (*AWhich)(), const std::function<void(win::HWND)>& ACloser);
void RunAndCloseAfter(vcl::TControl* (*AWhich)(), double ADelay);

} // namespace demotest
