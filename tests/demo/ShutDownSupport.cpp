// tests/demo/ShutDownSupport.cpp: the demo run and closed in child processes of a test
#include "ShutDownSupport.h"

#include "demo/Unit1.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, read by Start so that each child inherits everything the parent has.
extern char** environ;

namespace demotest {

namespace {

// One started child: Index is its slot in the inputs, so a result lands in the right place even
// when children finish out of order; Deadline is when it gets killed.
struct TRunning {
    size_t Index;
    pid_t Pid;
    std::chrono::steady_clock::time_point Deadline;
};

// Everything the child needs is built before fork: between fork and exec a child of a threaded
// program may only make async-signal-safe calls.
pid_t Start(const TChild& AChild) {
    // Owned copies of every variable, because execve needs char pointers that stay valid; Envp is
    // built only after Variables stops growing, since a push_back that reallocates could move
    // short strings and leave earlier data() pointers dangling.
    std::vector<std::string> Variables;
    for (char** E = environ; *E; ++E)
        Variables.emplace_back(*E);
    Variables.push_back(std::string(kChildVariable) + "=1");
    // The case's own variables come after the inherited ones and after kChildVariable.
    for (const auto& [Name, Value] : AChild.Environment)
        Variables.push_back(Name + "=" + Value);
    std::vector<char*> Envp;
    for (std::string& V : Variables)
        Envp.push_back(V.data());
    Envp.push_back(nullptr);
    // Limits the rerun to the one test named "Suite.Case", so each child runs a single case.
    std::string Filter = "--gtest_filter=" + AChild.Test;
    char Name[] = "demo_form_tests";
    char Brief[] = "--gtest_brief=1";
    char* Argv[] = {Name, Filter.data(), Brief, nullptr};
    // When fork fails it returns -1, and RunChildren records 127 for that child without waiting on
    // it.
    const pid_t Pid = fork();
    if (Pid == 0) {
        // /proc/self/exe reruns this same test binary; if execve returns, _exit ends the child at
        // once with 127, without running the parent's exit handlers or flushing its copied stdio
        // buffers.
        execve("/proc/self/exe", Argv, Envp.data());
        _exit(127);
    }
    return Pid;
}

// A normal exit of 3 gives 3; a death by SIGSEGV (11) gives 128 + 11 = 139.
int StatusOf(int AStatus) { return WIFEXITED(AStatus) ? WEXITSTATUS(AStatus) : 128 + WTERMSIG(AStatus); }

} // namespace

bool IsChild() { return std::getenv(kChildVariable) != nullptr; }

std::vector<int> RunChildren(const std::vector<TChild>& AChildren, std::chrono::seconds ALimit, unsigned AAtOnce) {
    // Every slot starts at -1, the value a timed-out child keeps.
    std::vector<int> Results(AChildren.size(), -1);
    std::vector<TRunning> Running;
    size_t Next = 0;
    // Repeats until every child has been started and every started one reaped.
    while (Next < AChildren.size() || !Running.empty()) {
        while (Next < AChildren.size() && Running.size() < AAtOnce) {
            const pid_t Pid = Start(AChildren[Next]);
            if (Pid < 0)
                Results[Next] = 127;
            else
                Running.push_back({Next, Pid, std::chrono::steady_clock::now() + ALimit});
            ++Next;
        }
        for (auto It = Running.begin(); It != Running.end();) {
            int Status = 0;
            // With WNOHANG, waitpid returns 0 while the child still runs, so only a real exit
            // takes this branch.
            if (waitpid(It->Pid, &Status, WNOHANG) == It->Pid) {
                Results[It->Index] = StatusOf(Status);
                It = Running.erase(It);
            } else if (std::chrono::steady_clock::now() > It->Deadline) {
                // Past its deadline the child is killed, and the blocking waitpid reaps it so no
                // zombie is left; -1 then tells a timeout apart from a child killed by a signal of
                // its own, which would read 128 + 9 = 137.
                kill(It->Pid, SIGKILL);
                waitpid(It->Pid, &Status, 0);
                Results[It->Index] = -1;
                It = Running.erase(It);
            } else {
                ++It;
            }
        }
        // Polls every 10 ms rather than blocking, so that deadlines are checked while other
        // children run.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Results;
}

void Pump() { vcl::Application()->ProcessMessages(); }

void ClickAt(vcl::TControl* AControl) {
    auto* Screen = win::GetHeadlessBackend();
    // The centre in client coordinates: a 75 x 25 control gives (37, 12) before ClientToScreen
    // moves it to screen coordinates.
    const vcl::TPoint At =
        AControl->ClientToScreen(vcl::TPoint{AControl->GetWidth() / 2, AControl->GetHeight() / 2});
    Screen->MoveMouse(At.X, At.Y);
    // The move's messages are dispatched before the press, and the press and release are
    // dispatched before returning.
    Pump();
    Screen->PressButton();
    Screen->ReleaseButton();
    Pump();
}

void RunAndClose(vcl::TControl* (*AWhich)(), const std::function<void(win::HWND)>& ACloser) {
    vcl::Application()->CreateForm(demo::Form1);
    demo::Form1->Show();
    Pump();
    ClickAt(AWhich());
    // The closer starts only after the click, with the form's handle; Run blocks until the form
    // closes, so the WM_CLOSE posted from that thread ends the loop, and join comes after Run
    // returns.
    std::thread Closer(ACloser, demo::Form1->Handle());
    vcl::Application()->Run();
    Closer.join();
}

void RunAndCloseAfter(vcl::TControl* (*AWhich)(), double ADelay) {
    RunAndClose(AWhich, [ADelay](win::HWND AWnd) {
        // ADelay is in seconds, counted from when the closer thread starts: 0.5 posts WM_CLOSE
        // about 500 ms after the click.
        std::this_thread::sleep_for(std::chrono::duration<double>(ADelay));
        win::PostMessage(AWnd, win::WM_CLOSE, 0, 0);
    });
}

} // namespace demotest
