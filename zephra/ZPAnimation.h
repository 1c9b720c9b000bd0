// zephra/ZPAnimation.h
// Timed animations of the kit: timing curves, the transaction stack that gives new animations their
// defaults, the process-wide animation worker, and tweens that write a property by name.
// Everything here is used on the main thread; the worker only keeps time and asks the main thread,
// through Synchronize, to advance the animations.
#pragma once
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Thread.h"
#include "zephra/ZPTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephra {

RTL_EXCEPTION(EZPAnimationException, rtl::Exception)

// ---------------------------------------------------------------------------------------------
// Timing curves

enum TZPTimingFunctionKind : uint8_t { fkCubicBezier = 0, fkSteps = 1 };

// A cubic Bézier from (0, 0) to (1, 1) through FirstPoint and SecondPoint (x = normalised time,
// y = progress), or Steps equal steps rounded up (Ceil) or down. Only the fields of Kind are used.
struct TZPTimingFunction {
    TZPTimingFunctionKind Kind = fkCubicBezier;
    TZPPoint FirstPoint;
    TZPPoint SecondPoint;
    int Steps = 0;
    bool Ceil = false;
};

inline constexpr TZPTimingFunction DefaultTimingFunc{fkCubicBezier, {0.25f, 0.1f}, {0.25f, 1.0f}};
inline constexpr TZPTimingFunction EaseTimingFunc{fkCubicBezier, {0.25f, 0.1f}, {0.25f, 1.0f}};
inline constexpr TZPTimingFunction LinearTimingFunc{fkCubicBezier, {0, 0}, {1, 1}};
inline constexpr TZPTimingFunction EaseInTimingFunc{fkCubicBezier, {0.42f, 0}, {1, 1}};
inline constexpr TZPTimingFunction EaseOutTimingFunc{fkCubicBezier, {0, 0}, {0.58f, 1}};
inline constexpr TZPTimingFunction EaseInOutTimingFunc{fkCubicBezier, {0.42f, 0}, {0.58f, 1}};

// Tolerance in x of the classic bisection; BezierYbyX works to a much finer one.
inline constexpr double Tolerance = 0.0001;
inline constexpr float ZPDefaultDuration = 0.25f;

TZPTimingFunction TimingFunction(const TZPPoint& AFirstPoint, const TZPPoint& ASecondPoint);
TZPTimingFunction TimingFunction(int ASteps, bool ACeil);

// y of the curve (0, 0), C1, C2, (1, 1) at the point whose x is ATargetX, solved in double precision.
// ATargetX <= 0 gives 0 and >= 1 gives 1; a NaN ATargetX or a non-finite control point gives
// ATargetX back. Where x is not monotonic (control x outside 0..1) one of the solutions is taken.
double BezierYbyX(const TZPPoint& C1, const TZPPoint& C2, double ATargetX);

// ---------------------------------------------------------------------------------------------
// Transactions

// Defaults for the animations created while it is current. The instance state is plain fields;
// the static operations act on the stack of open transactions (main thread only).
class TZPTransaction : public rtl::TObject {
    RTL_CLASS(TZPTransaction, rtl::TObject)
public:
    TZPTransaction() = default;

    float Duration = ZPDefaultDuration; // seconds
    TZPTimingFunction TimingFunction = DefaultTimingFunc;
    float Delay = 0; // seconds
    int RepeatCount = 0;
    bool Enabled = true;

    // The top of the stack, else the default transaction. After the unit's shut-down both return a
    // disabled built-in transaction that the setters below leave alone.
    static TZPTransaction* Current();
    static TZPTransaction* Default();

    // Pushes a transaction with fresh defaults; nothing is copied from the one below.
    static void BeginUpdate(bool AEnabled);
    // Raises EZPAnimationException, changing nothing, when no transaction is open.
    static void EndUpdate();
    static bool IsUpdating();

    static void SetDuration(float AValue);
    static void SetTimingFunction(const TZPTimingFunction& AValue);
    static void SetDelay(float AValue);
    static void SetRepeatCount(int AValue);
    static void Disable();
    static void Enable();

    // Frees every open transaction and the stack itself; for the unit's shut-down.
    static void DestroyList();
};

// ---------------------------------------------------------------------------------------------
// Animations

enum TZPAnimationState : uint8_t { asUndefined, asWaiting, asRunning, asFinished, asStopped };

using TAnimationProcess = rtl::TEvent<void(rtl::TObject* Sender, double NormalizedTime)>;

class TZPAnimation;

// A weak reference: Get() is null once the animation has been destroyed (by its owner, or by the
// engine after it finished, was stopped or was cleared at shut-down).
class TZPAnimationRef {
public:
    TZPAnimationRef() = default;
    TZPAnimationRef(TZPAnimation* AAnimation);

    TZPAnimation* Get() const noexcept { return FCell ? *FCell : nullptr; }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    void Reset() noexcept { FCell.reset(); }

private:
    std::shared_ptr<TZPAnimation*> FCell;
};

// A timed animation with events. With FreeOnFinished set (the default) it belongs to the engine from
// Start on and is freed when its registration ends (finish, Stop, or shut-down); otherwise its owner
// frees it, which is safe at any time after Stop returns.
class TZPAnimation : public rtl::TPersistent {
    RTL_CLASS(TZPAnimation, rtl::TPersistent)
public:
    // Duration, timing curve, delay and repeat count come from TZPTransaction::Current().
    explicit TZPAnimation(std::function<void()> AFinishProc = nullptr);
    ~TZPAnimation() override;

    // Registers the animation; it starts running in the next step. Does nothing while it is still
    // registered and running or waiting. After shut-down it registers nothing and a FreeOnFinished
    // animation is freed at once.
    void Start();
    // Ends a live registration: OnFinish and OnFinishProc run, the animation is never processed
    // again, and one without FreeOnFinished is let go before Stop returns. Does nothing when the
    // animation is not registered or no worker exists.
    void Stop();

    double GetDuration() const { return FDuration; }
    void SetDuration(double AValue) { FDuration = AValue; } // seconds, read at Start
    double GetDelay() const { return FDelay; }
    void SetDelay(double AValue) { FDelay = AValue; } // seconds, read at Start
    int GetRepeatCount() const { return FRepeatCount; }
    void SetRepeatCount(int AValue) {
        FRepeatCount = AValue;
    } // cycles played; <= 1 plays once; read at Start
    bool GetFreeOnFinished() const { return FFreeOnFinished; }
    void SetFreeOnFinished(bool AValue) { FFreeOnFinished = AValue; }
    // Read on every step, so a change applies to a running animation.
    const TZPTimingFunction& GetTimingFunction() const { return FTimingFunction; }
    void SetTimingFunction(const TZPTimingFunction& AValue) { FTimingFunction = AValue; }

    rtl::TNotifyEvent OnStart;
    TAnimationProcess OnProcess;
    rtl::TNotifyEvent OnFinish;
    std::function<void()> OnFinishProc;

protected:
    // NormalizedTime is the timing curve applied to the elapsed part of the cycle; 1.0 exactly at the end.
    virtual void DoProcess(double NormalizedTime);
    // OnFinish, then OnFinishProc.
    virtual void DoFinish();
    virtual void DoStart();

private:
    friend class TZPAnimationThread;
    friend class TZPAnimationRef;

    double FDuration = 0;
    double FDelay = 0;
    TZPTimingFunction FTimingFunction;
    int FRepeatCount = 0;
    bool FFreeOnFinished = true;
    int FRecords = 0;                        // registrations that still refer to this animation
    std::shared_ptr<TZPAnimation*> FSelfRef; // made on the first TZPAnimationRef
};

class TZPTargetLink;

// Animates the property PropertyName of Target from the value it has when the animation starts
// running (after any delay) to ToValue, writing it by name on every step so the target's setter
// runs. Kinds that are not interpolated (rectangles, 3x3 matrices, objects) are never written; a
// missing property or a null Target writes nothing. A component target is watched: once it is being
// destroyed nothing is read or written any more, and when it goes the tween forgets it and stops
// (its finish handlers run, as for Stop).
class TZPValueTween : public TZPAnimation {
    RTL_CLASS(TZPValueTween, TZPAnimation)
public:
    TZPValueTween(rtl::TObject* ATarget, std::string APropertyName, const TZPValue& AToValue,
                  std::function<void()> AFinishProc = nullptr);
    ~TZPValueTween() override;

    rtl::TObject* GetTarget() const { return FTarget; }
    void SetTarget(rtl::TObject* AValue);
    const std::string& GetPropertyName() const { return FPropertyName; }
    void SetPropertyName(std::string AValue) { FPropertyName = std::move(AValue); }
    const TZPValue& GetFromValue() const { return FFromValue; } // null until the animation starts running
    void SetFromValue(const TZPValue& AValue) { FFromValue = AValue; }
    const TZPValue& GetToValue() const { return FToValue; }
    void SetToValue(const TZPValue& AValue) { FToValue = AValue; }

protected:
    void DoStart() override;
    void DoProcess(double NormalizedTime) override;

private:
    friend class TZPTargetLink;
    // Null, or a target that is not on its way out.
    rtl::TObject* LiveTarget() const;
    void TargetDestroyed();

    std::string FPropertyName;
    rtl::TObject* FTarget = nullptr; // not owned
    TZPValue FToValue;
    TZPValue FFromValue;
    rtl::Owned<TZPTargetLink> FTargetLink; // set while the target is a component
};

// ---------------------------------------------------------------------------------------------
// The engine

// One registration of an animation. Duration, Delay and RepeatCount are copied at Start.
struct TZPAnimationRec {
    double Duration = 0;
    double Delay = 0;
    double Current = 0; // seconds since the registration began
    int RepeatCount = 0;
    int CurrentRepeat = 0;
    TZPAnimationState State = asUndefined;
    TZPAnimation* Animation = nullptr; // null once the registration let go of it
};

// The process-wide worker. About every SleepTime ms it has the main thread advance every registered
// animation by the time measured on the pass before. A manual engine has no thread: a test sets
// DeltaTime and calls ProcessAnimations, or calls Pass, on its own clock.
class TZPAnimationThread : public rtl::TThread {
    RTL_CLASS(TZPAnimationThread, rtl::TThread)
public:
    // Created running (through rtl::Create), timed by GetCurTime.
    TZPAnimationThread();
    static rtl::Owned<TZPAnimationThread> CreateManual(std::function<double()> AClock);

    // Frees the animations it owns without running their handlers.
    ~TZPAnimationThread() override;
    void BeforeDestruction() override;

    void AddAnimation(TZPAnimation* AAnimation);
    void RemoveAnimation(TZPAnimation* AAnimation);
    // The first record that refers to the animation, in any state.
    bool FindAnimation(TZPAnimation* AAnimation, TZPAnimationRec*& ARec) const;
    // Ends every registration without handlers; owned animations are freed.
    void Clear();

    // One step on the main thread, by DeltaTime. An exception from a handler or a property write
    // ends the step where it happened.
    void ProcessAnimations();
    // One pass of the worker loop without its sleep.
    void Pass();

    static double Timing(const TZPTimingFunction& ATimingFunction, double T);

    double GetSceneTime() const { return FSceneTime; }
    double GetDeltaTime() const { return FDeltaTime; }
    void SetDeltaTime(double AValue) { FDeltaTime = AValue; }
    int GetSleepTime() const { return FSleepTime; }
    void SetSleepTime(int AValue) { FSleepTime = AValue; }
    bool IsManual() const { return FManual; }
    int Count() const { return FCount.load(std::memory_order_relaxed); }
    const TZPAnimationRec& Records(int AIndex) const { return *FAnimations[size_t(AIndex)]; }

protected:
    void Execute() override;

private:
    struct TManualTag {};
    TZPAnimationThread(TManualTag, std::function<double()> AClock);

    TZPAnimationRec* FindLive(TZPAnimation* AAnimation) const;
    void StartAnimation(TZPAnimationRec& ARec);
    void FinishAnimation(TZPAnimationRec& ARec);
    void StopAnimation(TZPAnimationRec& ARec);
    void Release(TZPAnimationRec& ARec, bool AFreeOwned);
    void RemoveFinished();
    void DetachAnimation(TZPAnimation* AAnimation);
    void UpdateCount() { FCount.store(int(FAnimations.size()), std::memory_order_relaxed); }

    friend class TZPAnimation;

    bool FManual = false;
    std::function<double()> FClock;
    double FSceneTime = 0;
    double FDeltaTime = 0;
    int FSleepTime = 16;
    std::vector<std::unique_ptr<TZPAnimationRec>> FAnimations; // registration order
    std::atomic<int> FCount{0}; // the worker's view of FAnimations.size(), kept by the main thread
};

// The worker, created on the first call. Null after the unit's shut-down.
TZPAnimationThread* AnimationThread();

// Replaces the process-wide engine, clearing, stopping and freeing the old one first; null leaves
// none, so the next AnimationThread() creates a worker. For tests and benchmarks.
void InstallAnimationThread(rtl::Owned<TZPAnimationThread> AEngine);

// ---------------------------------------------------------------------------------------------
// Name map of running animations

// Case-insensitive name → animation, holding weak references: entries of destroyed animations
// read as absent.
class TZPAnimationDictionary {
public:
    // False, and nothing stored, when a live entry has the key.
    bool Add(std::string_view AKey, TZPAnimation* AValue);
    bool TryGetValue(std::string_view AKey, TZPAnimation*& AValue) const;
    bool ContainsKey(std::string_view AKey) const;
    void Remove(std::string_view AKey);
    void RemoveByValue(const TZPAnimation* AValue); // the first entry naming it
    void Clear();
    // The live animations, in key order.
    std::vector<TZPAnimation*> Values() const;

private:
    struct TEntry {
        std::string Key;
        TZPAnimationRef Value;
    };
    // Index of the first entry whose key is not below AKey.
    size_t LowerBound(std::string_view AKey) const;
    std::vector<TEntry> FItems; // sorted by key, ignoring case
};

} // namespace zephra
