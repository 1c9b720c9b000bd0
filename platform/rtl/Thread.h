// platform/rtl/Thread.h: worker threads and Synchronize with the main thread
#pragma once
#include "platform/rtl/Object.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace rtl {

// A worker thread. Execute starts only once the object is whole: from AfterConstruction (create it
// with rtl::Create or a class reference) unless created suspended, else from Start. Freeing it
// terminates and waits, so Execute never outlives the object; an exception escaping Execute is kept
// in FatalException instead of ending the process.
class TThread : public TObject {
    RTL_CLASS(TThread, TObject)
public:
    explicit TThread(bool ACreateSuspended);
    ~TThread() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Raises EThread when already started.
    void Start();
    // Asks Execute to stop; it is up to Execute to look at Terminated.
    void Terminate();
    // Blocks until Execute has returned; returns at once when the thread never started. On the main
    // thread it keeps running synchronized calls meanwhile, so a worker blocked in Synchronize can
    // finish. Raises EThread when the thread waits for itself.
    void WaitFor();

    bool GetTerminated() const noexcept { return FTerminated.load(); }
    bool GetStarted() const noexcept { return FStarted.load(); }
    // True once Execute returned or threw.
    bool GetFinished() const noexcept { return FFinished.load(); }
    // What escaped Execute, or null; valid once Finished.
    std::exception_ptr GetFatalException() const;
    // The escaped exception's message ("" when none).
    std::string GetFatalExceptionMessage() const;

    // Runs AFunction on the main thread and waits for it: at once when called there, else queued for
    // CheckSynchronize after calling the wake hook. What AFunction throws is rethrown here, in the
    // calling thread; the main thread never sees it.
    static void Synchronize(std::function<void()> AFunction);

    // Runs queued synchronized calls in arrival order, waiting up to ATimeoutMs for one when the
    // queue is empty; returns whether it ran any. Only calls queued before it started are run, so a
    // busy worker cannot hold it forever. A synchronized call may itself call CheckSynchronize.
    // Raises EThread off the main thread.
    static bool CheckSynchronize(int ATimeoutMs = 0);

    // Called on the worker, after queuing a call, so the main thread's message loop can wake up
    // and call CheckSynchronize. nullptr removes it.
    static void SetWakeMainThread(std::function<void()> AWake);

    // The main thread is the one that ran the program's static initialisers, i.e. the thread that
    // runs main; SetMainThreadId moves the role (for embedders that start the program elsewhere).
    static bool IsMainThread() noexcept;
    static void SetMainThreadId(std::thread::id AId) noexcept;

protected:
    virtual void Execute() = 0;

    // Sleeps up to AMilliseconds, returning early when Terminate is called. Returns whether the
    // thread is still to run on (not terminated).
    bool SleepUnlessTerminated(unsigned AMilliseconds);

    // Called by Terminate, on the terminating thread: wake whatever Execute is blocked on.
    virtual void TerminatedSet() {}

private:
    void Run();
    void Join();

    std::thread FThread;
    std::mutex FJoinLock;
    std::mutex FSleepLock;
    std::condition_variable FSleepSignal;
    bool FCreateSuspended;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::exception_ptr FFatalException; // written before FFinished is set, read after
};

} // namespace rtl
