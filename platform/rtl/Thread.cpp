// platform/rtl/Thread.cpp: worker threads and Synchronize with the main thread
#include "platform/rtl/Thread.h"

#include <chrono>
#include <deque>

namespace rtl {

RTL_DESCRIBE(TThread, B) {}

namespace {

// The first call fixes the main thread; the static below makes that the thread running static
// initialisation, before main and before any worker exists.
std::atomic<std::thread::id>& MainThreadId() {
    static std::atomic<std::thread::id> Id{std::this_thread::get_id()};
    return Id;
}
[[maybe_unused]] const bool MainThreadIdFixed = (MainThreadId(), true);

struct TSyncRequest {
    std::function<void()> Function;
    std::exception_ptr Error;
    bool Done = false;
};

// One lock and one signal for the queue, its completions and thread ends: the main thread's WaitFor
// must wake for either a new call or the end of the thread it waits for.
struct TSyncState {
    std::mutex Lock;
    std::condition_variable Signal;
    std::deque<TSyncRequest*> Queue;
    std::function<void()> Wake;
};

TSyncState& Sync() {
    static TSyncState State;
    return State;
}

thread_local const TThread* CurrentThread = nullptr;

} // namespace

TThread::TThread(bool ACreateSuspended) : FCreateSuspended(ACreateSuspended) {}

TThread::~TThread() {
    // Only reached without BeforeDestruction (a plain delete): the derived parts are gone already,
    // but the thread must still not outlive this object.
    Terminate();
    if (FStarted)
        WaitFor();
}

void TThread::AfterConstruction() {
    inherited::AfterConstruction();
    if (!FCreateSuspended)
        Start();
}

void TThread::BeforeDestruction() {
    Terminate();
    WaitFor();
    inherited::BeforeDestruction();
}

void TThread::Start() {
    std::lock_guard L(FJoinLock);
    if (FStarted.exchange(true))
        throw EThread("Cannot call Start on a running or finished thread");
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error& E) {
        FStarted = false;
        throw EThread(std::string("Thread creation error: ") + E.what());
    }
}

void TThread::Run() {
    CurrentThread = this;
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    CurrentThread = nullptr;
    TSyncState& S = Sync();
    std::lock_guard L(S.Lock);
    FFinished = true;
    S.Signal.notify_all();
    // Nothing of this object may be touched past here: a waiter may free it as soon as the lock goes.
}

void TThread::Terminate() {
    {
        std::lock_guard L(FSleepLock);
        FTerminated = true;
    }
    FSleepSignal.notify_all();
    TerminatedSet();
}

bool TThread::SleepUnlessTerminated(unsigned AMilliseconds) {
    std::unique_lock L(FSleepLock);
    FSleepSignal.wait_for(L, std::chrono::milliseconds(AMilliseconds), [this] { return FTerminated.load(); });
    return !FTerminated;
}

void TThread::WaitFor() {
    if (CurrentThread == this)
        throw EThread("Thread cannot wait for itself");
    if (!FStarted)
        return;
    TSyncState& S = Sync();
    std::unique_lock L(S.Lock);
    if (IsMainThread()) {
        while (!FFinished) {
            if (!S.Queue.empty()) {
                L.unlock();
                CheckSynchronize();
                L.lock();
            } else {
                S.Signal.wait(L);
            }
        }
    } else {
        S.Signal.wait(L, [this] { return FFinished.load(); });
    }
    L.unlock();
    Join();
}

void TThread::Join() {
    std::lock_guard L(FJoinLock);
    if (FThread.joinable())
        FThread.join();
}

std::exception_ptr TThread::GetFatalException() const {
    return FFinished ? FFatalException : nullptr;
}

std::string TThread::GetFatalExceptionMessage() const {
    const std::exception_ptr E = GetFatalException();
    if (!E)
        return {};
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& X) {
        return X.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void TThread::Synchronize(std::function<void()> AFunction) {
    if (IsMainThread()) {
        AFunction();
        return;
    }
    TSyncState& S = Sync();
    TSyncRequest Request{std::move(AFunction), nullptr, false};
    std::function<void()> Wake;
    {
        std::lock_guard L(S.Lock);
        S.Queue.push_back(&Request);
        Wake = S.Wake;
    }
    S.Signal.notify_all();
    if (Wake)
        Wake();
    {
        std::unique_lock L(S.Lock);
        S.Signal.wait(L, [&] { return Request.Done; });
    }
    if (Request.Error)
        std::rethrow_exception(Request.Error);
}

bool TThread::CheckSynchronize(int ATimeoutMs) {
    if (!IsMainThread())
        throw EThread("CheckSynchronize called from a thread other than the main thread");
    TSyncState& S = Sync();
    std::unique_lock L(S.Lock);
    if (S.Queue.empty() && ATimeoutMs > 0)
        S.Signal.wait_for(L, std::chrono::milliseconds(ATimeoutMs), [&] { return !S.Queue.empty(); });
    bool Ran = false;
    // Popped before running, so a nested CheckSynchronize takes the next call, never this one.
    for (size_t Pending = S.Queue.size(); Pending > 0 && !S.Queue.empty(); --Pending) {
        TSyncRequest* Request = S.Queue.front();
        S.Queue.pop_front();
        L.unlock();
        try {
            Request->Function();
        } catch (...) {
            Request->Error = std::current_exception();
        }
        L.lock();
        Request->Done = true;
        S.Signal.notify_all();
        Ran = true;
    }
    return Ran;
}

void TThread::SetWakeMainThread(std::function<void()> AWake) {
    TSyncState& S = Sync();
    std::lock_guard L(S.Lock);
    S.Wake = std::move(AWake);
}

bool TThread::IsMainThread() noexcept {
    return std::this_thread::get_id() == MainThreadId().load();
}

void TThread::SetMainThreadId(std::thread::id AId) noexcept {
    MainThreadId().store(AId);
}

} // namespace rtl
