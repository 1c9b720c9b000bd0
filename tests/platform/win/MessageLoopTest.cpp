// tests/platform/win/MessageLoopTest.cpp
#include "WinTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Thread.h"

#include <atomic>
#include <thread>

namespace wintest {
namespace {

using MessageLoop = WinFixture;

// Each kind of item is queued before any is read, so the order of retrieval comes from
// GetMessage's own priority and not from the order of queuing: the posted WM_USER first, then the
// quit, then keyboard input, then paint, and the timer last. The clock is advanced by 150 ms after
// setting a 100 ms timer, so that the timer is due.
TEST_F(MessageLoop, RetrievalOrderIsPostedQuitInputPaintTimer) {
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    Pump();
    SetFocus(Top);
    SetTimer(Top, 1, 100, nullptr);
    Advance(150);
    InvalidateRect(Top, nullptr, TRUE);
    Screen().PressKey('A', 'a');
    PostMessage(Top, WM_USER, 0, 0);
    PostQuitMessage(3);
    std::vector<std::string> Order;
    MSG Msg;
    for (int I = 0; I < 5; ++I) {
        const BOOL More = GetMessage(&Msg, nullptr, 0, 0);
        Order.push_back(Msg.message == WM_QUIT ? "WM_QUIT" : MessageName(Msg.message));
        EXPECT_EQ(More, Msg.message != WM_QUIT);
        if (Msg.message == WM_QUIT) {
            EXPECT_EQ(Msg.wParam, 3u);
        }
        DispatchMessage(&Msg);
    }
    EXPECT_EQ(Order, (std::vector<std::string>{"WM_USER", "WM_QUIT", "WM_KEYDOWN", "WM_PAINT", "WM_TIMER"}));
    // The timer repeats, so it is killed before the test ends.
    KillTimer(Top, 1);
}

// The main thread blocks in GetMessage on an empty queue while the worker posts 30 ms later.
// GetMessage must wake and return that message with its window and wParam intact.
TEST_F(MessageLoop, PostMessageFromAnotherThreadWakesAWaitingGetMessage) {
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    Pump();
    std::thread Worker([Top] {
        rtl::Sleep(30);
        PostMessage(Top, WM_USER + 5, 42, 0);
    });
    MSG Msg;
    ASSERT_TRUE(GetMessage(&Msg, nullptr, 0, 0));
    // The join comes after GetMessage so the worker can run while the main thread waits; joining
    // first would post before the wait began.
    Worker.join();
    EXPECT_EQ(Msg.hwnd, Top);
    EXPECT_EQ(Msg.message, WM_USER + 5);
    EXPECT_EQ(Msg.wParam, 42u);
}

// The worker's Synchronize callback must run on the main thread even though that thread sits in
// GetMessage. Its PostQuitMessage(7) ends the loop, and after the loop Msg.wParam holds 7.
TEST_F(MessageLoop, SynchronizeRunsWhileTheMainThreadWaitsInGetMessage) {
    std::atomic<bool> RanOnMain{false};
    std::thread Worker([&] {
        rtl::Sleep(30);
        rtl::TThread::Synchronize([&] {
            RanOnMain = rtl::TThread::IsMainThread();
            PostQuitMessage(7);
        });
    });
    MSG Msg;
    while (GetMessage(&Msg, nullptr, 0, 0))
        DispatchMessage(&Msg);
    Worker.join();
    EXPECT_TRUE(RanOnMain);
    EXPECT_EQ(Msg.wParam, 7u);
}

// The WM_USER handler runs its own GetMessage loop and Depth counts the loops that are running.
// The worker's first Synchronize must be served from inside that nested loop, so SeenDepth is 1,
// not 0.
TEST_F(MessageLoop, SynchronizeIsServedInNestedLoops) {
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    Pump();
    int Depth = 0;
    int SeenDepth = -1;
    bool NestedDone = false;
    On(Top, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (M != WM_USER)
            return std::nullopt;
        ++Depth;
        MSG Inner;
        // NestedDone is tested only before each GetMessage call. After the callback sets it, the
        // inner loop needs one more message to wake it, which is why the worker posts WM_NULL.
        while (!NestedDone && GetMessage(&Inner, nullptr, 0, 0))
            DispatchMessage(&Inner);
        --Depth;
        return 0;
    });
    PostMessage(Top, WM_USER, 0, 0);
    std::thread Worker([&] {
        rtl::Sleep(30);
        rtl::TThread::Synchronize([&] {
            SeenDepth = Depth;
            NestedDone = true;
        });
        // Lets the nested GetMessage return and see that it is done.
        PostMessage(nullptr, WM_NULL, 0, 0);
        // This second call is served by the outer loop once the handler has returned and Depth is
        // back to 0.
        rtl::TThread::Synchronize([] { PostQuitMessage(0); });
    });
    MSG Msg;
    while (GetMessage(&Msg, nullptr, 0, 0))
        DispatchMessage(&Msg);
    Worker.join();
    EXPECT_EQ(SeenDepth, 1);
    EXPECT_EQ(Depth, 0);
}

// An exception thrown inside a Synchronize callback is rethrown in the worker that called it. The
// dispatch exception handler must never see it, and the loop keeps running to serve the second
// Synchronize, which quits.
TEST_F(MessageLoop, AnExceptionInASynchronizedCallReturnsToTheWorker) {
    bool LoopSawIt = false;
    SetDispatchExceptionHandler([&](std::exception_ptr) { LoopSawIt = true; });
    std::string WorkerGot;
    std::thread Worker([&] {
        try {
            rtl::TThread::Synchronize([] { throw rtl::EInvalidOperation("paint failed"); });
        } catch (const rtl::Exception& E) {
            WorkerGot = std::string(E.ClassName()) + ": " + E.Message();
        }
        rtl::TThread::Synchronize([] { PostQuitMessage(0); });
    });
    MSG Msg;
    while (GetMessage(&Msg, nullptr, 0, 0))
        DispatchMessage(&Msg);
    Worker.join();
    EXPECT_EQ(WorkerGot, "EInvalidOperation: paint failed");
    EXPECT_FALSE(LoopSawIt);
}

// SendMessage from a thread that does not own the window throws EInvalidOperation instead of
// delivering. The empty trace shows that the window procedure never received WM_USER.
TEST_F(MessageLoop, WindowCallsFromOtherThreadsAreRefused) {
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    std::string Refused;
    std::thread Worker([&] {
        try {
            SendMessage(Top, WM_USER, 0, 0);
        } catch (const rtl::EInvalidOperation& E) {
            Refused = E.Message();
        }
    });
    Worker.join();
    EXPECT_FALSE(Refused.empty());
    EXPECT_TRUE(Trace({WM_USER}).empty());
}

} // namespace
} // namespace wintest
