/*
 * Exercises TThread: when Execute starts, suspended creation, Synchronize handing calls to the
 * main thread, CheckSynchronize running that queue, exceptions, Terminate, and freeing a running
 * thread. Workers are TTestWorker objects that run a lambda body. PumpUntilFinished stands in for
 * a message loop on the main thread. Each fixture holds a Watchdog that aborts the process if a
 * test runs past 30 seconds. TearDown clears the wake callback because tests install hooks that
 * capture their own locals.
 */
#include "platform/rtl/Thread.h"
#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace rtl;

namespace {

// Turns a hang into a failure; never part of what a test asserts.
class Watchdog {
public:
    // The predicate form of wait_for tolerates spurious wakeups. It also sees an FDone set before
    // the wait begins. A hang cannot be turned into an ordinary test failure, so the watchdog
    // prints the test's name and aborts.
    Watchdog()
        : FThread([this] {
              std::unique_lock L(FLock);
              if (!FSignal.wait_for(L, std::chrono::seconds(30), [this] { return FDone; })) {
                  std::fprintf(stderr, "%s hangs\n",
                               testing::UnitTest::GetInstance()->current_test_info()->name());
                  std::abort();
              }
          }) {}
    // FDone is set under the lock before notifying, so the watchdog thread cannot miss it. The
    // join keeps that thread from outliving the members it reads.
    ~Watchdog() {
        {
            std::lock_guard L(FLock);
            FDone = true;
        }
        FSignal.notify_all();
        FThread.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FSignal;
    bool FDone = false;
    // Members are built in declaration order, so placing the thread last means it starts only
    // after the mutex, condition variable and flag exist.
    std::thread FThread;
};

// Runs the body given at construction on the worker thread, passing the worker itself. It also
// exposes the protected SleepUnlessTerminated to test bodies.
class TTestWorker : public TThread {
    RTL_CLASS(TTestWorker, TThread)
public:
    using TBody = std::function<void(TTestWorker&)>;
    explicit TTestWorker(TBody ABody, bool ACreateSuspended = false)
        : TThread(ACreateSuspended), FBody(std::move(ABody)) {}
    using TThread::SleepUnlessTerminated;
    // The Busy worker increments these ints nonstop. If freeing the worker did not stop and wait
    // for the thread first, it would be writing into freed memory.
    std::vector<int> Scratch = std::vector<int>(1024); // work on the object's own memory

protected:
    void Execute() override { FBody(*this); }

private:
    TBody FBody;
};
RTL_DESCRIBE(TTestWorker, B) {}

// Sets its state only after a pause in its own constructor: a thread started any earlier would see
// it unset, or call Execute through a half-built object.
class TSlowlyBuiltWorker : public TThread {
    RTL_CLASS(TSlowlyBuiltWorker, TThread)
public:
    // The base is asked to start running at once. FReady becomes true only after the 20 ms pause,
    // so Execute sees it false if the thread began before this constructor finished.
    TSlowlyBuiltWorker() : TThread(false) {
        Sleep(20);
        FReady = true;
    }
    std::atomic<int> Runs{0};
    std::atomic<bool> SawReady{false};

protected:
    // Runs counts how often Execute ran, and SawReady records whether construction had completed
    // by then.
    void Execute() override {
        ++Runs;
        SawReady = FReady;
    }

private:
    bool FReady = false;
};
RTL_DESCRIBE(TSlowlyBuiltWorker, B) {}

using WorkerPtr = Owned<TTestWorker>;

WorkerPtr StartWorker(TTestWorker::TBody ABody) {
    return MakeOwned<TTestWorker>(std::move(ABody));
}

// Pumps the queue until AWorker is done, as a message loop would.
void PumpUntilFinished(TThread& AWorker) {
    // CheckSynchronize waits up to 10 ms per pass for queued calls. The final WaitFor then joins
    // the finished thread.
    while (!AWorker.GetFinished())
        TThread::CheckSynchronize(10);
    AWorker.WaitFor();
}

class ThreadTest : public testing::Test {
protected:
    void TearDown() override { TThread::SetWakeMainThread(nullptr); }
    Watchdog FWatchdog;
};

// Construction through the class info's CreateInstance must obey the same rule as MakeOwned:
// exactly one run, and only after FReady is set.
TEST_F(ThreadTest, ExecuteStartsOnlyAfterTheMostDerivedConstructor) {
    Owned<TSlowlyBuiltWorker> Direct = MakeOwned<TSlowlyBuiltWorker>();
    Owned<TObject> ByClass(TSlowlyBuiltWorker::StaticClassInfo()->CreateInstance());
    for (TSlowlyBuiltWorker* W : {Direct.get(), static_cast<TSlowlyBuiltWorker*>(ByClass.get())}) {
        W->WaitFor();
        EXPECT_TRUE(W->GetFinished());
        EXPECT_TRUE(W->SawReady);
        EXPECT_EQ(W->Runs, 1);
    }
}

// WaitFor on a thread that never started returns at once, and a second Start raises EThread.
// Freeing a suspended worker that never started runs nothing.
TEST_F(ThreadTest, SuspendedThreadRunsOnStartOnlyOnce) {
    std::atomic<int> Runs{0};
    Owned<TTestWorker> W = MakeOwned<TTestWorker>([&](TTestWorker&) { ++Runs; }, true);
    EXPECT_FALSE(W->GetStarted());
    W->WaitFor(); // never started: nothing to wait for
    EXPECT_EQ(Runs, 0);
    W->Start();
    EXPECT_THROW(W->Start(), EThread);
    W->WaitFor();
    EXPECT_EQ(Runs, 1);

    // Freed without ever starting: Execute never runs.
    Owned<TTestWorker> Never = MakeOwned<TTestWorker>([&](TTestWorker&) { ++Runs; }, true);
    Never.reset();
    EXPECT_EQ(Runs, 1);
}

TEST_F(ThreadTest, SynchronizeRunsOnTheMainThreadAndWaits) {
    EXPECT_TRUE(TThread::IsMainThread());
    const std::thread::id Main = std::this_thread::get_id();
    bool RanInline = false;
    // On the main thread, Synchronize runs the call inline rather than queueing it.
    TThread::Synchronize([&] { RanInline = std::this_thread::get_id() == Main; });
    EXPECT_TRUE(RanInline);

    std::vector<std::string> Log; // touched only on the main thread
    std::atomic<int> Wakes{0};
    TThread::SetWakeMainThread([&] { ++Wakes; });
    // Each Synchronize from the worker queues one call, fires the wake hook once, and blocks until
    // the main thread has run the call. That gives 3 wakes, and the log holds 4 entries by the
    // time "4" is pushed.
    WorkerPtr W = StartWorker([&](TTestWorker&) {
        Log.push_back(TThread::IsMainThread() ? "worker on main" : "worker");
        for (int I = 0; I < 3; ++I)
            TThread::Synchronize([&, I] {
                Log.push_back(std::string(TThread::IsMainThread() ? "main " : "off main ") +
                              std::to_string(I));
            });
        // Each call returned only after it ran, so the log is complete here.
        Log.push_back(std::to_string(Log.size()));
    });
    PumpUntilFinished(*W);
    EXPECT_EQ(Log, (std::vector<std::string>{"worker", "main 0", "main 1", "main 2", "4"}));
    EXPECT_EQ(Wakes, 3);
    // Once every call has run, the queue is empty and CheckSynchronize reports that it did
    // nothing.
    EXPECT_FALSE(TThread::CheckSynchronize());
}

// An exception thrown inside a synchronized call is rethrown in the calling worker with its type
// and message intact. The main thread that ran the call sees nothing. Because the worker caught
// it, nothing is recorded as fatal.
TEST_F(ThreadTest, ExceptionInSynchronizedCallReachesTheWorkerOnly) {
    std::string Caught;
    WorkerPtr W = StartWorker([&](TTestWorker&) {
        try {
            TThread::Synchronize([] { throw EConvertError("'x' is not a valid integer value"); });
            Caught = "nothing";
        } catch (const EConvertError& E) {
            Caught = std::string(E.ClassName()) + ": " + E.what();
        } catch (...) {
            Caught = "another type";
        }
    });
    EXPECT_NO_THROW(PumpUntilFinished(*W));
    EXPECT_EQ(Caught, "EConvertError: 'x' is not a valid integer value");
    EXPECT_EQ(W->GetFatalException(), nullptr);
}

// An exception that leaves Execute is stored rather than rethrown. A non-standard exception such
// as an int gets the message "Unknown exception". A worker that ends normally has no exception and
// an empty message.
TEST_F(ThreadTest, ExceptionEscapingExecuteIsKept) {
    WorkerPtr W = StartWorker([](TTestWorker&) { throw ERangeError("Range check error"); });
    W->WaitFor();
    EXPECT_TRUE(W->GetFinished());
    ASSERT_NE(W->GetFatalException(), nullptr);
    EXPECT_THROW(std::rethrow_exception(W->GetFatalException()), ERangeError);
    EXPECT_EQ(W->GetFatalExceptionMessage(), "Range check error");

    WorkerPtr Odd = StartWorker([](TTestWorker&) { throw 42; });
    Odd->WaitFor();
    EXPECT_EQ(Odd->GetFatalExceptionMessage(), "Unknown exception");

    WorkerPtr Clean = StartWorker([](TTestWorker&) {});
    Clean->WaitFor();
    EXPECT_EQ(Clean->GetFatalException(), nullptr);
    EXPECT_EQ(Clean->GetFatalExceptionMessage(), "");
}

TEST_F(ThreadTest, MainThreadWaitForServicesSynchronize) {
    bool Ran = false;
    WorkerPtr W = StartWorker([&](TTestWorker&) { TThread::Synchronize([&] { Ran = true; }); });
    W->WaitFor(); // no pumping here: WaitFor must run the call or both threads hang
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(W->GetFinished());
}

// Worker 0's call runs first and calls CheckSynchronize itself. That nested call runs calls 1 and
// 2 to completion, so they appear between "begin 0" and "end 0". The outer CheckSynchronize
// returns true because it ran call 0, and the next one finds the queue empty.
TEST_F(ThreadTest, CheckSynchronizeIsFifoReentrantAndRunsEachCallOnce) {
    std::atomic<int> Wakes{0};
    TThread::SetWakeMainThread([&] { ++Wakes; });
    std::vector<std::string> Log;
    std::vector<WorkerPtr> Workers;
    // Start each worker only once the previous one's call is queued, so the queue order is known.
    for (int I = 0; I < 3; ++I) {
        Workers.push_back(StartWorker([&Log, I](TTestWorker&) {
            TThread::Synchronize([&Log, I] {
                Log.push_back("begin " + std::to_string(I));
                if (I == 0) { // runs the other two inside this call
                    EXPECT_TRUE(TThread::CheckSynchronize());
                }
                Log.push_back("end " + std::to_string(I));
            });
        }));
        // The wake hook fires once per queued call, so Wakes reaching I + 1 means worker I's call
        // is already in the queue.
        while (Wakes < I + 1)
            std::this_thread::yield();
    }
    EXPECT_TRUE(TThread::CheckSynchronize());
    EXPECT_FALSE(TThread::CheckSynchronize());
    for (auto& W : Workers)
        W->WaitFor();
    EXPECT_EQ(Log, (std::vector<std::string>{"begin 0", "begin 1", "end 1", "begin 2", "end 2", "end 0"}));
}

TEST_F(ThreadTest, CheckSynchronizeWaitsForACallWithinItsTimeout) {
    WorkerPtr W = StartWorker([](TTestWorker& T) {
        // The sleep delays the call, so the main thread is already waiting when it arrives.
        T.SleepUnlessTerminated(20);
        TThread::Synchronize([] {});
    });
    // Generous timeout: only the arrival of the call ends the wait early.
    EXPECT_TRUE(TThread::CheckSynchronize(20000));
    W->WaitFor();
}

// Only the main thread may run the queue, and a thread may not wait for itself. Each misuse raises
// EThread with a fixed message.
TEST_F(ThreadTest, MisuseRaisesEThread) {
    std::vector<std::string> Errors;
    WorkerPtr W = StartWorker([&](TTestWorker& T) {
        try {
            TThread::CheckSynchronize();
        } catch (const EThread& E) {
            Errors.push_back(E.what());
        }
        try {
            T.WaitFor();
        } catch (const EThread& E) {
            Errors.push_back(E.what());
        }
    });
    W->WaitFor();
    EXPECT_EQ(Errors,
              (std::vector<std::string>{"CheckSynchronize called from a thread other than the main thread",
                                        "Thread cannot wait for itself"}));
}

// Terminate cuts the 60-second sleep short, and SleepUnlessTerminated then returns false, so
// Passes stays 0. Stopper shows that one worker can terminate and wait for another.
TEST_F(ThreadTest, TerminateInterruptsSleepAndWorkersMayWaitForEachOther) {
    std::atomic<int> Passes{0};
    WorkerPtr Sleeper = StartWorker([&](TTestWorker& T) {
        while (T.SleepUnlessTerminated(60000)) // longer than the watchdog: only Terminate ends it
            ++Passes;
    });
    bool SawFinished = false;
    WorkerPtr Stopper = StartWorker([&](TTestWorker&) {
        Sleeper->Terminate();
        Sleeper->WaitFor();
        SawFinished = Sleeper->GetFinished();
    });
    Stopper->WaitFor();
    EXPECT_TRUE(SawFinished);
    EXPECT_TRUE(Sleeper->GetTerminated());
    EXPECT_EQ(Passes, 0);
}

TEST_F(ThreadTest, FreeingARunningThreadTerminatesAndWaits) {
    // One worker busy in Synchronize calls, one in plain work on its own members; Free from the
    // main thread must stop both without a dangling access.
    std::atomic<int> Calls{0};
    WorkerPtr Syncing = StartWorker([&](TTestWorker& T) {
        while (!T.GetTerminated())
            TThread::Synchronize([&] { ++Calls; });
    });
    WorkerPtr Busy = StartWorker([](TTestWorker& T) {
        while (!T.GetTerminated())
            for (int& V : T.Scratch)
                ++V;
    });
    // Pumping until a call has run proves Syncing is inside its loop before it is freed.
    while (Calls == 0)
        TThread::CheckSynchronize(10);
    // Syncing may be blocked in Synchronize at this moment. The free from the main thread must
    // service that call while waiting, or both threads would hang.
    Syncing.reset();
    Busy.reset();
    EXPECT_GT(Calls, 0);
}

} // namespace
